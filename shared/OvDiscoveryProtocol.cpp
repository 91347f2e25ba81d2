#include "OvDiscoveryProtocol.h"

#include "SrvProp.h"

#include <QBuffer>

namespace OvDiscoveryProtocol {

namespace {

template <typename Fill> QByteArray Build(Fill fill)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    TArch arch(&buffer);
    fill(arch);
    return bytes;
}

} // namespace

QByteArray GetDataRequest()
{
    return Build([](TArch &arch) { arch.WriteString(QString::fromLatin1(kGetData)); });
}

QByteArray RegDbRequest(const QString &name, const QString &host, const QString &path)
{
    return Build([&](TArch &arch) {
        arch.WriteString(QString::fromLatin1(kRegDb));
        arch.WriteString(name);
        arch.WriteString(host);
        arch.WriteString(path);
    });
}

QByteArray NoneAnswer()
{
    return Build([](TArch &arch) { arch.WriteString(QString::fromLatin1(kNone)); });
}

} // namespace OvDiscoveryProtocol
