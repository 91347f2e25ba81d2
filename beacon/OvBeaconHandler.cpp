#include "beacon/OvBeaconHandler.h"

#include "beacon/OvRegistrationRules.h"
#include "shared/OvDiscoveryProtocol.h"
#include "shared/OvError.h"
#include "shared/OvText.h"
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

void TOvBeaconHandler::setLogClock(const TOvLogLimiter::TClock &clock)
{
    for (TOvLogLimiter *limiter : {&m_refusals, &m_failures, &m_registrations})
        limiter->setClock(clock);
}

void TOvBeaconHandler::writeLog(TOvLogLimiter &limiter, bool warning, const QString &text)
{
    int held = 0;
    if (!limiter.allow(&held))
        return;
    const QString line =
        held > 0 ? text + QStringLiteral(" (%1 more like it were not logged)").arg(held) : text;
    if (warning)
        qWarning().noquote() << line;
    else
        qInfo().noquote() << line;
}

std::optional<QByteArray> TOvBeaconHandler::registerHotKey(TArch &arch)
{
    // All three fields are read before anything changes.
    const QString name = arch.readString();
    const QString host = arch.readString();
    const QString path = arch.readString();
    const QString shown = QLatin1Char('"') + ovEscapeForLog(name, LoggedNameLength) + QLatin1Char('"');

    bool known = false;
    const QString refusal = TOvRegistrationRules::refusal(m_properties, name, host, path, &known);
    if (!refusal.isEmpty()) {
        writeLog(m_refusals, true, QStringLiteral("Refused to register %1: %2.").arg(shown, refusal));
        return std::nullopt;
    }
    if (known)
        return QByteArray(Proto::RegDbOk);

    const int index = m_properties.addDatabase(name, host, path);
    // A record that no longer fits one datagram could not be sent to any client again.
    if (m_properties.toBytes().size() > Proto::MaxDatagramSize) {
        m_properties.removeAt(index);
        writeLog(m_refusals, true,
                 QStringLiteral("Refused to register %1: the list of databases is full.").arg(shown));
        return std::nullopt;
    }
    try {
        m_properties.save();
    } catch (const TOvError &error) {
        // Unconfirmed, the client keeps its dialog open; an entry kept only in memory would
        // vanish at the next start.
        m_properties.removeAt(index);
        writeLog(m_failures, true, QStringLiteral("Could not register %1: %2").arg(shown, error.message()));
        return std::nullopt;
    }
    writeLog(m_registrations, false, QStringLiteral("Registered the database %1.").arg(shown));
    return QByteArray(Proto::RegDbOk);
}
