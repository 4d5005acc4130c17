/*
 * Checks the actions that the design view shares with the window's toolbar: their order and
 * visibility, the view mode each mode action sets, and the movement lock. A mode click has to show
 * up in three places, namely the view's mode, the stored setting and the plane of the calculation
 * thread, and the tests read all three. Settings that the view should start from are written
 * before makeWindow, because the view takes its first mode from them.
 */
#include "DesignViewFixture.h"

#include <QAction>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

namespace zok::testing {
namespace {

class DesignViewActions : public DesignViewTest
{
protected:
    // Each action of the view's list by its object name or text; "-" for a separator.
    QStringList listed() const
    {
        QStringList names;
        for (const QAction* action : view->actions())
            names << (action->isSeparator() ? QStringLiteral("-")
                                            : action->objectName().isEmpty() ? action->text() : action->objectName());
        return names;
    }

    // Calls with true and false aren't opposites: a mix of shown and hidden actions gives false
    // for both.
    bool allVisible(bool visible) const
    {
        for (const QAction* action : view->actions())
            if (action->isVisible() != visible)
                return false;
        return true;
    }

    // Sends a mouse click to the toolbar's own button, so the way from the button to the view is
    // tested as well. A missing button ends this helper but not the test that called it.
    void click(const char* name)
    {
        QWidget* button = window->toolBar->widgetForAction(window->action(name));
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
};

TEST_F(DesignViewActions, AStoredModeOutsideTheRangeStartsFreeWithTheToolActionsInOrderHiddenUntilShown)
{
    settings->setValue("designViewMode", 7);
    makeWindow();
    EXPECT_EQ(view->viewMode(), ViewMode::Free);
    EXPECT_TRUE(window->action("actionFreeView")->isChecked());
    EXPECT_EQ(thread->viewPlane(), AbstractDesignView::topPlane);
    EXPECT_EQ(listed(), (QStringList{"actionFreeView", "actionSideView", "actionSliceView", "actionFrontView",
                                     "actionTopView", "-", "Lock surfaces and arrays", "Reset view", "Zoom in",
                                     "Zoom out", "-", "Hide all surfaces", "Unsolo all arrays", "Clear all mics", "-",
                                     "actionSPL", "actionSPLmiconly", "actionAddFloor"}));
    // Separators count in the index: 5 and 10 are separators, and 12 is "Unsolo all arrays".
    EXPECT_FALSE(view->actions()[12]->isEnabled()) << "nothing is soloed yet";
    // Compares pointers, so the toolbar has to hold the very same action objects in the same
    // order.
    EXPECT_EQ(window->toolBar->actions(), view->actions());
    EXPECT_TRUE(allVisible(false));

    window->showAndWait();
    EXPECT_TRUE(allVisible(true));
    view->hide();
    EXPECT_TRUE(allVisible(false));
}

TEST_F(DesignViewActions, AModeActionStoresItsModeAndGivesTheCalculationItsPlane)
{
    settings->setValue("designViewMode", ViewMode::Top);
    makeWindow();
    EXPECT_EQ(view->viewMode(), ViewMode::Top);
    EXPECT_TRUE(window->action("actionTopView")->isChecked());
    window->showAndWait();

    click("actionFrontView");
    EXPECT_EQ(view->viewMode(), ViewMode::Front);
    // Clicked again while checked: the mode stays, the setting is written anew.
    settings->remove("designViewMode");
    click("actionFrontView");
    EXPECT_TRUE(window->action("actionFrontView")->isChecked());
    EXPECT_EQ(view->viewMode(), ViewMode::Front);
    EXPECT_EQ(settings->value("designViewMode").toInt(), ViewMode::Front);
    EXPECT_EQ(thread->viewPlane(), AbstractDesignView::frontPlane);

    // Five modes share three planes: slice and side use the side plane, free and top the top
    // plane. No row repeats the mode set just before it, so each click is a real change.
    const struct
    {
        const char* action;
        int mode;
        ViewProjection plane;
    } rows[] = {
        {"actionSliceView", ViewMode::Slice, AbstractDesignView::sidePlane},
        {"actionSideView", ViewMode::Side, AbstractDesignView::sidePlane},
        {"actionFreeView", ViewMode::Free, AbstractDesignView::topPlane},
        {"actionFrontView", ViewMode::Front, AbstractDesignView::frontPlane},
        {"actionTopView", ViewMode::Top, AbstractDesignView::topPlane},
    };
    for (const auto& row : rows) {
        click(row.action);
        EXPECT_EQ(view->viewMode(), row.mode) << row.action;
        EXPECT_EQ(settings->value("designViewMode").toInt(), row.mode) << row.action;
        EXPECT_EQ(thread->viewPlane(), row.plane) << row.action;
    }

    // A thread the view moves to computes on the plane shown.
    click("actionFrontView");
    SplCalcThread other(nullptr, true, nullptr);
    view->setSplCalcThread(&other);
    EXPECT_EQ(other.viewPlane(), AbstractDesignView::frontPlane);
    // The other thread is a local that ends before the fixture's view does, so the view has to let
    // go of it first.
    view->setSplCalcThread(nullptr);
}

TEST_F(DesignViewActions, TheLockFollowsItsActionAndTheSetting)
{
    makeWindow();
    // Index 6 is the lock, after the five modes and a separator.
    QAction* lock = view->actions()[6];
    lock->trigger();
    EXPECT_TRUE(view->movementLocked());
    EXPECT_TRUE(settings->value("globalLock").toBool());
    // The other direction: a change made on the view has to reach both the action and the setting.
    view->lockMovement(false);
    EXPECT_FALSE(lock->isChecked());
    EXPECT_FALSE(settings->value("globalLock").toBool());
}

} // namespace
} // namespace zok::testing
