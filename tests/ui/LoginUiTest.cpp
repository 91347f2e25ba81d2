#include "tests/ui/StartupTestSupport.h"

#include "data/OvSession.h"
#include "data/PasswordHash.h"
#include "data/dm_dm_u.h"
#include "tests/support/OvTestDatabase.h"
#include "ui/login/Login.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace startuptest;

namespace {

const QString User = QString::fromLatin1(TOvTestDatabase::User);
const QString Password = QString::fromLatin1(TOvTestDatabase::Password);

// A database with users beside the administrator: "Zoe" (password "zoe"), a resource that is
// no user, and a user marked deleted.
class LoginUiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_path = TOvTestDatabase::copyTemplate(m_dir.path());
        {
            TFbDatabase db;
            db.attach(m_path, User, Password);
            TFbTransaction tr(db, TFbTransaction::writeParams());
            TOvTestDatabase::execWrite(tr, QStringLiteral("update resources set pswd=:p where id=2"),
                                       {{"p", passwordHash(QStringLiteral("secret"))}});
            const QString insert = QStringLiteral("insert into resources (id, name, is_user, is_resource, "
                                                  "is_delete, pswd) values (:id, :n, :u, 1, "
                                                  ":d, :p)");
            TOvTestDatabase::execWrite(tr, insert,
                                       {{"id", 5001},
                                        {"n", QStringLiteral("Zoe")},
                                        {"u", 1},
                                        {"d", 0},
                                        {"p", passwordHash(QStringLiteral("zoe"))}});
            TOvTestDatabase::execWrite(tr, insert,
                                       {{"id", 5002},
                                        {"n", QStringLiteral("Anna (no user)")},
                                        {"u", 0},
                                        {"d", 0},
                                        {"p", passwordHash(QStringLiteral("anna"))}});
            TOvTestDatabase::execWrite(tr, insert,
                                       {{"id", 5003},
                                        {"n", QStringLiteral("Bob (deleted)")},
                                        {"u", 1},
                                        {"d", 1},
                                        {"p", passwordHash(QStringLiteral("bob"))}});
            tr.commit();
        }
        m_dm.connect(m_path, User, Password);
    }

    TFrmLogin &open(qint64 currentUser = 0)
    {
        m_login = std::make_unique<TFrmLogin>(m_dm, m_dialogs, currentUser, QStringLiteral("admin"));
        m_login->show();
        return *m_login;
    }

    template <typename T> T *child(const char *name) const
    {
        T *widget = m_login->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    QComboBox *users() const { return child<QComboBox>("cbUser"); }
    QLineEdit *password() const { return child<QLineEdit>("edPassword"); }
    QPushButton *ok() const { return child<QPushButton>("btnOk"); }

    QString adminName()
    {
        return TFbQuery::scalar(m_dm.tr_r(), QStringLiteral("select name from resources where id=2"))
            .toString();
    }

    QTemporaryDir m_dir;
    QString m_path;
    TRecordingDialogs m_dialogs;
    TOvSession m_session;
    Tdm_db m_dm{m_dialogs, m_session};
    std::unique_ptr<TFrmLogin> m_login;
};

TEST_F(LoginUiTest, ListsTheUsersThatAreNotDeletedByName)
{
    open();
    QStringList names;
    for (int i = 0; i < users()->count(); ++i)
        names << users()->itemText(i);
    QStringList expected{adminName(), QStringLiteral("Zoe")};
    expected.sort();
    EXPECT_EQ(names, expected);
    EXPECT_EQ(users()->currentIndex(), 0);
    EXPECT_EQ(password()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(password()->maxLength(), 20);
    EXPECT_TRUE(password()->toolTip().contains(QStringLiteral("\"admin\"")));
    EXPECT_FALSE(child<QCheckBox>("cbRemember")->isChecked());
    EXPECT_EQ(m_login->windowTitle(), QStringLiteral("Login"));
}

struct TOkCase
{
    const char *label;
    bool userChosen;
    const char *password;
    bool enabled;
};

class LoginOkEnablingUiTest : public LoginUiTest, public ::testing::WithParamInterface<TOkCase>
{
};

TEST_P(LoginOkEnablingUiTest, OkNeedsAUserAndAPassword)
{
    const TOkCase &c = GetParam();
    open();
    EXPECT_FALSE(ok()->isEnabled());
    password()->setText(QString::fromLatin1(c.password));
    users()->setCurrentIndex(c.userChosen ? 1 : -1);
    EXPECT_EQ(ok()->isEnabled(), c.enabled);
}

INSTANTIATE_TEST_SUITE_P(Fields, LoginOkEnablingUiTest,
                         ::testing::Values(TOkCase{"Both", true, "x", true},
                                           TOkCase{"NoPassword", true, "", false},
                                           TOkCase{"NoUser", false, "x", false},
                                           TOkCase{"Neither", false, "", false}),
                         [](const auto &info) { return std::string(info.param.label); });

struct TRefusalCase
{
    const char *label;
    qint64 user; // -1: none chosen
    const char *password;
    qint64 currentUser;
    const char *message;
    bool isError;
    const char *focus;
};

class LoginRefusalUiTest : public LoginUiTest, public ::testing::WithParamInterface<TRefusalCase>
{
};

TEST_P(LoginRefusalUiTest, IsToldAndKeepsTheDialogOpenWithTheInput)
{
    const TRefusalCase &c = GetParam();
    TFrmLogin &login = open(c.currentUser);
    if (c.user < 0)
        users()->setCurrentIndex(-1);
    else
        ASSERT_TRUE(login.selectUser(c.user));
    password()->setText(QString::fromLatin1(c.password));
    // OK may be disabled; the checks hold for any way of confirming.
    login.accept();
    const QStringList &list = c.isError ? m_dialogs.errors : m_dialogs.infos;
    EXPECT_EQ(list, QStringList{QString::fromLatin1(c.message)});
    EXPECT_EQ(m_dialogs.shown.size(), 1);
    EXPECT_TRUE(login.isVisible());
    EXPECT_EQ(login.result(), QDialog::Rejected);
    EXPECT_EQ(password()->text(), QString::fromLatin1(c.password));
    EXPECT_EQ(QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                          : login.focusWidget()->objectName(),
              QString::fromLatin1(c.focus));
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, LoginRefusalUiTest,
    ::testing::Values(
        TRefusalCase{"WrongPassword", 2, "Secret", 0, "Invalid password", true, "edPassword"},
        TRefusalCase{"OtherUsersPassword", 5001, "secret", 0, "Invalid password", true, "edPassword"},
        TRefusalCase{"EmptyPassword", 2, "", 0, "You need to enter 'Password'", false, "edPassword"},
        TRefusalCase{"NoUser", -1, "secret", 0, "You need to select 'User'", false, "cbUser"},
        TRefusalCase{"AlreadySignedIn", 5001, "zoe", 5001, "The user has already logged in the system", false,
                     "cbUser"}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(LoginUiTest, TheRightPasswordSignsInWithRememberMe)
{
    TFrmLogin &login = open(2);
    ASSERT_TRUE(login.selectUser(5001));
    password()->setText(QStringLiteral("zoe"));
    child<QCheckBox>("cbRemember")->setChecked(true);
    ok()->click();
    EXPECT_FALSE(login.isVisible());
    EXPECT_EQ(login.result(), QDialog::Accepted);
    EXPECT_TRUE(m_dialogs.shown.isEmpty());
    const TOvLoginResult result = login.loginResult();
    EXPECT_EQ(result.userId, 5001);
    EXPECT_TRUE(result.remember);
}

TEST_F(LoginUiTest, DeletedAndNonUsersCannotBeChosen)
{
    TFrmLogin &login = open();
    EXPECT_FALSE(login.selectUser(5002));
    EXPECT_FALSE(login.selectUser(5003));
    EXPECT_FALSE(login.selectUser(1));
}

TEST_F(LoginUiTest, CancelGivesNobody)
{
    WhenModalShows<TFrmLogin>([](TFrmLogin &login) { login.reject(); });
    const TOvLoginResult result = TFrmLogin::runLogin(m_dm, m_dialogs, 0, QString());
    EXPECT_EQ(result.userId, 0);
    EXPECT_FALSE(result.remember);
}

} // namespace

namespace {

void press(QWidget *widget, int key)
{
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

TEST_F(LoginUiTest, EnterSignsInAndEscapeCancels)
{
    TFrmLogin &login = open();
    ASSERT_TRUE(login.selectUser(5001));
    password()->setText(QStringLiteral("zoe"));
    press(password(), Qt::Key_Return);
    EXPECT_EQ(login.result(), QDialog::Accepted);
    EXPECT_EQ(login.loginResult().userId, 5001);

    TFrmLogin &again = open();
    password()->setText(QStringLiteral("zoe"));
    press(password(), Qt::Key_Escape);
    EXPECT_EQ(again.result(), QDialog::Rejected);
    EXPECT_FALSE(again.isVisible());
    EXPECT_TRUE(m_dialogs.shown.isEmpty());
}

} // namespace
