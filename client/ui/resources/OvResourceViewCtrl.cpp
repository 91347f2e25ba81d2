#include "ui/resources/OvResourceViewCtrl.h"

#include "data/OvEvents.h"
#include "data/OvSession.h"
#include "data/dm_dm_u.h"
#include "ui/framework/OvCommandCodes.h"
#include "ui/resources/FrmEditResource.h"
#include "widgets/grid/OvGridColumn.h"
#include "widgets/grid/OvGridView.h"

TOvResourceViewCtrl::TOvResourceViewCtrl(Tdm_db &dm, TOvDialogs &dialogs, const TOvSession &session,
                                         QObject *parent)
    : TOvBaseTGViewCtrl(parent), m_dm(dm), m_dialogs(dialogs), m_session(session)
{
    setObjectName(QStringLiteral("ResourceViewCtrl"));
    setActivePageIndex(3);
    setDialogs(&dialogs);
    setupQuery();
    for (const int code :
         {OvEventCode::ResourceCreated, OvEventCode::ResourceChanged, OvEventCode::ResourceDeleted,
          OvEventCode::RoleCreated, OvEventCode::RoleChanged, OvEventCode::RoleDeleted})
        subscribe(code);
}

void TOvResourceViewCtrl::setupQuery()
{
    TSQLQueryData &q = queryData();
    q.setTable(QStringLiteral("resources"));
    q.setView(QStringLiteral("mv_resources"));
    // The password hash stays out of the list.
    q.clearFields();
    for (const char *field : {"ID", "NAME", "EMAIL", "IS_USER", "IS_RESOURCE", "IS_ADMIN", "DEPARTMENT",
                              "JOBTITLE", "ADDRESS", "PHONE", "IS_DELETE"})
        q.setField(QString::fromLatin1(field), QStringLiteral("1"));
    q.hardWhereItems().setValue(QStringLiteral("is_delete"), QStringLiteral("is_delete = 0"));
    q.setOrderBy(QStringLiteral("name"));
}

QList<TOvGridColumn> TOvResourceViewCtrl::gridColumns()
{
    const auto text = [](const QString &field, const QString &caption, int width) {
        TOvGridColumn column;
        column.name = QStringLiteral("GVColumn_") + field;
        column.fieldName = field;
        column.caption = caption;
        column.width = width;
        return column;
    };
    const auto check = [&text](const QString &field, const QString &caption) {
        TOvGridColumn column = text(field, caption, 90);
        column.kind = TOvCellKind::Check;
        column.alignment = Qt::AlignCenter;
        return column;
    };
    return {text(QStringLiteral("NAME"), QStringLiteral("Name"), 180),
            text(QStringLiteral("EMAIL"), QStringLiteral("E-Mail"), 170),
            text(QStringLiteral("DEPARTMENT"), QStringLiteral("Department"), 130),
            text(QStringLiteral("JOBTITLE"), QStringLiteral("Job title"), 130),
            text(QStringLiteral("PHONE"), QStringLiteral("Phone"), 110),
            text(QStringLiteral("ADDRESS"), QStringLiteral("Address"), 180),
            check(QStringLiteral("IS_USER"), QStringLiteral("Login")),
            check(QStringLiteral("IS_RESOURCE"), QStringLiteral("Assignment")),
            check(QStringLiteral("IS_ADMIN"), QStringLiteral("Administration"))};
}

bool TOvResourceViewCtrl::administrator() const
{
    return m_session.isAdmin;
}

int TOvResourceViewCtrl::deletedEventCode() const
{
    return OvEventCode::ResourceDeleted;
}

bool TOvResourceViewCtrl::isActive() const
{
    return TOvBaseTGViewCtrl::isActive() && administrator();
}

std::unique_ptr<TOvRecordEditor> TOvResourceViewCtrl::createEditor()
{
    auto editor =
        std::make_unique<TFrmEditResource>(m_dm, m_dialogs, m_session, grid() ? grid()->window() : nullptr);
    editor->setReapplyUser(m_reapplyUser);
    return editor;
}

bool TOvResourceViewCtrl::editUserProfile()
{
    qint64 id = m_session.currentUserId;
    if (id <= 0)
        return false;
    return editRecord(id, false);
}

void TOvResourceViewCtrl::buildDeleteSQL(const QList<qint64> &ids)
{
    for (const qint64 id : ids) {
        if (id == AdministratorResourceId || id == m_session.currentUserId)
            continue;
        sqlBatch().append(
            QStringLiteral("execute procedure sp_mark_resource_as_delete(%1)").arg(quint32(id)));
    }
}

void TOvResourceViewCtrl::beforeDelete()
{
    // The administrator account and the signed-in resource are never deleted, even when selected
    // (and no deletion is announced for them).
    selectionList().removeIf(
        [this](qint64 id) { return id == AdministratorResourceId || id == m_session.currentUserId; });
}

void TOvResourceViewCtrl::focusedChanged()
{
    TOvBaseTGViewCtrl::focusedChanged();
    if (!announcesFocus() || !isActive() || !canRefresh())
        return;
    const qint64 id = focusedID();
    if (id == m_announcedId)
        return;
    m_announcedId = id;
    if (TOvEventManager *bus = eventManager()) {
        TOvEventBatch batch(*bus);
        bus->post(OvEventCode::ResourceFocusChanged, id);
    }
}

void TOvResourceViewCtrl::actionNewUpdate(TOvCommandState &state)
{
    TOvBaseTGViewCtrl::actionNewUpdate(state);
    state.enabled = state.enabled && administrator();
}

void TOvResourceViewCtrl::actionEditUpdate(TOvCommandState &state)
{
    TOvBaseTGViewCtrl::actionEditUpdate(state);
    const qint64 id = focusedID();
    state.enabled = state.enabled && administrator() &&
                    (id != AdministratorResourceId || m_session.currentUserId == AdministratorResourceId);
}

void TOvResourceViewCtrl::actionDeleteUpdate(TOvCommandState &state)
{
    TOvBaseTGViewCtrl::actionDeleteUpdate(state);
    const qint64 id = focusedID();
    state.enabled =
        state.enabled && administrator() && id != AdministratorResourceId && id != m_session.currentUserId;
}

void TOvResourceViewCtrl::actionRefreshUpdate(TOvCommandState &state)
{
    TOvBaseTGViewCtrl::actionRefreshUpdate(state);
    state.enabled = state.enabled && administrator();
}
