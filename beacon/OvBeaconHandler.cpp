#include "beacon/OvBeaconHandler.h"

#include "shared/OvDiscoveryProtocol.h"
#include "shared/OvError.h"
#include "shared/SrvProp.h"

#include <QBuffer>
#include <QDebug>
#include <QLoggingCategory>

namespace Proto = OvDiscoveryProtocol;

// Malformed requests are logged only on demand (QT_LOGGING_RULES="orvan.beacon.requests.debug=true"):
// anyone on the network can send them, and they must not flood the journal.
Q_LOGGING_CATEGORY(lcRequests, "orvan.beacon.requests", QtInfoMsg)

std::optional<QByteArray> TOvBeaconHandler::handle(const QByteArray &request)
{
    QBuffer buffer;
    buffer.setData(request);
    buffer.open(QIODevice::ReadOnly);
    TArch arch(&buffer);
    try {
        const QString command = arch.readString();
        if (command.compare(QLatin1String(Proto::GetData), Qt::CaseInsensitive) == 0)
            return m_properties.toBytes();
        if (command.compare(QLatin1String(Proto::RegDb), Qt::CaseInsensitive) == 0)
            return registerHotKey(arch);
        return Proto::noneAnswer();
    } catch (const TOvError &error) {
        qCDebug(lcRequests).noquote() << "Ignored a malformed request:" << error.message();
        return std::nullopt;
    }
}

std::optional<QByteArray> TOvBeaconHandler::registerHotKey(TArch &arch)
{
    // All three fields are read before anything changes.
    const QString name = arch.readString();
    const QString host = arch.readString();
    const QString path = arch.readString();

    const int index = m_properties.addDatabase(name, host, path);
    // A record that no longer fits one datagram could not be sent to any client again.
    if (m_properties.toBytes().size() > Proto::MaxDatagramSize) {
        m_properties.removeAt(index);
        qWarning().noquote() << "Refused to register" << name << "- the list of databases is full.";
        return std::nullopt;
    }
    try {
        m_properties.save();
    } catch (const TOvError &error) {
        // Unconfirmed, the client keeps its dialog open; an entry kept only in memory would
        // vanish at the next start.
        m_properties.removeAt(index);
        qWarning().noquote() << "Could not register" << name << "-" << error.message();
        return std::nullopt;
    }
    qInfo().noquote() << "Registered the database" << name;
    return QByteArray(Proto::RegDbOk);
}
