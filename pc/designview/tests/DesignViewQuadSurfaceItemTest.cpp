/*
 * Sends mouse, key and menu events to a floor shown in a design view and checks the floor's
 * corners, the selection, the status bar and the microphones that result. Most positions are given
 * in model millimetres and turned into window pixels by the fixture's helpers, at 25 mm to the
 * pixel. Gestures start with a move without buttons, since hovering is what picks the handle that
 * a following press takes hold of.
 */
#include "QuadSurfaceTestSupport.h"

#include "core/SelectionManager.h"
#include "core/Units.h"
#include "gui/ContextMenuBuilder.h"
#include "model/LineArray.h"
#include "model/SpotMeasure.h"
#include "testing/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>

namespace zok::testing {
namespace {

// Compares by index, so the same rectangle starting at another corner fails. The turning test
// needs this, as a quarter turn of a square otherwise looks like no turn at all.
void expectCorners(const Plane3D& actual, const Plane3D& expected, float tolerance, const std::string& what)
{
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(actual.corner(i).x, expected.corner(i).x, tolerance) << what << " corner " << i;
        EXPECT_NEAR(actual.corner(i).y, expected.corner(i).y, tolerance) << what << " corner " << i;
        EXPECT_NEAR(actual.corner(i).z, expected.corner(i).z, tolerance) << what << " corner " << i;
    }
}

// Pixels that are plainly blue: what the lifting guide lines are drawn in.
int bluePixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            // Blue must beat the stronger of red and green by more than 80: (60, 100, 200) counts
            // with 100, while white and greys give 0.
            if (qBlue(p) - std::max(qRed(p), qGreen(p)) > 80)
                ++count;
        }
    return count;
}

class QuadSurfaceItem : public QuadSurfaceTest
{
protected:
    // Window position of a floor point in the top and side views.
    static QPoint top(float x, float y) { return QPoint(int((x + 5000.0f) / 25.0f), int((7500.0f - y) / 25.0f)); }
    static QPoint side(float x, float z) { return QPoint(int((x + 5000.0f) / 25.0f), int((7500.0f - z) / 25.0f)); }

    // Goes through the view, so its picking decides which item gets the event. A move names no
    // button of its own; the held ones travel in the buttons mask, as Qt does it.
    void send(QEvent::Type type, const QPoint& at, Qt::MouseButtons buttons = Qt::LeftButton,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const Qt::MouseButton button =
            type == QEvent::MouseMove ? Qt::NoButton : (buttons & Qt::LeftButton ? Qt::LeftButton : Qt::RightButton);
        QMouseEvent event(type, at, at, at, button, buttons, modifiers);
        QApplication::sendEvent(&view, &event);
    }
    // Handed straight to the item, so neither focus nor picking plays a part.
    void key(int code)
    {
        QKeyEvent event(QEvent::KeyPress, code, Qt::NoModifier);
        item->keyPressEvent(&event);
    }
};

TEST_F(QuadSurfaceItem, HandlesAreFifteenPercentOfTheShortestOfTheFirstThreeEdges)
{
    // 10 m along y, 6 m along x: the handles are 900 mm.
    floor->setCorners(Plane3D({0, -5000, 0}, {0, 5000, 0}, {6000, 5000, 0}, {6000, -5000, 0}));
    ASSERT_EQ(item->edgeHandles().size(), 4u);
    // Edge handles stop where the corner handles begin: with 900 mm, edge 0 runs from -4100 to
    // 4100 instead of the full -5000 to 5000.
    expectCorners(item->edgeHandles()[0], Plane3D({0, -4100, 0}, {0, 4100, 0}, {900, 4100, 0}, {900, -4100, 0}), 0.01f,
                  "edge 0");
    expectCorners(item->edgeHandles()[1], Plane3D({900, 5000, 0}, {5100, 5000, 0}, {5100, 4100, 0}, {900, 4100, 0}),
                  0.01f, "edge 1");
    // A corner handle lists the floor's own corner first and then goes round in the floor's
    // direction.
    expectCorners(item->cornerHandles()[0], Plane3D({0, -5000, 0}, {0, -4100, 0}, {900, -4100, 0}, {900, -5000, 0}),
                  0.01f, "corner 0");
    expectCorners(item->cornerHandles()[2], Plane3D({6000, 5000, 0}, {6000, 4100, 0}, {5100, 4100, 0}, {5100, 5000, 0}),
                  0.01f, "corner 2");
}

TEST_F(QuadSurfaceItem, EscapeInTheMiddleOfACornerDragPutsThePressCornersBack)
{
    view.showAndWait();
    const Plane3D before = floor->polygon();
    send(QEvent::MouseMove, top(500, -4500), Qt::NoButton);
    // Active corners and edges count from 1, with 0 for none, so corner 1 is index 0 in the handle
    // list. The 10 m floor has 1500 mm handles, and this point lies 500 mm inside on both axes.
    EXPECT_EQ(item->activeCorner(), 1);
    EXPECT_EQ(item->activeEdge(), 0);
    send(QEvent::MouseButtonPress, top(500, -4500));
    EXPECT_TRUE(view.lastAccepted);
    EXPECT_EQ(SelectionManager::instance()->selection(), (std::vector<node::BaseNode*>{floor}));
    // The cursor moves by (1500, 500), taking the corner from (0, -5000) to (1500, -4500). Its two
    // neighbours follow in one coordinate each and the opposite corner stays.
    send(QEvent::MouseMove, top(2000, -4000));
    // Both edges at the corner keep their directions.
    expectCorners(floor->polygon(), Plane3D({1500, -4500, 0}, {1500, 5000, 0}, {10000, 5000, 0}, {10000, -4500, 0}),
                  30.0f, "dragged");
    // The button is still down here. The exact comparison asks for the corners as they were at the
    // press, without rounding left from the drag.
    key(Qt::Key_Escape);
    EXPECT_EQ(floor->polygon(), before);
}

TEST_F(QuadSurfaceItem, ShiftMovesAFloorOnlyUpAndDownInTheFreeView)
{
    view.setViewMode(ViewMode::Free);
    view.showAndWait();
    // The pixel helpers hold for the top and side views, so here the view itself projects the
    // floor's centre.
    const Point3D centre = item->projectPoint(Point3D(5000, 0, 0));
    const QPoint at(int(centre.x), int(centre.y));
    send(QEvent::MouseMove, at, Qt::NoButton);
    send(QEvent::MouseButtonPress, at);
    // The 30 pixels sideways must have no effect: x and y are compared exactly below, while the 40
    // pixels up have to raise all four corners equally.
    send(QEvent::MouseMove, at + QPoint(30, -40), Qt::LeftButton, Qt::ShiftModifier);
    const Plane3D moved = floor->polygon();
    const Plane3D before = squareFloor(10000.0f);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(moved.corner(i).x, before.corner(i).x);
        EXPECT_EQ(moved.corner(i).y, before.corner(i).y);
        EXPECT_GT(moved.corner(i).z, 100.0f) << "up, and level";
        EXPECT_EQ(moved.corner(i).z, moved.corner(0).z);
    }
}

TEST_F(QuadSurfaceItem, AnEdgeShorterThanHalfAMetreNeverLiftsAndShowsNoLiftingGuide)
{
    view.setViewMode(ViewMode::Side);
    // One width on each side of the 500 mm limit. The front edge runs along y, so its length is
    // the width.
    for (const float width : {400.0f, 600.0f}) {
        const bool liftable = width >= 500.0f;
        floor->setCorners(Plane3D({0, -width / 2, 0}, {0, width / 2, 0}, {10000, width / 2, 0}, {10000, -width / 2, 0}));
        view.showAndWait();
        // Near the front corners, which the side view shows as one point.
        send(QEvent::MouseMove, side(0, 0) + QPoint(3, 0), Qt::NoButton);
        // The short edge is still hovered and gets the same cursor; what it lacks is the lift and
        // the guide.
        EXPECT_EQ(item->activeEdge(), 1) << width;
        EXPECT_EQ(view.cursor().shape(), Qt::SizeVerCursor);
        send(QEvent::MouseButtonPress, side(0, 0) + QPoint(3, 0));
        send(QEvent::MouseMove, side(0, 1000) + QPoint(3, 0));
        const Plane3D after = floor->polygon();
        if (liftable) {
            EXPECT_NEAR(after.corner(0).z, 1000.0f, 30.0f) << width;
            EXPECT_NEAR(after.corner(1).z, 1000.0f, 30.0f) << width;
        } else {
            EXPECT_EQ(after.corner(0).z, 0.0f) << width;
            EXPECT_EQ(after.corner(1).z, 0.0f) << width;
        }
        EXPECT_EQ(after.corner(2).z, 0.0f) << width;
        // Drawn before the button goes up, while the guide still belongs to the drag.
        EXPECT_EQ(bluePixels(view.frame()) > 0, liftable) << width;
        send(QEvent::MouseButtonRelease, side(0, 1000), Qt::NoButton);
        // Leaves the floor, so that the next width starts without a hovered edge.
        send(QEvent::MouseMove, QPoint(5, 5), Qt::NoButton);
    }
}

TEST_F(QuadSurfaceItem, AltAndTheLeftButtonTurnTheFloorByTheSweptAngle)
{
    view.showAndWait();
    send(QEvent::MouseMove, top(8000, 0), Qt::NoButton);
    send(QEvent::MouseButtonPress, top(8000, 0), Qt::LeftButton, Qt::AltModifier);
    // Seen from the centre (5000, 0), the cursor goes from 3000 mm right to 3000 mm up, a sweep of
    // 90 degrees. Corner 0 thereby goes from (0, -5000) to (10000, -5000).
    send(QEvent::MouseMove, top(5000, 3000), Qt::LeftButton, Qt::AltModifier);
    // A quarter turn to the left about the centre.
    expectCorners(floor->polygon(),
                  Plane3D({10000, -5000, 0}, {0, -5000, 0}, {0, 5000, 0}, {10000, 5000, 0}), 2.0f, "turned");
}

TEST_F(QuadSurfaceItem, DeleteTriggersTheApplicationsRemoveFloorAction)
{
    QWidget window;
    auto* remove = new QAction(&window);
    // Nothing hands the action to the item, which has to find it by this object name.
    remove->setObjectName(QStringLiteral("actionRemoveFloor"));
    QSignalSpy triggered(remove, &QAction::triggered);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    item->keyPressEvent(&press);
    EXPECT_TRUE(press.isAccepted());
    EXPECT_EQ(triggered.count(), 1);
    EXPECT_EQ(venue->surfaces().size(), 1u) << "the item itself removes nothing";
    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    item->keyPressEvent(&other);
    // A new Qt event starts out accepted, so false means that the item ignored the key and left it
    // to others.
    EXPECT_FALSE(other.isAccepted());
}

TEST_F(QuadSurfaceItem, ExclusionFollowsTheArraysAndIsNeverShownWithTheSettingOff)
{
    auto* excluding = new LineArray();
    excluding->addExcludedSurface(floor);
    model.addArray(excluding);
    auto* other = new LineArray();
    model.addArray(other);
    // Called by hand because adding the arrays changed no selection; the item then works out its
    // exclusion anew.
    item->selectionChanged(SelectionListener::Selected, nullptr);
    EXPECT_TRUE(item->isExcluded()) << "no array selected: any array counts";
    SelectionManager::instance()->select(other, false);
    EXPECT_FALSE(item->isExcluded()) << "the selected array does not exclude it";
    SelectionManager::instance()->select(excluding, false);
    EXPECT_TRUE(item->isExcluded());
    setSetting("showExcludedSurfaces", false);
    EXPECT_FALSE(item->isExcluded());
    SelectionManager::instance()->select(nullptr, false);
    // With nothing selected the excluding array would count again, as in the first check, so it is
    // the setting that keeps this false.
    EXPECT_FALSE(item->isExcluded());
}

TEST_F(QuadSurfaceItem, TheStatusBarNamesTheFloorTheLevelAndThePointUnderTheCursor)
{
    view.showAndWait();
    send(QEvent::MouseMove, top(5000, 0), Qt::NoButton);
    const QString point = formatPoint3D(5000.0f, 0.0f, 0.0f);
    EXPECT_TRUE(bar.currentMessage().startsWith(QStringLiteral("Floor 1: ("))) << bar.currentMessage().toStdString();
    // The same level everywhere, so the expected text does not depend on the exact point that is
    // hit.
    thread.field = [](double, double, double) { return 93.4; };
    ASSERT_TRUE(calculate());
    // Leaves the floor and enters it again, so that the text is made anew with the calculated
    // level.
    send(QEvent::MouseMove, QPoint(5, 5), Qt::NoButton);
    send(QEvent::MouseMove, top(5000, 0), Qt::NoButton);
    EXPECT_TRUE(bar.currentMessage().startsWith(QStringLiteral("Floor 1: 93.4 dB @ (")))
        << bar.currentMessage().toStdString();
    // One pixel further on, still inside the floor: a move within the item must keep the level in
    // the text.
    send(QEvent::MouseMove, top(5025, 0), Qt::NoButton);
    EXPECT_TRUE(bar.currentMessage().startsWith(QStringLiteral("Floor 1: 93.4 dB @ (")));

    view.setViewMode(ViewMode::Side);
    view.frame();
    send(QEvent::MouseMove, QPoint(5, 5), Qt::NoButton);
    send(QEvent::MouseMove, side(5000, 0), Qt::NoButton);
    EXPECT_TRUE(item->isHovered());
    EXPECT_TRUE(bar.currentMessage().startsWith(QStringLiteral("Floor 1 (cross section): 93.4 dB @ (")))
        << bar.currentMessage().toStdString();
    send(QEvent::MouseMove, QPoint(5, 5), Qt::NoButton);
    EXPECT_TRUE(bar.currentMessage().isEmpty()) << "cleared on leaving";
}

TEST_F(QuadSurfaceItem, ADoubleClickPutsAMicrophone1MmOffTheFloorLockedToItAndSelectedAlone)
{
    floor->setEarHeight(1200.0);
    floor->notifyChanged(false, true);
    view.showAndWait();
    // Selects the floor first, so the last check can tell a replaced selection from one that was
    // merely added to.
    SelectionManager::instance()->select(floor, false);
    Line3D hit;
    ASSERT_EQ(view.itemAt(top(5000, 0).x(), top(5000, 0).y(), hit), item);
    QMouseEvent click(QEvent::MouseButtonDblClick, top(5000, 0), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    item->mouseDoubleClickEvent(&click, hit);
    EXPECT_TRUE(click.isAccepted());
    ASSERT_EQ(venue->spotMeasures().size(), 1u);
    SpotMeasure* microphone = venue->spotMeasures()[0];
    const Point3D n = floor->polygon().unitNormal();
    EXPECT_NEAR(microphone->position().x, hit.end.x + n.x, 0.01f);
    EXPECT_NEAR(microphone->position().y, hit.end.y + n.y, 0.01f);
    // The polygon lies at z = 0, so the 1200 comes from the ear height. The normal adds 1 mm up or
    // down, giving 1201 or 1199 depending on the way the corners run.
    EXPECT_NEAR(microphone->position().z, 1200.0f + n.z, 0.01f);
    EXPECT_EQ(std::fabs(n.z), 1.0f);
    EXPECT_EQ(microphone->lockNode(), floor);
    EXPECT_EQ(SelectionManager::instance()->selection(), (std::vector<node::BaseNode*>{microphone}));
}

// Fills the menu with one entry of its own and the invisible view anchor.
class StubMenuBuilder : public ContextMenuBuilder
{
public:
    // The list is borrowed and must outlive the builder.
    explicit StubMenuBuilder(std::vector<QString>* executed) : executed_(executed) {}
    void buildContextMenu(QMenu* menu, node::BaseNode*) override
    {
        menu->addAction(QStringLiteral("Hide"));
        anchor_ = menu->addAction(QStringLiteral("anchor"));
        // A hidden action stays in the menu's list of actions, so it can mark a place there
        // without being seen.
        anchor_->setVisible(false);
        menu->addAction(QStringLiteral("Properties"));
    }
    void buildSelectionMenu(QMenu*, std::vector<node::BaseNode*>) override {}
    QAction* anchor(Anchor) const override { return anchor_; }
    // Records what reaches the builder, which shows whether the item kept a choice to itself.
    bool executeAction(QAction* action) override
    {
        executed_->push_back(action->text());
        return true;
    }

private:
    std::vector<QString>* executed_;
    QAction* anchor_ = nullptr;
};

TEST_F(QuadSurfaceItem, TheMenuOffersAddMicBeforeTheViewAnchorAndHandsTheRestToTheManager)
{
    std::vector<QString> executed;
    setContextMenuBuilderFactory([&](QWidget*) { return std::make_unique<StubMenuBuilder>(&executed); });
    view.showAndWait();
    std::vector<QString> texts;
    const auto choose = [&](const QString& text) {
        // Queued before the event is sent, because the open menu runs its own event loop inside
        // the call and the choice has to be made from there.
        QTimer::singleShot(0, [&, text] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            // The texts are read before anything is chosen, while the menu and its actions are
            // sure to exist.
            texts.clear();
            for (QAction* action : menu->actions())
                texts.push_back(action->text());
            for (QAction* action : menu->actions())
                if (action->text() == text) {
                    menu->setActiveAction(action);
                    QTest::keyClick(menu, Qt::Key_Return);
                    return;
                }
            // Without a match the menu must still be closed, or the call that opened it would not
            // return.
            menu->close();
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, top(5000, 1000), view.mapToGlobal(top(5000, 1000)));
        QApplication::sendEvent(&view, &event);
        EXPECT_TRUE(view.lastAccepted);
    };
    choose(QStringLiteral("Properties"));
    EXPECT_EQ(texts, (std::vector<QString>{QStringLiteral("Hide"), QStringLiteral("Add mic"), QStringLiteral("anchor"),
                                           QStringLiteral("Properties")}));
    EXPECT_EQ(executed, (std::vector<QString>{QStringLiteral("Properties")}));
    EXPECT_TRUE(venue->spotMeasures().empty());

    choose(QStringLiteral("Add mic"));
    ASSERT_EQ(venue->spotMeasures().size(), 1u);
    EXPECT_NEAR(venue->spotMeasures()[0]->position().y, 1000.0f, 30.0f);
    // Unlike the double click, the menu entry adds no 1 mm along the normal.
    EXPECT_EQ(venue->spotMeasures()[0]->position().z, 0.0f) << "on the floor itself";
    // Still the one entry from before: the item handled "Add mic" itself and did not pass it to
    // the builder.
    EXPECT_EQ(executed.size(), 1u);
    // The factory refers to the local list and has to go before that list does.
    setContextMenuBuilderFactory({});
}

} // namespace
} // namespace zok::testing
