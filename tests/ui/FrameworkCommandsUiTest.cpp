#include "tests/ui/FrameworkTestSupport.h"
#include "ui/framework/BaseSimpleViewCtrl.h"
#include "ui/framework/BaseSimpleViewCtrlManager.h"
#include "ui/framework/OvCommandCodes.h"

#include <QAction>

#include <gtest/gtest.h>

namespace {
// A controller whose commands count what ran.
class TCountingCtrl : public TBaseSimpleViewCtrl
{
public:
    TCountingCtrl()
    {
        registerCommand(
            OvCommandCode::Refresh, [this](TOvCommandState &state) { state = stateToGive; },
            [this] { ++executed; });
    }
    TOvCommandState stateToGive;
    int executed = 0;
};

struct TDispatchCase
{
    const char *name;
    int activePage;
    int currentPage;
    bool connected;
    bool runs;
};

void PrintTo(const TDispatchCase &c, std::ostream *os)
{
    *os << c.name;
}

class FrameworkDispatch : public ::testing::TestWithParam<TDispatchCase>
{
protected:
    TFrameworkDbFixture db;
};

const TDispatchCase DispatchCases[] = {
    {"OwnPageIsCurrent", 3, 3, false, true},     {"OtherPageIsCurrent", 3, 0, true, false},
    {"SharedPanelConnected", -1, 0, true, true}, {"SharedPanelWithoutDatabase", -1, 0, false, false},
    {"NoPageYet", 1, -1, true, false},
};
} // namespace

TEST_P(FrameworkDispatch, RunsOnlyForAnActiveController)
{
    const TDispatchCase &c = GetParam();
    TCountingCtrl ctrl;
    if (c.connected)
        ctrl.setQueryRead(&db.dm.query());
    ctrl.setActivePageIndex(c.activePage);
    ctrl.pageChanged(c.currentPage);
    QAction action;
    ctrl.setAction(OvCommandCode::Refresh, &action);

    EXPECT_EQ(ctrl.isActive(), c.runs);
    EXPECT_EQ(action.isEnabled(), c.runs) << "the binding brings the action up to date";
    action.trigger();
    EXPECT_EQ(ctrl.executed, c.runs ? 1 : 0);
    EXPECT_EQ(ctrl.commands().execute(OvCommandCode::Refresh), c.runs);
}

INSTANTIATE_TEST_SUITE_P(Cases, FrameworkDispatch, ::testing::ValuesIn(DispatchCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(FrameworkCommands, UpdateHandlerDecidesEnabledCheckedVisibleAndCaption)
{
    TCountingCtrl ctrl;
    ctrl.pageChanged(-1); // page -1 of a panel equals the current page -1: active
    QAction action;
    action.setCheckable(true);
    ctrl.stateToGive.enabled = false;
    ctrl.stateToGive.checked = true;
    ctrl.stateToGive.visible = false;
    ctrl.stateToGive.text = QStringLiteral("Clear Filter");
    ctrl.setAction(OvCommandCode::Refresh, &action);
    EXPECT_FALSE(action.isEnabled());
    EXPECT_TRUE(action.isChecked());
    EXPECT_FALSE(action.isVisible());
    EXPECT_EQ(action.text(), QStringLiteral("Clear Filter"));

    // A disabled command does not run, through the action or by code.
    EXPECT_FALSE(ctrl.runAction(OvCommandCode::Refresh));
    EXPECT_FALSE(ctrl.commands().execute(OvCommandCode::Refresh));
    EXPECT_EQ(ctrl.executed, 0);

    ctrl.stateToGive = TOvCommandState{};
    ctrl.commands().updateActions();
    EXPECT_TRUE(action.isEnabled());
    EXPECT_FALSE(action.isChecked());
    EXPECT_TRUE(ctrl.runAction(OvCommandCode::Refresh));
    EXPECT_EQ(ctrl.executed, 1);
}

TEST(FrameworkCommands, CodesWithoutEntryBindNothing)
{
    TCountingCtrl ctrl;
    QAction action;
    ctrl.setAction(4711, &action);
    EXPECT_EQ(ctrl.getAction(4711), nullptr);
    EXPECT_EQ(TActionPropertiesHelper::bindingOf(&action), nullptr);
    EXPECT_FALSE(ctrl.runAction(4711));
}

TEST(FrameworkCommands, RebindingMovesTheActionToTheNewController)
{
    TCountingCtrl first;
    auto second = std::make_unique<TCountingCtrl>();
    first.pageChanged(-1);
    second->pageChanged(-1);
    QAction shared;
    first.setAction(OvCommandCode::Refresh, &shared);
    second->setAction(OvCommandCode::Refresh, &shared);

    EXPECT_EQ(first.getAction(OvCommandCode::Refresh), nullptr);
    EXPECT_EQ(second->getAction(OvCommandCode::Refresh), &shared);
    shared.trigger();
    EXPECT_EQ(first.executed, 0);
    EXPECT_EQ(second->executed, 1);

    // Binding another action to a code releases the one it had.
    QAction other;
    second->setAction(OvCommandCode::Refresh, &other);
    shared.trigger();
    EXPECT_EQ(second->executed, 1);
    EXPECT_EQ(TActionPropertiesHelper::bindingOf(&shared), nullptr);

    // A controller that goes away leaves its actions unbound.
    second.reset();
    EXPECT_EQ(TActionPropertiesHelper::bindingOf(&other), nullptr);
    other.trigger();
}

TEST(FrameworkCommands, AnActionDestroyedFirstIsForgotten)
{
    TCountingCtrl ctrl;
    auto action = std::make_unique<QAction>();
    ctrl.setAction(OvCommandCode::Refresh, action.get());
    action.reset();
    EXPECT_EQ(ctrl.getAction(OvCommandCode::Refresh), nullptr);
    EXPECT_FALSE(ctrl.runAction(OvCommandCode::Refresh));
}

TEST(FrameworkCommands, RegisteringAgainKeepsTheBoundAction)
{
    TCountingCtrl ctrl;
    ctrl.pageChanged(-1);
    QAction action;
    ctrl.setAction(OvCommandCode::Refresh, &action);
    int replaced = 0;
    ctrl.registerCommand(OvCommandCode::Refresh, {}, [&replaced] { ++replaced; });
    action.trigger();
    EXPECT_EQ(ctrl.executed, 0);
    EXPECT_EQ(replaced, 1);
}

TEST(FrameworkCommands, AFailingCommandIsShownNotThrownIntoTheEventLoop)
{
    TFrameworkDialogs dialogs;
    TCountingCtrl ctrl;
    ctrl.setDialogs(&dialogs);
    ctrl.pageChanged(-1);
    ctrl.registerCommand(OvCommandCode::Refresh, {}, [] { throw TOvError(QStringLiteral("lock conflict")); });
    QAction action;
    ctrl.setAction(OvCommandCode::Refresh, &action);
    action.trigger();
    EXPECT_EQ(dialogs.errors, QStringList{QStringLiteral("lock conflict")});
    ctrl.registerCommand(OvCommandCode::Refresh, {}, [] { throw TOvSilentAbort(); });
    action.trigger();
    EXPECT_EQ(dialogs.errors.size(), 1) << "a silent abort shows nothing";
}

TEST(FrameworkCommands, PrintNeedsAPrintLink)
{
    TCountingCtrl ctrl;
    ctrl.pageChanged(-1);
    QAction print;
    QAction preview;
    ctrl.setActionPrint(&print);
    ctrl.setActionPrintPreview(&preview);
    EXPECT_EQ(ctrl.actionPrint(), &print);
    EXPECT_FALSE(print.isEnabled());
    EXPECT_FALSE(preview.isEnabled());

    class TLink : public TOvPrintLink
    {
    public:
        void print(QPrinter &) override {}
    };
    auto link = std::make_unique<TLink>();
    ctrl.setPrintLink(link.get());
    ctrl.commands().updateActions();
    EXPECT_TRUE(print.isEnabled());
    EXPECT_TRUE(preview.isEnabled());
    link.reset();
    EXPECT_EQ(ctrl.printLink(), nullptr);
    ctrl.commands().updateActions();
    EXPECT_FALSE(print.isEnabled());
}

TEST(FrameworkRegistry, HoldsLiveControllersInCreationOrderAndTellsThemThePage)
{
    TBaseSimpleViewCtrlManager &registry = TBaseSimpleViewCtrlManager::instance();
    const int before = registry.count();
    auto a = std::make_unique<TCountingCtrl>();
    auto b = std::make_unique<TCountingCtrl>();
    a->setObjectName(QStringLiteral("A"));
    ASSERT_EQ(registry.count(), before + 2);
    EXPECT_EQ(registry.item(before), a.get());
    EXPECT_EQ(registry.item(before + 1), b.get());
    EXPECT_EQ(registry.find(QStringLiteral("A")), a.get());

    registry.pageChanged(2);
    EXPECT_EQ(a->currentPageIndex(), 2);
    EXPECT_EQ(b->currentPageIndex(), 2);

    a.reset();
    EXPECT_EQ(registry.count(), before + 1);
    EXPECT_EQ(registry.indexOf(b.get()), before);
}
