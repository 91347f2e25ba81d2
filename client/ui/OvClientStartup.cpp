#include "ui/OvClientStartup.h"

#include "data/dm_dm_u.h"
#include "domain/settings/ApplicationPropertiesManager.h"
#include "shared/OvError.h"
#include "ui/OvProgressWindow.h"
#include "ui/OvUiDialogs.h"
#include "ui/main/Main.h"
#include "ui/startup/OvAutopilot.h"
#include "ui/startup/OvGuiThreadDialogs.h"
#include "ui/startup/OvTerminationWatcher.h"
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

int ovRunClient(QApplication &app)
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
    // The end of the session ends the program in order (main() blocked the signals for this).
    TOvTerminationWatcher termination;
    // exit(), not quit(): quit() is ignored while the main loop has not started, and a signal
    // may come while the wizard or the login is open. Every open loop ends; the settings are
    // saved on the way out.
    QObject::connect(&termination, &TOvTerminationWatcher::terminate, &app,
                     [] { QCoreApplication::exit(0); });

    // The test hook that plays a script against the windows; only with its environment variable.
    std::unique_ptr<TOvAutopilot> autopilot(TOvAutopilot::fromEnvironment());

    TOvUiDialogs uiDialogs;
    // Work that waits on the database server runs on worker threads; its messages come here.
    TOvGuiThreadDialogs dialogs(uiDialogs);
    Tdm_prop prop(TOvAppFolders(TOvAppFolders::processEnvironment()), ovCreateSecretStore());
    TOvAppPropertiesMng &settings = prop.settings();
    Tdm_db db(dialogs, prop.session());
    db.setErrorLogPath(settings.folders().sqlErrorLogFile());
    prop.setDatabase(&db);
    prop.setDialogs(&dialogs);
    TOvProgressWindow progress;
    prop.setUpgradeProgress(&progress);
    if (autopilot && autopilot->discoveryPort() > 0) {
        const quint16 port = autopilot->discoveryPort();
        prop.setWizardOptionsHook(
            [port](TFrmDataBaseWizard::TOptions &options) { options.discoveryPort = port; });
    }

    if (!prop.startCheck())
        return 1;

    int code = 0;
    {
        TFrmMain window;
        prop.setMainWindow(&window);
        prop.startupLoad();
        if (settings.startupMinimize())
            window.minimizeWindow();
        else
            window.restoreWindow();
        app.setQuitOnLastWindowClosed(true);
        code = app.exec();
        // Ended by a signal or a lost connection, the window is still open: closing it keeps
        // its layout as the user left it.
        window.close();
        prop.shutdown();
        prop.setMainWindow(nullptr);
    }
    try {
        settings.save();
    } catch (const TOvError &error) {
        dialogs.error(error.message());
    }
    db.disconnect();
    return code;
}
