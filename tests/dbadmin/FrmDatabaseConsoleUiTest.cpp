#include "dbadmin/FrmDBParams.h"
#include "dbadmin/FrmDatabaseConsole.h"
#include "dbadmin/OvBusyMessage.h"
#include "dbadmin/OvFileDialog.h"
#include "dbadmin/OvMessageBox.h"
#include "dbadmin/OvServiceControl.h"
#include "shared/NetworkUtils.h"
#include "shared/OvError.h"
#include "shared/SrvProp.h"
#include "tests/support/OvGTest.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Records each restart and the busy message shown meanwhile.
class TFakeServiceControl : public TOvServiceControl
{
public:
    void restart() override
    {
        ++restarts;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *busy = qobject_cast<TOvBusyMessage *>(widget); busy && busy->isVisible())
                busyText = busy->text();
        }
        if (!failure.isEmpty())
            throw TOvError(failure);
    }

    int restarts = 0;
    QString busyText;
    QString failure;
};

// Runs the action on the registration dialog once it is shown modally.
void whenParamsDialogShows(std::function<void(TFrmDBParams &)> action)
{
    auto attempts = std::make_shared<int>(0);
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [action, attempts, poll] {
        if (auto *dialog = qobject_cast<TFrmDBParams *>(QApplication::activeModalWidget())) {
            action(*dialog);
            return;
        }
        if (++*attempts < 500)
            QTimer::singleShot(10, *poll);
    };
    QTimer::singleShot(0, *poll);
}

void pressKey(QWidget *widget, int key, const QString &text = {},
              Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(widget, &press);
}

class FrmDatabaseConsoleUiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QStandardPaths::setTestModeEnabled(true);
        TOvMessageBox::setHeadless(true);
        TOvMessageBox::clearHistory();
        TOvFileDialog::reset();
    }

    void TearDown() override { TOvMessageBox::setHeadless(false); }

    QString storePath() const { return m_dir.filePath(QStringLiteral("Orvan Beacon.ini")); }

    // A store with the account, the folder and databases of the given names.
    void writeStore(const QStringList &names)
    {
        TSrvProperties props(storePath());
        props.setUserName(QStringLiteral("SYSDBA"));
        props.setPassword(QStringLiteral("masterkey"));
        props.setDBPath(QStringLiteral("/srv/db/"));
        for (const QString &name : names)
            props.addDatabase(name, QStringLiteral("server"),
                              QStringLiteral("/srv/db/") + name + QStringLiteral(".gdb"));
        props.save();
    }

    void writeDemo()
    {
        QSettings settings(storePath(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("SvcProp/Demo/Name"), QStringLiteral("Demo"));
        settings.setValue(QStringLiteral("SvcProp/Demo/Host"), QStringLiteral("localhost"));
        settings.setValue(QStringLiteral("SvcProp/Demo/Path"), QStringLiteral("/srv/db/demo.gdb"));
    }

    QByteArray storedData() const
    {
        return QSettings(storePath(), QSettings::IniFormat)
            .value(QStringLiteral("SvcProp/Data"))
            .toByteArray();
    }

    std::unique_ptr<TFrmDatabaseConsole> open()
    {
        auto frm = std::make_unique<TFrmDatabaseConsole>(storePath(), &m_service);
        frm->show();
        return frm;
    }

    static QString row(TFrmDatabaseConsole &frm, int row)
    {
        return frm.grid()->model()->index(row, 2).data().toString();
    }

    QTemporaryDir m_dir;
    TFakeServiceControl m_service;
};

} // namespace

TEST_F(FrmDatabaseConsoleUiTest, StartFillsTheFieldsAndShowsTheGeneralPage)
{
    writeStore({QStringLiteral("Main")});
    auto frm = open();
    EXPECT_EQ(frm->windowTitle(), QStringLiteral("Database Console"));
    EXPECT_EQ(frm->pages()->currentIndex(), 0);
    EXPECT_EQ(frm->pages()->tabText(0), QStringLiteral("General"));
    EXPECT_EQ(frm->pages()->tabText(1), QStringLiteral("Databases"));
    EXPECT_EQ(frm->userNameEdit()->text(), QStringLiteral("SYSDBA"));
    EXPECT_EQ(frm->passwordEdit()->text(), QStringLiteral("masterkey"));
    EXPECT_EQ(frm->passwordEdit()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(frm->dbPathEdit()->text(), QStringLiteral("/srv/db/"));
    EXPECT_EQ(frm->dbPathEdit()->toolTip(), QStringLiteral("Path for creating new databases"));
    EXPECT_EQ(frm->grid()->model()->rowCount(), 1);
    EXPECT_EQ(frm->grid()->model()->index(0, 5).data().toString(), QStringLiteral("server:/srv/db/Main.gdb"));
    EXPECT_FALSE(frm->isModified());
    EXPECT_FALSE(frm->okButton()->isEnabled());
    EXPECT_FALSE(frm->applyButton()->isEnabled());
}

TEST_F(FrmDatabaseConsoleUiTest, CommandsAreEnabledOnTheDatabasesPageOnly)
{
    writeStore({});
    auto frm = open();
    EXPECT_FALSE(frm->registerAction()->isEnabled());
    EXPECT_FALSE(frm->editAction()->isEnabled());

    frm->pages()->setCurrentIndex(1);
    EXPECT_TRUE(frm->registerAction()->isEnabled());
    EXPECT_FALSE(frm->editAction()->isEnabled());
    EXPECT_FALSE(frm->removeAction()->isEnabled());
    EXPECT_EQ(frm->registerAction()->shortcut(), QKeySequence(Qt::Key_Insert));
    EXPECT_EQ(frm->editAction()->shortcut(), QKeySequence(Qt::Key_F4));
    EXPECT_EQ(frm->removeAction()->shortcut(), QKeySequence(Qt::Key_Delete));
    EXPECT_EQ(frm->registerAction()->toolTip(), QStringLiteral("Register existinct database"));
}

TEST_F(FrmDatabaseConsoleUiTest, ChangingAFieldSetsTheModifiedFlag)
{
    writeStore({});
    auto frm = open();
    frm->userNameEdit()->setFocus();
    pressKey(frm->userNameEdit(), Qt::Key_X, QStringLiteral("x"));
    EXPECT_TRUE(frm->isModified());
    EXPECT_TRUE(frm->okButton()->isEnabled());
    EXPECT_TRUE(frm->applyButton()->isEnabled());
}

struct MissingFieldCase
{
    const char *label;
    int field; // 0 user name, 1 password, 2 folder
    const char *message;
};

class FrmDatabaseConsoleMissingFieldTest : public FrmDatabaseConsoleUiTest,
                                           public ::testing::WithParamInterface<MissingFieldCase>
{
};

TEST_P(FrmDatabaseConsoleMissingFieldTest, ApplyIsRefusedAndNothingIsSaved)
{
    writeStore({QStringLiteral("Main")});
    const QByteArray before = storedData();
    auto frm = open();
    QLineEdit *edits[] = {frm->userNameEdit(), frm->passwordEdit(), frm->dbPathEdit()};
    frm->pages()->setCurrentIndex(1);
    edits[GetParam().field]->clear();
    edits[GetParam().field]->textEdited(QString());
    frm->properties().setUserName(QStringLiteral("changed in memory"));
    edits[(GetParam().field + 1) % 3]->setFocus();

    EXPECT_FALSE(frm->apply());
    ASSERT_EQ(TOvMessageBox::history().size(), 1);
    EXPECT_EQ(TOvMessageBox::history().first().icon, QMessageBox::Critical);
    EXPECT_EQ(TOvMessageBox::history().first().text, QString::fromUtf8(GetParam().message));
    EXPECT_EQ(frm->pages()->currentIndex(), 0);
    EXPECT_EQ(frm->focusWidget(), edits[GetParam().field]);
    EXPECT_TRUE(frm->isModified());
    EXPECT_EQ(storedData(), before);
    EXPECT_EQ(m_service.restarts, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, FrmDatabaseConsoleMissingFieldTest,
                         ::testing::Values(MissingFieldCase{"userName", 0, "You want to fill 'Username'"},
                                           MissingFieldCase{"password", 1, "You want to fill 'Password'"},
                                           MissingFieldCase{"folder", 2, "You want to fill 'Database path'"}),
                         [](const auto &info) { return std::string(info.param.label); });

TEST_F(FrmDatabaseConsoleUiTest, ApplySavesRestartsTheDaemonAndClearsTheFlag)
{
    writeStore({QStringLiteral("Main")});
    auto frm = open();
    frm->dbPathEdit()->setText(QStringLiteral("/data/orvan/"));
    frm->dbPathEdit()->textEdited(QString());
    EXPECT_TRUE(frm->apply());
    EXPECT_FALSE(frm->isModified());
    EXPECT_FALSE(frm->applyButton()->isEnabled());
    EXPECT_EQ(m_service.restarts, 1);
    EXPECT_EQ(m_service.busyText, QStringLiteral("Restarting service..."));
    EXPECT_TRUE(TOvMessageBox::history().isEmpty());

    TSrvProperties stored(storePath());
    stored.load();
    EXPECT_EQ(stored.dbPath(), QStringLiteral("/data/orvan/"));
    EXPECT_EQ(stored.count(), 1);
    EXPECT_EQ(storedData(), frm->properties().toBytes());

    EXPECT_TRUE(frm->apply()); // nothing changed: nothing happens
    EXPECT_EQ(m_service.restarts, 1);
}

TEST_F(FrmDatabaseConsoleUiTest, FailedRestartIsReportedAfterSaving)
{
    writeStore({});
    m_service.failure = QStringLiteral("The service could not be restarted.");
    auto frm = open();
    frm->userNameEdit()->setText(QStringLiteral("ADMIN"));
    frm->userNameEdit()->textEdited(QString());
    EXPECT_TRUE(frm->apply());
    ASSERT_EQ(TOvMessageBox::history().size(), 1);
    EXPECT_EQ(TOvMessageBox::history().first().text, m_service.failure);
    TSrvProperties stored(storePath());
    stored.load();
    EXPECT_EQ(stored.userName(), QStringLiteral("ADMIN"));
}

TEST_F(FrmDatabaseConsoleUiTest, StoreThatCannotBeWrittenKeepsTheChanges)
{
    QFile blocker(m_dir.filePath(QStringLiteral("blocked")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TFrmDatabaseConsole frm(m_dir.filePath(QStringLiteral("blocked/Orvan Beacon.ini")), &m_service);
    for (QLineEdit *edit : {frm.userNameEdit(), frm.passwordEdit(), frm.dbPathEdit()}) {
        edit->setText(QStringLiteral("x"));
        edit->textEdited(QString());
    }
    EXPECT_FALSE(frm.apply());
    ASSERT_EQ(TOvMessageBox::history().size(), 1);
    EXPECT_TRUE(TOvMessageBox::history().first().text.contains(QStringLiteral("registration store")));
    EXPECT_TRUE(frm.isModified());
    EXPECT_EQ(m_service.restarts, 0);
}

TEST_F(FrmDatabaseConsoleUiTest, OkClosesAfterApplyingAndCancelClosesWithoutSaving)
{
    writeStore({});
    const QByteArray before = storedData();
    {
        auto frm = open();
        frm->userNameEdit()->setText(QStringLiteral("OTHER"));
        frm->userNameEdit()->textEdited(QString());
        frm->cancelButton()->click();
        EXPECT_EQ(frm->result(), QDialog::Rejected);
        EXPECT_EQ(storedData(), before);
    }
    auto frm = open();
    frm->userNameEdit()->setText(QStringLiteral("OTHER"));
    frm->userNameEdit()->textEdited(QString());
    frm->okButton()->click();
    EXPECT_EQ(frm->result(), QDialog::Accepted);
    EXPECT_FALSE(frm->isVisible());
    TSrvProperties stored(storePath());
    stored.load();
    EXPECT_EQ(stored.userName(), QStringLiteral("OTHER"));
}

TEST_F(FrmDatabaseConsoleUiTest, RemovingARowFocusesTheRowAbove)
{
    writeStore({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    auto frm = open();
    frm->pages()->setCurrentIndex(1);
    frm->grid()->setCurrentIndex(frm->grid()->model()->index(2, 2));

    TOvMessageBox::setNextAnswer(QMessageBox::No);
    frm->removeAction()->trigger();
    EXPECT_EQ(frm->properties().count(), 3);
    EXPECT_FALSE(frm->isModified());

    TOvMessageBox::setNextAnswer(QMessageBox::Yes);
    frm->removeAction()->trigger();
    ASSERT_EQ(TOvMessageBox::history().size(), 2);
    EXPECT_EQ(TOvMessageBox::history().last().text, QStringLiteral("Are you sure to delete the record?"));
    EXPECT_EQ(TOvMessageBox::history().last().icon, QMessageBox::Question);
    ASSERT_EQ(frm->properties().count(), 2);
    EXPECT_EQ(frm->grid()->currentIndex().row(), 1);
    EXPECT_EQ(row(*frm, 1), QStringLiteral("B"));
    EXPECT_TRUE(frm->isModified());

    frm->grid()->setCurrentIndex(frm->grid()->model()->index(0, 2));
    TOvMessageBox::setNextAnswer(QMessageBox::Yes);
    frm->removeAction()->trigger();
    EXPECT_EQ(frm->grid()->currentIndex().row(), 0);
    EXPECT_EQ(row(*frm, 0), QStringLiteral("B"));
}

TEST_F(FrmDatabaseConsoleUiTest, DemoEntryReturnsOnTheNextStart)
{
    writeStore({});
    writeDemo();
    {
        auto frm = open();
        ASSERT_EQ(frm->properties().count(), 1);
        frm->pages()->setCurrentIndex(1);
        frm->grid()->setCurrentIndex(frm->grid()->model()->index(0, 2));
        TOvMessageBox::setNextAnswer(QMessageBox::Yes);
        frm->removeAction()->trigger();
        ASSERT_TRUE(frm->apply());
        TSrvProperties saved(storePath());
        saved.loadFromBytes(storedData());
        EXPECT_EQ(saved.count(), 0);
    }
    auto frm = open();
    ASSERT_EQ(frm->properties().count(), 1);
    EXPECT_EQ(row(*frm, 0), QStringLiteral("Demo"));
}

TEST_F(FrmDatabaseConsoleUiTest, RegisterAddsARowWithTheLocalAddressAsDefaultHost)
{
    writeStore({QStringLiteral("Main")});
    auto frm = open();
    frm->pages()->setCurrentIndex(1);
    QString offeredHost;
    bool okWhileEmpty = true;
    TOvFileDialog::setNextFileName(QStringLiteral("/srv/db/sales.gdb"));
    whenParamsDialogShows([&](TFrmDBParams &dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Input Database Params"));
        offeredHost = dialog.host();
        dialog.hostEdit()->setText(QStringLiteral("10.0.0.5"));
        okWhileEmpty = dialog.okButton()->isEnabled();
        dialog.pathEdit()->setFocus();
        dialog.accept(); // the name is missing: the dialog stays open with the focus there
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.focusWidget(), dialog.nameEdit());
        dialog.nameEdit()->setText(QStringLiteral("Sales"));
        dialog.browseButton()->click();
        EXPECT_TRUE(dialog.okButton()->isEnabled());
        dialog.okButton()->click();
    });
    frm->registerAction()->trigger();

    EXPECT_EQ(offeredHost, NetworkUtils::localIPv4Address());
    EXPECT_FALSE(okWhileEmpty);
    EXPECT_EQ(TOvFileDialog::lastStartFolder(), QStringLiteral("/srv/db/"));
    ASSERT_EQ(frm->properties().count(), 2);
    EXPECT_EQ(TSrvProperties::connectionString(frm->properties().items(1)),
              QStringLiteral("10.0.0.5:/srv/db/sales.gdb"));
    EXPECT_EQ(frm->grid()->currentIndex().row(), 1);
    EXPECT_TRUE(frm->isModified());
}

TEST_F(FrmDatabaseConsoleUiTest, EnterInTheGridEditsTheFocusedRow)
{
    writeStore({QStringLiteral("A"), QStringLiteral("B")});
    auto frm = open();
    frm->pages()->setCurrentIndex(1);
    frm->grid()->setCurrentIndex(frm->grid()->model()->index(1, 2));
    const QString id = frm->properties().items(1).id;
    whenParamsDialogShows([](TFrmDBParams &dialog) {
        EXPECT_EQ(dialog.name(), QStringLiteral("B"));
        EXPECT_EQ(dialog.host(), QStringLiteral("server"));
        dialog.nameEdit()->setText(QStringLiteral("B renamed"));
        dialog.hostEdit()->setText(QStringLiteral("other"));
        dialog.okButton()->click();
    });
    pressKey(frm->grid(), Qt::Key_Return);

    EXPECT_EQ(row(*frm, 1), QStringLiteral("B renamed"));
    EXPECT_EQ(frm->grid()->model()->index(1, 5).data().toString(), QStringLiteral("other:/srv/db/B.gdb"));
    EXPECT_EQ(frm->properties().items(1).id, id);
    EXPECT_EQ(frm->grid()->currentIndex().row(), 1);
    EXPECT_TRUE(frm->isModified());
}

TEST_F(FrmDatabaseConsoleUiTest, CancelledEditChangesNothing)
{
    writeStore({QStringLiteral("A")});
    auto frm = open();
    frm->pages()->setCurrentIndex(1);
    frm->grid()->setCurrentIndex(frm->grid()->model()->index(0, 2));
    whenParamsDialogShows([](TFrmDBParams &dialog) {
        dialog.nameEdit()->setText(QStringLiteral("changed"));
        dialog.reject();
    });
    frm->editAction()->trigger();
    EXPECT_EQ(row(*frm, 0), QStringLiteral("A"));
    EXPECT_FALSE(frm->isModified());
}

TEST_F(FrmDatabaseConsoleUiTest, DoubleClickEditsTheFocusedRowOrRegisters)
{
    writeStore({QStringLiteral("A")});
    auto frm = open();
    frm->pages()->setCurrentIndex(1);
    auto doubleClick = [&] {
        QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(frm->grid()->viewport(), &click);
    };
    QString offeredName = QStringLiteral("not shown");
    auto capture = [&offeredName](TFrmDBParams &dialog) {
        offeredName = dialog.name();
        dialog.reject();
    };

    frm->grid()->setCurrentIndex({});
    whenParamsDialogShows(capture);
    doubleClick();
    EXPECT_EQ(offeredName, QString()); // a new registration

    frm->grid()->setCurrentIndex(frm->grid()->model()->index(0, 2));
    whenParamsDialogShows(capture);
    doubleClick();
    EXPECT_EQ(offeredName, QStringLiteral("A"));
    EXPECT_FALSE(frm->isModified());
}
