#include "ui/tasks/PopupTreeCtrl.h"

#include "data/dm_dm_u.h"
#include "fb/FbQuery.h"
#include "ui/framework/OvCommandCodes.h"
#include "ui/framework/OvQueryDataSet.h"
#include "ui/framework/TreeViewCtrlHelper.h"
#include "widgets/tree/OvTreeList.h"

#include <QAction>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QSettings>
#include <QSizeGrip>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

namespace {
constexpr int DefaultWidth = 320;
constexpr int DefaultHeight = 360;
constexpr int MinimumWidth = 200;
constexpr int MinimumHeight = 160;
} // namespace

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
    if (event->key() == Qt::Key_Escape && m_cancel) {
        event->accept();
        m_cancel();
        return;
    }
    TOvTaskGroupCtrl::keyDown(event);
}

void TOvPopupGroupCtrl::actionEditUpdate(TOvCommandState &state)
{
    TOvTaskGroupCtrl::actionEditUpdate(state);
    if (readOnly())
        state.enabled = false;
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
    // A deleted group keeps its row (marked), but it is gone for the user.
    const QVariant name =
        TFbQuery::scalar(transaction, QStringLiteral("select name from tasks where id=:u and is_delete=0"),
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
    // A drop-down has no window frame: the grip is how its size changes.
    auto *gripRow = new QHBoxLayout;
    gripRow->setContentsMargins(0, 0, 0, 0);
    gripRow->addStretch(1);
    gripRow->addWidget(new QSizeGrip(this), 0, Qt::AlignBottom | Qt::AlignRight);
    layout->addLayout(gripRow);
    setMinimumSize(MinimumWidth, MinimumHeight);
    resize(DefaultWidth, DefaultHeight);

    m_ctrl = std::make_unique<TOvPopupGroupCtrl>();
    // Held back while closed.
    m_ctrl->setSuspended(true);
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
    m_ctrl->setCancelHandler([this] { closePopup(); });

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
        {"actPopupExpandAll",
         "Expand All",
         "expand-all",
         {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)},
         OvCommandCode::ExpandAll},
        {"actPopupCollapseAll",
         "Collapse All",
         "collapse-all",
         {QKeySequence(Qt::CTRL | Qt::Key_Minus)},
         OvCommandCode::CollapseAll},
    };
    for (const TCommand &c : commands) {
        auto *action =
            new QAction(QIcon::fromTheme(QString::fromLatin1(c.icon)), QString::fromLatin1(c.text), this);
        action->setObjectName(QString::fromLatin1(c.name));
        action->setShortcuts(c.keys);
        if (!c.keys.isEmpty())
            action->setToolTip(QStringLiteral("%1 (%2)").arg(
                action->text(), c.keys.first().toString(QKeySequence::NativeText)));
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
        bar->addAction(action);
        // Around the command: its dialogs (the group editor, questions, refusals) close a
        // drop-down as any other window does; it opens again once they are done.
        connect(action, &QAction::triggered, this, [this] { ++m_commandDepth; });
        m_ctrl->setAction(c.code, action);
        connect(action, &QAction::triggered, this, [this] { commandDone(); });
    }
    // The same commands on the node menu.
    auto *menu = new QMenu(this);
    menu->addActions(actions());
    m_ctrl->treeHelper().setPopupMenu(menu);
    // Nothing else brings the commands up to date: the drop-down is in no window's idle loop.
    connect(m_tree, &TOvTreeList::focusedKeyChanged, this, [this] { m_ctrl->commands().updateActions(); });
}

void TPopupTreeCtrl::commandDone()
{
    if (m_commandDepth > 0)
        --m_commandDepth;
    if (m_commandDepth == 0 && m_hiddenByCommand) {
        m_hiddenByCommand = false;
        if (!m_saved) {
            show();
            raise();
            activateWindow();
            if (m_tree)
                m_tree->view()->setFocus(Qt::PopupFocusReason);
        }
    }
    m_ctrl->commands().updateActions();
}

TPopupTreeCtrl::~TPopupTreeCtrl()
{
    m_ctrl.reset();
}

void TPopupTreeCtrl::setChangeLog(TNotifyLogCtrl *writer)
{
    m_ctrl->setChangeLog(writer);
}

void TPopupTreeCtrl::setEventManager(TOvEventManager *events)
{
    m_services.events = events;
    if (events)
        events->attach(m_ctrl->listener());
    else
        m_ctrl->listener().detach();
}

void TPopupTreeCtrl::setReadOnly(bool on)
{
    m_ctrl->setReadOnly(on);
    m_ctrl->commands().updateActions();
}

void TPopupTreeCtrl::restoreLayout(QWidget *anchor)
{
    // Never narrower than the field when no size is stored yet, as a combo box's list.
    const int defaultWidth = anchor ? qMax(DefaultWidth, anchor->width()) : DefaultWidth;
    int width = defaultWidth;
    int height = DefaultHeight;
    if (!m_services.layoutFile.isEmpty()) {
        QSettings file(m_services.layoutFile, QSettings::IniFormat);
        m_ctrl->restoreLayout(file);
        if (m_tree)
            m_tree->restoreLayout(file, m_tree->objectName());
        width = file.value(QStringLiteral("Size/Width"), defaultWidth).toInt();
        height = file.value(QStringLiteral("Size/Height"), DefaultHeight).toInt();
    }
    resize(qMax(width, MinimumWidth), qMax(height, MinimumHeight));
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
    restoreLayout(anchor);
    m_ctrl->setSuspended(false);
    m_ctrl->refresh(currentGroupId);
    if (currentGroupId > 0)
        m_ctrl->locate(currentGroupId);
    if (anchor) {
        const QPoint below = anchor->mapToGlobal(QPoint(0, anchor->height()));
        QPoint at = below;
        if (const QScreen *screen = anchor->screen()) {
            const QRect area = screen->availableGeometry();
            resize(qMin(width(), area.width()), qMin(height(), area.height()));
            if (at.y() + height() > area.bottom() + 1) {
                const int above = anchor->mapToGlobal(QPoint(0, 0)).y() - height();
                at.setY(above >= area.top() ? above : qMax(area.top(), area.bottom() + 1 - height()));
            }
            at.setX(qBound(area.left(), at.x(), qMax(area.left(), area.right() + 1 - width())));
        }
        move(at);
    }
    m_saved = false;
    show();
    if (m_tree)
        m_tree->setFocus();
    m_ctrl->commands().updateActions();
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
    const bool wasOpen = !m_saved;
    if (!m_saved) {
        m_saved = true;
        saveLayout();
    }
    m_ctrl->setSuspended(true);
    hide();
    if (wasOpen)
        emit closed();
}

void TPopupTreeCtrl::hideEvent(QHideEvent *event)
{
    QFrame::hideEvent(event);
    if (m_commandDepth > 0 && !m_saved) {
        m_hiddenByCommand = true;
        return;
    }
    // Closed from outside (a click elsewhere): the same as Esc.
    if (!m_saved) {
        m_saved = true;
        saveLayout();
        m_ctrl->setSuspended(true);
        emit closed();
    }
}

void TPopupTreeCtrl::keyPressEvent(QKeyEvent *event)
{
    // Esc anywhere in the drop-down (the tool bar included) closes it without a pick.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        closePopup();
        return;
    }
    QFrame::keyPressEvent(event);
}
