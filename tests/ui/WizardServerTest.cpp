#include "tests/ui/WizardTestSupport.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

using namespace startuptest;

namespace {

// The wizard against the Firebird server of the test run, with a daemon that hands out the
// server's account and a folder the server may write.
class WizardServerTest : public TWizardFixture
{
protected:
    void SetUp() override
    {
        TWizardFixture::SetUp();
        ASSERT_TRUE(TOvTestServer::available()) << "scripts/test.sh starts the server these tests need";
        QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                QFile::ReadOther | QFile::ExeOther | QFile::WriteOther);
    }

    // The information server answers on 127.0.0.1; the test's database server has a port of its own.
    TFrmDataBaseWizard::TOptions serverOptions(quint16 port) const
    {
        TFrmDataBaseWizard::TOptions o = options(port);
        o.databaseServerOf = [](const QString &) { return TOvTestServer::host(); };
        return o;
    }

    std::unique_ptr<TTestBeacon> serverBeacon(const QString &password, bool registered)
    {
        const QString shared = TOvTestDatabase::copyTemplate(m_dir.path(), QStringLiteral("shared.gdb"));
        return std::make_unique<TTestBeacon>([&](TSrvProperties &props) {
            props.setUserName(TOvTestServer::user());
            props.setPassword(password);
            props.setDBPath(m_dir.path() + QLatin1Char('/'));
            if (registered)
                props.addDatabase(QStringLiteral("Shared"), TOvTestServer::host(), shared);
        });
    }

    QString rootName(const QString &connection)
    {
        TFbDatabase db;
        db.attach(connection, TOvTestServer::user(), TOvTestServer::password());
        TFbTransaction tr(db, TFbTransaction::readParams());
        tr.start();
        return TFbQuery::scalar(
                   tr,
                   QStringLiteral("select name from tasks where id=(select id_root from GET_ROOTTASK_ID)"))
            .toString();
    }
};

TEST_F(WizardServerTest, ANewDatabaseIsCreatedOnTheServerAndRegistered)
{
    auto daemon = serverBeacon(TOvTestServer::password(), false);
    TFrmDataBaseWizard &wizard = open(QStringLiteral("127.0.0.1"), false, serverOptions(daemon->port()));
    ASSERT_EQ(wizard.checkedOption(), TFrmDataBaseWizard::CreateRegisteredDatabase);
    type("edDatabaseName", QStringLiteral("Team tasks-1"));
    clickOk();
    ASSERT_TRUE(wizard.wizardResult()) << m_dialogs.shown.join(u'|').toStdString();
    const QString file = path(QStringLiteral("Team_tasks_1.gdb"));
    EXPECT_EQ(wizard.wizardResult()->connectionString, TOvTestServer::connection(file));
    EXPECT_EQ(wizard.wizardResult()->userName, TOvTestServer::user());
    EXPECT_EQ(wizard.wizardResult()->password, TOvTestServer::password());
    EXPECT_TRUE(QFileInfo(file).isFile());
    EXPECT_EQ(rootName(wizard.wizardResult()->connectionString), QStringLiteral("Team tasks-1"));

    const auto stored = daemon->stored();
    ASSERT_EQ(stored->count(), 1);
    EXPECT_EQ(stored->items(0).name, QStringLiteral("Team tasks-1"));
    EXPECT_EQ(stored->items(0).host, TOvTestServer::host());
    EXPECT_EQ(stored->items(0).path, file);
}

TEST_F(WizardServerTest, AnUnconfirmedRegistrationKeepsTheWizardAndOkRegistersAgainWithoutCreating)
{
    auto daemon = serverBeacon(TOvTestServer::password(), false);
    TFrmDataBaseWizard &wizard = open(QStringLiteral("127.0.0.1"), false, serverOptions(daemon->port()));
    type("edDatabaseName", QStringLiteral("Late"));
    daemon->stop();
    clickOk();
    EXPECT_FALSE(wizard.wizardResult());
    EXPECT_TRUE(wizard.isVisible());
    ASSERT_EQ(m_dialogs.errors.size(), 1);
    EXPECT_TRUE(m_dialogs.errors.first().startsWith(QStringLiteral("Error while registering database:\n")));
    const QString file = path(QStringLiteral("Late.gdb"));
    EXPECT_TRUE(QFileInfo(file).isFile());

    daemon->restart();
    m_dialogs.errors.clear();
    clickOk();
    ASSERT_TRUE(wizard.wizardResult()) << m_dialogs.shown.join(u'|').toStdString();
    EXPECT_TRUE(m_dialogs.errors.isEmpty()) << m_dialogs.errors.join(u'|').toStdString();
    EXPECT_EQ(daemon->stored()->count(), 1);
}

TEST_F(WizardServerTest, CreatingWhereTheFileExistsIsToldAndTheFileStays)
{
    auto daemon = serverBeacon(TOvTestServer::password(), false);
    const QString file = TOvTestDatabase::copyTemplate(m_dir.path(), QStringLiteral("Taken.gdb"));
    TFrmDataBaseWizard &wizard = open(QStringLiteral("127.0.0.1"), false, serverOptions(daemon->port()));
    type("edDatabaseName", QStringLiteral("Taken"));
    clickOk();
    EXPECT_EQ(m_dialogs.errors,
              QStringList{QStringLiteral("Error while creating database:\nDatabase 'Taken' already exists")});
    EXPECT_TRUE(wizard.isVisible());
    EXPECT_EQ(rootName(TOvTestServer::connection(file)), QString::fromLatin1(TOvTestDatabase::DatabaseName));
    EXPECT_EQ(daemon->stored()->count(), 0);
}

struct TRegisteredCase
{
    const char *label;
    bool rightPassword;
    bool connects;
};

class WizardRegisteredServerTest : public WizardServerTest,
                                   public ::testing::WithParamInterface<TRegisteredCase>
{
};

TEST_P(WizardRegisteredServerTest, TheServersAccountOpensTheRegisteredDatabase)
{
    const TRegisteredCase &c = GetParam();
    auto daemon = serverBeacon(c.rightPassword ? TOvTestServer::password() : QStringLiteral("wrong"), true);
    TFrmDataBaseWizard &wizard = open(QStringLiteral("127.0.0.1"), false, serverOptions(daemon->port()));
    ASSERT_EQ(wizard.checkedOption(), TFrmDataBaseWizard::RegisteredDatabase);
    clickOk();
    EXPECT_EQ(bool(wizard.wizardResult()), c.connects);
    EXPECT_EQ(wizard.isVisible(), !c.connects);
    if (c.connects) {
        EXPECT_EQ(wizard.wizardResult()->connectionString,
                  TOvTestServer::connection(path(QStringLiteral("shared.gdb"))));
        EXPECT_TRUE(m_dialogs.errors.isEmpty());
    } else {
        ASSERT_EQ(m_dialogs.errors.size(), 1);
        EXPECT_TRUE(m_dialogs.errors.first().startsWith(
            QStringLiteral("Error while connecting to SQL server on host '%1'").arg(TOvTestServer::host())));
        EXPECT_FALSE(m_dialogs.errors.first().contains(QStringLiteral("wrong")));
    }
}

INSTANTIATE_TEST_SUITE_P(Passwords, WizardRegisteredServerTest,
                         ::testing::Values(TRegisteredCase{"Right", true, true},
                                           TRegisteredCase{"Wrong", false, false}),
                         [](const auto &info) { return std::string(info.param.label); });

TEST_F(WizardServerTest, CustomParametersCreateADatabaseThenConnectToIt)
{
    m_dialogs.answers = {false};
    TFrmDataBaseWizard &wizard = open(QString(), false, options(UnusedPort()));
    const QString file = path(QStringLiteral("custom.gdb"));
    child<QRadioButton>("rbCustomCreate")->setChecked(true);
    type("edCreateServer", TOvTestServer::host());
    type("edCreateFile", file);
    type("edCreateUser", TOvTestServer::user());
    type("edCreatePassword", TOvTestServer::password());
    clickOk();
    ASSERT_TRUE(wizard.wizardResult()) << m_dialogs.shown.join(u'|').toStdString();
    EXPECT_EQ(wizard.wizardResult()->connectionString, TOvTestServer::connection(file));
    // A database made by hand is named after its file.
    EXPECT_EQ(rootName(TOvTestServer::connection(file)), file);

    m_dialogs.answers = {false};
    TFrmDataBaseWizard &again = open(QString(), false, options(UnusedPort()));
    child<QRadioButton>("rbCustomConnect")->setChecked(true);
    type("edConnectServer", TOvTestServer::host());
    type("edConnectFile", file);
    type("edConnectUser", TOvTestServer::user());
    type("edConnectPassword", TOvTestServer::password());
    clickOk();
    ASSERT_TRUE(again.wizardResult()) << m_dialogs.shown.join(u'|').toStdString();
    EXPECT_EQ(again.wizardResult()->connectionString, TOvTestServer::connection(file));
    EXPECT_EQ(again.wizardResult()->password, TOvTestServer::password());
}

} // namespace
