#include "ui/tasks/PopupTreeCtrl.h"

#include "data/dm_dm_u.h"
#include "fb/FbQuery.h"
#include "ui/framework/OvCommandCodes.h"
#include "ui/framework/OvQueryDataSet.h"
#include "widgets/tree/OvTreeList.h"

#include <QAction>
#include <QKeyEvent>
#include <QSettings>
#include <QToolBar>
#include <QVBoxLayout>

TOvPopupGroupCtrl::TOvPopupGroupCtrl(QObject *parent) : TOvTaskGroupCtrl(parent)
{
    setObjectName(QStringLiteral("PopupTaskGroupCtrl"));
}

void TOvPopupGroupCtrl::keyDown(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_pick) {
        event->accept();
        m_pick();
        return;
    }
    TOvTaskGroupCtrl::keyDown(event);
}

void TOvPopupGroupCtrl::doubleClick()
{
    if (m_pick && focusedID() > 0)
        m_pick();
}

QString TPopupTreeCtrl::groupName(TFbTransaction &transaction, qint64 groupId)
{
    if (groupId <= 0)
        return {};
    const QVariant name = TFbQuery::scalar(transaction, QStringLiteral("select name from tasks where id=:u"),
                                           {{QStringLiteral("u"), groupId}});
    return name.isValid() && !name.isNull() ? name.toString() : QString();
}

TPopupTreeCtrl::TPopupTreeCtrl(const TServices &services, QWidget *parent)
    : QFrame(parent, Qt::Popup), m_services(services)
{
    setObjectName(QStringLiteral("PopupTaskTree"));
    setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    auto *bar = new QToolBar(this);
    bar->setIconSize(QSize(16, 16));
    layout->addWidget(bar);
    m_tree = new TOvTreeList(this);
    m_tree->setObjectName(QStringLiteral("tlPopupTaskTree"));
    layout->addWidget(m_tree, 1);
    resize(320, 360);

    m_ctrl = std::make_unique<TOvPopupGroupCtrl>();
    if (Tdm_db *db = services.db) {
        m_dataSet = std::make_unique<TOvQueryDataSet>(db->tr_r());
        m_dataSet->setObjectName(QStringLiteral("qPopupTree"));
        m_ctrl->setDataModule(db);
        m_ctrl->setQueryRead(&db->query());
        m_ctrl->setQueryWrite(&db->query_w());
        m_ctrl->setSPWrite(&db->sp_w());
        m_ctrl->setDataSet(m_dataSet.get());
    }
    m_ctrl->setDialogs(services.dialogs);
    m_ctrl->setCurrentUserId(services.userId);
    if (services.events)
        services.events->attach(m_ctrl->listener());
    m_ctrl->attachTaskTree(m_tree);
    m_ctrl->pageChanged(-1);
    m_ctrl->setPickHandler([this] { pickFocused(); });

    struct TCommand
    {
        const char *name;
        const char *text;
        const char *icon;
        QList<QKeySequence> keys;
        int code;
    };
    const TCommand commands[] = {
        {"actPopupNew", "New", "folder-new", {QKeySequence(Qt::Key_Insert)}, OvCommandCode::NewGroup},
        {"actPopupEdit", "Edit", "document-edit", {QKeySequence(Qt::Key_F4)}, OvCommandCode::Edit},
        {"actPopupDelete",
         "Delete",
         "edit-delete",
         {QKeySequence(Qt::Key_F8), QKeySequence(Qt::Key_Delete)},
         OvCommandCode::Delete},
        {"actPopupMoveUp", "Move Up", "go-up", {QKeySequence(Qt::CTRL | Qt::Key_Up)}, OvCommandCode::MoveUp},
        {"actPopupMoveDown",
         "Move Down",
         "go-down",
         {QKeySequence(Qt::CTRL | Qt::Key_Down)},
         OvCommandCode::MoveDown},
        {"actPopupExpandAll", "Expand All", "expand-all", {}, OvCommandCode::ExpandAll},
        {"actPopupCollapseAll", "Collapse All", "collapse-all", {}, OvCommandCode::CollapseAll},
    };
    for (const TCommand &c : commands) {
        auto *action =
            new QAction(QIcon::fromTheme(QString::fromLatin1(c.icon)), QString::fromLatin1(c.text), this);
        action->setObjectName(QString::fromLatin1(c.name));
        action->setShortcuts(c.keys);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
        bar->addAction(action);
        m_ctrl->setAction(c.code, action);
    }
}

TPopupTreeCtrl::~TPopupTreeCtrl()
{
    m_ctrl.reset();
}

void TPopupTreeCtrl::restoreLayout()
{
    if (m_services.layoutFile.isEmpty())
        return;
    QSettings file(m_services.layoutFile, QSettings::IniFormat);
    m_ctrl->restoreLayout(file);
    if (m_tree)
        m_tree->restoreLayout(file, m_tree->objectName());
    const int width = file.value(QStringLiteral("Size/Width"), this->width()).toInt();
    const int height = file.value(QStringLiteral("Size/Height"), this->height()).toInt();
    resize(qMax(width, 160), qMax(height, 120));
}

void TPopupTreeCtrl::saveLayout()
{
    if (m_services.layoutFile.isEmpty())
        return;
    QSettings file(m_services.layoutFile, QSettings::IniFormat);
    m_ctrl->saveLayout(file);
    if (m_tree)
        m_tree->saveLayout(file, m_tree->objectName());
    file.setValue(QStringLiteral("Size/Width"), width());
    file.setValue(QStringLiteral("Size/Height"), height());
}

void TPopupTreeCtrl::popupAt(QWidget *anchor, qint64 currentGroupId)
{
    restoreLayout();
    m_ctrl->setSuspended(false);
    m_ctrl->refresh(currentGroupId);
    if (currentGroupId > 0)
        m_ctrl->locate(currentGroupId);
    if (anchor)
        move(anchor->mapToGlobal(QPoint(0, anchor->height())));
    m_saved = false;
    show();
    if (m_tree)
        m_tree->setFocus();
}

void TPopupTreeCtrl::pickFocused()
{
    const qint64 id = m_ctrl->focusedID();
    if (id <= 0)
        return;
    const QString name = m_services.db ? groupName(m_services.db->tr_r(), id) : QString();
    closePopup();
    emit picked(name.isEmpty() ? -1 : id, name);
}

void TPopupTreeCtrl::closePopup()
{
    if (!m_saved) {
        m_saved = true;
        saveLayout();
    }
    m_ctrl->setSuspended(true);
    hide();
}

void TPopupTreeCtrl::hideEvent(QHideEvent *event)
{
    if (!m_saved) {
        m_saved = true;
        saveLayout();
        m_ctrl->setSuspended(true);
    }
    QFrame::hideEvent(event);
}
