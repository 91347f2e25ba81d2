#include "tests/ui/StartupTestSupport.h"

#include "data/dm_dm_u.h"
#include "domain/settings/Settings.h"
#include "fb/FbDatabase.h"
#include "fb/FbTransaction.h"
#include "shared/OvClock.h"
#include "tests/support/OvTestDatabase.h"
#include "ui/main/Main.h"
#include "ui/options/FrmOptions.h"
#include "ui/reminders/FrmReminder.h"
#include "ui/reminders/ReminderCtrl.h"
#include "ui/startup/dm_prop_u.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace startuptest;

namespace {
const QString User = QString::fromLatin1(TOvTestDatabase::User);
const QString Password = QString::fromLatin1(TOvTestDatabase::Password);
const QDateTime Noon(QDate(2026, 5, 4), QTime(12, 0));

void exec(const QString &path, const QString &sql)
{
    TFbDatabase db;
    db.attach(path, User, Password);
    TFbTransaction tr(db, TFbTransaction::writeParams());
    TOvTestDatabase::execWrite(tr, sql);
    tr.commit();
}

// The client started as the administrator on a fresh database, with a reminder due at noon.
class OptionsStartupUiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_env.programFile = m_dir.filePath(QStringLiteral("opt/bin/orvanplan"));
        m_env.dataHome = m_dir.filePath(QStringLiteral("data"));
        m_env.configHome = m_dir.filePath(QStringLiteral("config"));
        m_path = TOvTestDatabase::copyTemplate(m_dir.path(), QStringLiteral("tasks.gdb"));
        exec(m_path, QStringLiteral("insert into tasks (id, id_parent, name, task_type, id_owner) "
                                    "values (9100, 101, 'Water the plants', 2, 2)"));
        exec(m_path,
             QStringLiteral("insert into task_reminder_resource (id, id_task, id_resource, "
                            "reminder_time, is_active) values (9101, 9100, 2, '2026-05-04 11:55:00', 1)"));
        TSettings file(TOvAppFolders(m_env).settingsFile());
        const QString db = QStringLiteral("Database");
        file.writeValue(db, QStringLiteral("URL"), m_path);
        file.writeValue(db, QStringLiteral("user"), User);
        file.writeValue(db, QStringLiteral("password"), Password);
        file.writeValue(db, QStringLiteral("remember"), true);
        file.writeValue(db, QStringLiteral("LastUserID"), 2);
        file.writeValue(QStringLiteral("General"), QStringLiteral("CheckReminderPeriod"), 4321);
        file.writeValue(QStringLiteral("General"), QStringLiteral("ReminderSoundEnable"), false);
        file.save();

        m_prop = std::make_unique<Tdm_prop>(TOvAppFolders(m_env), std::make_unique<TOvNoSecretStore>());
        m_db = std::make_unique<Tdm_db>(m_dialogs, m_prop->session());
        m_db->setErrorLogPath(m_dir.filePath(QStringLiteral("sql_error.log")));
        m_prop->setDatabase(m_db.get());
        m_prop->setDialogs(&m_dialogs);
        m_prop->setKeyboardModifiersQuery([] { return Qt::NoModifier; });
        m_prop->setExitHandler([](int) {});
        ASSERT_TRUE(m_prop->startCheck()) << m_dialogs.shown.join(u'|').toStdString();
        m_main = std::make_unique<TFrmMain>();
        m_prop->setMainWindow(m_main.get());
        ASSERT_TRUE(m_prop->startupLoad());
    }
    void TearDown() override
    {
        if (m_prop && m_prop->reminderCtrl())
            m_prop->reminderCtrl()->window()->hide();
        if (m_prop) {
            m_prop->shutdown();
            m_prop->setMainWindow(nullptr);
        }
        m_main.reset();
        m_db.reset();
        m_prop.reset();
    }

    TOvFixedClock m_clock{Noon};
    QTemporaryDir m_dir;
    TOvAppFolders::TEnvironment m_env;
    QString m_path;
    TRecordingDialogs m_dialogs;
    std::unique_ptr<Tdm_prop> m_prop;
    std::unique_ptr<Tdm_db> m_db;
    std::unique_ptr<TFrmMain> m_main;
};

TEST_F(OptionsStartupUiTest, TheStartUpStartsTheRemindersWithTheirPeriodAndShowsWhatIsDue)
{
    TReminderCtrl *reminders = m_prop->reminderCtrl();
    ASSERT_NE(reminders, nullptr);
    EXPECT_TRUE(reminders->started());
    EXPECT_EQ(reminders->checkPeriod(), 4321);
    EXPECT_TRUE(reminders->window()->isVisible());
    EXPECT_EQ(reminders->rowCount(), 1);

    // A new period from the settings reaches the controller.
    m_prop->settings().setCheckReminderPeriod(2500);
    m_prop->applySettings();
    EXPECT_EQ(reminders->checkPeriod(), 2500);
}

TEST_F(OptionsStartupUiTest, TheOptionsCommandSavesAndTheMainWindowAppliesIt)
{
    QAction *options = m_main->action(QStringLiteral("ActionOptions"));
    ASSERT_NE(options, nullptr);
    EXPECT_TRUE(options->isEnabled());
    EXPECT_FALSE(m_main->minimizeToTray());
    bool shown = false;
    WhenModalShows<TFrmOptions>([&shown](TFrmOptions &dialog) {
        shown = true;
        dialog.minimizeToTrayCheck()->setChecked(true);
        dialog.rowHeightSpin()->setValue(0);
        dialog.okButton()->click();
    });
    options->trigger();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(m_main->minimizeToTray());
    TSettings file(TOvAppFolders(m_env).settingsFile());
    EXPECT_EQ(file.readString(QStringLiteral("General"), QStringLiteral("MinimizeToTray")),
              QStringLiteral("Y"));
    EXPECT_EQ(file.readString(QStringLiteral("General"), QStringLiteral("RowHeight")), QStringLiteral("0"));
}
} // namespace
