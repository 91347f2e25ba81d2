#include "domain/settings/Settings.h"
#include "fb/FbDatabase.h"
#include "fb/FbQuery.h"
#include "fb/FbTransaction.h"
#include "tests/support/OvGTest.h"
#include "tests/ui/StartupTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

namespace {

// The real client started from an empty home folder, driven through its test hook.
class EndToEndUiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        ASSERT_TRUE(QDir().mkpath(runtimeFolder()));
        QFile::setPermissions(runtimeFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString runtimeFolder() const { return m_home.filePath(QStringLiteral("run")); }
    QString settingsFolder() const
    {
        return m_home.filePath(QStringLiteral(".local/share/Orvan Planner Professional/"));
    }
    QString databaseFile() const { return settingsFolder() + QStringLiteral("DataBase/db.gdb"); }

    struct TRun
    {
        int exitCode = -1;
        bool finished = false;
        QString output;
    };

    // Starts the program with the script; whenDone runs once the output reports that step, and
    // then the program is waited for.
    TRun run(const QStringList &script, const QString &whenDoneStep = {},
             const std::function<void(QProcess &)> &whenDone = {})
    {
        const QString scriptFile = m_home.filePath(QStringLiteral("script-%1.txt").arg(++m_runs));
        QFile file(scriptFile);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // A discovery daemon of this machine must not answer the test's wizard.
        file.write(QStringLiteral("option discovery-port %1\n").arg(startuptest::UnusedPort()).toUtf8());
        file.write(script.join(QLatin1Char('\n')).toUtf8());
        file.close();

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME",
                                 "DBUS_SESSION_BUS_ADDRESS", "ORVAN_SQL_DEBUG"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("HOME"), m_home.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder());
        // No display is needed; with one (Xvfb) the windows may be watched.
        if (env.value(QStringLiteral("QT_QPA_PLATFORM")).isEmpty())
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("ORVAN_AUTOPILOT"), scriptFile);

        QProcess process;
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral(OV_CLIENT_BINARY), {});
        TRun result;
        if (!process.waitForStarted(30000))
            return result;
        if (whenDone) {
            const QByteArray marker = (QStringLiteral("done: ") + whenDoneStep).toUtf8();
            QByteArray seen;
            while (!seen.contains(marker) && process.state() == QProcess::Running) {
                process.waitForReadyRead(1000);
                seen += process.readAll();
            }
            result.output = QString::fromUtf8(seen);
            if (seen.contains(marker))
                whenDone(process);
        }
        result.finished = process.waitForFinished(180000);
        if (!result.finished) {
            process.kill();
            process.waitForFinished(5000);
        }
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.output += QString::fromUtf8(process.readAll());
        return result;
    }

    void renameRootTask(const QString &name)
    {
        TFbDatabase db;
        db.attach(databaseFile(), QStringLiteral("sysdba"), QString());
        TFbTransaction tr(db, TFbTransaction::writeParams());
        tr.start();
        TFbQuery query(tr);
        query.execute(
            QStringLiteral("update tasks set name=:n where id=(select id_root from GET_ROOTTASK_ID)"),
            {{"n", name}});
        tr.commit();
    }

    QString rootTaskName()
    {
        TFbDatabase db;
        db.attach(databaseFile(), QStringLiteral("sysdba"), QString());
        TFbTransaction tr(db, TFbTransaction::readParams());
        tr.start();
        return TFbQuery::scalar(tr, QStringLiteral("select name from tasks where id=(select id_root from "
                                                   "GET_ROOTTASK_ID)"))
            .toString();
    }

    QTemporaryDir m_home;
    int m_runs = 0;
};

TEST_F(EndToEndUiTest, AFreshHomeGetsALocalDatabaseThroughTheWizardAndSignsIn)
{
    const QStringList script = {
        QStringLiteral("wait FrmDataBaseWizard"), QStringLiteral("click FrmDataBaseWizard btnOk"),
        QStringLiteral("wait FrmLogin"),          QStringLiteral("set FrmLogin edPassword admin"),
        QStringLiteral("click FrmLogin btnOk"),   QStringLiteral("wait FrmMain"),
        QStringLiteral("title FrmMain"),          QStringLiteral("close FrmMain"),
    };
    const TRun first = run(script);
    ASSERT_TRUE(first.finished) << first.output.toStdString();
    EXPECT_EQ(first.exitCode, 0) << first.output.toStdString();
    EXPECT_TRUE(first.output.contains(QStringLiteral("done: close FrmMain"))) << first.output.toStdString();
    EXPECT_TRUE(first.output.contains(
        QStringLiteral("title of FrmMain: Orvan Planner Professional [ User: Administrator ] [DataBase: %1]")
            .arg(databaseFile())))
        << first.output.toStdString();
    EXPECT_TRUE(QFileInfo(databaseFile()).isFile());

    // What the session leaves behind: the connection in the settings, the window's layout.
    const TSettings settings(settingsFolder() + QStringLiteral("orvanplan.ini"));
    EXPECT_EQ(settings.readString(QStringLiteral("Database"), QStringLiteral("URL")), databaseFile());
    EXPECT_FALSE(settings.readBool(QStringLiteral("Database"), QStringLiteral("remember"), true));
    EXPECT_TRUE(QFileInfo::exists(settingsFolder() + QStringLiteral("Dsk/FrmMain.dsk")));
    EXPECT_FALSE(QFileInfo::exists(settingsFolder() + QStringLiteral("sql_error.log")));

    // The next start finds the database in the wizard and opens it, as it is.
    renameRootTask(QStringLiteral("Kept"));
    const TRun second = run(script);
    ASSERT_TRUE(second.finished) << second.output.toStdString();
    EXPECT_EQ(second.exitCode, 0) << second.output.toStdString();
    EXPECT_TRUE(second.output.contains(QStringLiteral("done: close FrmMain"))) << second.output.toStdString();
    EXPECT_EQ(rootTaskName(), QStringLiteral("Kept"));
}

TEST_F(EndToEndUiTest, CancellingTheWizardEndsTheProgramWithoutAWindow)
{
    const TRun run1 =
        run({QStringLiteral("wait FrmDataBaseWizard"), QStringLiteral("click FrmDataBaseWizard btnCancel")});
    ASSERT_TRUE(run1.finished) << run1.output.toStdString();
    EXPECT_EQ(run1.exitCode, 1) << run1.output.toStdString();
    EXPECT_FALSE(QFileInfo::exists(databaseFile()));
}

struct TSignalCase
{
    const char *label;
    int stage; // 0 the wizard, 1 the login (a database is open), 2 the main window
    int exitCode;
};

class EndToEndSignalUiTest : public EndToEndUiTest, public ::testing::WithParamInterface<TSignalCase>
{
};

// The session ends (logout, shutdown) while a dialog or the main window is open.
TEST_P(EndToEndSignalUiTest, TerminationEndsTheProgramCleanly)
{
    const TSignalCase &c = GetParam();
    QStringList script = {QStringLiteral("wait FrmDataBaseWizard")};
    if (c.stage >= 1)
        script << QStringLiteral("click FrmDataBaseWizard btnOk") << QStringLiteral("wait FrmLogin");
    if (c.stage >= 2)
        script << QStringLiteral("set FrmLogin edPassword admin") << QStringLiteral("click FrmLogin btnOk")
               << QStringLiteral("wait FrmMain");
    // Something that never comes, so the program waits where it is for the signal.
    script << QStringLiteral("wait NoSuchWindow");
    const TRun result = run(script, script[script.size() - 2],
                            [](QProcess &process) { ::kill(pid_t(process.processId()), SIGTERM); });
    ASSERT_TRUE(result.finished) << result.output.toStdString();
    EXPECT_EQ(result.exitCode, c.exitCode) << result.output.toStdString();
    EXPECT_FALSE(result.output.contains(QStringLiteral("failed"))) << result.output.toStdString();
    EXPECT_EQ(QFileInfo::exists(databaseFile()), c.stage >= 1);
    if (c.stage >= 1) {
        EXPECT_EQ(TSettings(settingsFolder() + QStringLiteral("orvanplan.ini"))
                      .readString(QStringLiteral("Database"), QStringLiteral("URL")),
                  databaseFile());
    }
    // The window's layout is kept as the user left it.
    EXPECT_EQ(QFileInfo::exists(settingsFolder() + QStringLiteral("Dsk/FrmMain.dsk")), c.stage >= 2);
}

INSTANTIATE_TEST_SUITE_P(Places, EndToEndSignalUiTest,
                         ::testing::Values(TSignalCase{"InTheWizard", 0, 1}, TSignalCase{"InTheLogin", 1, 1},
                                           TSignalCase{"InTheMainWindow", 2, 0}),
                         [](const auto &info) { return std::string(info.param.label); });

} // namespace
