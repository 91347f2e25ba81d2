#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class TOvDialogs;
class Tdm_db;

// What the login dialog hands back: the resource that signed in (0 when cancelled) and the
// state of "Remember Me".
struct TOvLoginResult
{
    qint64 userId = 0;
    bool remember = false;
};

// The "Login" dialog: a user of the database and the password, checked against its stored hash.
class TFrmLogin : public QDialog
{
    Q_OBJECT

public:
    static constexpr int PasswordMaxLength = 20;

    // currentUserId: who is signed in now (0 or less for nobody); that user cannot sign in again.
    // adminPassword: the administrator's password in a new database, told in the password's hint.
    TFrmLogin(Tdm_db &db, TOvDialogs &dialogs, qint64 currentUserId, const QString &adminPassword,
              QWidget *parent = nullptr);

    static TOvLoginResult runLogin(Tdm_db &db, TOvDialogs &dialogs, qint64 currentUserId,
                                   const QString &adminPassword, QWidget *parent = nullptr);

    // Selects a user by id; false when it is not listed.
    bool selectUser(qint64 userId);
    TOvLoginResult loginResult() const;

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void loadUsers();
    void updateOk();

    Tdm_db &m_db;
    TOvDialogs &m_dialogs;
    qint64 m_currentUserId;
    QComboBox *m_cbUser;
    QLineEdit *m_edPassword;
    QCheckBox *m_cbRemember;
    QPushButton *m_btnOk;
};
