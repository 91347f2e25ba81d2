#include "FrmDBParams.h"
#include "FrmMain.h"
#include "NetworkUtils.h"
#include "OvBusyMessage.h"
#include "OvError.h"
#include "OvFileDialog.h"
#include "OvGTest.h"
#include "OvMessageBox.h"
#include "OvServiceControl.h"
#include "SrvProp.h"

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
    void Restart() override
    {
        ++restarts;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *busy = qobject_cast<TOvBusyMessage *>(widget); busy && busy->isVisible())
                busyText = busy->Text();
        }
        if (!failure.isEmpty())
            throw TOvError(failure);
    }

    int restarts = 0;
    QString busyText;
    QString failure;
};

// Runs the action on the registration dialog once it is shown modally.
void WhenParamsDialogShows(std::function<void(TFrmDBParams &)> action)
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

void PressKey(QWidget *widget, int key, const QString &text = {},
              Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(widget, &press);
}

class FrmMainUiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QStandardPaths::setTestModeEnabled(true);
        TOvMessageBox::SetHeadless(true);
        TOvMessageBox::ClearHistory();
        TOvFileDialog::Reset();
    }

    void TearDown() override { TOvMessageBox::SetHeadless(false); }

    QString StorePath() const { return m_dir.filePath(QStringLiteral("Orvan Beacon.ini")); }

    // A store with the account, the folder and databases of the given names.
    void WriteStore(const QStringList &names)
    {
        TSrvProperties props(StorePath());
        props.setUserName(QStringLiteral("SYSDBA"));
        props.setPassword(QStringLiteral("masterkey"));
        props.setDBPath(QStringLiteral("/srv/db/"));
        for (const QString &name : names)
            props.addDatabase(name, QStringLiteral("server"),
                              QStringLiteral("/srv/db/") + name + QStringLiteral(".gdb"));
        props.save();
    }

    void WriteDemo()
    {
        QSettings settings(StorePath(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("SvcProp/Demo/Name"), QStringLiteral("Demo"));
        settings.setValue(QStringLiteral("SvcProp/Demo/Host"), QStringLiteral("localhost"));
        settings.setValue(QStringLiteral("SvcProp/Demo/Path"), QStringLiteral("/srv/db/demo.gdb"));
    }

    QByteArray StoredData() const
    {
        return QSettings(StorePath(), QSettings::IniFormat)
            .value(QStringLiteral("SvcProp/Data"))
            .toByteArray();
    }

    std::unique_ptr<TFrmMain> Open()
    {
        auto frm = std::make_unique<TFrmMain>(StorePath(), &m_service);
        frm->show();
        return frm;
    }

    static QString Row(TFrmMain &frm, int row)
    {
        return frm.Grid()->model()->index(row, 2).data().toString();
    }

    QTemporaryDir m_dir;
    TFakeServiceControl m_service;
};

} // namespace

TEST_F(FrmMainUiTest, StartFillsTheFieldsAndShowsTheGeneralPage)
{
    WriteStore({QStringLiteral("Main")});
    auto frm = Open();
    EXPECT_EQ(frm->windowTitle(), QStringLiteral("Database Console"));
    EXPECT_EQ(frm->Pages()->currentIndex(), 0);
    EXPECT_EQ(frm->Pages()->tabText(0), QStringLiteral("General"));
    EXPECT_EQ(frm->Pages()->tabText(1), QStringLiteral("Databases"));
    EXPECT_EQ(frm->UserNameEdit()->text(), QStringLiteral("SYSDBA"));
    EXPECT_EQ(frm->PasswordEdit()->text(), QStringLiteral("masterkey"));
    EXPECT_EQ(frm->PasswordEdit()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(frm->DBPathEdit()->text(), QStringLiteral("/srv/db/"));
    EXPECT_EQ(frm->DBPathEdit()->toolTip(), QStringLiteral("Path for creating new databases"));
    EXPECT_EQ(frm->Grid()->model()->rowCount(), 1);
    EXPECT_EQ(frm->Grid()->model()->index(0, 5).data().toString(), QStringLiteral("server:/srv/db/Main.gdb"));
    EXPECT_FALSE(frm->IsModified());
    EXPECT_FALSE(frm->OkButton()->isEnabled());
    EXPECT_FALSE(frm->ApplyButton()->isEnabled());
}

TEST_F(FrmMainUiTest, CommandsAreEnabledOnTheDatabasesPageOnly)
{
    WriteStore({});
    auto frm = Open();
    EXPECT_FALSE(frm->RegisterAction()->isEnabled());
    EXPECT_FALSE(frm->EditAction()->isEnabled());

    frm->Pages()->setCurrentIndex(1);
    EXPECT_TRUE(frm->RegisterAction()->isEnabled());
    EXPECT_FALSE(frm->EditAction()->isEnabled());
    EXPECT_FALSE(frm->RemoveAction()->isEnabled());
    EXPECT_EQ(frm->RegisterAction()->shortcut(), QKeySequence(Qt::Key_Insert));
    EXPECT_EQ(frm->EditAction()->shortcut(), QKeySequence(Qt::Key_F4));
    EXPECT_EQ(frm->RemoveAction()->shortcut(), QKeySequence(Qt::Key_Delete));
    EXPECT_EQ(frm->RegisterAction()->toolTip(), QStringLiteral("Register existinct database"));
}

TEST_F(FrmMainUiTest, ChangingAFieldSetsTheModifiedFlag)
{
    WriteStore({});
    auto frm = Open();
    frm->UserNameEdit()->setFocus();
    PressKey(frm->UserNameEdit(), Qt::Key_X, QStringLiteral("x"));
    EXPECT_TRUE(frm->IsModified());
    EXPECT_TRUE(frm->OkButton()->isEnabled());
    EXPECT_TRUE(frm->ApplyButton()->isEnabled());
}

struct MissingFieldCase
{
    const char *label;
    int field; // 0 user name, 1 password, 2 folder
    const char *message;
};

class FrmMainMissingFieldTest : public FrmMainUiTest, public ::testing::WithParamInterface<MissingFieldCase>
{
};

TEST_P(FrmMainMissingFieldTest, ApplyIsRefusedAndNothingIsSaved)
{
    WriteStore({QStringLiteral("Main")});
    const QByteArray before = StoredData();
    auto frm = Open();
    QLineEdit *edits[] = {frm->UserNameEdit(), frm->PasswordEdit(), frm->DBPathEdit()};
    frm->Pages()->setCurrentIndex(1);
    edits[GetParam().field]->clear();
    edits[GetParam().field]->textEdited(QString());
    frm->Properties().setUserName(QStringLiteral("changed in memory"));
    edits[(GetParam().field + 1) % 3]->setFocus();

    EXPECT_FALSE(frm->Apply());
    ASSERT_EQ(TOvMessageBox::History().size(), 1);
    EXPECT_EQ(TOvMessageBox::History().first().Icon, QMessageBox::Critical);
    EXPECT_EQ(TOvMessageBox::History().first().Text, QString::fromUtf8(GetParam().message));
    EXPECT_EQ(frm->Pages()->currentIndex(), 0);
    EXPECT_EQ(frm->focusWidget(), edits[GetParam().field]);
    EXPECT_TRUE(frm->IsModified());
    EXPECT_EQ(StoredData(), before);
    EXPECT_EQ(m_service.restarts, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, FrmMainMissingFieldTest,
                         ::testing::Values(MissingFieldCase{"userName", 0, "You want to fill 'Username'"},
                                           MissingFieldCase{"password", 1, "You want to fill 'Password'"},
                                           MissingFieldCase{"folder", 2, "You want to fill 'Database path'"}),
                         [](const auto &info) { return std::string(info.param.label); });

TEST_F(FrmMainUiTest, ApplySavesRestartsTheDaemonAndClearsTheFlag)
{
    WriteStore({QStringLiteral("Main")});
    auto frm = Open();
    frm->DBPathEdit()->setText(QStringLiteral("/data/orvan/"));
    frm->DBPathEdit()->textEdited(QString());
    EXPECT_TRUE(frm->Apply());
    EXPECT_FALSE(frm->IsModified());
    EXPECT_FALSE(frm->ApplyButton()->isEnabled());
    EXPECT_EQ(m_service.restarts, 1);
    EXPECT_EQ(m_service.busyText, QStringLiteral("Restarting service..."));
    EXPECT_TRUE(TOvMessageBox::History().isEmpty());

    TSrvProperties stored(StorePath());
    stored.load();
    EXPECT_EQ(stored.dbPath(), QStringLiteral("/data/orvan/"));
    EXPECT_EQ(stored.count(), 1);
    EXPECT_EQ(StoredData(), frm->Properties().toBytes());

    EXPECT_TRUE(frm->Apply()); // nothing changed: nothing happens
    EXPECT_EQ(m_service.restarts, 1);
}

TEST_F(FrmMainUiTest, FailedRestartIsReportedAfterSaving)
{
    WriteStore({});
    m_service.failure = QStringLiteral("The service could not be restarted.");
    auto frm = Open();
    frm->UserNameEdit()->setText(QStringLiteral("ADMIN"));
    frm->UserNameEdit()->textEdited(QString());
    EXPECT_TRUE(frm->Apply());
    ASSERT_EQ(TOvMessageBox::History().size(), 1);
    EXPECT_EQ(TOvMessageBox::History().first().Text, m_service.failure);
    TSrvProperties stored(StorePath());
    stored.load();
    EXPECT_EQ(stored.userName(), QStringLiteral("ADMIN"));
}

TEST_F(FrmMainUiTest, StoreThatCannotBeWrittenKeepsTheChanges)
{
    QFile blocker(m_dir.filePath(QStringLiteral("blocked")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TFrmMain frm(m_dir.filePath(QStringLiteral("blocked/Orvan Beacon.ini")), &m_service);
    for (QLineEdit *edit : {frm.UserNameEdit(), frm.PasswordEdit(), frm.DBPathEdit()}) {
        edit->setText(QStringLiteral("x"));
        edit->textEdited(QString());
    }
    EXPECT_FALSE(frm.Apply());
    ASSERT_EQ(TOvMessageBox::History().size(), 1);
    EXPECT_TRUE(TOvMessageBox::History().first().Text.contains(QStringLiteral("registration store")));
    EXPECT_TRUE(frm.IsModified());
    EXPECT_EQ(m_service.restarts, 0);
}

TEST_F(FrmMainUiTest, OkClosesAfterApplyingAndCancelClosesWithoutSaving)
{
    WriteStore({});
    const QByteArray before = StoredData();
    {
        auto frm = Open();
        frm->UserNameEdit()->setText(QStringLiteral("OTHER"));
        frm->UserNameEdit()->textEdited(QString());
        frm->CancelButton()->click();
        EXPECT_EQ(frm->result(), QDialog::Rejected);
        EXPECT_EQ(StoredData(), before);
    }
    auto frm = Open();
    frm->UserNameEdit()->setText(QStringLiteral("OTHER"));
    frm->UserNameEdit()->textEdited(QString());
    frm->OkButton()->click();
    EXPECT_EQ(frm->result(), QDialog::Accepted);
    EXPECT_FALSE(frm->isVisible());
    TSrvProperties stored(StorePath());
    stored.load();
    EXPECT_EQ(stored.userName(), QStringLiteral("OTHER"));
}

TEST_F(FrmMainUiTest, RemovingARowFocusesTheRowAbove)
{
    WriteStore({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    auto frm = Open();
    frm->Pages()->setCurrentIndex(1);
    frm->Grid()->setCurrentIndex(frm->Grid()->model()->index(2, 2));

    TOvMessageBox::SetNextAnswer(QMessageBox::No);
    frm->RemoveAction()->trigger();
    EXPECT_EQ(frm->Properties().count(), 3);
    EXPECT_FALSE(frm->IsModified());

    TOvMessageBox::SetNextAnswer(QMessageBox::Yes);
    frm->RemoveAction()->trigger();
    ASSERT_EQ(TOvMessageBox::History().size(), 2);
    EXPECT_EQ(TOvMessageBox::History().last().Text, QStringLiteral("Are you sure to delete the record?"));
    EXPECT_EQ(TOvMessageBox::History().last().Icon, QMessageBox::Question);
    ASSERT_EQ(frm->Properties().count(), 2);
    EXPECT_EQ(frm->Grid()->currentIndex().row(), 1);
    EXPECT_EQ(Row(*frm, 1), QStringLiteral("B"));
    EXPECT_TRUE(frm->IsModified());

    frm->Grid()->setCurrentIndex(frm->Grid()->model()->index(0, 2));
    TOvMessageBox::SetNextAnswer(QMessageBox::Yes);
    frm->RemoveAction()->trigger();
    EXPECT_EQ(frm->Grid()->currentIndex().row(), 0);
    EXPECT_EQ(Row(*frm, 0), QStringLiteral("B"));
}

TEST_F(FrmMainUiTest, DemoEntryReturnsOnTheNextStart)
{
    WriteStore({});
    WriteDemo();
    {
        auto frm = Open();
        ASSERT_EQ(frm->Properties().count(), 1);
        frm->Pages()->setCurrentIndex(1);
        frm->Grid()->setCurrentIndex(frm->Grid()->model()->index(0, 2));
        TOvMessageBox::SetNextAnswer(QMessageBox::Yes);
        frm->RemoveAction()->trigger();
        ASSERT_TRUE(frm->Apply());
        TSrvProperties saved(StorePath());
        saved.loadFromBytes(StoredData());
        EXPECT_EQ(saved.count(), 0);
    }
    auto frm = Open();
    ASSERT_EQ(frm->Properties().count(), 1);
    EXPECT_EQ(Row(*frm, 0), QStringLiteral("Demo"));
}

TEST_F(FrmMainUiTest, RegisterAddsARowWithTheLocalAddressAsDefaultHost)
{
    WriteStore({QStringLiteral("Main")});
    auto frm = Open();
    frm->Pages()->setCurrentIndex(1);
    QString offeredHost;
    bool okWhileEmpty = true;
    TOvFileDialog::SetNextFileName(QStringLiteral("/srv/db/sales.gdb"));
    WhenParamsDialogShows([&](TFrmDBParams &dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Input Database Params"));
        offeredHost = dialog.Host();
        dialog.HostEdit()->setText(QStringLiteral("10.0.0.5"));
        okWhileEmpty = dialog.OkButton()->isEnabled();
        dialog.PathEdit()->setFocus();
        dialog.accept(); // the name is missing: the dialog stays open with the focus there
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.focusWidget(), dialog.NameEdit());
        dialog.NameEdit()->setText(QStringLiteral("Sales"));
        dialog.BrowseButton()->click();
        EXPECT_TRUE(dialog.OkButton()->isEnabled());
        dialog.OkButton()->click();
    });
    frm->RegisterAction()->trigger();

    EXPECT_EQ(offeredHost, NetworkUtils::localIPv4Address());
    EXPECT_FALSE(okWhileEmpty);
    EXPECT_EQ(TOvFileDialog::LastStartFolder(), QStringLiteral("/srv/db/"));
    ASSERT_EQ(frm->Properties().count(), 2);
    EXPECT_EQ(TSrvProperties::connectionString(frm->Properties().items(1)),
              QStringLiteral("10.0.0.5:/srv/db/sales.gdb"));
    EXPECT_EQ(frm->Grid()->currentIndex().row(), 1);
    EXPECT_TRUE(frm->IsModified());
}

TEST_F(FrmMainUiTest, EnterInTheGridEditsTheFocusedRow)
{
    WriteStore({QStringLiteral("A"), QStringLiteral("B")});
    auto frm = Open();
    frm->Pages()->setCurrentIndex(1);
    frm->Grid()->setCurrentIndex(frm->Grid()->model()->index(1, 2));
    const QString id = frm->Properties().items(1).id;
    WhenParamsDialogShows([](TFrmDBParams &dialog) {
        EXPECT_EQ(dialog.Name(), QStringLiteral("B"));
        EXPECT_EQ(dialog.Host(), QStringLiteral("server"));
        dialog.NameEdit()->setText(QStringLiteral("B renamed"));
        dialog.HostEdit()->setText(QStringLiteral("other"));
        dialog.OkButton()->click();
    });
    PressKey(frm->Grid(), Qt::Key_Return);

    EXPECT_EQ(Row(*frm, 1), QStringLiteral("B renamed"));
    EXPECT_EQ(frm->Grid()->model()->index(1, 5).data().toString(), QStringLiteral("other:/srv/db/B.gdb"));
    EXPECT_EQ(frm->Properties().items(1).id, id);
    EXPECT_EQ(frm->Grid()->currentIndex().row(), 1);
    EXPECT_TRUE(frm->IsModified());
}

TEST_F(FrmMainUiTest, CancelledEditChangesNothing)
{
    WriteStore({QStringLiteral("A")});
    auto frm = Open();
    frm->Pages()->setCurrentIndex(1);
    frm->Grid()->setCurrentIndex(frm->Grid()->model()->index(0, 2));
    WhenParamsDialogShows([](TFrmDBParams &dialog) {
        dialog.NameEdit()->setText(QStringLiteral("changed"));
        dialog.reject();
    });
    frm->EditAction()->trigger();
    EXPECT_EQ(Row(*frm, 0), QStringLiteral("A"));
    EXPECT_FALSE(frm->IsModified());
}

TEST_F(FrmMainUiTest, DoubleClickEditsTheFocusedRowOrRegisters)
{
    WriteStore({QStringLiteral("A")});
    auto frm = Open();
    frm->Pages()->setCurrentIndex(1);
    auto doubleClick = [&] {
        QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(frm->Grid()->viewport(), &click);
    };
    QString offeredName = QStringLiteral("not shown");
    auto capture = [&offeredName](TFrmDBParams &dialog) {
        offeredName = dialog.Name();
        dialog.reject();
    };

    frm->Grid()->setCurrentIndex({});
    WhenParamsDialogShows(capture);
    doubleClick();
    EXPECT_EQ(offeredName, QString()); // a new registration

    frm->Grid()->setCurrentIndex(frm->Grid()->model()->index(0, 2));
    WhenParamsDialogShows(capture);
    doubleClick();
    EXPECT_EQ(offeredName, QStringLiteral("A"));
    EXPECT_FALSE(frm->IsModified());
}
