#include "ui/resources/FrmEditResource.h"

#include "data/OvDialogs.h"
#include "data/OvEvents.h"
#include "data/PasswordHash.h"
#include "data/dm_dm_u.h"
#include "fb/FbQuery.h"
#include "ui/editors/TableCheckController.h"
#include "ui/editors/TableCheckData.h"
#include "ui/resources/FrmEditRole.h"

#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

const QString TFrmEditResource::PersonalFolderQuestion =
    QStringLiteral("Do you want to create personal task group for this user?");
const QString TFrmEditResource::NameTakenText = QStringLiteral("A resource named '%1' already exists.");

namespace {
constexpr qint64 AdministratorResourceId = 2;
constexpr qint64 SystemRoleId = 3;

// Double clicks on a view's empty space.
class TEmptyDoubleClick : public QObject
{
public:
    TEmptyDoubleClick(QTableView *view, std::function<void()> onEmpty)
        : QObject(view), m_view(view), m_onEmpty(std::move(onEmpty))
    {
        view->viewport()->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            if (!m_view->indexAt(mouse->position().toPoint()).isValid()) {
                m_onEmpty();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QTableView *m_view;
    std::function<void()> m_onEmpty;
};

QLineEdit *newLineEdit(QWidget *parent, const QString &name, int maxLength)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(maxLength);
    return edit;
}
} // namespace

TFrmEditResource::TFrmEditResource(Tdm_db &dm, TOvDialogs &dialogs, const TOvSession &session,
                                   QWidget *parent)
    : TFrmBaseEdit(dm, dialogs, parent), m_session(session)
{
    setWindowIcon(QIcon::fromTheme(QStringLiteral("user-identity")));
    m_roles = new TTableCheckData(this);
    m_notifications = new TTableCheckData(this);
    m_watch = new TTableCheckData(this);
    m_roles->setHeaders(QStringLiteral("..."), {QStringLiteral("Name")});
    m_notifications->setHeaders(QStringLiteral("..."), {QStringLiteral("Event Types")});
    m_watch->setHeaders(QStringLiteral("..."), {QStringLiteral("List of supervised resources")});

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pcPages"));
    contentLayout()->addWidget(m_pages);
    buildGeneralPage();
    buildRolesPage();
    m_notificationsPage =
        buildCheckPage(m_notificationsView, m_notifications, QStringLiteral("tsNotifications"));
    m_watchPage = buildCheckPage(m_watchView, m_watch, QStringLiteral("tsWatchList"));
    m_pages->addTab(m_generalPage, QIcon::fromTheme(QStringLiteral("user-identity")),
                    QStringLiteral("General"));
    if (isAdministrator())
        m_pages->addTab(m_rolesPage, QIcon::fromTheme(QStringLiteral("system-users")),
                        QStringLiteral("Roles"));
    m_pages->addTab(m_notificationsPage, QIcon::fromTheme(QStringLiteral("preferences-desktop-notification")),
                    QStringLiteral("Notifications"));
    if (isAdministrator())
        m_pages->addTab(m_watchPage, QIcon::fromTheme(QStringLiteral("view-visible")),
                        QStringLiteral("Watch List"));
    // Pages left out stay hidden children (showing a tab's page by hand would lay it over the tabs).
    if (!isAdministrator()) {
        m_rolesPage->hide();
        m_watchPage->hide();
    }
    m_permissionsBox->setVisible(isAdministrator());

    watchChanges(m_generalPage);
    for (TTableCheckData *list : {m_roles, m_notifications, m_watch}) {
        connect(list, &TTableCheckData::changed, this, [this] {
            setModified(true);
            updateRoleActions();
        });
    }
    connect(m_pages, &QTabWidget::currentChanged, this, [this] { updateRoleActions(); });
    connect(m_rolesView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { updateRoleActions(); });
    resize(520, 460);
}

TFrmEditResource::~TFrmEditResource() = default;

void TFrmEditResource::buildGeneralPage()
{
    m_generalPage = new QWidget(this);
    m_generalPage->setObjectName(QStringLiteral("tsGeneral"));
    auto *layout = new QVBoxLayout(m_generalPage);
    auto *form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_name = newLineEdit(m_generalPage, QStringLiteral("eName"), 255);
    m_email = newLineEdit(m_generalPage, QStringLiteral("eEmail"), 255);
    m_password = newLineEdit(m_generalPage, QStringLiteral("ePassword"), 20);
    m_password->setEchoMode(QLineEdit::Password);
    m_department = newLineEdit(m_generalPage, QStringLiteral("eDepartment"), 255);
    m_address = newLineEdit(m_generalPage, QStringLiteral("eAddress"), 512);
    m_phone = newLineEdit(m_generalPage, QStringLiteral("ePhone"), 32);
    m_jobTitle = newLineEdit(m_generalPage, QStringLiteral("eJobTitle"), 255);
    m_passwordLabel = new QLabel(QStringLiteral("Password:"), m_generalPage);
    m_passwordLabel->setBuddy(m_password);
    form->addRow(QStringLiteral("Name:"), m_name);
    form->addRow(QStringLiteral("E-Mail:"), m_email);
    form->addRow(m_passwordLabel, m_password);
    form->addRow(QStringLiteral("Department:"), m_department);
    form->addRow(QStringLiteral("Address:"), m_address);
    form->addRow(QStringLiteral("Phone:"), m_phone);
    form->addRow(QStringLiteral("Job title:"), m_jobTitle);
    layout->addLayout(form);

    auto *box = new QGroupBox(QStringLiteral("Permissions"), m_generalPage);
    box->setObjectName(QStringLiteral("gbPermissions"));
    auto *checks = new QHBoxLayout(box);
    m_login = new QCheckBox(QStringLiteral("Login"), box);
    m_login->setObjectName(QStringLiteral("cbLogin"));
    m_assignment = new QCheckBox(QStringLiteral("Assignment"), box);
    m_assignment->setObjectName(QStringLiteral("cbAssignment"));
    m_administration = new QCheckBox(QStringLiteral("Administration"), box);
    m_administration->setObjectName(QStringLiteral("cbAdministration"));
    checks->addWidget(m_login);
    checks->addWidget(m_assignment);
    checks->addWidget(m_administration);
    checks->addStretch();
    m_permissionsBox = box;
    layout->addWidget(box);
    layout->addStretch();
}

QWidget *TFrmEditResource::buildCheckPage(QTableView *&view, TTableCheckData *data, const QString &name)
{
    auto *page = new QWidget(this);
    page->setObjectName(name);
    auto *layout = new QVBoxLayout(page);
    view = new QTableView(page);
    view->setObjectName(name + QStringLiteral("View"));
    new TTableCheckController(*data, *view, page);
    layout->addWidget(view);
    return page;
}

void TFrmEditResource::buildRolesPage()
{
    m_rolesPage = new QWidget(this);
    m_rolesPage->setObjectName(QStringLiteral("tsRoles"));
    auto *layout = new QVBoxLayout(m_rolesPage);
    auto *bar = new QToolBar(m_rolesPage);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->setIconSize(QSize(16, 16));
    m_newRole =
        new QAction(QIcon::fromTheme(QStringLiteral("list-add")), QStringLiteral("New Role"), m_rolesPage);
    m_editRole = new QAction(QIcon::fromTheme(QStringLiteral("document-edit")), QStringLiteral("Edit Role"),
                             m_rolesPage);
    m_deleteRole = new QAction(QIcon::fromTheme(QStringLiteral("list-remove")), QStringLiteral("Delete Role"),
                               m_rolesPage);
    m_newRole->setObjectName(QStringLiteral("actionNewRole"));
    m_editRole->setObjectName(QStringLiteral("actionEditRole"));
    m_deleteRole->setObjectName(QStringLiteral("actionDeleteRole"));
    m_newRole->setShortcut(QKeySequence(Qt::Key_Insert));
    m_editRole->setShortcut(QKeySequence(Qt::Key_F4));
    m_deleteRole->setShortcut(QKeySequence(Qt::Key_Delete));
    for (QAction *action : {m_newRole, m_editRole, m_deleteRole}) {
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        m_rolesPage->addAction(action);
        bar->addAction(action);
    }
    connect(m_newRole, &QAction::triggered, this, [this] { newRole(); });
    connect(m_editRole, &QAction::triggered, this, [this] { editRole(); });
    connect(m_deleteRole, &QAction::triggered, this, [this] { deleteRole(); });
    layout->addWidget(bar);
    m_rolesView = new QTableView(m_rolesPage);
    m_rolesView->setObjectName(QStringLiteral("tsRolesView"));
    new TTableCheckController(*m_roles, *m_rolesView, m_rolesPage);
    layout->addWidget(m_rolesView);
    connect(m_rolesView, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.column() == 1)
            editRole();
    });
    new TEmptyDoubleClick(m_rolesView, [this] { newRole(); });
}

void TFrmEditResource::updateRoleActions()
{
    const bool shown = isAdministrator() && m_pages->currentWidget() == m_rolesPage;
    const QModelIndex current = m_rolesView->currentIndex();
    const bool onRole = current.isValid() && current.row() < m_roles->visibleCount() &&
                        m_roles->visibleRow(current.row()).id != SystemRoleId;
    m_newRole->setEnabled(shown);
    m_editRole->setEnabled(shown && onRole);
    m_deleteRole->setEnabled(shown && onRole);
}

bool TFrmEditResource::askRoleName(QString &name, bool isNew)
{
    if (m_askName)
        return m_askName(name, isNew);
    return TFrmEditRole::askName(dialogs(), this, name, isNew);
}

void TFrmEditResource::newRole(const QString &given)
{
    updateRoleActions();
    if (!m_newRole->isEnabled())
        return;
    QString name = given;
    if (name.isEmpty() && !askRoleName(name, true))
        return;
    if (name.trimmed().isEmpty())
        return;
    TTableCheckData::TRow row;
    row.texts << name.trimmed();
    row.isNew = true;
    m_roles->appendRow(row);
    m_rolesView->setCurrentIndex(m_roles->index(m_roles->visibleCount() - 1, 1));
}

void TFrmEditResource::editRole(const QString &given)
{
    updateRoleActions();
    if (!m_editRole->isEnabled())
        return;
    const int row = m_rolesView->currentIndex().row();
    QString name = given.isEmpty() ? m_roles->visibleRow(row).texts.value(0) : given;
    if (given.isEmpty() && !askRoleName(name, false))
        return;
    if (name.trimmed().isEmpty())
        return;
    m_roles->renameRow(row, name.trimmed());
}

void TFrmEditResource::deleteRole()
{
    updateRoleActions();
    if (!m_deleteRole->isEnabled())
        return;
    m_roles->deleteRow(m_rolesView->currentIndex().row());
    updateRoleActions();
}

int TFrmEditResource::insertedEventCode() const
{
    return OvEventCode::ResourceCreated;
}

int TFrmEditResource::updatedEventCode() const
{
    return OvEventCode::ResourceChanged;
}

void TFrmEditResource::clearFields()
{
    for (QLineEdit *edit : {m_name, m_email, m_password, m_department, m_address, m_phone, m_jobTitle})
        edit->clear();
    m_storedPasswordHash.clear();
    m_login->setChecked(true);
    m_assignment->setChecked(true);
    m_administration->setChecked(false);
    m_login->setEnabled(true);
    m_administration->setEnabled(true);
    m_passwordLabel->setText(QStringLiteral("Password:"));
    m_pages->setCurrentWidget(m_generalPage);
    m_name->setFocus();
    // A new resource: every notification, nobody watched, no role.
    loadDetails();
}

void TFrmEditResource::loadFields()
{
    const TFbQuery &q = readQuery();
    m_name->setText(q.value(QStringLiteral("NAME")).toString());
    m_email->setText(q.value(QStringLiteral("EMAIL")).toString());
    m_department->setText(q.value(QStringLiteral("DEPARTMENT")).toString());
    m_address->setText(q.value(QStringLiteral("ADDRESS")).toString());
    m_phone->setText(q.value(QStringLiteral("PHONE")).toString());
    m_jobTitle->setText(q.value(QStringLiteral("JOBTITLE")).toString());
    m_login->setChecked(q.value(QStringLiteral("IS_USER")).toInt() == 1);
    m_assignment->setChecked(q.value(QStringLiteral("IS_RESOURCE")).toInt() == 1);
    m_administration->setChecked(q.value(QStringLiteral("IS_ADMIN")).toInt() == 1);
    // Only compared with the hash of the empty text; never shown.
    m_storedPasswordHash = q.value(QStringLiteral("PSWD")).toString();
    m_password->clear();
    m_passwordLabel->setText(QStringLiteral("Set password:"));
    const bool administrator = recordId() == AdministratorResourceId;
    m_login->setEnabled(!administrator);
    m_administration->setEnabled(!administrator);
}

void TFrmEditResource::afterCopyLoaded()
{
    // The copy is a new record: nothing of the original's lists is its own yet.
    m_roles->forgetLinks();
    m_notifications->forgetLinks();
    m_watch->forgetLinks();
    m_password->clear();
    m_storedPasswordHash.clear();
    m_passwordLabel->setText(QStringLiteral("Password:"));
    m_login->setEnabled(true);
    m_administration->setEnabled(true);
}

void TFrmEditResource::loadDetails()
{
    const quint32 id = quint32(qMax<qint64>(0, recordId()));
    const bool isNew = !editing();
    TFbTransaction &read = dm().tr_r();
    m_roles->loadFromQuery(
        read,
        QStringLiteral("select AG.id id, AG.name name, RG.id id_rg from access_groups AG left join "
                       "resource_ag RG on RG.id_ag = AG.id and RG.id_resource = %1 where "
                       "AG.is_default<>1 order by AG.name")
            .arg(id),
        TTableCheckData::CheckLinked);
    m_notifications->loadFromQuery(
        read,
        QStringLiteral(
            "select E.id id,E.name name,RE.id id_re from event_types E left join resources_event_types RE "
            "on RE.id_event_type = E.id and RE.id_resource=%1 order by E.name")
            .arg(id),
        isNew ? TTableCheckData::CheckAll : TTableCheckData::CheckLinked);
    m_watch->loadFromQuery(
        read,
        QStringLiteral("select R.id as id, R.name as name,RW.id as id_rw from resources R left join "
                       "resource_watch RW on RW.id_resource_watch = R.id and RW.id_resource=%1 "
                       "where R.id<>1 and R.is_delete = 0 and R.id<>%1 order by R.name")
            .arg(id),
        isNew ? TTableCheckData::CheckNone : TTableCheckData::CheckLinked);
    updateRoleActions();
}

TOvCheck TFrmEditResource::validate()
{
    const QString name = m_name->text().trimmed();
    if (name.isEmpty())
        return TOvCheck{TOvCheck::fill(QStringLiteral("Name")).message, m_name->objectName()};
    // Names are what people sign in with: two live resources may not share one.
    const QVariant taken =
        TFbQuery::scalar(dm().tr_r(),
                         QStringLiteral("select count(*) from resources where upper(name) = upper(:name) and "
                                        "is_delete = 0 and id <> :id"),
                         {{QStringLiteral("name"), name}, {QStringLiteral("id"), recordId()}});
    if (taken.toLongLong() > 0)
        return TOvCheck{NameTakenText.arg(name), m_name->objectName()};
    const TOvCheck fillPassword{TOvCheck::fill(QStringLiteral("Password")).message, m_password->objectName()};
    if (m_login->isChecked() && m_password->text().isEmpty()) {
        if (!editing())
            return fillPassword;
        if (m_storedPasswordHash == passwordHash(QString()))
            return fillPassword;
    }
    return {};
}

void TFrmEditResource::fillStatement()
{
    TSQLBuilder &b = builder();
    b.setString(QStringLiteral("name"), m_name->text().trimmed());
    if (!m_password->text().isEmpty())
        b.setString(QStringLiteral("pswd"), passwordHash(m_password->text()));
    b.setString(QStringLiteral("email"), m_email->text().trimmed());
    // The permission checks are an administrator's to set; for others the stored flags stay.
    if (isAdministrator()) {
        b.setInteger(QStringLiteral("is_user"), m_login->isChecked() ? 1 : 0);
        b.setInteger(QStringLiteral("is_resource"), m_assignment->isChecked() ? 1 : 0);
        if (recordId() != AdministratorResourceId)
            b.setInteger(QStringLiteral("is_admin"), m_administration->isChecked() ? 1 : 0);
    }
    b.setString(QStringLiteral("department"), m_department->text().trimmed());
    b.setString(QStringLiteral("jobtitle"), m_jobTitle->text().trimmed());
    b.setString(QStringLiteral("address"), m_address->text().trimmed());
    b.setString(QStringLiteral("phone"), m_phone->text().trimmed());
}

void TFrmEditResource::addListStatements(const TTableCheckData &list, const QString &table,
                                         const QString &keyColumn)
{
    for (const TTableCheckData::TRow &row : list.rows()) {
        if (!row.checked && row.linkId.isValid()) {
            addStatement(
                QStringLiteral("delete from %1 where id=%2").arg(table).arg(row.linkId.toLongLong()));
        } else if (row.checked && !row.linkId.isValid()) {
            TSQLBuilder insert;
            insert.setTableName(table);
            insert.setInteger(keyColumn, row.id);
            insert.setInteger(QStringLiteral("id_resource"), recordId());
            addStatement(insert.buildInsert());
        }
    }
}

void TFrmEditResource::addRoleStatements()
{
    QList<qint64> roleIds;
    for (const TTableCheckData::TRow &row : m_roles->rows()) {
        qint64 roleId = row.id;
        if (row.deleted && !row.isNew) {
            addStatement(QStringLiteral("delete from access_groups where id=%1").arg(row.id));
        } else if (row.renamed && !row.isNew) {
            TSQLBuilder update;
            update.setTableName(QStringLiteral("access_groups"));
            update.setString(QStringLiteral("name"), row.texts.value(0));
            update.setWhereText(QStringLiteral("id=%1").arg(row.id));
            addStatement(update.buildUpdate());
        } else if (row.isNew) {
            roleId = dm().nextId();
            TSQLBuilder insert;
            insert.setTableName(QStringLiteral("access_groups"));
            insert.setInteger(QStringLiteral("id"), roleId);
            insert.setString(QStringLiteral("name"), row.texts.value(0));
            insert.setInteger(QStringLiteral("is_default"), 0);
            addStatement(insert.buildInsert());
        }
        roleIds.append(roleId);
    }
    const QList<TTableCheckData::TRow> &rows = m_roles->rows();
    for (int i = 0; i < rows.size(); ++i) {
        const TTableCheckData::TRow &row = rows.at(i);
        if (row.linkId.isValid() && (!row.checked || row.deleted)) {
            addStatement(QStringLiteral("delete from resource_ag where id=%1").arg(row.linkId.toLongLong()));
        } else if (row.checked && !row.linkId.isValid() && !row.deleted) {
            TSQLBuilder insert;
            insert.setTableName(QStringLiteral("resource_ag"));
            insert.setInteger(QStringLiteral("id"), dm().nextId());
            insert.setInteger(QStringLiteral("id_resource"), recordId());
            insert.setInteger(QStringLiteral("id_ag"), roleIds.at(i));
            addStatement(insert.buildInsert());
        }
    }
}

void TFrmEditResource::addStatements()
{
    if (isAdministrator()) {
        addListStatements(*m_watch, QStringLiteral("resource_watch"), QStringLiteral("id_resource_watch"));
        addRoleStatements();
    }
    addListStatements(*m_notifications, QStringLiteral("resources_event_types"),
                      QStringLiteral("id_event_type"));
    if (!editing() && dialogs().confirm(PersonalFolderQuestion))
        addStatement(QStringLiteral("execute procedure SP_CREATE_PERSONAL_FOLDER(%1)").arg(recordId()));
}

void TFrmEditResource::postExtraEvents()
{
    if (TOvEventManager *events = eventManager()) {
        events->post(OvEventCode::RoleChanged, 0);
        events->post(OvEventCode::RoleDeleted, 0);
        events->post(OvEventCode::RoleCreated, 0);
        events->post(OvEventCode::PermissionsChanged, 0);
    }
}

void TFrmEditResource::save()
{
    const bool wasEditing = editing();
    TFrmBaseEdit::save();
    if (modified())
        return;
    // The lists now hold what is stored: read their links again.
    withoutModifying([this] {
        m_password->clear();
        const QVariant stored =
            TFbQuery::scalar(dm().tr_r(), QStringLiteral("select pswd from resources where id=:id"),
                             {{QStringLiteral("id"), recordId()}});
        m_storedPasswordHash = stored.toString();
        m_passwordLabel->setText(QStringLiteral("Set password:"));
        loadDetails();
    });
    setWindowTitle(editCaption());
    if (wasEditing && recordId() == m_session.currentUserId && m_reapplyUser)
        m_reapplyUser();
}

bool TFrmEditResource::editResource(Tdm_db &dm, TOvDialogs &dialogs, const TOvSession &session,
                                    TOvEventManager *events, qint64 id, QWidget *parent,
                                    std::function<void()> reapplyUser)
{
    TFrmEditResource editor(dm, dialogs, session, parent);
    editor.setEventManager(events);
    editor.setReapplyUser(std::move(reapplyUser));
    editor.load(id);
    if (editor.recordId() != id)
        return false;
    return editor.execEditor();
}
