#include "ui/login/Login.h"

#include "data/OvDialogs.h"
#include "data/PasswordHash.h"
#include "data/dm_dm_u.h"
#include "fb/FbQuery.h"
#include "shared/OvError.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString SelectUserText = QStringLiteral("You need to select 'User'");
const QString EnterPasswordText = QStringLiteral("You need to enter 'Password'");
const QString AlreadyLoggedInText = QStringLiteral("The user has already logged in the system");
const QString InvalidPasswordText = QStringLiteral("Invalid password");
} // namespace

TFrmLogin::TFrmLogin(Tdm_db &db, TOvDialogs &dialogs, qint64 currentUserId, const QString &adminPassword,
                     QWidget *parent)
    : QDialog(parent), m_db(db), m_dialogs(dialogs), m_currentUserId(currentUserId),
      m_cbUser(new QComboBox(this)), m_edPassword(new QLineEdit(this)),
      m_cbRemember(new QCheckBox(QStringLiteral("Remember &Me"), this))
{
    setObjectName(QStringLiteral("FrmLogin"));
    setWindowTitle(QStringLiteral("Login"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_cbUser->setObjectName(QStringLiteral("cbUser"));
    m_cbUser->setMinimumWidth(240);
    m_edPassword->setObjectName(QStringLiteral("edPassword"));
    m_edPassword->setEchoMode(QLineEdit::Password);
    m_edPassword->setMaxLength(PasswordMaxLength);
    if (!adminPassword.isEmpty())
        m_edPassword->setToolTip(
            QStringLiteral("In a new database the user Administrator has the password \"%1\".")
                .arg(adminPassword));
    m_cbRemember->setObjectName(QStringLiteral("cbRemember"));
    m_cbRemember->setChecked(false);
    auto *userLabel = new QLabel(QStringLiteral("&User:"), this);
    userLabel->setBuddy(m_cbUser);
    auto *passwordLabel = new QLabel(QStringLiteral("&Password:"), this);
    passwordLabel->setBuddy(m_edPassword);
    form->addRow(userLabel, m_cbUser);
    form->addRow(passwordLabel, m_edPassword);
    form->addRow(QString(), m_cbRemember);
    layout->addLayout(form);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_btnOk = buttons->button(QDialogButtonBox::Ok);
    m_btnOk->setObjectName(QStringLiteral("btnOk"));
    m_btnOk->setText(QStringLiteral("&Ok"));
    m_btnOk->setDefault(true);
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &TFrmLogin::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TFrmLogin::reject);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    loadUsers();
    connect(m_cbUser, &QComboBox::currentIndexChanged, this, &TFrmLogin::updateOk);
    connect(m_edPassword, &QLineEdit::textChanged, this, &TFrmLogin::updateOk);
    updateOk();
}

void TFrmLogin::loadUsers()
{
    TFbTransaction &transaction = m_db.tr_r();
    if (!transaction.isActive())
        transaction.start();
    TFbQuery query(transaction);
    query.execute(
        QStringLiteral("select id,name from mv_resources where is_user=1 and is_delete=0 order by name"));
    while (query.next())
        m_cbUser->addItem(query.value(1).toString(), query.value(0).toLongLong());
    // The usual case, a single user or the first start of a new database, needs no choice.
    m_cbUser->setCurrentIndex(m_cbUser->count() > 0 ? 0 : -1);
}

bool TFrmLogin::selectUser(qint64 userId)
{
    const int index = m_cbUser->findData(userId);
    if (index < 0)
        return false;
    m_cbUser->setCurrentIndex(index);
    return true;
}

void TFrmLogin::updateOk()
{
    m_btnOk->setEnabled(m_cbUser->currentIndex() >= 0 && !m_edPassword->text().isEmpty());
}

void TFrmLogin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    updateOk();
    if (m_cbUser->currentIndex() >= 0)
        m_edPassword->setFocus();
}

TOvLoginResult TFrmLogin::loginResult() const
{
    if (m_cbUser->currentIndex() < 0)
        return {};
    return {m_cbUser->currentData().toLongLong(), m_cbRemember->isChecked()};
}

void TFrmLogin::accept()
{
    if (m_cbUser->currentIndex() < 0) {
        m_dialogs.information(SelectUserText);
        m_cbUser->setFocus();
        return;
    }
    if (m_edPassword->text().isEmpty()) {
        m_dialogs.information(EnterPasswordText);
        m_edPassword->setFocus();
        return;
    }
    const qint64 userId = m_cbUser->currentData().toLongLong();
    if (m_currentUserId > 0 && userId == m_currentUserId) {
        m_dialogs.information(AlreadyLoggedInText);
        m_cbUser->setFocus();
        return;
    }
    qint64 matches = 0;
    try {
        TFbTransaction &transaction = m_db.tr_r();
        if (!transaction.isActive())
            transaction.start();
        matches =
            TFbQuery::scalar(transaction,
                             QStringLiteral("select count(*) from resources where id=:u and is_user=1 and "
                                            "pswd=:s and is_delete=0"),
                             {{"u", userId}, {"s", passwordHash(m_edPassword->text())}})
                .toLongLong();
    } catch (const TOvError &error) {
        m_dialogs.error(error.message());
        return;
    }
    if (matches != 1) {
        m_dialogs.error(InvalidPasswordText);
        m_edPassword->setFocus();
        m_edPassword->selectAll();
        return;
    }
    QDialog::accept();
}

TOvLoginResult TFrmLogin::runLogin(Tdm_db &db, TOvDialogs &dialogs, qint64 currentUserId,
                                   const QString &adminPassword, QWidget *parent)
{
    TFrmLogin dialog(db, dialogs, currentUserId, adminPassword, parent);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.loginResult();
}
