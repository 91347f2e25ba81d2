#pragma once

// The real client started from an empty home folder and driven through its script hook.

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
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace startuptest {

// The real client started from an empty home folder, driven through its test hook.
class TEndToEndFixture : public ::testing::Test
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

} // namespace startuptest
