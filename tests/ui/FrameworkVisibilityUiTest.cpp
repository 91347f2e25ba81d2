#include "ui/framework/BaseSimpleViewCtrl.h"
#include "ui/framework/BaseSimpleViewCtrlManager.h"

#include <QApplication>
#include <QDockWidget>
#include <QMainWindow>
#include <QTest>

#include <gtest/gtest.h>

namespace {
// Counts the refreshes the controller runs once it is visible and out of date.
class TPanelCtrl : public TBaseSimpleViewCtrl
{
public:
    void afterTaskChanged() override { ++refreshed; }
    int refreshed = 0;
};

// A main window with one panel on its own and two tabbed ones.
class FrameworkVisibility : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.setCentralWidget(new QWidget);
        for (QDockWidget **dock : {&single, &firstTab, &secondTab}) {
            *dock = new QDockWidget(&window);
            (*dock)->setWidget(new QWidget);
            window.addDockWidget(Qt::BottomDockWidgetArea, *dock);
        }
        single->setObjectName(QStringLiteral("Notifications"));
        firstTab->setObjectName(QStringLiteral("Notes"));
        secondTab->setObjectName(QStringLiteral("Comments"));
        window.splitDockWidget(single, firstTab, Qt::Horizontal);
        window.tabifyDockWidget(firstTab, secondTab);
        window.resize(800, 600);
        window.show();
        firstTab->raise();
        QApplication::processEvents();
    }
    QMainWindow window;
    QDockWidget *single = nullptr;
    QDockWidget *firstTab = nullptr;
    QDockWidget *secondTab = nullptr;
};
} // namespace

TEST_F(FrameworkVisibility, APanelShowsWhenVisibleDockedAndTheCurrentTab)
{
    EXPECT_TRUE(TBaseSimpleViewCtrl::isDockPanelShowing(nullptr));
    EXPECT_TRUE(TBaseSimpleViewCtrl::isDockPanelShowing(single));
    EXPECT_TRUE(TBaseSimpleViewCtrl::isDockPanelShowing(firstTab));
    EXPECT_FALSE(TBaseSimpleViewCtrl::isDockPanelShowing(secondTab));

    secondTab->raise();
    QApplication::processEvents();
    EXPECT_FALSE(TBaseSimpleViewCtrl::isDockPanelShowing(firstTab));
    EXPECT_TRUE(TBaseSimpleViewCtrl::isDockPanelShowing(secondTab));

    single->setFloating(true);
    QApplication::processEvents();
    EXPECT_FALSE(TBaseSimpleViewCtrl::isDockPanelShowing(single)) << "floating";
    single->setFloating(false);
    single->hide();
    EXPECT_FALSE(TBaseSimpleViewCtrl::isDockPanelShowing(single)) << "closed";
}

TEST_F(FrameworkVisibility, AHiddenTabRefreshesWhenItIsShownNotBefore)
{
    TPanelCtrl ctrl;
    ctrl.setDockPanel(secondTab);
    ctrl.invalidate();
    EXPECT_EQ(ctrl.refreshed, 0);
    EXPECT_TRUE(ctrl.dirty());

    secondTab->raise();
    QApplication::processEvents();
    EXPECT_EQ(ctrl.refreshed, 1);
    EXPECT_FALSE(ctrl.dirty());

    // Shown again without a change: nothing to do.
    firstTab->raise();
    secondTab->raise();
    QApplication::processEvents();
    EXPECT_EQ(ctrl.refreshed, 1);
}

TEST_F(FrameworkVisibility, TheMainWindowCanTellThatAPanelWasShown)
{
    TPanelCtrl ctrl;
    ctrl.setDockPanel(single);
    single->hide();
    ctrl.invalidate();
    EXPECT_EQ(ctrl.refreshed, 0);
    single->show();
    QApplication::processEvents();
    EXPECT_EQ(ctrl.refreshed, 1) << "its own panel's signal";
    ctrl.setDockPanel(nullptr);
    ctrl.setDockPanel(single);
    single->hide();
    ctrl.invalidate();
    single->show();
    TBaseSimpleViewCtrlManager::instance().dockPanelShown(single);
    EXPECT_EQ(ctrl.refreshed, 2) << "refreshes once, not once per notice";
}
