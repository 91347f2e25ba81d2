#include "ui/OvClientStartup.h"

#include "data/OvDbCreator.h"
#include "data/OvDbUpgrader.h"
#include "data/PasswordHash.h"
#include "data/dm_dm_u.h"
#include "domain/settings/ApplicationPropertiesManager.h"
#include "shared/OvSignalNotifier.h"
#include "ui/Main.h"
#include "ui/OvProgressWindow.h"
#include "ui/OvUiDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

namespace {
// A new user's default database is a local file; it is made on the first start.
bool ensureDefaultDatabase(TOvAppPropertiesMng &settings, TOvDialogs &dialogs)
{
    const QString url = settings.url();
    if (url != settings.folders().defaultDatabaseFile() || QFileInfo::exists(url))
        return true;
    QDir().mkpath(QFileInfo(url).absolutePath());
    TOvDbCreator creator(dialogs);
    return creator.createDatabase({url, settings.user(), settings.password(), QStringLiteral("Tasks"),
                                   passwordHash(settings.initialAdminPassword())},
                                  true);
}
} // namespace

int ovRunClient(QApplication &app)
{
    app.setApplicationName(QStringLiteral("orvanplan"));
    app.setApplicationDisplayName(QStringLiteral("Orvan Planner Professional"));

    TOvAppPropertiesMng settings(TOvAppFolders(TOvAppFolders::processEnvironment()), ovCreateSecretStore());
    // The embedded database engine takes over SIGTERM; end the program cleanly on it ourselves.
    TOvSignalNotifier signalNotifier;
    QObject::connect(&signalNotifier, &TOvSignalNotifier::terminate, &app, &QApplication::quit);
    TFrmMain window;
    TOvUiDialogs dialogs(&window);
    TOvSession session;
    Tdm_db dm(dialogs, session);
    dm.setErrorLogPath(settings.folders().sqlErrorLogFile());

    window.show();
    if (ensureDefaultDatabase(settings, dialogs) &&
        dm.openStored(settings.url(), settings.user(), settings.password())) {
        // The client works only on a database of its own schema version: an older one is
        // upgraded when the user agrees, a newer one refused.
        TOvProgressWindow progress(&window);
        TOvDbUpgrader upgrader(dm, dialogs, &progress);
        if (!upgrader.checkVersion([&] { settings.save(); }))
            return 1;
        window.showSession(session.userName, settings.url());
    }
    dm.setStartupComplete(true);
    dm.setConnectionLostHandler([&] {
        dialogs.error(QStringLiteral("Connection lost. Application will be closed!"));
        QApplication::exit(1);
    });
    const int code = app.exec();
    try {
        settings.save();
    } catch (const TOvError &error) {
        dialogs.error(error.message());
    }
    return code;
}
