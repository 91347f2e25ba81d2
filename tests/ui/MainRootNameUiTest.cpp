#include "data/OvDialogs.h"
#include "data/OvEvents.h"
#include "data/OvSession.h"
#include "data/dm_dm_u.h"
#include "tests/support/OvGTest.h"
#include "tests/support/OvTestDatabase.h"
#include "ui/main/Main.h"
#include "ui/main/OvInputQueryDialog.h"
#include "ui/main/OvRootTaskName.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {
class TRecordingDialogs : public TOvSilentDialogs
{
public:
    void error(const QString &text) override { errors.append(text); }
    void information(const QString &text) override { infos.append(text); }
    QStringList errors;
    QStringList infos;
};

struct TNameCase
{
    const char *label;
    QString name;
    bool accepted;
};

class MainRootNameValidation : public ::testing::TestWithParam<TNameCase>
{
};

TEST_P(MainRootNameValidation, RefusesWhatCannotBeStored)
{
    EXPECT_EQ(TOvRootTaskName::validate(GetParam().name).isEmpty(), GetParam().accepted);
}

INSTANTIATE_TEST_SUITE_P(Names, MainRootNameValidation,
                         ::testing::Values(TNameCase{"Plain", QStringLiteral("Projects"), true},
                                           TNameCase{"Empty", QString(), false},
                                           TNameCase{"Blanks", QStringLiteral("   "), false},
                                           TNameCase{"FullColumn", QString(512, QLatin1Char('x')), true},
                                           TNameCase{"OneByteTooMany", QString(513, QLatin1Char('x')), false},
                                           // Two bytes each in the database's UTF-8.
                                           TNameCase{"WideFullColumn", QString(256, QChar(0x00e9)), true},
                                           TNameCase{"WideTooLong", QString(257, QChar(0x00e9)), false}),
                         [](const ::testing::TestParamInfo<TNameCase> &info) {
                             return std::string(info.param.label);
                         });

TEST(MainRootNameDialog, RefusalKeepsTheTextAndTheDialogOpen)
{
    TOvInputQueryDialog dialog(QStringLiteral("Enter the name of root task"), QStringLiteral("Name"),
                               QStringLiteral("Tasks"));
    QStringList messages;
    dialog.setValidator(&TOvRootTaskName::validate);
    dialog.setMessenger([&](QWidget *, const QString &m) { messages.append(m); });
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Enter the name of root task"));
    dialog.show();
    dialog.lineEdit()->setText(QStringLiteral("  "));
    QTest::keyClick(dialog.lineEdit(), Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 0);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(dialog.value(), QStringLiteral("  "));

    dialog.lineEdit()->setText(QStringLiteral("Projects"));
    QTest::keyClick(dialog.lineEdit(), Qt::Key_Return);
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_EQ(messages.size(), 1);
}

TEST(MainRootNameDialog, EscapeCancels)
{
    TOvInputQueryDialog dialog(QStringLiteral("Enter the name of root task"), QStringLiteral("Name"),
                               QStringLiteral("Tasks"));
    dialog.show();
    QTest::keyClick(dialog.lineEdit(), Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), int(QDialog::Rejected));
    EXPECT_FALSE(dialog.isVisible());
}

class MainRootName : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testDb.detach();
        dm.setErrorLogPath(files.filePath(QStringLiteral("sql_error.log")));
        dm.connect(testDb.path(), QString::fromLatin1(TOvTestDatabase::User),
                   QString::fromLatin1(TOvTestDatabase::Password));
        listener.onEvent = [this](TOvEventListener &, const TOvEvent &e) { received.append(e); };
        events.attach(listener);
    }
    // Answers the dialog that the command opens: types the text and presses Enter.
    void answerDialog(const QString &text)
    {
        QTimer::singleShot(0, [text] {
            auto *dialog = qobject_cast<TOvInputQueryDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            dialog->lineEdit()->setText(text);
            QTest::keyClick(dialog->lineEdit(), Qt::Key_Return);
        });
    }
    QString storedName()
    {
        TFbTransaction tr(dm.database(), TFbTransaction::readParams());
        tr.start();
        return TFbQuery::scalar(tr, QStringLiteral("select name from tasks where id=%1").arg(dm.rootTaskId()))
            .toString();
    }

    TOvTestDatabase testDb;
    QTemporaryDir files;
    TRecordingDialogs dialogs;
    TOvSession session;
    Tdm_db dm{dialogs, session};
    TOvEventManager events;
    TOvEventListener listener;
    QList<TOvEvent> received;
};

TEST_F(MainRootName, WritesTheNameAndAnnouncesIt)
{
    const QString before = TOvRootTaskName::read(dm);
    EXPECT_FALSE(before.isEmpty());
    TOvRootTaskName::write(dm, &events, QStringLiteral("Everything \u00e9"));
    EXPECT_EQ(storedName(), QStringLiteral("Everything \u00e9"));
    EXPECT_EQ(received, (QList<TOvEvent>{{OvEventCode::TaskChanged, dm.rootTaskId()}}));
    EXPECT_FALSE(dm.tr_w().isActive());
}

TEST_F(MainRootName, FailedWriteLeavesTheNameAndNoEvent)
{
    const QString before = storedName();
    // Past the column: the database refuses it.
    EXPECT_THROW(TOvRootTaskName::write(dm, &events, QString(600, QLatin1Char('x'))), TOvError);
    EXPECT_FALSE(dm.tr_w().isActive());
    EXPECT_EQ(storedName(), before);
    EXPECT_TRUE(received.isEmpty());
    // The shared write query is usable again.
    TOvRootTaskName::write(dm, &events, QStringLiteral("After"));
    EXPECT_EQ(storedName(), QStringLiteral("After"));
}

TEST_F(MainRootName, CommandRenamesForTheAdministratorAccount)
{
    TFrmMain window;
    session.currentUserId = 2;
    session.isAdmin = true;
    window.setServices(&dm, &session, &events, &dialogs, nullptr);
    ASSERT_TRUE(window.action(QStringLiteral("ActionEditNameOfRootTask"))->isEnabled());
    answerDialog(QStringLiteral("Company"));
    window.action(QStringLiteral("ActionEditNameOfRootTask"))->trigger();
    EXPECT_EQ(storedName(), QStringLiteral("Company"));
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

TEST_F(MainRootName, CommandDoesNothingForAnotherAdministrator)
{
    TFrmMain window;
    session.currentUserId = 3;
    session.isAdmin = true;
    window.setServices(&dm, &session, &events, &dialogs, nullptr);
    const QString before = storedName();
    EXPECT_TRUE(window.action(QStringLiteral("ActionEditNameOfRootTask"))->isVisible());
    EXPECT_FALSE(window.action(QStringLiteral("ActionEditNameOfRootTask"))->isEnabled());
    answerDialog(QStringLiteral("Company"));
    window.editRootTaskName();
    QApplication::processEvents();
    EXPECT_EQ(storedName(), before);
}
} // namespace
