#include "OvClientStartup.h"

#include "ApplicationPropertiesManager.h"
#include "DbCreator.h"
#include "DbUpgrade.h"
#include "Main.h"
#include "OvProgressWindow.h"
#include "OvSignalNotifier.h"
#include "OvUiDialogs.h"
#include "PasswordHash.h"
#include "dm_dm_u.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

namespace {
// A new user's default database is a local file; it is made on the first start.
bool EnsureDefaultDatabase(TOvAppPropertiesMng &settings, TOvDialogs &dialogs)
{
    const QString url = settings.URL();
    if (url != settings.Folders().DefaultDatabaseFile() || QFileInfo::exists(url))
        return true;
    QDir().mkpath(QFileInfo(url).absolutePath());
    TOvDbCreator creator(dialogs);
    return creator.createDatabase({url, settings.User(), settings.Password(), QStringLiteral("Tasks"),
                                   passwordHash(settings.InitialAdminPassword())},
                                  true);
}
} // namespace

int OvRunClient(QApplication &app)
{
    app.setApplicationName(QStringLiteral("orvanplan"));
    app.setApplicationDisplayName(QStringLiteral("Orvan Planner Professional"));

    TOvAppPropertiesMng settings(TOvAppFolders(TOvAppFolders::ProcessEnvironment()), OvCreateSecretStore());
    // The embedded database engine takes over SIGTERM; end the program cleanly on it ourselves.
    TOvSignalNotifier signalNotifier;
    QObject::connect(&signalNotifier, &TOvSignalNotifier::terminate, &app, &QApplication::quit);
    TFrmMain window;
    TOvUiDialogs dialogs(&window);
    TOvSession session;
    Tdm_db dm(dialogs, session);
    dm.setErrorLogPath(settings.Folders().SqlErrorLogFile());
    dm.setMaxAttachmentMb(settings.MaxFileSize());

    window.show();
    if (EnsureDefaultDatabase(settings, dialogs) &&
        dm.openStored(settings.URL(), settings.User(), settings.Password())) {
        // The client works only on a database of its own schema version: an older one is
        // upgraded when the user agrees, a newer one refused.
        TOvProgressWindow progress(&window);
        TOvDbUpgrader upgrader(dm, dialogs, &progress);
        if (!upgrader.checkVersion([&] { settings.Save(); }))
            return 1;
        window.ShowSession(session.userName, settings.URL());
    }
    dm.setStartupComplete(true);
    dm.setConnectionLostHandler([&] {
        dialogs.error(QStringLiteral("Connection lost. Application will be closed!"));
        QApplication::exit(1);
    });
    const int code = app.exec();
    try {
        settings.Save();
    } catch (const TOvError &error) {
        dialogs.error(error.message());
    }
    return code;
}
