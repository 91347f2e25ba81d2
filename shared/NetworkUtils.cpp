#include "shared/NetworkUtils.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInterface>
#include <QProcess>
#include <QStandardPaths>

namespace NetworkUtils {

QString localHostName()
{
    return QHostInfo::localHostName();
}

namespace {

QString dottedQuad(quint32 ip)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg((ip >> 24) & 0xFF)
        .arg((ip >> 16) & 0xFF)
        .arg((ip >> 8) & 0xFF)
        .arg(ip & 0xFF);
}

} // namespace

QString localIPv4Address()
{
    // Debian maps the host name to 127.0.1.1, which other machines cannot reach: an address of
    // a network interface serves them better, loopback only when there is nothing else.
    QString loopback;
    const QHostInfo info = QHostInfo::fromName(localHostName());
    for (const QHostAddress &address : info.addresses()) {
        bool isIPv4 = false;
        const quint32 ip = address.toIPv4Address(&isIPv4);
        if (!isIPv4)
            continue;
        if (!QHostAddress(ip).isLoopback())
            return dottedQuad(ip);
        if (loopback.isEmpty())
            loopback = dottedQuad(ip);
    }
    if (loopback.isEmpty())
        return {};
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces()) {
        const QNetworkInterface::InterfaceFlags flags = interface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning) ||
            flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry &entry : interface.addressEntries()) {
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol && !entry.ip().isLoopback())
                return dottedQuad(entry.ip().toIPv4Address());
        }
    }
    return loopback;
}

QStringList networkNeighbourhood(int timeoutMs, const std::function<bool()> &cancelled)
{
    const QString browser = QStandardPaths::findExecutable(QStringLiteral("avahi-browse"));
    if (browser.isEmpty())
        return {};

    QProcess process;
    process.setProgram(browser);
    // Every service type, resolved to host names, from the cache and the first answers only.
    process.setArguments({QStringLiteral("--all"), QStringLiteral("--resolve"), QStringLiteral("--terminate"),
                          QStringLiteral("--parsable"), QStringLiteral("--ignore-local")});
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted(timeoutMs))
        return {};

    QDeadlineTimer deadline(timeoutMs);
    QByteArray output;
    while (process.state() != QProcess::NotRunning && !deadline.hasExpired()) {
        if (cancelled && cancelled())
            break;
        process.waitForReadyRead(50);
        output += process.readAllStandardOutput();
    }
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(1000);
    }
    output += process.readAllStandardOutput();
    return parseAvahiBrowseOutput(output);
}

QStringList parseAvahiBrowseOutput(const QByteArray &output)
{
    // A resolved line: "=;interface;protocol;name;type;domain;host name;address;port;txt"
    QStringList hosts;
    for (const QByteArray &line : output.split('\n')) {
        if (!line.startsWith("=;"))
            continue;
        const QList<QByteArray> fields = line.split(';');
        if (fields.size() < 8)
            continue;
        const QString host = QString::fromUtf8(fields.at(6)).trimmed();
        if (!host.isEmpty() && !hosts.contains(host, Qt::CaseInsensitive))
            hosts.append(host);
    }
    return hosts;
}

} // namespace NetworkUtils
