/*
 * Checks how a microphone's marker is sized, drawn, picked and coloured, and how it answers the
 * mouse, the keyboard and its menu. The marker tests set the view's rectangle or mode, draw a
 * frame and then ask the item for its circle, cast rays at it or read pixels. The mouse tests send
 * events to a view with a model behind it and read the outcome from the shared selection, the
 * tooltip or the venue. Frames are drawn before picking or measuring, because the marker's size in
 * millimetres follows from the view's scale.
 */
#include "ArrayItemFixture.h"
#include "SpotMeasureTestSupport.h"

#include "acoustics/archive/DesignViewAccess.h"
#include "core/SelectionManager.h"
#include "core/WorkspaceSettings.h"
#include "core/Units.h"
#include "testing/TestSupport.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QLocale>
#include <QToolTip>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace zok::testing {
namespace {

// Saved as a PNG of the name when SONOPLEXIS_SCREENSHOTS names a folder.
void saveMicrophoneShot(const QImage& frame, const QString& name)
{
    const QString folder = qEnvironmentVariable("SONOPLEXIS_SCREENSHOTS");
    // An unset variable reads as an empty string, so an ordinary run writes no files.
    if (!folder.isEmpty())
        frame.save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

// What the archive's visitors find of a view item.
class MicrophoneFinder : public DVVisitor
{
public:
    // accept() calls this with the item itself, which gives a test the archive's side of it; found
    // stays null if another visit method was called.
    void visitSpotMeasure(ArchiveSpotMeasureItem* item) override { found = item; }
    ArchiveSpotMeasureItem* found = nullptr;
};

class SpotMeasureMarker : public SpotMeasureTest
{
protected:
    // A 10 m square floor from the origin along x, its listening plane its polygon.
    QuadSurface* addFloor()
    {
        auto* floor = new QuadSurface();
        floor->setCorners(squareFloor(10000.0f));
        // Without an audience the listening plane is not raised, so a microphone's z is its height
        // above that plane.
        floor->setAudience(false);
        venue->addSurface(floor);
        return floor;
    }
};

TEST_F(SpotMeasureMarker, TheMarkerKeepsFiveWindowPixelsAtEveryZoomAndTheHighlightThreeMore)
{
    DesignViewSpotMeasure* item = addItem({2000, 1000, 0});
    view.showAndWait();
    // 25 mm a pixel, then 12.5.
    for (const auto& [width, perPixel] : {std::pair<double, float>{20000.0, 25.0f}, {10000.0, 12.5f}}) {
        // A rectangle of 4 to 3 around the origin: a width of 20000 goes with a height of 15000,
        // from -7500 up.
        view.rect = QRectF(-width / 2, -width * 3 / 8, width, width * 3 / 4);
        // Drawn with the new rectangle before measuring, so that the radius belongs to this zoom
        // and not to the last one.
        view.frame();
        // Starts as true so that the false below shows that micCircle() wrote it.
        bool onSurface = true;
        const Circle3D circle = item->micCircle(onSurface);
        EXPECT_FALSE(onSurface);
        // In millimetres this is 5 x 25 = 125 and then 62.5; the highlight's eight pixels make 200
        // and then 100.
        EXPECT_NEAR(circle.radius, 5.0f * perPixel, 0.01f * perPixel) << width;
        EXPECT_EQ(circle.centre, Point3D(2000, 1000, 0));
        EXPECT_EQ(circle.normal, Point3D(0, 0, 1));
        EXPECT_NEAR(item->highlightRadius(), 8.0f * perPixel, 0.01f * perPixel) << width;
    }
}

TEST_F(SpotMeasureMarker, OnItsSurfaceItIsTwoDiscsFromAboveAndASphereFromTheSide)
{
    QuadSurface* floor = addFloor();
    // At 4 mm it counts as lying on the floor, at 40 mm it does not. Both are locked to the floor,
    // so the height alone makes the difference.
    DesignViewSpotMeasure* onFloor = addItem({5000, 0, 4});
    DesignViewSpotMeasure* above = addItem({5000, 2000, 40});
    onFloor->spotMeasure()->setLockNode(floor);
    above->spotMeasure()->setLockNode(floor);
    view.showAndWait();
    const struct
    {
        int mode;
        // Whether the marker on the floor is drawn as discs in this mode; from the side they would
        // be seen edge-on.
        bool discs;
    } cases[] = {{ViewMode::Top, true}, {ViewMode::Free, true}, {ViewMode::Side, false}, {ViewMode::Front, false}};
    for (const auto& c : cases) {
        view.setViewMode(c.mode);
        view.frame();
        bool onSurface = false;
        const Circle3D circle = onFloor->micCircle(onSurface);
        EXPECT_TRUE(onSurface) << c.mode;
        // The sign is left open, as only the direction across the floor matters, not which side it
        // points to.
        EXPECT_NEAR(std::abs(circle.normal.normalized().z), 1.0f, 1e-6f);
        EXPECT_EQ(onFloor->drawsDiscs(), c.discs) << c.mode;
        EXPECT_FALSE(above->drawsDiscs()) << "40 mm up it stands off the floor";
    }

    // From above the ray meets the upper disc 5 mm over the microphone first.
    view.setViewMode(ViewMode::Top);
    // Drawn again because the loop ended in the front view, where the marker is a sphere.
    view.frame();
    Point3D hit;
    float distance = 0.0f;
    // The ray falls 10 mm beside the centre, well inside the disc. The disc lies at 4 + 5 = 9 mm,
    // so from 1000 mm up the distance is 991.
    ASSERT_TRUE(onFloor->hitTest(Line3D({5010, 0, 1000}, {5010, 0, -1000}), &hit, &distance));
    EXPECT_NEAR(hit.z, 9.0f, 1e-3f);
    EXPECT_NEAR(distance, 991.0f, 1e-2f);
    EXPECT_FALSE(onFloor->hitTest(Line3D({5500, 0, 1000}, {5500, 0, -1000}), &hit, &distance))
        << "beyond the disc's radius";

    // A sphere is picked where the ray first enters it.
    bool onSurface = true;
    const float radius = above->micCircle(onSurface).radius;
    // The ray runs through the centre at y = 2000, which is 10000 mm from its start, and so enters
    // the sphere one radius earlier.
    ASSERT_TRUE(above->hitTest(Line3D({5000, -8000, 40}, {5000, 8000, 40}), &hit, &distance));
    EXPECT_NEAR(hit.y, 2000.0f - radius, 0.1f);
    EXPECT_NEAR(distance, 10000.0f - radius, 0.1f);
    ASSERT_TRUE(above->hitTest(Line3D({5000, 8000, 40}, {5000, -8000, 40}), &hit, &distance));
    EXPECT_NEAR(hit.y, 2000.0f + radius, 0.1f) << "the nearer side from the other end";
}

TEST_F(SpotMeasureMarker, TheFillIsTheLevelsColourTheRimTheMicrophonesAndNoValueIsLightGrey)
{
    DesignViewSpotMeasure* measured = addItem({-3000, 0, 0});
    DesignViewSpotMeasure* waiting = addItem({3000, 0, 0});
    measured->setSpl(90.0f);
    view.rect = QRectF(-5000.0, -3750.0, 10000.0, 7500.0);
    view.showAndWait();
    const QImage frame = view.frame();
    saveMicrophoneShot(frame, QStringLiteral("design-view-microphones"));
    // 90 dB lies halfway in the range from 60 to 120, and the centre pixel shows the fill alone.
    EXPECT_TRUE(colourNear(frame.pixel(pixelOf({-3000, 0, 0})), splValueColor(90.0f, 60.0f, 120.0f), 2));
    EXPECT_TRUE(colourNear(frame.pixel(pixelOf({3000, 0, 0})), QColor(Qt::lightGray), 2));
    // On the rim, 5 pixels out: the microphone's own colour.
    const QPoint centre = pixelOf({-3000, 0, 0});
    // The rim is narrow and may fall on any of the pixels 4 to 6 right of the centre. One match is
    // enough, and the tolerance is 16 instead of the fill's 2.
    bool rimFound = false;
    for (int dx = 4; dx <= 6; ++dx)
        rimFound = rimFound || colourNear(frame.pixel(centre + QPoint(dx, 0)), measured->spotMeasure()->color(), 16);
    EXPECT_TRUE(rimFound);
    EXPECT_FALSE(waiting->isSplValid());
}

TEST_F(SpotMeasureMarker, WhatTheArchiveSetsTheMarkerShowsAndWhatIsNoLevelIsNone)
{
    DesignViewSpotMeasure* first = addItem({-3000, 0, 0});
    DesignViewSpotMeasure* second = addItem({3000, 0, 0});
    const float values[] = {93.5f, 71.25f};
    DesignViewSpotMeasure* items[] = {first, second};
    for (int i = 0; i < 2; ++i) {
        // A new finder for each item, so that found cannot still hold the item before.
        MicrophoneFinder finder;
        items[i]->accept(&finder);
        ASSERT_EQ(finder.found, items[i]);
        EXPECT_FALSE(finder.found->hasSplValue()) << "nothing to store yet";
        EXPECT_EQ(finder.found->spotMeasure(), items[i]->spotMeasure());
        EXPECT_EQ(finder.found->documentNode(), items[i]->spotMeasure());
        finder.found->setSplValue(values[i]);
        EXPECT_TRUE(finder.found->hasSplValue());
        EXPECT_EQ(finder.found->splValue(), values[i]);
        // The value goes through to the microphone, not just to the marker.
        EXPECT_EQ(items[i]->spotMeasure()->splValue(), values[i]);
    }
    view.rect = QRectF(-5000.0, -3750.0, 10000.0, 7500.0);
    view.showAndWait();
    const QImage frame = view.frame();
    EXPECT_TRUE(colourNear(frame.pixel(pixelOf({-3000, 0, 0})), splValueColor(93.5f, 60.0f, 120.0f), 2));
    EXPECT_TRUE(colourNear(frame.pixel(pixelOf({3000, 0, 0})), splValueColor(71.25f, 60.0f, 120.0f), 2));
    // The colours above come from the stored values alone, as the field was never asked.
    EXPECT_EQ(thread.calls, 0);

    // What an archive holds that is no level is none.
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), -4.0f, 0.0f}) {
        // The first round starts from 93.5, so it shows that a value that is no number replaces an
        // earlier level and is not merely ignored.
        first->setSplValue(bad);
        EXPECT_FALSE(first->hasSplValue()) << bad;
        EXPECT_EQ(first->spl(), 0.0f);
        EXPECT_EQ(first->spotMeasure()->splValue(), 0.0f);
    }
}

// Mouse and menu tests on a view with arrays and surfaces in its model, sharing the one
// SelectionManager.
class SpotMeasureMouse : public ArrayItemTest
{
protected:
    // The microphone goes into the venue and its item into the view by hand. The returned item may
    // be used after its microphone has been removed.
    DesignViewSpotMeasure* addMicrophone(const Point3D& at)
    {
        auto* microphone = new SpotMeasure(model.venue(), QString());
        microphone->setPosition(false, at);
        model.venue()->addSpotMeasure(microphone);
        auto* item = new DesignViewSpotMeasure(view.get(), microphone);
        view->addItem(item);
        return item;
    }
    // Whether the press was taken.
    bool click(const Point3D& at, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        view->sendMouse(QEvent::MouseButtonPress, view->pixelOf(at), buttons, modifiers);
        // Read before the release is sent, since that event sets lastAccepted again.
        const bool taken = view->lastAccepted;
        view->sendMouse(QEvent::MouseButtonRelease, view->pixelOf(at), Qt::NoButton, modifiers);
        return taken;
    }
    std::vector<node::BaseNode*> selected() const
    {
        // Sorted by address, like the expected list, because the order of selecting is not what
        // these tests check.
        std::vector<node::BaseNode*> nodes = SelectionManager::instance()->selection();
        std::sort(nodes.begin(), nodes.end());
        return nodes;
    }
    static std::vector<node::BaseNode*> sorted(std::vector<node::BaseNode*> nodes)
    {
        std::sort(nodes.begin(), nodes.end());
        return nodes;
    }
    void TearDown() override
    {
        // The selection belongs to a singleton and would otherwise keep pointers to this test's
        // microphones. Next the view goes with its items, and only then what the base class holds.
        SelectionManager::instance()->select(nullptr, false);
        view.reset();
        ArrayItemTest::TearDown();
    }
};

TEST_F(SpotMeasureMouse, ARightClickKeepsASelectionItIsInAndCtrlTogglesItsMicrophone)
{
    makeView(false, ViewMode::Top);
    const Point3D a(-4000, 0, 0), b(0, 0, 0), c(4000, 0, 0);
    SpotMeasure* first = addMicrophone(a)->spotMeasure();
    SpotMeasure* second = addMicrophone(b)->spotMeasure();
    SpotMeasure* third = addMicrophone(c)->spotMeasure();
    view->showAndWait();
    view->frame();
    SelectionManager* selection = SelectionManager::instance();
    selection->select(first, false);
    // true adds to the selection where false replaces it, so first and second are both selected
    // now.
    selection->select(second, true);

    EXPECT_TRUE(click(a, Qt::RightButton));
    EXPECT_EQ(selected(), sorted({first, second})) << "the menu acts on the whole selection";
    click(c, Qt::RightButton);
    EXPECT_EQ(selected(), sorted({third})) << "an unselected one alone";
    // Ctrl toggles with either button: {third} becomes {first, third} here and {third} again with
    // the left click below.
    click(a, Qt::RightButton, Qt::ControlModifier);
    EXPECT_EQ(selected(), sorted({first, third})) << "with Ctrl it joins";
    click(a, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(selected(), sorted({third})) << "Ctrl on a selected one takes it out";
    click(b, Qt::LeftButton);
    EXPECT_EQ(selected(), sorted({second}));
}

TEST_F(SpotMeasureMouse, TheTooltipShowsTheLevelOnlyWhileThereIsOne)
{
    makeView(false, ViewMode::Top);
    // Without stored values the defaults apply, so a setting left by another test cannot hide the
    // level.
    WorkspaceSettings::instance()->settings->remove("showSPL");
    WorkspaceSettings::instance()->settings->remove("showSPLmiconly");
    DesignViewSpotMeasure* item = addMicrophone({0, 0, 0});
    view->showAndWait();
    view->frame();
    const QPoint at = view->pixelOf({0, 0, 0});
    // Each hover starts in a corner off the marker, so that coming back counts as entering it
    // anew. The old tooltip has to be gone first, or it would be taken for the new one.
    const auto hover = [&] {
        view->sendMouse(QEvent::MouseMove, QPoint(10, 10), Qt::NoButton);
        QToolTip::hideText();
        EXPECT_TRUE(runEventLoopUntil([] { return !QToolTip::isVisible(); }, 3000));
        view->sendMouse(QEvent::MouseMove, at, Qt::NoButton);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(hover(), QString()) << "no value, no tooltip";
    EXPECT_TRUE(item->isHovered());
    item->setSpl(93.46f);
    // One decimal, rounded, with the system's decimal mark: 93.46 reads 93.5 dB or 93,5 dB.
    const QString expected = QLocale::system().toString(93.46f, 'f', 1) + QStringLiteral(" dB");
    EXPECT_EQ(item->toolTipText(), expected);
    EXPECT_EQ(hover(), expected);
    // The view with the level beside the pointer, as the screen shows both.
    if (const QString folder = qEnvironmentVariable("SONOPLEXIS_SCREENSHOTS"); !folder.isEmpty()) {
        view->frame();
        runEventLoopFor(300);
        // A tooltip is a window of its own and missing from the view's frame, so 300 by 200 pixels
        // of the screen around the pointer are taken.
        const QRect around(view->mapToGlobal(at - QPoint(150, 100)), QSize(300, 200));
        QGuiApplication::primaryScreen()->grabWindow(0, around.x(), around.y(), around.width(), around.height())
            .save(QDir(folder).filePath(QStringLiteral("design-view-microphone-tooltip.png")));
    }
    view->sendMouse(QEvent::MouseMove, QPoint(10, 10), Qt::NoButton);
    EXPECT_FALSE(item->isHovered());
    item->clearSpl();
    EXPECT_EQ(hover(), QString());
}

TEST_F(SpotMeasureMouse, LockToListsArraysThenSurfacesAndTheCheckedEntryUnlocks)
{
    addCabinet({});
    makeView(false, ViewMode::Top);
    DesignViewSpotMeasure* item = addMicrophone({2000, 0, 0});
    SpotMeasure* microphone = item->spotMeasure();
    RecordingMenuBuilder::install();
    // Shows the item's menu, picks the entry named by choice and returns the entries; an empty
    // choice picks nothing.
    const auto menu = [&](const QString& choice) { return RecordingMenuBuilder::showMenu(*item, choice); };
    using Entries = std::vector<std::string>;
    EXPECT_EQ(menu(QString()), Entries({"Inspect"})) << "nothing to lock to, no separators";
    EXPECT_EQ(RecordingMenuBuilder::builtFor, microphone);

    QuadSurface* floor = addFloor();
    floor->setName("Floor");
    EXPECT_EQ(menu(QString()), Entries({"Inspect", "Lock to Floor", "-"}));
    addArray({"CAB"}, {0, -5000, 8000})->setName("Left");
    // The entries are listed before the choice takes effect, so no star is on this list although
    // the microphone is locked afterwards.
    EXPECT_EQ(menu("Lock to Floor"), Entries({"Inspect", "Lock to Left", "-", "Lock to Floor", "-"}));
    EXPECT_EQ(microphone->lockNode(), floor);
    // Index 3 is the floor's entry, behind Inspect, Lock to Left and a separator. The star marks
    // the current lock, and choosing it again removes the lock.
    EXPECT_EQ(menu("Lock to Floor")[3], "*Lock to Floor");
    EXPECT_EQ(microphone->lockNode(), nullptr) << "the checked entry unlocks";
    menu("Lock to Left");
    EXPECT_EQ(microphone->lockNode(), model.arrays().at(0));
}

TEST_F(SpotMeasureMouse, DeleteAndDoubleClickRemoveTheMicrophoneAndTheItemLetsGo)
{
    makeView(false, ViewMode::Top);
    DesignViewSpotMeasure* kept = addMicrophone({-4000, 0, 0});
    DesignViewSpotMeasure* deleted = addMicrophone({0, 0, 0});
    DesignViewSpotMeasure* clicked = addMicrophone({4000, 0, 0});
    view->showAndWait();
    view->frame();
    // The click selects the microphone, which is what makes the Delete key below act on it.
    click({0, 0, 0}, Qt::LeftButton);
    view->sendKey(Qt::Key_A);
    EXPECT_FALSE(view->lastAccepted) << "other keys are not the microphone's";
    view->sendKey(Qt::Key_Delete);
    EXPECT_TRUE(view->lastAccepted);
    EXPECT_EQ(deleted->spotMeasure(), nullptr);
    EXPECT_EQ(model.venue()->spotMeasures().size(), 2u);

    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPointF(view->pixelOf({4000, 0, 0})), Qt::LeftButton,
                            Qt::LeftButton, Qt::NoModifier);
    Line3D hit;
    // Makes sure that the third marker is the one under the pointer, and fills the hit that the
    // handler needs.
    ASSERT_EQ(view->itemAt(doubleClick.pos().x(), doubleClick.pos().y(), hit), clicked);
    // A Qt event starts out accepted, so without this the check after the handler would prove
    // nothing.
    doubleClick.ignore();
    clicked->mouseDoubleClickEvent(&doubleClick, hit);
    EXPECT_TRUE(doubleClick.isAccepted());
    EXPECT_EQ(clicked->spotMeasure(), nullptr);
    EXPECT_EQ(model.venue()->spotMeasures(), std::vector<SpotMeasure*>{kept->spotMeasure()});
    // Drawn and picked without what they showed; the destructors touch nothing gone.
    view->frame();
    // The item is still in the view, but without a microphone it can no longer be picked.
    EXPECT_EQ(view->itemAt(view->pixelOf({0, 0, 0}).x(), view->pixelOf({0, 0, 0}).y(), hit), nullptr);
    // Destroys the view here, with two of its items already without a microphone; the reset in
    // TearDown then finds nothing left to do.
    view.reset();
}

} // namespace
} // namespace zok::testing
