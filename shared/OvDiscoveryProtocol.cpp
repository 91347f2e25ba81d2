#include "shared/OvDiscoveryProtocol.h"

#include "shared/SrvProp.h"

#include <QBuffer>

namespace OvDiscoveryProtocol {

namespace {

template <typename Fill> QByteArray build(Fill fill)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    TArch arch(&buffer);
    fill(arch);
    return bytes;
}

} // namespace

QByteArray getDataRequest()
{
    return build([](TArch &arch) { arch.writeString(QString::fromLatin1(GetData)); });
}

QByteArray regDbRequest(const QString &name, const QString &host, const QString &path)
{
    return build([&](TArch &arch) {
        arch.writeString(QString::fromLatin1(RegDb));
        arch.writeString(name);
        arch.writeString(host);
        arch.writeString(path);
    });
}

QByteArray noneAnswer()
{
    return build([](TArch &arch) { arch.writeString(QString::fromLatin1(None)); });
}

} // namespace OvDiscoveryProtocol
