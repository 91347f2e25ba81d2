#pragma once

// What the tests of the bottom panels in the real main window share: a database with one task and
// one more resource, the real start-up signed in as the administrator, and helpers to reach it.

#include "tests/ui/StartupTestSupport.h"

#include "data/dm_dm_u.h"
#include "domain/settings/Settings.h"
#include "fb/FbDatabase.h"
#include "fb/FbQuery.h"
#include "fb/FbTransaction.h"
#include "tests/support/OvTestDatabase.h"
#include "ui/main/Main.h"
#include "ui/main/OvDockPanel.h"
#include "ui/startup/dm_prop_u.h"
#include "ui/tasks/TaskGridViewCtrl.h"
#include "ui/tasks/TaskViewsLoader.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace panelsstartup {

using namespace startuptest;

const QString User = QString::fromLatin1(TOvTestDatabase::User);
const QString Password = QString::fromLatin1(TOvTestDatabase::Password);
constexpr qint64 Admin = 2;
constexpr qint64 Task = 5101;
constexpr qint64 Ann = 5001;

inline void exec(const QString &path, const QString &sql)
{
    TFbDatabase db;
    db.attach(path, User, Password);
    TFbTransaction tr(db, TFbTransaction::writeParams());
    TOvTestDatabase::execWrite(tr, sql);
    tr.commit();
}

inline QVariant scalar(const QString &path, const QString &sql)
{
    TFbDatabase db;
    db.attach(path, User, Password);
    TFbTransaction tr(db, TFbTransaction::readParams());
    tr.start();
    const QVariant value = TFbQuery::scalar(tr, sql);
    tr.commit();
    return value;
}

// The real start-up on a database with the task Task ("Write the plan") and the resource Ann,
// signed in as the administrator, the window at 1366 x 768.
class TPanelsStartupFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_env.programFile = m_dir.filePath(QStringLiteral("opt/bin/orvanplan"));
        m_env.dataHome = m_dir.filePath(QStringLiteral("data"));
        m_env.configHome = m_dir.filePath(QStringLiteral("config"));
        m_env.shareFolder = m_dir.filePath(QStringLiteral("opt/share/orvanplan"));
        m_path = TOvTestDatabase::copyTemplate(m_dir.path(), QStringLiteral("panels.gdb"));
        exec(m_path,
             QStringLiteral(
                 "insert into resources (id, name, is_user, is_resource) values (5001, 'Ann', 1, 1)"));
        exec(m_path,
             QStringLiteral("insert into tasks (id, id_parent, name, task_type, id_owner, id_status) values "
                            "(5101, (select id_root from get_roottask_id), 'Write the plan', 2, 2, "
                            "(select first 1 id from statuses))"));
        TSettings file(TOvAppFolders(m_env).settingsFile());
        const QString db = QStringLiteral("Database");
        file.writeValue(db, QStringLiteral("URL"), m_path);
        file.writeValue(db, QStringLiteral("user"), User);
        file.writeValue(db, QStringLiteral("password"), Password);
        file.writeValue(db, QStringLiteral("remember"), true);
        file.writeValue(db, QStringLiteral("LastUserID"), int(Admin));
        file.save();

        m_prop = std::make_unique<Tdm_prop>(TOvAppFolders(m_env), std::make_unique<TOvNoSecretStore>());
        m_db = std::make_unique<Tdm_db>(m_dialogs, m_prop->session());
        m_db->setErrorLogPath(m_dir.filePath(QStringLiteral("sql_error.log")));
        m_prop->setDatabase(m_db.get());
        m_prop->setDialogs(&m_dialogs);
        m_prop->setExitHandler([](int) {});
        ASSERT_TRUE(m_prop->startCheck()) << m_dialogs.shown.join(u'|').toStdString();
        m_main = std::make_unique<TFrmMain>();
        m_prop->setMainWindow(m_main.get());
        ASSERT_TRUE(m_prop->startupLoad());
        m_main->resize(1366, 768);
        m_main->show();
    }
    void TearDown() override
    {
        if (m_prop) {
            m_prop->shutdown();
            m_prop->setMainWindow(nullptr);
        }
        m_main.reset();
        m_db.reset();
        m_prop.reset();
    }
    void showPanel(const char *name)
    {
        TOvDockPanel *panel = m_main->dockPanel(QString::fromLatin1(name));
        ASSERT_NE(panel, nullptr);
        panel->show();
        panel->raise();
        QApplication::processEvents();
    }
    // The task list focuses the task and its focus settles.
    void focusTaskInList()
    {
        m_main->setCurrentPage(TFrmMain::PageTaskList);
        TOvTaskGridViewCtrl *list = m_prop->taskViews()->taskList();
        ASSERT_TRUE(WaitUntil([&] { return list->dataSet()->rowCount() > 0; }));
        list->locate(Task);
        ASSERT_EQ(list->focusedID(), Task);
        list->announceFocusedTask();
    }

    QTemporaryDir m_dir;
    TOvAppFolders::TEnvironment m_env;
    QString m_path;
    TRecordingDialogs m_dialogs;
    std::unique_ptr<Tdm_prop> m_prop;
    std::unique_ptr<Tdm_db> m_db;
    std::unique_ptr<TFrmMain> m_main;
};

} // namespace panelsstartup
