#include "tests/ui/WizardTestSupport.h"

#include "data/PasswordHash.h"
#include "fb/FbDatabase.h"
#include "fb/FbQuery.h"
#include "fb/FbTransaction.h"
#include "tests/support/OvTestDatabase.h"
#include "ui/login/DataBaseWizard.h"
#include "ui/login/ServerList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QThread>
#include <QToolButton>

#include <cstring>

#include <gtest/gtest.h>

using namespace startuptest;

namespace {

const QString SearchQuestion =
    QStringLiteral("Do you want to start automatic searching server in local network?");
const QString NotFoundAutomatically = QStringLiteral(
    "Database information server wasn't found automatically.\nYou can enter database information "
    "server: name or IP manually.\nAlternatively you can customize settings of database url.");
const QString RememberInfo =
    QStringLiteral("This dialog won't be displayed again. To display the dialog, press and hold CTRL while "
                   "launching the program.");

QString notFoundOnHost(const QString &host, quint16 port)
{
    return QStringLiteral(
               "'Orvan Beacon' service is not found on the host '%1'.\nCheck if the service is runing "
               "and make sure, that firewall settings allow access to port %2 by UDP protocol")
        .arg(host)
        .arg(port);
}

QString notFoundInNetwork(quint16 port)
{
    return QStringLiteral(
               "'Orvan Beacon' service is not found in network.\nCheck if the service is runing and "
               "make sure, that firewall settings allow access to port %1 by UDP protocol")
        .arg(port);
}

using WizardUiTest = TWizardFixture;

// The controls after opening, by what the information server tells.
struct TEnablingCase
{
    const char *label;
    bool server;
    bool user;
    bool password;
    bool folder;
    int databases;
    TFrmDataBaseWizard::TOption checked;
    bool registeredEnabled;
    bool createEnabled;
    bool advanced;
    bool advanceEnabled;
};

class WizardEnablingUiTest : public TWizardFixture, public ::testing::WithParamInterface<TEnablingCase>
{
};

TEST_P(WizardEnablingUiTest, OpeningSetsTheOptionsByTheServersReply)
{
    const TEnablingCase &c = GetParam();
    const QStringList names =
        QStringList{QStringLiteral("Main"), QStringLiteral("Other")}.mid(0, c.databases);
    std::unique_ptr<TTestBeacon> daemon;
    quint16 port = UnusedPort();
    if (c.server) {
        daemon = beacon(c.user, c.password, c.folder, names);
        port = daemon->port();
    } else {
        m_dialogs.answers = {false}; // no search
    }
    TFrmDataBaseWizard &wizard =
        open(c.server ? QStringLiteral("127.0.0.1") : QString(), false, options(port));

    EXPECT_EQ(wizard.isNotFound(), !c.server);
    EXPECT_EQ(wizard.checkedOption(), c.checked);
    EXPECT_EQ(child<QRadioButton>("rbRegistered")->isEnabled(), c.registeredEnabled);
    EXPECT_EQ(child<QComboBox>("cbDatabases")->isEnabled(),
              c.checked == TFrmDataBaseWizard::RegisteredDatabase);
    EXPECT_EQ(child<QRadioButton>("rbCreateRegistered")->isEnabled(), c.createEnabled);
    EXPECT_EQ(child<QLineEdit>("edDatabaseName")->isEnabled(),
              c.checked == TFrmDataBaseWizard::CreateRegisteredDatabase);
    EXPECT_EQ(child<QLineEdit>("edLocalFile")->isEnabled(), c.checked == TFrmDataBaseWizard::LocalDatabase);
    EXPECT_EQ(child<QLineEdit>("edConnectServer")->isEnabled(),
              c.checked == TFrmDataBaseWizard::CustomConnect);
    EXPECT_FALSE(child<QLineEdit>("edCreateServer")->isEnabled());
    EXPECT_TRUE(child<QRadioButton>("rbCustomConnect")->isEnabled());
    EXPECT_TRUE(child<QRadioButton>("rbCustomCreate")->isEnabled());
    EXPECT_TRUE(child<QRadioButton>("rbLocal")->isEnabled());
    EXPECT_EQ(wizard.isAdvanced(), c.advanced);
    EXPECT_EQ(child<QRadioButton>("rbCustomConnect")->isVisible(), c.advanced);
    EXPECT_EQ(child<QPushButton>("btnAdvance")->isEnabled(), c.advanceEnabled);

    QComboBox *list = child<QComboBox>("cbDatabases");
    ASSERT_EQ(list->count(), c.server ? c.databases : 0);
    if (list->count() > 0) {
        EXPECT_EQ(list->currentIndex(), 0);
        EXPECT_EQ(list->currentText(), QStringLiteral("Main"));
        EXPECT_EQ(list->currentData().toString(), wizard.serverProperties().items(0).id);
    }
    EXPECT_EQ(child<QLineEdit>("edInfoServer")->text(), c.server ? QStringLiteral("127.0.0.1") : QString());
    EXPECT_EQ(m_dialogs.errors, QStringList());
    EXPECT_EQ(m_dialogs.infos, c.server ? QStringList() : QStringList{NotFoundAutomatically});
}

INSTANTIATE_TEST_SUITE_P(
    Replies, WizardEnablingUiTest,
    ::testing::Values(TEnablingCase{"FullServer", true, true, true, true, 2,
                                    TFrmDataBaseWizard::RegisteredDatabase, true, true, false, true},
                      TEnablingCase{"NoDatabases", true, true, true, true, 0,
                                    TFrmDataBaseWizard::CreateRegisteredDatabase, false, true, false, true},
                      TEnablingCase{"NoUser", true, false, true, true, 1,
                                    TFrmDataBaseWizard::RegisteredDatabase, true, false, false, true},
                      TEnablingCase{"NoPassword", true, true, false, true, 1,
                                    TFrmDataBaseWizard::RegisteredDatabase, true, false, false, true},
                      TEnablingCase{"NoFolder", true, true, true, false, 1,
                                    TFrmDataBaseWizard::RegisteredDatabase, true, false, false, true},
                      TEnablingCase{"NoFolderNoDatabases", true, true, true, false, 0,
                                    TFrmDataBaseWizard::CustomConnect, false, false, true, false},
                      TEnablingCase{"NoServer", false, false, false, false, 0,
                                    TFrmDataBaseWizard::LocalDatabase, false, false, true, true}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(WizardUiTest, CustomOptionsShowTheAdvancedPartAndLockAdvance)
{
    m_dialogs.answers = {false};
    TFrmDataBaseWizard &wizard = open(QString(), false, options(UnusedPort()));
    child<QPushButton>("btnAdvance")->click();
    EXPECT_FALSE(wizard.isAdvanced());
    EXPECT_FALSE(child<QRadioButton>("rbCustomCreate")->isVisible());

    child<QPushButton>("btnAdvance")->click();
    child<QRadioButton>("rbCustomCreate")->setChecked(true);
    EXPECT_TRUE(wizard.isAdvanced());
    EXPECT_FALSE(child<QPushButton>("btnAdvance")->isEnabled());
    EXPECT_TRUE(child<QLineEdit>("edCreatePassword")->isEnabled());
    EXPECT_EQ(child<QLineEdit>("edCreatePassword")->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(child<QLineEdit>("edConnectServer")->isEnabled());

    child<QRadioButton>("rbLocal")->setChecked(true);
    EXPECT_TRUE(child<QPushButton>("btnAdvance")->isEnabled());
    EXPECT_FALSE(child<QLineEdit>("edCreatePassword")->isEnabled());
    EXPECT_TRUE(child<QLineEdit>("edLocalFile")->isEnabled());
}

TEST_F(WizardUiTest, AHostThatDoesNotAnswerIsToldThenTheSearchIsOffered)
{
    const quint16 port = UnusedPort();
    m_dialogs.answers = {false};
    TFrmDataBaseWizard &wizard = open(QStringLiteral("127.0.0.1"), false, options(port));
    EXPECT_EQ(m_dialogs.shown, (QStringList{notFoundOnHost(QStringLiteral("127.0.0.1"), port), SearchQuestion,
                                            NotFoundAutomatically}));
    EXPECT_EQ(m_dialogs.busy, QStringList{QStringLiteral("Connecting to host '127.0.0.1'...")});
    EXPECT_EQ(m_dialogs.busyDepth, 0);
    EXPECT_TRUE(wizard.isNotFound());
    EXPECT_TRUE(wizard.infoServerHost().isEmpty());
    EXPECT_TRUE(child<QLineEdit>("edInfoServer")->text().isEmpty());
}

TEST_F(WizardUiTest, ASearchWithoutAnswerShowsEachCandidateAndTellsNothingWasFound)
{
    const quint16 port = UnusedPort();
    m_dialogs.answers = {true};
    TFrmDataBaseWizard &wizard =
        open(QString(), false, options(port, {QStringLiteral("127.0.0.1"), QStringLiteral("localhost")}));
    EXPECT_EQ(m_dialogs.shown, (QStringList{SearchQuestion, notFoundInNetwork(port), NotFoundAutomatically}));
    EXPECT_EQ(m_dialogs.busy,
              (QStringList{QStringLiteral("Searching database info server...\n(Press 'Esc' to cancel)"),
                           QStringLiteral("Processing \"127.0.0.1\" ...\n(Press 'Esc' to cancel)"),
                           QStringLiteral("Processing \"localhost\" ...\n(Press 'Esc' to cancel)")}));
    EXPECT_EQ(m_dialogs.busyDepth, 0);
    EXPECT_TRUE(wizard.isNotFound());
}

TEST_F(WizardUiTest, ASearchFindingOneServerTakesItsHostName)
{
    auto daemon = beacon(true, true, true, {QStringLiteral("Main")});
    m_dialogs.answers = {true};
    TFrmDataBaseWizard &wizard =
        open(QString(), false, options(daemon->port(), {QStringLiteral("localhost")}));
    EXPECT_FALSE(wizard.isNotFound());
    EXPECT_EQ(wizard.infoServerHost(), QStringLiteral("localhost"));
    EXPECT_EQ(child<QLineEdit>("edInfoServer")->text(), QStringLiteral("localhost"));
    EXPECT_EQ(m_dialogs.shown, QStringList{SearchQuestion});
    EXPECT_EQ(wizard.checkedOption(), TFrmDataBaseWizard::RegisteredDatabase);
}

class WizardTwoServersUiTest : public TWizardFixture, public ::testing::WithParamInterface<bool>
{
};

// One machine answers under two names: both are listed, the first selected.
TEST_P(WizardTwoServersUiTest, TheServerListDecides)
{
    const bool choose = GetParam();
    auto daemon = beacon(true, true, true, {QStringLiteral("Main")});
    m_dialogs.answers = {true};
    QStringList listed;
    QString selected;
    WhenModalShows<TFrmServerList>([&](TFrmServerList &list) {
        auto *combo = list.findChild<QComboBox *>(QStringLiteral("cbServerList"));
        for (int i = 0; i < combo->count(); ++i)
            listed << combo->itemText(i);
        selected = combo->currentText();
        if (choose) {
            combo->setCurrentIndex(1);
            list.findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
        } else {
            list.reject();
        }
    });
    TFrmDataBaseWizard &wizard =
        open(QString(), false,
             options(daemon->port(), {QStringLiteral("127.0.0.1"), QStringLiteral("localhost")}));
    EXPECT_EQ(listed, (QStringList{QStringLiteral("127.0.0.1"), QStringLiteral("localhost")}));
    EXPECT_EQ(selected, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(wizard.isNotFound(), !choose);
    if (choose) {
        EXPECT_EQ(wizard.infoServerHost(), QStringLiteral("localhost"));
        EXPECT_EQ(m_dialogs.shown, QStringList{SearchQuestion});
    } else {
        EXPECT_TRUE(wizard.infoServerHost().isEmpty());
        EXPECT_EQ(m_dialogs.shown,
                  (QStringList{SearchQuestion, notFoundInNetwork(daemon->port()), NotFoundAutomatically}));
        EXPECT_EQ(wizard.checkedOption(), TFrmDataBaseWizard::LocalDatabase);
    }
}

INSTANTIATE_TEST_SUITE_P(ChooseOrCancel, WizardTwoServersUiTest, ::testing::Bool());

TEST_F(WizardUiTest, ServerListRefusesOkWithoutAServer)
{
    TRecordingDialogs dialogs;
    TFrmServerList list({{QStringLiteral("a"), TOvServerReply{QStringLiteral("a"), QByteArray("x")}}},
                        dialogs);
    list.show();
    auto *combo = list.findChild<QComboBox *>(QStringLiteral("cbServerList"));
    combo->setCurrentIndex(-1);
    list.findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
    EXPECT_EQ(dialogs.infos, QStringList{QStringLiteral("You need to select server.")});
    EXPECT_TRUE(list.isVisible());
    combo->setCurrentIndex(0);
    list.findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
    EXPECT_FALSE(list.isVisible());
    ASSERT_TRUE(list.choice());
    EXPECT_EQ(list.choice()->first, QStringLiteral("a"));
}

TEST_F(WizardUiTest, EscapeStopsTheSearchBeforeAnyHostIsAsked)
{
    auto daemon = beacon(true, true, true, {QStringLiteral("Main")});
    m_dialogs.answers = {true};
    TFrmDataBaseWizard::TOptions o = options(daemon->port());
    // The neighbourhood is still being looked up when the user presses ESC.
    o.candidateHosts = [](const std::atomic<bool> &cancelled) {
        QDeadlineTimer deadline(10000);
        while (!cancelled && !deadline.hasExpired())
            QThread::msleep(5);
        return QStringList{QStringLiteral("127.0.0.1")};
    };
    // The search runs inside the event loop of the work; ESC comes from a timer in that loop.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [this, poll] {
        if (m_dialogs.busy.isEmpty()) {
            QTimer::singleShot(10, *poll);
            return;
        }
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(child<QLineEdit>("edInfoServer"), &escape);
    };
    QTimer::singleShot(0, *poll);
    m_wizard = std::make_unique<TFrmDataBaseWizard>(QString(), false, m_dialogs, std::move(o));
    m_wizard->show();
    ASSERT_TRUE(WaitUntil([this] { return m_wizard->isReady(); }));
    EXPECT_TRUE(m_wizard->isNotFound());
    // ESC went to the search, not to the dialog, which is still open.
    EXPECT_TRUE(m_wizard->isVisible());
}

TEST_F(WizardUiTest, UpdateAsksTheTypedHost)
{
    auto daemon = beacon(true, true, true, {QStringLiteral("Main")});
    m_dialogs.answers = {false};
    TFrmDataBaseWizard &wizard = open(QString(), false, options(daemon->port()));
    QPushButton *update = child<QPushButton>("btnUpdate");
    EXPECT_FALSE(update->isEnabled());
    type("edInfoServer", QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(update->isEnabled());
    update->click();
    ASSERT_TRUE(WaitUntil([&] { return wizard.isReady(); }));
    EXPECT_FALSE(wizard.isNotFound());
    EXPECT_TRUE(update->isEnabled());
    EXPECT_EQ(wizard.checkedOption(), TFrmDataBaseWizard::RegisteredDatabase);
    EXPECT_EQ(child<QComboBox>("cbDatabases")->count(), 1);
}

TEST_F(WizardUiTest, ConnectingToARegisteredDatabaseGivesItsConnectionAndTheServersAccount)
{
    auto daemon = beacon(true, true, true, {QStringLiteral("Missing"), QStringLiteral("Main")});
    TFrmDataBaseWizard &wizard = open(QStringLiteral("127.0.0.1"), false, options(daemon->port()));
    QComboBox *list = child<QComboBox>("cbDatabases");
    ASSERT_EQ(list->currentText(), QStringLiteral("Missing"));
    clickOk();
    ASSERT_EQ(m_dialogs.errors.size(), 1);
    EXPECT_TRUE(m_dialogs.errors.first().startsWith(QStringLiteral("Error while opening the database '%1':\n")
                                                        .arg(path(QStringLiteral("nowhere/missing.gdb")))))
        << m_dialogs.errors.first().toStdString();
    EXPECT_TRUE(wizard.isVisible());
    EXPECT_FALSE(wizard.wizardResult());

    list->setCurrentIndex(1);
    clickOk();
    EXPECT_FALSE(wizard.isVisible());
    ASSERT_TRUE(wizard.wizardResult());
    EXPECT_EQ(wizard.wizardResult()->connectionString, path(QStringLiteral("main.gdb")));
    EXPECT_EQ(wizard.wizardResult()->userName, QString::fromLatin1(TOvTestDatabase::User));
    EXPECT_EQ(wizard.wizardResult()->password, QString::fromLatin1(TOvTestDatabase::Password));
    EXPECT_FALSE(wizard.wizardResult()->remember);
}

TEST_F(WizardUiTest, QuietFirstStartProposesANewLocalDatabaseAndCreatesIt)
{
    TFrmDataBaseWizard::TOptions o = options(UnusedPort(), {QStringLiteral("127.0.0.1")});
    o.quiet = true;
    TFrmDataBaseWizard &wizard = open(QString(), false, std::move(o));
    // Nothing to click away: the search ran without asking, and its outcome is in the dialog.
    EXPECT_TRUE(m_dialogs.shown.isEmpty()) << m_dialogs.shown.join(u'|').toStdString();
    EXPECT_TRUE(child<QLabel>("lbNotFound")->isVisible());
    EXPECT_EQ(wizard.checkedOption(), TFrmDataBaseWizard::LocalDatabase);
    EXPECT_FALSE(wizard.isAdvanced());
    const QString file = path(QStringLiteral("DataBase/db.gdb"));
    EXPECT_EQ(child<QLineEdit>("edLocalFile")->text(), file);
    EXPECT_EQ(child<QLabel>("lbLocalNote")->text(),
              QStringLiteral("A new database will be created in this file."));

    clickOk();
    ASSERT_TRUE(wizard.wizardResult()) << m_dialogs.errors.join(u'|').toStdString();
    EXPECT_EQ(wizard.wizardResult()->connectionString, file);
    EXPECT_EQ(wizard.wizardResult()->userName, QString::fromLatin1(TOvTestDatabase::User));
    EXPECT_TRUE(QFileInfo(file).isFile());
    EXPECT_EQ(rootTaskName(file), QStringLiteral("Tasks"));
    EXPECT_TRUE(m_dialogs.busy.contains(QStringLiteral("Creating Database...")));
    EXPECT_EQ(m_dialogs.busyDepth, 0);
}

TEST_F(WizardUiTest, AnExistingLocalFileChosenWithTheFileDialogIsOpenedNotReplaced)
{
    m_dialogs.answers = {false};
    TFrmDataBaseWizard &wizard = open(QString(), false, options(UnusedPort()));
    m_nextFile = TOvTestDatabase::copyTemplate(m_dir.path(), QStringLiteral("mine.gdb"));
    child<QToolButton>("btnLocalFile")->click();
    EXPECT_EQ(child<QLineEdit>("edLocalFile")->text(), m_nextFile);
    EXPECT_EQ(child<QLabel>("lbLocalNote")->text(),
              QStringLiteral("The database in this file will be opened."));

    clickOk();
    ASSERT_TRUE(wizard.wizardResult()) << m_dialogs.errors.join(u'|').toStdString();
    EXPECT_EQ(wizard.wizardResult()->connectionString, m_nextFile);
    EXPECT_EQ(rootTaskName(m_nextFile), QString::fromLatin1(TOvTestDatabase::DatabaseName));
    EXPECT_FALSE(m_dialogs.busy.contains(QStringLiteral("Creating Database...")));
}

TEST_F(WizardUiTest, ALocalFileThatIsNoDatabaseKeepsTheWizardOpen)
{
    m_dialogs.answers = {false};
    TFrmDataBaseWizard &wizard = open(QString(), false, options(UnusedPort()));
    const QString junk = path(QStringLiteral("junk.gdb"));
    QFile file(junk);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();
    type("edLocalFile", junk);
    clickOk();
    ASSERT_EQ(m_dialogs.errors.size(), 1);
    EXPECT_TRUE(m_dialogs.errors.first().startsWith(
        QStringLiteral("Error while opening the database '%1'").arg(junk)));
    EXPECT_TRUE(wizard.isVisible());
    EXPECT_EQ(child<QLineEdit>("edLocalFile")->text(), junk);
    EXPECT_EQ(QFileInfo(junk).size(), 4096);
}

TEST_F(WizardUiTest, RememberedSettingsAreToldAboutAfterOk)
{
    m_dialogs.answers = {false};
    TFrmDataBaseWizard &wizard = open(QString(), true, options(UnusedPort()));
    EXPECT_TRUE(child<QCheckBox>("cbRemember")->isChecked());
    EXPECT_TRUE(
        child<QCheckBox>("cbRemember")->toolTip().startsWith(QStringLiteral("Save current settings")));
    m_dialogs.infos.clear();
    m_nextFile = TOvTestDatabase::copyTemplate(m_dir.path(), QStringLiteral("mine.gdb"));
    type("edLocalFile", m_nextFile);
    clickOk();
    ASSERT_TRUE(wizard.wizardResult());
    EXPECT_TRUE(wizard.wizardResult()->remember);
    EXPECT_EQ(m_dialogs.infos, QStringList{RememberInfo});
}

struct TMissingFieldCase
{
    const char *label;
    TFrmDataBaseWizard::TOption option;
    const char *emptyField;
    const char *caption;
};

class WizardMissingFieldUiTest : public TWizardFixture,
                                 public ::testing::WithParamInterface<TMissingFieldCase>
{
};

TEST_P(WizardMissingFieldUiTest, OkAsksForTheFieldAndKeepsTheInput)
{
    const TMissingFieldCase &c = GetParam();
    m_dialogs.answers = {false};
    TFrmDataBaseWizard &wizard = open(QString(), false, options(UnusedPort()));
    const QString prefix = c.option == TFrmDataBaseWizard::CustomConnect ? QStringLiteral("edConnect")
                                                                         : QStringLiteral("edCreate");
    child<QRadioButton>(c.option == TFrmDataBaseWizard::CustomConnect ? "rbCustomConnect" : "rbCustomCreate")
        ->setChecked(true);
    for (const char *field : {"Server", "File", "User", "Password"})
        type((prefix + QString::fromLatin1(field)).toLatin1().constData(), QStringLiteral("x"));
    QLineEdit *empty = child<QLineEdit>((prefix + QString::fromLatin1(c.emptyField)).toLatin1().constData());
    empty->clear();
    clickOk();
    EXPECT_EQ(m_dialogs.infos.last(),
              QStringLiteral("You need to enter '%1'").arg(QString::fromLatin1(c.caption)));
    EXPECT_TRUE(wizard.isVisible());
    EXPECT_TRUE(empty->hasFocus() || QApplication::focusWidget() == empty);
    EXPECT_EQ(child<QLineEdit>((prefix + QStringLiteral("User")).toLatin1().constData())->text(),
              QString::fromLatin1(std::strcmp(c.emptyField, "User") == 0 ? "" : "x"));
    EXPECT_TRUE(m_dialogs.errors.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Fields, WizardMissingFieldUiTest,
    ::testing::Values(
        TMissingFieldCase{"ConnectServer", TFrmDataBaseWizard::CustomConnect, "Server", "Server name"},
        TMissingFieldCase{"ConnectFile", TFrmDataBaseWizard::CustomConnect, "File", "Database file"},
        TMissingFieldCase{"ConnectUser", TFrmDataBaseWizard::CustomConnect, "User", "User name"},
        TMissingFieldCase{"ConnectPassword", TFrmDataBaseWizard::CustomConnect, "Password", "Password"},
        TMissingFieldCase{"CreateServer", TFrmDataBaseWizard::CustomCreate, "Server", "Server name"},
        TMissingFieldCase{"CreatePassword", TFrmDataBaseWizard::CustomCreate, "Password", "Password"}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(WizardUiTest, ACustomServerThatDoesNotAnswerIsTold)
{
    m_dialogs.answers = {false};
    TFrmDataBaseWizard &wizard = open(QString(), false, options(UnusedPort()));
    const QString server = QStringLiteral("127.0.0.1/%1").arg(UnusedPort());
    child<QRadioButton>("rbCustomConnect")->setChecked(true);
    type("edConnectServer", server);
    type("edConnectFile", QStringLiteral("/srv/db/main.gdb"));
    type("edConnectUser", QStringLiteral("SYSDBA"));
    type("edConnectPassword", QStringLiteral("secret"));
    clickOk();
    EXPECT_EQ(m_dialogs.errors,
              QStringList{QStringLiteral("Error while connecting to SQL server on host '%1'").arg(server)});
    EXPECT_TRUE(wizard.isVisible());
    EXPECT_FALSE(wizard.wizardResult());
    // The password is never part of what is shown.
    EXPECT_FALSE(m_dialogs.shown.join(u' ').contains(QStringLiteral("secret")));
}

struct TFileNameCase
{
    const char *folder;
    const char *name;
    const char *file;
};

class WizardFileNameTest : public ::testing::TestWithParam<TFileNameCase>
{
};

TEST_P(WizardFileNameTest, BlanksAndHyphensBecomeUnderscoresInTheServersFolder)
{
    const TFileNameCase &c = GetParam();
    EXPECT_EQ(TFrmDataBaseWizard::newDatabaseFile(QString::fromUtf8(c.folder), QString::fromUtf8(c.name)),
              QString::fromUtf8(c.file));
}

INSTANTIATE_TEST_SUITE_P(Names, WizardFileNameTest,
                         ::testing::Values(TFileNameCase{"/srv/db/", "Team tasks-2024",
                                                         "/srv/db/Team_tasks_2024.gdb"},
                                           TFileNameCase{"/srv/db", "a b", "/srv/db/a_b.gdb"},
                                           TFileNameCase{"C:\\Data\\", "x-y", "C:\\Data\\x_y.gdb"},
                                           TFileNameCase{"C:\\Data", "Main", "C:\\Data\\Main.gdb"}));

TEST_F(WizardUiTest, TheDatabaseNameTakesLettersDigitsBlanksAndHyphensOnly)
{
    m_dialogs.answers = {false};
    open(QString(), false, options(UnusedPort()));
    QLineEdit *name = child<QLineEdit>("edDatabaseName");
    for (const auto &[text, accepted] : {std::pair{"Team 1-a", true}, std::pair{"x_y", false},
                                         std::pair{"a'b", false}, std::pair{"a/b", false}}) {
        QString value = QString::fromLatin1(text);
        int position = 0;
        EXPECT_EQ(name->validator()->validate(value, position) == QValidator::Acceptable, accepted) << text;
    }
}

} // namespace

namespace {

void press(QWidget *widget, int key)
{
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

TEST_F(WizardUiTest, EnterTakesTheProposalAndEscapeCancels)
{
    TFrmDataBaseWizard::TOptions quiet = options(UnusedPort());
    quiet.quiet = true;
    TFrmDataBaseWizard &wizard = open(QString(), false, quiet);
    press(child<QLineEdit>("edLocalFile"), Qt::Key_Return);
    ASSERT_TRUE(WaitUntil([&] { return wizard.isReady(); }));
    EXPECT_EQ(wizard.result(), QDialog::Accepted);
    ASSERT_TRUE(wizard.wizardResult());

    TFrmDataBaseWizard &again = open(QString(), false, quiet);
    press(child<QLineEdit>("edLocalFile"), Qt::Key_Escape);
    EXPECT_EQ(again.result(), QDialog::Rejected);
    EXPECT_FALSE(again.wizardResult());
}

} // namespace
