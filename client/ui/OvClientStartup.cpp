#include "OvClientStartup.h"

#include "ApplicationPropertiesManager.h"
#include "OvError.h"
#include "OvProgressWindow.h"
#include "OvSignalNotifier.h"
#include "OvUiDialogs.h"
#include "dm_dm_u.h"
#include "ui/main/Main.h"
#include "ui/startup/OvAutopilot.h"
#include "ui/startup/OvGuiThreadDialogs.h"
#include "ui/startup/dm_prop_u.h"

#include <QApplication>
#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

#include <memory>

namespace {

QString lockFilePath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return QDir(folder).filePath(QStringLiteral("OrvanPlanner"));
}
} // namespace

int OvRunClient(QApplication &app)
{
    app.setApplicationName(QStringLiteral("orvanplan"));
    // Held while the client runs. A second client is not refused: the lock only tells others
    // that one is running.
    QLockFile runningLock(lockFilePath());
    runningLock.setStaleLockTime(0);
    runningLock.tryLock(0);

    QApplication::setApplicationDisplayName(QString::fromLatin1(Tdm_prop::ApplicationTitle));
    TFrmMain::ensureIconTheme();
    // Until the main window is up, closing the wizard or the login must not end the loop.
    app.setQuitOnLastWindowClosed(false);
    // The embedded database engine takes over SIGTERM; end the program cleanly on it ourselves.
    TOvSignalNotifier signalNotifier;
    QObject::connect(&signalNotifier, &TOvSignalNotifier::terminate, &app, &QApplication::quit);

    // The test hook that plays a script against the windows; only with its environment variable.
    std::unique_ptr<TOvAutopilot> autopilot(TOvAutopilot::fromEnvironment());

    TOvUiDialogs uiDialogs;
    // Work that waits on the database server runs on worker threads; its messages come here.
    TOvGuiThreadDialogs dialogs(uiDialogs);
    Tdm_prop prop(TOvAppFolders(TOvAppFolders::ProcessEnvironment()), OvCreateSecretStore());
    TOvAppPropertiesMng &settings = prop.settings();
    Tdm_db db(dialogs, prop.session());
    db.SetErrorLogPath(settings.Folders().SqlErrorLogFile());
    db.SetMaxAttachmentMb(settings.MaxFileSize());
    prop.setDatabase(&db);
    prop.setDialogs(&dialogs);
    TOvProgressWindow progress;
    prop.setUpgradeProgress(&progress);

    if (!prop.startCheck())
        return 1;

    int code = 0;
    {
        TFrmMain window;
        prop.setMainWindow(&window);
        prop.startupLoad();
        if (settings.StartupMinimize())
            window.minimizeWindow();
        else
            window.restoreWindow();
        app.setQuitOnLastWindowClosed(true);
        code = app.exec();
        prop.shutdown();
        prop.setMainWindow(nullptr);
    }
    try {
        settings.Save();
    } catch (const TOvError &error) {
        dialogs.error(error.message());
    }
    db.Disconnect();
    return code;
}
