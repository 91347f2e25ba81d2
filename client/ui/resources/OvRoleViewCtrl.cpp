#include "ui/resources/OvRoleViewCtrl.h"

#include "data/OvEvents.h"
#include "data/OvSession.h"
#include "data/dm_dm_u.h"
#include "ui/framework/OvBaseTGViewDragObject.h"
#include "ui/resources/FrmEditRoleDB.h"
#include "widgets/grid/OvGridColumn.h"
#include "widgets/grid/OvGridView.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>

const QString TOvRoleViewCtrl::MembershipColumn = QStringLiteral("GVColumn_IS_LINK");

TOvRoleViewCtrl::TOvRoleViewCtrl(Tdm_db &dm, TOvDialogs &dialogs, const TOvSession &session, QObject *parent)
    : TOvBaseTGViewCtrl(parent), m_dm(dm), m_dialogs(dialogs), m_session(session)
{
    setObjectName(QStringLiteral("RoleViewCtrl"));
    setActivePageIndex(3);
    setDialogs(&dialogs);
    TSQLQueryData &q = queryData();
    q.setTable(QStringLiteral("access_groups"));
    q.setView(QStringLiteral("mv_access_groups"));
    q.hardWhereItems().setValue(QStringLiteral("is_default"), QStringLiteral("is_default<>1"));
    q.setOrderBy(QStringLiteral("name"));
    updateQuery();
    for (const int code : {OvEventCode::RoleCreated, OvEventCode::RoleChanged, OvEventCode::RoleDeleted,
                           OvEventCode::ResourceChanged, OvEventCode::ResourceCreated,
                           OvEventCode::ResourceDeleted, OvEventCode::ResourceFocusChanged})
        subscribe(code);
}

QList<TOvGridColumn> TOvRoleViewCtrl::gridColumns()
{
    TOvGridColumn link;
    link.name = MembershipColumn;
    link.fieldName = QStringLiteral("IS_LINK");
    link.caption = QStringLiteral("...");
    link.kind = TOvCellKind::Check;
    link.alignment = Qt::AlignCenter;
    link.width = 32;
    link.allowGrouping = false;
    link.allowFiltering = false;
    TOvGridColumn name;
    name.name = QStringLiteral("GVColumn_NAME");
    name.fieldName = QStringLiteral("NAME");
    name.caption = QStringLiteral("Name");
    name.width = 200;
    return {link, name};
}

void TOvRoleViewCtrl::updateQuery()
{
    TSQLQueryData &q = queryData();
    const quint32 followed = m_resourceId > 0 ? quint32(m_resourceId) : 0;
    q.setField(
        QStringLiteral("IS_LINK"),
        QStringLiteral("(select count(*) from resource_AG RG where RG.id_ag=%1.id and RG.id_resource=%2)")
            .arg(q.view())
            .arg(followed));
    q.hardWhereItems().setValue(QStringLiteral("resource_id"), QStringLiteral("%1>0").arg(m_resourceId));
}

void TOvRoleViewCtrl::setResourceId(qint64 id)
{
    if (id <= 0)
        id = -1;
    if (m_resourceId == id)
        return;
    m_resourceId = id;
    updateQuery();
    scheduleActionUpdate();
}

void TOvRoleViewCtrl::buildWhere()
{
    updateQuery();
    TOvBaseTGViewCtrl::buildWhere();
}

int TOvRoleViewCtrl::deletedEventCode() const
{
    return OvEventCode::RoleDeleted;
}

bool TOvRoleViewCtrl::isActive() const
{
    return TOvBaseTGViewCtrl::isActive() && m_session.isAdmin && m_resourceId > 0;
}

bool TOvRoleViewCtrl::wantsEvent(const TOvEvent &event) const
{
    if (event.code == OvEventCode::ResourceChanged)
        return m_resourceId > 0 && event.value == m_resourceId;
    if (event.code == OvEventCode::ResourceFocusChanged)
        return event.value != m_resourceId;
    return TOvBaseTGViewCtrl::wantsEvent(event);
}

void TOvRoleViewCtrl::eventReceived(const TOvEvent &event)
{
    const bool follow = event.code == OvEventCode::ResourceFocusChanged && wantsEvent(event);
    TOvBaseTGViewCtrl::eventReceived(event);
    if (follow)
        setResourceId(event.value);
}

std::unique_ptr<TOvRecordEditor> TOvRoleViewCtrl::createEditor()
{
    return std::make_unique<TFrmEditRoleDB>(m_dm, m_dialogs, grid() ? grid()->window() : nullptr);
}

void TOvRoleViewCtrl::beforeDelete()
{
    // The system role 'Unlimited' stays, even when selected.
    selectionList().removeAll(SystemRoleId);
}

void TOvRoleViewCtrl::actionNewUpdate(TOvCommandState &state)
{
    TOvBaseTGViewCtrl::actionNewUpdate(state);
    state.enabled = state.enabled && m_session.isAdmin;
}

void TOvRoleViewCtrl::actionEditUpdate(TOvCommandState &state)
{
    TOvBaseTGViewCtrl::actionEditUpdate(state);
    state.enabled = state.enabled && m_session.isAdmin && focusedID() != SystemRoleId;
}

void TOvRoleViewCtrl::actionDeleteUpdate(TOvCommandState &state)
{
    TOvBaseTGViewCtrl::actionDeleteUpdate(state);
    state.enabled = state.enabled && m_session.isAdmin && focusedID() != SystemRoleId;
}

void TOvRoleViewCtrl::actionRefreshUpdate(TOvCommandState &state)
{
    TOvBaseTGViewCtrl::actionRefreshUpdate(state);
    state.enabled = state.enabled && m_session.isAdmin;
}

QList<qint64> TOvRoleViewCtrl::targetResources() const
{
    QList<qint64> resources;
    if (m_resourceSelection)
        resources = m_resourceSelection();
    if (resources.isEmpty() && m_resourceId > 0)
        resources.append(m_resourceId);
    return resources;
}

void TOvRoleViewCtrl::processLink(const QList<qint64> &resources, const QList<qint64> &roles, bool link)
{
    if (resources.isEmpty() || roles.isEmpty())
        return;
    sqlBatch().clear();
    for (const qint64 resource : resources) {
        for (const qint64 role : roles) {
            sqlBatch().append(QStringLiteral("execute procedure sp_process_link_rr(%1,%2,%3)")
                                  .arg(quint32(resource))
                                  .arg(quint32(role))
                                  .arg(link ? 1 : 0));
        }
    }
    try {
        if (!executeSQLBatch())
            return;
    } catch (const TOvSilentAbort &) {
        return;
    } catch (const std::exception &error) {
        reportError(error);
        return;
    }
    if (TOvEventManager *bus = eventManager()) {
        TOvEventBatch batch(*bus);
        for (const qint64 resource : resources)
            bus->post(OvEventCode::ResourceChanged, resource);
        for (const qint64 role : roles)
            bus->post(OvEventCode::RoleChanged, role);
    }
}

void TOvRoleViewCtrl::toggleMembership()
{
    if (!isActive())
        return;
    collectSelection(true);
    const QList<qint64> roles = selection();
    if (roles.isEmpty())
        return;
    const bool link = focusedValue(QStringLiteral("IS_LINK")).toInt() == 0;
    processLink(targetResources(), roles, link);
}

void TOvRoleViewCtrl::keyDown(QKeyEvent *event)
{
    if (event && event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        toggleMembership();
        event->accept();
        return;
    }
    TOvBaseTGViewCtrl::keyDown(event);
}

void TOvRoleViewCtrl::checkBoxCellClicked(const QString &columnName)
{
    if (columnName == MembershipColumn)
        toggleMembership();
}

bool TOvRoleViewCtrl::acceptsDrag(const QDropEvent *event, const TOvHitInfo &hit) const
{
    if (!event || !isActive() || hit.area != TOvHitInfo::Record || !hit.key.isValid())
        return false;
    if (m_dragSource && event->source() != m_dragSource)
        return false;
    return !TOvBaseTGViewDragObject::ids(event->mimeData()).isEmpty();
}

void TOvRoleViewCtrl::dragOver(QDragMoveEvent *event, const TOvHitInfo &hit)
{
    if (acceptsDrag(event, hit))
        event->acceptProposedAction();
    else if (event)
        event->ignore();
}

void TOvRoleViewCtrl::dragDrop(QDropEvent *event, const TOvHitInfo &hit)
{
    if (!acceptsDrag(event, hit)) {
        if (event)
            event->ignore();
        return;
    }
    const QList<qint64> resources = TOvBaseTGViewDragObject::ids(event->mimeData());
    event->acceptProposedAction();
    processLink(resources, {hit.key.toLongLong()}, true);
}
