#pragma once

#include <QHash>

class QAction;
class QMenu;
class QWidget;

// What the main window needs of a view controller to move the shared commands to it when the
// user switches pages. The start-up hands the window one per page (and the filter panel's);
// view controllers are adapted to it.
class TOvPageCommandTarget
{
public:
    enum TViewKind
    {
        OtherView,
        GridView,
        TreeView,
        SchedulerView
    };

    virtual ~TOvPageCommandTarget() = default;

    virtual TViewKind viewKind() const = 0;
    // A task list, task tree or calendar.
    virtual bool isTaskView() const = 0;
    // Binds an action to a command code of the controller; binding takes the action away from
    // whatever controller had it. Codes the controller does not serve are ignored.
    virtual void setAction(int code, QAction *action) = 0;
    // The view's widget (drag source of the resource assignment panel); may be nullptr.
    virtual QWidget *viewWidget() const { return nullptr; }
    // Tells the panels that follow the focused task which task this view has focused.
    virtual void announceFocusedTask() {}
    // The id of the focused record, -1 for none.
    virtual long long focusedId() const { return -1; }
};

// The filter panel's controller as the page change rebinds it.
class TOvFilterPanelTarget
{
public:
    virtual ~TOvFilterPanelTarget() = default;

    // Attaches the filter panel to a task view of the page: the filter actions of that page by
    // the filter controller's codes (1 apply, 7 automatic apply, 2 clear, 3 new, 4 delete,
    // 5 save as) and the page's "Save As..." menu. withGroupFilter: the view's task group panel
    // limits the view (task list, calendar).
    virtual void attachToView(int pageIndex, TOvPageCommandTarget *view, const QHash<int, QAction *> &actions,
                              QMenu *saveAsMenu, bool withGroupFilter) = 0;
    // Detaches it for a page without task view (page index -1, everything unbound).
    virtual void detach() = 0;
};

// Whoever runs side work that must hold still while the page changes (reminders, popups).
class TOvPageChangeObserver
{
public:
    virtual ~TOvPageChangeObserver() = default;
    virtual void suspend() = 0;
    virtual void resume() = 0;
};
