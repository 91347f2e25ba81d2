#include "beacon/OvBeaconService.h"
#include "shared/OvDiscoveryProtocol.h"
#include "shared/OvError.h"
#include "shared/OvSignalNotifier.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

// orvanbeacon: answers the discovery requests of the clients on the local network. Runs in the
// foreground under systemd; SIGHUP re-reads the registration store, SIGTERM stops it.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("orvanbeacon"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Orvan Beacon: the database discovery daemon."));
    parser.addHelpOption();
    const QCommandLineOption addressOption(QStringLiteral("address"), QStringLiteral("Address to listen on."),
                                           QStringLiteral("address"), QStringLiteral("0.0.0.0"));
    const QCommandLineOption portOption(
        QStringLiteral("port"), QStringLiteral("UDP port (0: any free port)."), QStringLiteral("port"),
        QString::number(OvDiscoveryProtocol::DiscoveryPort));
    parser.addOption(addressOption);
    parser.addOption(portOption);
    parser.process(app);

    const QHostAddress address(parser.value(addressOption));
    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (address.isNull() || !portOk || port > 65535) {
        std::fprintf(stderr, "orvanbeacon: invalid address or port\n");
        return 2;
    }

    try {
        TOvSignalNotifier signalNotifier;
        TOvBeaconService service;
        service.start(address, static_cast<quint16>(port));
        std::printf("orvanbeacon: listening on %s:%u\n", qPrintable(address.toString()), service.port());
        std::fflush(stdout);

        QObject::connect(&signalNotifier, &TOvSignalNotifier::hangup, &app, [&service] {
            service.reload();
            std::printf("orvanbeacon: registration store read again\n");
            std::fflush(stdout);
        });
        QObject::connect(&signalNotifier, &TOvSignalNotifier::terminate, &app, [&service] {
            service.stop();
            QCoreApplication::quit();
        });
        return app.exec();
    } catch (const TOvError &error) {
        std::fprintf(stderr, "orvanbeacon: %s\n", error.what());
        return 1;
    }
}
