/*
 * Drives the design view with wheel, key and mouse events and checks the camera, the items, the
 * status text and the venue's microphones afterwards. Most tests choose a mode with showMode, note
 * a camera value or a floor point, send the input and compare. InputProbe items show which events
 * the view passes on, and the selection decides which items are offered keys. The last test stands
 * apart: it needs no window and compares the planes computed for each mode.
 */
#include "DesignViewInputFixture.h"

#include "designview/DesignViewCamera.h"
#include "designview/DesignViewSPLMap.h"
#include "designview/DesignViewSpotMeasure.h"
#include "designview/ViewModePlane.h"

#include "core/SelectionManager.h"
#include "core/Units.h"
#include "model/LineArray.h"
#include "model/SplPosition.h"
#include "model/SpotMeasure.h"
#include "model/Venue.h"
#include "testing/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace zok::testing {
namespace {

constexpr float pi = 3.14159265f;

class DesignViewInput : public DesignViewInputTest
{
protected:
    bool wheel(const QPoint& at, const QPoint& angleDelta)
    {
        QWheelEvent event(at, view->mapToGlobal(at), QPoint(), angleDelta, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        // Qt events start out accepted, so without this the result would be true even if the view
        // did nothing with the event.
        event.ignore();
        QApplication::sendEvent(view, &event);
        return event.isAccepted();
    }

    LineArray* addArray()
    {
        auto* array = new LineArray(model.get());
        fill(*array, {"A"});
        model->addArray(array);
        return array;
    }

    // A pixel of the top view that shows no surface and no item.
    QPoint emptyTopPixel()
    {
        // Meaningful once the top view has been shown, because pixelOf uses the present camera.
        // The two checks guard against a scene that comes to cover this point or a camera that no
        // longer shows it.
        const QPoint pixel = pixelOf({10000.0f, 7000.0f, 0.0f});
        Line3D ray;
        EXPECT_TRUE(view->rect().contains(pixel));
        EXPECT_EQ(view->itemAt(pixel.x(), pixel.y(), ray), nullptr);
        return pixel;
    }
};

TEST_F(DesignViewInput, TheWheelZoomsByNotchesOnlyWhenTurnedUpOrDownAndIsAlwaysAccepted)
{
    showMode(ViewMode::Free);
    const float zoom = view->zoomFactor();
    // One notch is 120. Turning down multiplies the factor by 1.1 and turning up divides by it, so
    // a larger factor shows more of the scene.
    EXPECT_TRUE(wheel({400, 300}, {0, -120}));
    EXPECT_FLOAT_EQ(view->zoomFactor(), zoom * 1.1f);
    EXPECT_TRUE(wheel({400, 300}, {120, 0}));
    // A turn with a sideways part is accepted but leaves the zoom alone, even though its vertical
    // part is a full notch.
    EXPECT_TRUE(wheel({400, 300}, {120, 120}));
    EXPECT_FLOAT_EQ(view->zoomFactor(), zoom * 1.1f);
    // 240 is two notches in one event: a factor of 1 that went to 1.1 now ends at 1.1 / 1.21,
    // about 0.909.
    EXPECT_TRUE(wheel({400, 300}, {0, 240}));
    EXPECT_NEAR(view->zoomFactor(), zoom * 1.1f / 1.1f / 1.1f, 1e-6f);
}

TEST_F(DesignViewInput, PlusAndEqualZoomInAndMinusOutUnlessAnItemOfTheSelectionTookTheKey)
{
    showMode(ViewMode::Free);
    const float zoom = view->zoomFactor();
    QTest::keyClick(view, Qt::Key_Plus);
    EXPECT_NEAR(view->zoomFactor(), zoom / 1.1f, 1e-6f);
    QTest::keyClick(view, Qt::Key_Equal);
    EXPECT_NEAR(view->zoomFactor(), zoom / 1.1f / 1.1f, 1e-6f);
    QTest::keyClick(view, Qt::Key_Minus);
    QTest::keyClick(view, Qt::Key_Minus);
    EXPECT_NEAR(view->zoomFactor(), zoom, 1e-6f);

    LineArray* array = addArray();
    // An empty rectangle contains no pixel, so the probe can't be reached with the pointer. It
    // gets keys only through its node, once that is selected.
    auto* probe = new InputProbe(view, QRect(), array);
    probe->acceptedKey = Qt::Key_Plus;
    view->addItem(probe);
    SelectionManager::instance()->select(array, false);
    QTest::keyClick(view, Qt::Key_Plus);
    EXPECT_NEAR(view->zoomFactor(), zoom, 1e-6f);
    // The probe refuses this key, so it falls through to the view and zooms out.
    QTest::keyClick(view, Qt::Key_Minus);
    EXPECT_NEAR(view->zoomFactor(), zoom * 1.1f, 1e-6f);
}

TEST_F(DesignViewInput, AKeyOneArraysItemTookIsNotOfferedToTheSameItemClassOfTheNextSelectedArray)
{
    LineArray* first = addArray();
    LineArray* second = addArray();
    int removals = 0;
    QObject::connect(window->action("actionRemoveLineArray"), &QAction::triggered, [&removals] { ++removals; });
    SelectionManager::instance()->select(first, false);
    // The second argument extends the selection instead of replacing it, which the check below
    // confirms.
    SelectionManager::instance()->select(second, true);
    ASSERT_EQ(SelectionManager::instance()->selection().size(), 2u);
    // Both arrays are selected, but the first one to take the key triggers the action. A second
    // offer would count two removals for one key press.
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_EQ(removals, 1);
}

TEST_F(DesignViewInput, AFreeDragTurnsTheAzimuthByTheWidthsShareOfPiAndStopsTheElevationShortOfTheVertical)
{
    showMode(ViewMode::Free);
    const float azimuth = view->cameraAzimuth();
    const float elevation = view->cameraElevation();
    drag({300, 300}, {340, 310});
    // The whole width stands for half a turn. On a view 800 pixels wide, 40 pixels would be 40 /
    // 800 * pi, about 0.157 radians.
    EXPECT_NEAR(view->cameraAzimuth(), azimuth - 40.0f / float(view->width()) * pi, 1e-5f);
    EXPECT_NEAR(view->cameraElevation(), elevation + 10.0f / float(view->height()) * pi, 1e-5f);
    // Almost the whole height adds nearly pi, far more than is left, so the elevation ends at its
    // stop 0.01 radians short of vertical.
    drag({300, 0}, {300, view->height() - 1});
    EXPECT_FLOAT_EQ(view->cameraElevation(), pi / 2.0f - 0.01f);
    // The stops are pi - 0.02 apart. One drag covers (height - 1) / height of pi, which falls
    // short of that on a view lower than about 157 pixels, so the second drag makes sure of the
    // lower stop.
    drag({300, view->height() - 1}, {300, 0});
    drag({300, view->height() - 1}, {300, 0});
    EXPECT_FLOAT_EQ(view->cameraElevation(), -(pi / 2.0f - 0.01f));
}

TEST_F(DesignViewInput, AShiftDragInTheFreeViewKeepsTheFloorPointUnderThePointer)
{
    showMode(ViewMode::Free);
    const QPoint from(420, 460);
    const QPoint to(470, 420);
    Point3D grabbed;
    // Taken before the drag, since the ray of a pixel changes as soon as the camera moves.
    ASSERT_TRUE(floorUnder(from, grabbed));
    drag(from, to, Qt::LeftButton, Qt::ShiftModifier);
    window->frame();
    Point3D under;
    ASSERT_TRUE(floorUnder(to, under));
    EXPECT_NEAR(under.x, grabbed.x, 1.0f);
    EXPECT_NEAR(under.y, grabbed.y, 1.0f);
    // The drag pans and does not turn the camera: the elevation is still the 15 degrees it started
    // with.
    EXPECT_FLOAT_EQ(view->cameraElevation(), float(M_PI / 12.0));
}

TEST_F(DesignViewInput, ATopViewDragPansByTheVisibleExtentsShareOfTheMovement)
{
    showMode(ViewMode::Top);
    const QPoint empty = emptyTopPixel();
    // Six notches change the scale by 1.1^6, about 1.77. A pan that used the extent from before
    // the zoom would miss the expected figures.
    for (int i = 0; i < 6; ++i)
        wheel(empty, {0, 120});
    window->frame();
    const Point3D before = view->cameraPosition();
    const QRectF window = view->viewRect(view->viewPlane());
    drag(empty, empty + QPoint(-30, 20));
    const Point3D after = view->cameraPosition();
    // The scene follows the pointer, so the camera goes the other way: 30 pixels to the left move
    // it towards larger x. With 40 m visible over 800 pixels that would be 1.5 m.
    EXPECT_NEAR(after.x, before.x + 30.0 / view->width() * window.width(), 1.0);
    // Pixel rows count downwards while y grows upwards, so a drag down moves the camera towards
    // larger y.
    EXPECT_NEAR(after.y, before.y + 20.0 / view->height() * window.height(), 1.0);
}

TEST_F(DesignViewInput, UnderTheMovementLockItemsGetPressesReleasesHoversAndKeysButNoMoves)
{
    LineArray* array = addArray();
    // The key reaches the probe through its selected node. The pointer events reach it through its
    // rectangle.
    SelectionManager::instance()->select(array, false);
    auto* probe = new InputProbe(view, QRect(0, 0, 200, 200), array);
    view->addItem(probe);
    view->lockMovement(true);
    moveTo({50, 50});
    press({50, 50});
    moveTo({60, 60}, Qt::LeftButton);
    release({60, 60});
    QTest::keyClick(view, Qt::Key_A);
    // Two moves were sent inside the rectangle. The first shows up only as the hover's "enter",
    // the second not at all.
    EXPECT_EQ(probe->log, (std::vector<std::string>{"enter", "press", "release", "key"}));

    view->lockMovement(false);
    probe->log.clear();
    moveTo({70, 70});
    // There is no second "enter", because the pointer never left the probe's rectangle.
    EXPECT_EQ(probe->log, std::vector<std::string>{"move"});
}

TEST_F(DesignViewInput, APressHoldsTheNotificationStripsRemovalsUntilTheRelease)
{
    const int id = window->area->addErrorMessage(QStringLiteral("Held"));
    press({300, 300});
    // While the button is down the removal is refused but remembered. The release below carries it
    // out without another call.
    EXPECT_FALSE(window->area->removeMessage(id));
    EXPECT_EQ(window->area->messageCount(), 1);
    release({300, 300});
    EXPECT_EQ(window->area->messageCount(), 0);
}

TEST_F(DesignViewInput, TheReadoutShowsThePointOnTheModesPlaneStopsOverItemsAndClearsOnLeaving)
{
    // Places the front view's plane at x = 5000, which the expected point below relies on.
    model->venue()->splPosition()->setPosition({5000.0f, 0.0f, 0.0f}, 0.0f);
    showMode(ViewMode::Front);
    const QPoint sky(450, 40);
    Line3D picked;
    ASSERT_EQ(view->itemAt(sky.x(), sky.y(), picked), nullptr);
    moveTo(sky);
    const Line3D ray = view->pickRay(sky.x(), sky.y());
    const Point3D d = ray.direction();
    // Follows the ray to the plane: with a start at x = 25000 and d.x = -1, the factor is 20000.
    const Point3D front = ray.start + d * ((5000.0f - ray.start.x) / d.x);
    EXPECT_EQ(readout(), formatPoint3D(front.x, front.y, front.z));

    // The SPL map would take the pointer in the slice view and show its own text.
    settings->setValue("showSPLmap", false);
    // Calls the map's listener callback directly so that it takes up the changed setting before
    // the pointer moves. The check on itemAt below depends on that.
    for (DesignViewItem* item : view->items())
        if (auto* map = dynamic_cast<DesignViewSPLMap*>(item))
            map->changeListenerCallback(nullptr);
    showMode(ViewMode::Slice);
    ASSERT_EQ(view->itemAt(sky.x(), sky.y(), picked), nullptr);
    moveTo(sky);
    const Line3D sliceRay = view->pickRay(sky.x(), sky.y());
    const Point3D s = sliceRay.direction();
    const Point3D along = view->slicePoint();
    // The marker's angle is 0, so the slice runs along x and the ray meets it at a fixed y.
    const Point3D slice = sliceRay.start + s * ((along.y - sliceRay.start.y) / s.y);
    // The readout adds the slice point to the position, while the length after XY is measured
    // without it. With slice.x = 2000, along.x = 5000 and both y at 0, x reads 7000 and the length
    // is 2000.
    EXPECT_EQ(readout(), formatPoint3D(slice.x + along.x, slice.y + along.y, slice.z) + QStringLiteral(" XY ")
                             + formatLength(std::hypot(slice.x, slice.y), -1));

    auto* probe = new InputProbe(view, QRect(0, 0, 100, 100));
    view->addItem(probe);
    const QString shown = readout();
    moveTo({50, 50});
    // Over an item the view writes no position of its own, so the earlier text stays.
    EXPECT_EQ(readout(), shown);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(view, &leave);
    EXPECT_TRUE(readout().isEmpty());
    EXPECT_EQ(probe->log, (std::vector<std::string>{"enter", "move", "leave"}));
}

TEST_F(DesignViewInput, ADoubleClickOnEmptyFloorAddsTheNextColouredMicrophoneThereAndCtrlRemovesThemAll)
{
    Venue* venue = model->venue();
    // One microphone is there already, so the next one should take the second palette colour,
    // palette[1].
    venue->addSpotMeasure(new SpotMeasure(venue, QStringLiteral("first")));
    showMode(ViewMode::Top);
    const QPoint pixel = emptyTopPixel();
    Point3D floor;
    // Computed before the double click, because the new microphone can change the scene and with
    // it the camera.
    ASSERT_TRUE(floorUnder(pixel, floor));
    QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, pixel);
    ASSERT_EQ(venue->spotMeasures().size(), 2u);
    SpotMeasure* added = venue->spotMeasures().back();
    EXPECT_NEAR(added->position().x, floor.x, 1.0f);
    EXPECT_NEAR(added->position().y, floor.y, 1.0f);
    EXPECT_EQ(added->position().z, 0.0f);
    EXPECT_TRUE(added->name().isEmpty());
    EXPECT_EQ(added->lockNode(), nullptr);
    EXPECT_EQ(added->color(), SpotMeasure::palette[1]);
    EXPECT_EQ(SelectionManager::instance()->selection(), std::vector<node::BaseNode*>{added});
    // Asks the view for its items anew at each call, so the count follows additions and removals.
    const auto microphoneItems = [this] {
        const std::vector<DesignViewItem*> items = view->items();
        return std::count_if(items.begin(), items.end(),
                             [](DesignViewItem* item) { return dynamic_cast<DesignViewSpotMeasure*>(item); });
    };
    EXPECT_EQ(microphoneItems(), 2);

    // A double click on a microphone takes it away, item and all. The microphone
    // widened the scene, and the camera with it.
    view->aimCamera();
    // Has to be worked out after the camera is aimed again; the pixel that was double clicked may
    // no longer show the microphone.
    const QPoint onMicrophone = pixelOf(added->position());
    QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, onMicrophone);
    ASSERT_EQ(venue->spotMeasures().size(), 1u);
    EXPECT_EQ(microphoneItems(), 1);
    view->repaint();

    // With Ctrl the double click removes what is left, including the microphone named "first",
    // which was never clicked.
    QTest::mouseDClick(view, Qt::LeftButton, Qt::ControlModifier, onMicrophone);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, onMicrophone);
    EXPECT_TRUE(venue->spotMeasures().empty());
    // The selection must not keep pointing at microphones that are gone.
    EXPECT_TRUE(SelectionManager::instance()->selection().empty());
}

TEST_F(DesignViewInput, ADoubleClickTowardsTheSkyOfTheFreeViewAddsNothing)
{
    showMode(ViewMode::Free);
    const QPoint sky(450, 3);
    Point3D behind;
    // The pick ray of this pixel, close to the top edge, meets the floor behind the camera or not
    // at all.
    ASSERT_FALSE(floorUnder(sky, behind));
    QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, sky);
    EXPECT_TRUE(model->venue()->spotMeasures().empty());
}

TEST_F(DesignViewInput, AViewOfNoSizeAddsNoMicrophoneAndMovesNoCamera)
{
    DesignView unshown(thread.get(), nullptr);
    unshown.setModel(model.get());
    // Dragging divides by the width and height, so a size of zero would put an undefined value
    // into the camera. The model is set, so the size alone has to stop the microphone.
    unshown.resize(0, 0);
    const float azimuth = unshown.cameraAzimuth();
    const QPoint at(100, 100);
    // A full drag of 80 by 50 pixels, sent directly because the view is never shown.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseMove, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, type == QEvent::MouseMove ? QPoint(180, 150) : at, QPoint(),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&unshown, &event);
    }
    QMouseEvent twice(QEvent::MouseButtonDblClick, at, QPoint(), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&unshown, &twice);
    EXPECT_EQ(unshown.cameraAzimuth(), azimuth);
    EXPECT_TRUE(model->venue()->spotMeasures().empty());
}

TEST(ViewModePlane, EachModeWorksInItsPlaneAndASliceNearARightAngleRunsExactlyAlongY)
{
    const Point3D p(100.0f, 200.0f, 300.0f);
    struct Case
    {
        int mode;
        float angle;
        Point3D corner0;
        Point3D corner2;
    };
    // Corners 0 and 2 lie diagonally opposite and fix the rectangle. The top view is given an
    // angle of 1 and must ignore it. The slice at pi / 2 * (1 - 5e-5) is about 7.9e-5 radians off
    // the right angle; used as it is, that would shift x by some 79 mm at a distance of 1e6, yet x
    // has to be exactly 100.
    const Case cases[] = {
        {ViewMode::Free, 0.0f, {-1e6f, 1e6f, 0.0f}, {1e6f, -1e6f, 0.0f}},
        {ViewMode::Top, 1.0f, {-1e6f, 1e6f, 0.0f}, {1e6f, -1e6f, 0.0f}},
        {ViewMode::Front, 0.0f, {100.0f, 1e6f, 1e6f}, {100.0f, -1e6f, -1e6f}},
        {ViewMode::Side, 0.0f, {1e6f, 200.0f, 1e6f}, {-1e6f, 200.0f, -1e6f}},
        {ViewMode::Slice, 0.0f, {100.0f + 1e6f, 200.0f, 1e6f}, {100.0f - 1e6f, 200.0f, -1e6f}},
        {ViewMode::Slice, pi / 2.0f * (1.0f - 5e-5f), {100.0f, 200.0f + 1e6f, 1e6f}, {100.0f, 200.0f - 1e6f, -1e6f}},
        {ViewMode::Slice, -pi / 2.0f, {100.0f, 200.0f - 1e6f, 1e6f}, {100.0f, 200.0f + 1e6f, -1e6f}},
    };
    for (const Case& c : cases) {
        const Plane3D plane = viewModePlane(p, c.mode, c.angle);
        EXPECT_EQ(plane.corner(0), c.corner0) << c.mode << " " << c.angle;
        EXPECT_EQ(plane.corner(2), c.corner2) << c.mode << " " << c.angle;
    }
    const Plane3D turned = viewModePlane(p, ViewMode::Slice, pi / 4.0f);
    // At 45 degrees the corner is equally far from p in x and in y.
    EXPECT_NEAR(turned.corner(0).x - p.x, turned.corner(0).y - p.y, 0.1f);

    SplPosition marker(nullptr);
    marker.setPosition({10.0f, 20.0f, 30.0f}, 0.5f);
    // The front plane takes only the marker's x; its y, z and angle play no part.
    EXPECT_EQ(crossSectionPlane(ViewMode::Front, &marker), viewModePlane({10.0f, 0.0f, 0.0f}, ViewMode::Front, 0.0f));
    EXPECT_EQ(crossSectionPlane(ViewMode::Slice, &marker),
              viewModePlane({10.0f, 20.0f, 30.0f}, ViewMode::Slice, 0.5f));
    // Without a marker the slice goes through the origin at angle 0.
    EXPECT_EQ(crossSectionPlane(ViewMode::Slice, nullptr), viewModePlane(Point3D(), ViewMode::Slice, 0.0f));
}

} // namespace
} // namespace zok::testing
