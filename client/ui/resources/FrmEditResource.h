#pragma once

#include "data/OvSession.h"
#include "ui/editors/FrmBaseEdit.h"

#include <functional>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTableView;
class TTableCheckController;
class TTableCheckData;

// Edits a resource: its General page, and for administrators its roles and the resources it
// watches; the notification kinds it receives.
class TFrmEditResource : public TFrmBaseEdit
{
    Q_OBJECT

public:
    static const QString PersonalFolderQuestion;
    static const QString NameTakenText;

    TFrmEditResource(Tdm_db &dm, TOvDialogs &dialogs, const TOvSession &session, QWidget *parent = nullptr);
    ~TFrmEditResource() override;

    // Opens the editor on resource id (0: a new one) and shows it when the record could be
    // opened; true when it was saved. reapplyUser runs after the signed-in resource saved its own
    // record, so that changed rights take effect at once.
    static bool editResource(Tdm_db &dm, TOvDialogs &dialogs, const TOvSession &session,
                             TOvEventManager *events, qint64 id, QWidget *parent = nullptr,
                             std::function<void()> reapplyUser = {});

    void setReapplyUser(std::function<void()> reapply) { m_reapplyUser = std::move(reapply); }

    // Controls (tests and the keyboard order use them).
    QTabWidget *pages() const { return m_pages; }
    QWidget *generalPage() const { return m_generalPage; }
    QWidget *rolesPage() const { return m_rolesPage; }
    QWidget *notificationsPage() const { return m_notificationsPage; }
    QWidget *watchListPage() const { return m_watchPage; }
    QLineEdit *nameEdit() const { return m_name; }
    QLineEdit *emailEdit() const { return m_email; }
    QLineEdit *passwordEdit() const { return m_password; }
    QLabel *passwordLabel() const { return m_passwordLabel; }
    QLineEdit *departmentEdit() const { return m_department; }
    QLineEdit *addressEdit() const { return m_address; }
    QLineEdit *phoneEdit() const { return m_phone; }
    QLineEdit *jobTitleEdit() const { return m_jobTitle; }
    QCheckBox *loginCheck() const { return m_login; }
    QCheckBox *assignmentCheck() const { return m_assignment; }
    QCheckBox *administrationCheck() const { return m_administration; }
    TTableCheckData &roles() const { return *m_roles; }
    TTableCheckData &notifications() const { return *m_notifications; }
    TTableCheckData &watchList() const { return *m_watch; }
    QTableView *rolesView() const { return m_rolesView; }
    QAction *newRoleAction() const { return m_newRole; }
    QAction *editRoleAction() const { return m_editRole; }
    QAction *deleteRoleAction() const { return m_deleteRole; }

    // Role commands of the Roles page. The name is asked with the role dialog unless one is
    // given (tests).
    void newRole(const QString &name = {});
    void editRole(const QString &name = {});
    void deleteRole();
    // Replaces the role dialog (tests).
    void setRoleNameAsker(std::function<bool(QString &name, bool isNew)> asker)
    {
        m_askName = std::move(asker);
    }

    bool isAdministrator() const { return m_session.isAdmin; }

    QString editCaption() const override { return QStringLiteral("Edit Resource"); }
    QString newCaption() const override { return QStringLiteral("New Resource"); }
    QString targetTable() const override { return QStringLiteral("resources"); }
    QString sourceView() const override { return QStringLiteral("mv_resources"); }
    int insertedEventCode() const override;
    int updatedEventCode() const override;
    void clearFields() override;
    void loadFields() override;
    void afterCopyLoaded() override;
    void loadDetails() override;
    void fillStatement() override;
    void addStatements() override;
    void postExtraEvents() override;
    TOvCheck validate() override;
    void save() override;

private:
    void buildGeneralPage();
    QWidget *buildCheckPage(QTableView *&view, TTableCheckData *data, const QString &header);
    void buildRolesPage();
    void updateRoleActions();
    bool askRoleName(QString &name, bool isNew);
    void addRoleStatements();
    void addListStatements(const TTableCheckData &list, const QString &table, const QString &keyColumn);

    const TOvSession &m_session;
    std::function<void()> m_reapplyUser;
    std::function<bool(QString &, bool)> m_askName;
    QString m_storedPasswordHash;

    QTabWidget *m_pages = nullptr;
    QWidget *m_generalPage = nullptr;
    QWidget *m_rolesPage = nullptr;
    QWidget *m_notificationsPage = nullptr;
    QWidget *m_watchPage = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_email = nullptr;
    QLabel *m_passwordLabel = nullptr;
    QLineEdit *m_password = nullptr;
    QLineEdit *m_department = nullptr;
    QLineEdit *m_address = nullptr;
    QLineEdit *m_phone = nullptr;
    QLineEdit *m_jobTitle = nullptr;
    QWidget *m_permissionsBox = nullptr;
    QCheckBox *m_login = nullptr;
    QCheckBox *m_assignment = nullptr;
    QCheckBox *m_administration = nullptr;
    TTableCheckData *m_roles = nullptr;
    TTableCheckData *m_notifications = nullptr;
    TTableCheckData *m_watch = nullptr;
    QTableView *m_rolesView = nullptr;
    QTableView *m_notificationsView = nullptr;
    QTableView *m_watchView = nullptr;
    QAction *m_newRole = nullptr;
    QAction *m_editRole = nullptr;
    QAction *m_deleteRole = nullptr;
};
