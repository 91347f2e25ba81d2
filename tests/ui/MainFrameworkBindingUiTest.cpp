#include "tests/support/OvGTest.h"
#include "ui/framework/ActionPropertiesHelper.h"
#include "ui/framework/BaseSimpleViewCtrl.h"
#include "ui/main/Main.h"
#include "ui/main/OvViewCtrlPageTarget.h"

#include <QAction>

#include <gtest/gtest.h>

namespace {
// A controller of the framework serving the shared commands of a task page.
class TSharedCommandsCtrl : public TBaseSimpleViewCtrl
{
public:
    explicit TSharedCommandsCtrl(int page)
    {
        setActivePageIndex(page);
        for (int code : {8, 9, 10, 11, 14, 15, 25, 27, 31, 32, 44, 210, 211})
            registerCommand(
                code, [](TOvCommandState &state) { state.enabled = true; },
                [this, code] { executed.append(code); });
    }
    QList<int> executed;
};

TEST(MainFrameworkBinding, PageChangeMovesSharedCommandsBetweenControllers)
{
    TFrmMain window;
    TSharedCommandsCtrl list(TFrmMain::PageTaskList);
    TSharedCommandsCtrl tree(TFrmMain::PageTaskTree);
    window.setPageController(TFrmMain::PageTaskList, list, TOvPageCommandTarget::GridView, true);
    window.setPageController(TFrmMain::PageTaskTree, tree, TOvPageCommandTarget::TreeView, true);
    QObject::connect(&window, &TFrmMain::pageChanged, &window, [&](int page) {
        list.pageChanged(page);
        tree.pageChanged(page);
    });
    QAction *refresh = window.action(QStringLiteral("ActionCommonRefresh"));
    QAction *note = window.action(QStringLiteral("ActionNote"));

    window.runPageChange();
    ASSERT_NE(TActionPropertiesHelper::bindingOf(refresh), nullptr);
    EXPECT_EQ(&TActionPropertiesHelper::bindingOf(refresh)->owner(), &list.commands());
    EXPECT_EQ(list.getAction(44), refresh);
    EXPECT_EQ(list.getAction(10), note);

    window.setCurrentPage(TFrmMain::PageTaskTree);
    EXPECT_EQ(&TActionPropertiesHelper::bindingOf(refresh)->owner(), &tree.commands());
    EXPECT_EQ(tree.getAction(44), refresh);
    EXPECT_EQ(tree.getAction(11), note);
    // Taken away from the task list.
    EXPECT_EQ(list.getAction(44), nullptr);
    EXPECT_EQ(list.getAction(10), nullptr);

    // The action now runs the task tree's command.
    tree.commands().updateActions();
    refresh->trigger();
    EXPECT_EQ(tree.executed, QList<int>{44});
    EXPECT_TRUE(list.executed.isEmpty());
}
} // namespace
