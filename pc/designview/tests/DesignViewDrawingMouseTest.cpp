/*
 * Drives a floor plan in the design view with the mouse, the Delete key and its context menu, and
 * reads the result from the drawing's fractions, corners and visibility. The fixture puts the plan
 * at a known place, so venue points in millimetres can be turned into pixels for the pointer and
 * the outcome compared with round numbers. Input goes through the view, which picks the item; the
 * item keeps a mode that tells what a press would grab or is dragging. Tests that change the
 * drawing or the view draw a frame before they project new pixels.
 */
#include "DesignViewTestSupport.h"
#include "DrawingItemFixture.h"

#include "core/SelectionManager.h"
#include "gui/ContextMenuBuilder.h"
#include "model/Drawing.h"
#include "model/SpotMeasure.h"
#include "model/Venue.h"
#include "testing/ShotFolder.h"
#include "testing/TestSupport.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace zok::testing {
namespace {

// The application's entries around the insertion point the item's own go before.
class AnchoredMenuBuilder : public ContextMenuBuilder
{
public:
    // The anchor is an action without text, owned by the menu; it appears as the empty string in
    // the list of entries the menu test expects.
    void buildContextMenu(QMenu* menu, node::BaseNode*) override
    {
        menu->addAction(QStringLiteral("before"));
        anchorAction = new QAction(menu);
        menu->addAction(anchorAction);
        menu->addAction(QStringLiteral("after"));
    }
    void buildSelectionMenu(QMenu*, std::vector<node::BaseNode*>) override {}
    QAction* anchor(Anchor) const override { return anchorAction; }
    bool executeAction(QAction*) override { return false; }

    QAction* anchorAction = nullptr;
};

// A floor plan of 10 m by 5 m at 3 m, corner 0 at (2, -2.5) m, seen from above.
class DrawingMouse : public DrawingItemTest
{
protected:
    // The menu factory is set before the plan is made and the item looked up. The mode comes last,
    // so that the top view opens with the plan in place.
    void SetUp() override
    {
        DrawingItemTest::SetUp();
        setContextMenuBuilderFactory([](QWidget*) { return std::make_unique<AnchoredMenuBuilder>(); });
        plan = addDrawing(picture(200, 100, Qt::white, Qt::gray));
        plan->setPosition({2000, -2500, 3000});
        item = itemOf(plan);
        ASSERT_NE(item, nullptr);
        showMode(ViewMode::Top);
    }

    void TearDown() override
    {
        // The factory is set outside the fixture's members and would otherwise carry over into the
        // tests that follow.
        setContextMenuBuilderFactory({});
        DrawingItemTest::TearDown();
    }

    // Takes the height of corner 0 for the whole plan, which holds only while the drawing lies
    // level.
    QPoint at(float x, float y) const { return pixelOf({x, y, plan->corners().corner(0).z}); }
    // Turns the fractions into a venue point. On this plan u runs along y and v along x: (0.5,
    // 0.2) gives x = 2000 + 0.2 * 10000 = 4000 and y = -2500 + 0.5 * 5000 = 0.
    Point3D rulerStart() const { return plan->corners().pointAt(plan->rulerStart().u, plan->rulerStart().v); }

    // The item's menu at the pixel, the pointer over the drawing first.
    void openItemMenu(const QPoint& pixel, const std::function<void(QMenu&)>& visit)
    {
        moveTo(pixel);
        EXPECT_TRUE(openMenu(pixel, visit));
    }

    // A missing entry fails the test with its text and returns null, so callers have to check the
    // pointer before using it.
    static QAction* entry(QMenu& menu, const QString& text)
    {
        for (QAction* action : menu.actions())
            if (action->text() == text)
                return action;
        ADD_FAILURE() << text.toStdString();
        return nullptr;
    }

    // As a user chooses: the entry becomes the active one and Return takes it.
    static void choose(QMenu& menu, const QString& text)
    {
        if (QAction* action = entry(menu, text)) {
            menu.setActiveAction(action);
            QTest::keyClick(&menu, Qt::Key_Return);
        }
    }

    Drawing* plan = nullptr;
    DesignViewDrawing* item = nullptr;
};

TEST_F(DrawingMouse, APressNearTheRulerStartDragsItToTheEdgeAndBackAgain)
{
    plan->setRulerFractions({0.5f, 0.2f}, {0.5f, 0.8f});
    plan->setRulerVisible(true);
    SelectionManager::instance()->select(plan, false);
    window->frame();
    const Plane3D corners = plan->corners();
    // The ruler starts at x = 4000, so this press is 200 mm beside it. The drag keeps that offset:
    // with the pointer at 3000 the start belongs at 2800, not under the pointer.
    const QPoint grab = at(4200, 0);
    moveTo(grab);
    press(grab);
    EXPECT_EQ(item->mode(), DesignViewDrawing::DragRulerStart);
    EXPECT_EQ(view->cursor().shape(), Qt::ArrowCursor);
    moveTo(at(3000, 0), Qt::LeftButton);
    EXPECT_NEAR(rulerStart().x, 2800.0f, 40.0f);
    // Past the edge at x = 2 m the start stops there, and stays while the pointer
    // goes further out.
    moveTo(at(500, 0), Qt::LeftButton);
    // Pointer 500 less the offset would be 300, outside the plan, so the start is held at the
    // edge.
    EXPECT_NEAR(rulerStart().x, 2000.0f, 1.0f);
    moveTo(at(200, 0), Qt::LeftButton);
    EXPECT_NEAR(rulerStart().x, 2000.0f, 1.0f);
    EXPECT_NEAR(rulerStart().y, 0.0f, 40.0f);
    moveTo(at(3500, 0), Qt::LeftButton);
    // The offset still counts from the original grab, which puts the start near 3300. Had the
    // overshoot been added up, it would lag behind the returning pointer.
    EXPECT_GT(rulerStart().x, 2500.0f) << "the pointer coming back brings it along";
    release(at(3500, 0));
    EXPECT_EQ(plan->corners(), corners) << "the drawing itself stays";
    EXPECT_EQ(item->mode(), DesignViewDrawing::NoMode);
}

TEST_F(DrawingMouse, WithTheRulerHiddenTheReferencePointIsEmphasisedAndGrabbed)
{
    plan->setRulerVisible(false);
    plan->setPositionFromPoint({7000, 0, 3000});
    ASSERT_TRUE(plan->isPositionVisible());
    const Plane3D corners = plan->corners();
    // No button is held yet: being 100 mm off in x and y is near enough for the emphasis, and the
    // press then turns the same nearness into a drag.
    moveTo(at(7100, 100));
    EXPECT_EQ(item->mode(), DesignViewDrawing::NearPosition);
    press(at(7100, 100));
    EXPECT_EQ(item->mode(), DesignViewDrawing::DragPosition);
    moveTo(at(8100, 1100), Qt::LeftButton);
    release(at(8100, 1100));
    // The pointer went 1000 mm in both directions, so the point moves from (7000, 0) to (8000,
    // 1000). The 40 mm allow for the rounding to whole pixels.
    EXPECT_NEAR(plan->positionPoint().x, 8000.0f, 40.0f);
    EXPECT_NEAR(plan->positionPoint().y, 1000.0f, 40.0f);
    EXPECT_EQ(plan->corners(), corners);
}

TEST_F(DrawingMouse, TheMenuPlacesTheRulerAndCentresTheReferencePoint)
{
    SelectionManager::instance()->select(plan, false);
    openItemMenu(at(7000, 0), [](QMenu& menu) {
        saveShot(&menu, QStringLiteral("drawing-menu"));
        QStringList texts;
        for (QAction* action : menu.actions())
            texts << (action->isSeparator() ? QStringLiteral("|") : action->text());
        // The item's entries stand between the application's first entry and the anchor, and a
        // separator closes them off.
        EXPECT_EQ(texts, (QStringList{QStringLiteral("before"), QStringLiteral("Place Position Marker"),
                                      QStringLiteral("Show Position Marker"), QStringLiteral("Center Position Marker"),
                                      QStringLiteral("|"), QStringLiteral("Place Ruler Start"),
                                      QStringLiteral("Place Ruler End"), QStringLiteral("Show Ruler"),
                                      QStringLiteral("|"), QString(), QStringLiteral("after")}));
        QAction* shown = entry(menu, QStringLiteral("Show Position Marker"));
        EXPECT_TRUE(shown && shown->isChecked());
        choose(menu, QStringLiteral("Center Position Marker"));
    });
    // Half of both sides: x = 2000 + 5000 = 7000 and y = -2500 + 2500 = 0.
    EXPECT_FLOAT_EQ(plan->position().u, 0.5f);
    EXPECT_FLOAT_EQ(plan->position().v, 0.5f);
    EXPECT_NEAR(plan->positionPoint().x, 7000.0f, 1.0f);
    EXPECT_NEAR(plan->positionPoint().y, 0.0f, 1.0f);

    // On a mirrored drawing the end still goes under the click.
    ASSERT_TRUE(plan->setFlip(Drawing::FlipHorizontal));
    window->frame();
    openItemMenu(at(9000, 1500), [](QMenu& menu) { choose(menu, QStringLiteral("Place Ruler End")); });
    // Read back through the corners of the flipped drawing, so the fractions must have been worked
    // out for the mirrored state to land under the click.
    const Point3D end = plan->corners().pointAt(plan->rulerEnd().u, plan->rulerEnd().v);
    EXPECT_NEAR(end.x, 9000.0f, 40.0f);
    EXPECT_NEAR(end.y, 1500.0f, 40.0f);

    openItemMenu(at(9000, 1500), [](QMenu& menu) { choose(menu, QStringLiteral("Show Position Marker")); });
    EXPECT_FALSE(plan->isPositionVisible());
    // Centring is still listed while the marker is hidden, but as a disabled entry.
    openItemMenu(at(9000, 1500), [](QMenu& menu) {
        QAction* centre = entry(menu, QStringLiteral("Center Position Marker"));
        EXPECT_TRUE(centre && !centre->isEnabled());
    });
}

TEST_F(DrawingMouse, DeleteRemovesTheSelectedDrawingAndADoubleClickAddsNoMicrophone)
{
    // The key reaches this action through its object name within the window. Nothing is connected
    // to it but the spy, so the plan survives for the double clicks below.
    auto* remove = new QAction(QStringLiteral("Remove"), window.get());
    remove->setObjectName(QStringLiteral("actionRemoveDrawing"));
    QSignalSpy removed(remove, &QAction::triggered);
    SelectionManager::instance()->select(plan, false);
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_EQ(removed.count(), 1);

    const size_t microphones = model->venue()->spotMeasures().size();
    // The unlocked plan takes this double click, so the count must not change.
    QTest::mouseDClick(view, Qt::LeftButton, {}, at(7000, 0));
    EXPECT_EQ(model->venue()->spotMeasures().size(), microphones);
    // A locked drawing is not picked: the view adds its microphone.
    plan->setMovementLocked(true);
    QTest::mouseDClick(view, Qt::LeftButton, {}, at(7000, 0));
    EXPECT_EQ(model->venue()->spotMeasures().size(), microphones + 1);
}

TEST_F(DrawingMouse, HoveringShowsTheNameAndPointAndTheDrawingsSizeAndCorners)
{
    moveTo(at(7000, 0));
    EXPECT_TRUE(item->isHovered());
    EXPECT_TRUE(readout().startsWith(QStringLiteral("Plan: ("))) << readout().toStdString();
    saveFrameShot(window->frame(), QStringLiteral("drawing-hover"));
    // A pixel near the view's corner, off the plan: leaving it has to clear both the hover and the
    // readout.
    moveTo({5, 5});
    EXPECT_FALSE(item->isHovered());
    EXPECT_FALSE(readout().startsWith(QStringLiteral("Plan")));
}

TEST_F(DrawingMouse, TheSideViewPicksAFloorPlanWithinItsBandAndShowsTheSectionPoint)
{
    showMode(ViewMode::Side);
    // Seen from the side the level plan is a single line. It can be picked 4 pixels away from the
    // line but no longer at 9, so the band ends somewhere between.
    const QPoint line = at(7000, 0);
    Line3D ray;
    EXPECT_EQ(view->itemAt(line.x(), line.y() + 4, ray), item);
    EXPECT_NE(view->itemAt(line.x(), line.y() + 9, ray), item);
    moveTo(line + QPoint(0, 3));
    const QString status = readout();
    EXPECT_TRUE(status.startsWith(QStringLiteral("Plan (cross section): ("))) << status.toStdString();
    // The height is the line's, not the band's.
    EXPECT_TRUE(status.contains(QStringLiteral("3.0"))) << status.toStdString();
}

TEST_F(DrawingMouse, ADragKeepsTheDrawingInItsOwnPlaneAndHeight)
{
    // Top view: in x and y at its height.
    const Point3D before = plan->positionPoint();
    moveTo(at(7000, 0));
    drag(at(7000, 0), at(8000, 1000));
    Point3D after = plan->positionPoint();
    EXPECT_NEAR(after.x - before.x, 1000.0f, 40.0f);
    EXPECT_NEAR(after.y - before.y, 1000.0f, 40.0f);
    EXPECT_FLOAT_EQ(after.z, before.z);

    // Free view: the plan at 3 m stays at 3 m, and Shift moves it in height only.
    showMode(ViewMode::Free);
    // The centre of the plan is used, as it stays well clear of the edges under the free view's
    // perspective.
    const QPoint centre = pixelOf(plan->corners().center());
    moveTo(centre);
    drag(centre, centre + QPoint(40, 10));
    after = plan->positionPoint();
    EXPECT_FLOAT_EQ(after.z, before.z);
    const Point3D level = after;
    // The first drag moved the plan, so a frame is drawn and the centre projected again before the
    // next press.
    window->frame();
    const QPoint again = pixelOf(plan->corners().center());
    moveTo(again);
    drag(again, again + QPoint(0, -20), Qt::LeftButton, Qt::ShiftModifier);
    after = plan->positionPoint();
    EXPECT_FLOAT_EQ(after.x, level.x);
    EXPECT_FLOAT_EQ(after.y, level.y);
    EXPECT_GT(after.z, level.z + 50.0f);

    // Front view: an elevation at x = 20 m stays there.
    plan->setPlane(drawingPlaneYZ);
    // The plane is changed first and the position given afterwards; the assertion below makes sure
    // that the elevation really stands at x = 20 m before the drag is judged.
    plan->setPosition({20000, -2000, 1000});
    showMode(ViewMode::Front);
    const Point3D standing = plan->positionPoint();
    ASSERT_NEAR(standing.x, 20000.0f, 1.0f);
    const QPoint face = pixelOf(plan->corners().center());
    moveTo(face);
    drag(face, face + QPoint(30, -30));
    after = plan->positionPoint();
    EXPECT_FLOAT_EQ(after.x, standing.x);
    // Only the size of the sideways move is checked, since its sign depends on the direction in
    // which the front view looks.
    EXPECT_GT(std::fabs(after.y - standing.y), 100.0f);
    EXPECT_GT(after.z, standing.z + 100.0f);
}

} // namespace
} // namespace zok::testing
