/*
 * Drives the line array item of a design view window with made-up mouse, hover, key and menu
 * events and checks what follows in the rendered frame, the cursor, the selection and the model.
 * The fixture's helpers turn model points into window pixels and pixels into view rays, so an
 * event reaches the item as it would from the view. Arrays are added before the window is shown,
 * and a coverage line is read after its array is selected and the event loop has run. A drag is a
 * press followed by moves, and the grabbed handle carries over from one to the other.
 */
#include "LineArrayItemFixture.h"

#include "designview/DesignViewLineArrayPrivate.h"

#include "core/SelectionManager.h"
#include "gui/ContextMenuBuilder.h"
#include "model/LoadErrors.h"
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

using Line = DesignViewLineArray;

class LineArrayView : public LineArrayItemTest
{
protected:
    // Whether a pixel near the point of the line, a fraction along it, has the colour.
    bool shows(const QImage& frame, const Line3D& line, float fraction, const QColor& colour) const
    {
        const QPoint at = windowPoint(line.start + line.direction() * fraction);
        // The search covers 5 x 5 pixels, since rounding to a whole pixel may put the point beside
        // a thin line. Pixels outside the frame are skipped, so a point off the window counts as
        // not shown.
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const QPoint p = at + QPoint(dx, dy);
                if (frame.rect().contains(p) && colourNear(frame.pixel(p), colour, 24))
                    return true;
            }
        return false;
    }

    bool showsAlong(const QImage& frame, const Line3D& line, const QColor& colour) const
    {
        // Both quarter points must match, so a line drawn over just one half does not pass.
        return shows(frame, line, 0.25f, colour) && shows(frame, line, 0.75f, colour);
    }

    Line3D rayAt(const Point3D& point) const
    {
        // The point is rounded to a pixel first, so the ray passes near it and seldom exactly
        // through it. Angles reached by a drag therefore need a tolerance.
        const QPoint at = windowPoint(point);
        return window->view->pickRay(at.x(), at.y());
    }

    // A press with the buttons on the venue point, handed to the item with the ray
    // the view gives for that place.
    void press(DesignViewLineArray* item, const Point3D& point, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QPoint at = windowPoint(point);
        // The mask serves as the pressed button too, which holds for a single button only; a
        // combination would be no valid Qt::MouseButton.
        QMouseEvent event(QEvent::MouseButtonPress, at, Qt::MouseButton(int(buttons)), buttons, modifiers);
        // As the view hands it: the ray ends where it picked the item.
        Line3D ray = rayAt(point);
        Point3D picked;
        float distance = 0.0f;
        // This is more than a query: hitTest also grabs the handle under the ray, as the first
        // test shows. On a miss the ray keeps the end the view gave it.
        if (item->hitTest(ray, &picked, &distance))
            ray.end = picked;
        item->mousePressEvent(&event, ray);
        // Qt constructs events as accepted, so this fails when the item ignores the press. It
        // holds for a press that grabs no line as well.
        EXPECT_TRUE(event.isAccepted());
    }

    void dragTo(DesignViewLineArray* item, const Point3D& point, Qt::MouseButtons buttons = Qt::LeftButton)
    {
        // A move is caused by no button, so the held ones appear only in the button state, which
        // is what tells a drag from a hover.
        QMouseEvent event(QEvent::MouseMove, windowPoint(point), Qt::NoButton, buttons, Qt::NoModifier);
        item->mouseMoveEvent(&event, rayAt(point));
        // Work the move has posted is done before the caller reads lines or angles.
        runEventLoopFor(0);
    }

    static Point3D along(const Line3D& line, float fraction) { return line.start + line.direction() * fraction; }

    // The point at the distance ahead of the line's start, seen from it at the
    // elevation.
    static Point3D seenFrom(const Line3D& line, float distance, float elevation)
    {
        // The distance is measured along x, not along the slope, and y stays that of the start. At
        // 10000 mm and -0.5 rad the point lies 10000 * tan(0.5), about 5463 mm, below the start.
        return line.start + Point3D(distance, 0.0f, distance * std::tan(elevation));
    }
};

TEST_F(LineArrayView, ASelectedArrayDrawsItsCoverageLinesAndAGrabbedOneHighlighted)
{
    LineArray* array = addArray({"BOX", "BOX"});
    showWindow(ViewMode::Side);
    DesignViewLineArray* item = windowItem(array);
    ASSERT_NE(item, nullptr);
    const QColor darkRed(Qt::darkRed);
    const QColor highlight = window->view->palette().color(QPalette::Highlight);

    select(array);
    runEventLoopFor(0);
    ASSERT_TRUE(item->coverageLineHits(Line::LowerLine));
    // The line is kept as a copy, because the checks after the deselection still need to know
    // where it ran.
    const Line3D lower = item->coverageLine(Line::LowerLine);
    EXPECT_TRUE(showsAlong(window->frame(), lower, darkRed));

    Point3D point;
    float distance = 0.0f;
    ASSERT_TRUE(item->hitTest(rayAt(along(lower, 0.5f)), &point, &distance)) << "the line itself is picked";
    EXPECT_EQ(item->grabbedHandle(), Line::LowerHandle) << "a hover without a button grabs it";
    QImage frame = window->frame();
    EXPECT_TRUE(showsAlong(frame, lower, highlight));
    // The highlight has to replace the dark red, not lie beside it within the searched pixels.
    EXPECT_FALSE(shows(frame, lower, 0.25f, darkRed));

    // The leave comes with no event and an empty ray, so the item must let go of the handle
    // without reading either.
    item->hoverLeaveEvent(nullptr, Line3D());
    EXPECT_EQ(item->grabbedHandle(), Line::NoHandle);
    select(nullptr);
    runEventLoopFor(0);
    frame = window->frame();
    EXPECT_FALSE(shows(frame, lower, 0.25f, darkRed)) << "an array nobody selected draws no coverage lines";
    EXPECT_FALSE(shows(frame, lower, 0.25f, highlight));
    // A line that is not drawn must not be picked either, or an invisible handle could be dragged.
    EXPECT_FALSE(item->hitTest(rayAt(along(lower, 0.5f)), &point, &distance));
}

TEST_F(LineArrayView, AnArrayOfSubwoofersHasNoLinesAndAPressGrabsNothing)
{
    LineArray* subs = addArray({"SUB", "SUB"});
    LineArray* boxes = addArray({"BOX", "BOX"}, {0.0f, 8000.0f, 6000.0f});
    showWindow(ViewMode::Side);
    DesignViewLineArray* item = windowItem(subs);
    select(subs);
    runEventLoopFor(0);
    EXPECT_FALSE(item->fullRangePresent());
    // Where the boxes' lower line runs a press on the subwoofers finds no line of theirs.
    DesignViewLineArray* other = windowItem(boxes);
    select(boxes);
    runEventLoopFor(0);
    const Point3D onLine = along(other->coverageLine(Line::LowerLine), 0.5f);
    // The boxes were selected just to read their line. The subwoofers are selected again before
    // the press, so a missing grab cannot come from their being unselected.
    select(subs);
    runEventLoopFor(0);
    press(item, onLine, Qt::LeftButton);
    EXPECT_EQ(item->grabbedHandle(), Line::NoHandle);
}

TEST_F(LineArrayView, AimingLinesInTheTopViewShowOnlyTheirCirclesAndLabels)
{
    LineArray* array = addArray({"STEER", "STEER"});
    for (LineArrayItem* cabinet : array->items())
        cabinet->setSeams(-0.2, -0.3, true);
    showWindow(ViewMode::Side);
    DesignViewLineArray* item = windowItem(array);
    select(array);
    runEventLoopFor(0);
    const QColor highlight = window->view->palette().color(QPalette::Highlight);
    // The vector is a copy, so the reference to its last line stays valid when the view mode
    // changes below.
    const std::vector<AimingLine> lines = item->aimingLines();
    ASSERT_EQ(lines.size(), 3u);
    const AimingLine& last = lines.back();
    // Without a hit the end would not lie on the floor, and the circle looked for later would have
    // no place.
    ASSERT_TRUE(last.hit);
    EXPECT_TRUE(showsAlong(window->frame(), Line3D(last.start, last.end), highlight))
        << "a selected array draws its aiming lines in the highlight colour";

    window->view->setViewMode(ViewMode::Top);
    runEventLoopFor(0);
    const QImage top = window->frame();
    // The same model line is projected anew here, since the pixel of a point follows the current
    // view mode.
    EXPECT_FALSE(shows(top, Line3D(last.start, last.end), 0.25f, highlight));
    bool circle = false;
    const QPoint end = windowPoint(last.end);
    // One dark green pixel within 40 pixels each way is enough, so the check does not depend on
    // the radius of the circle. The bounds are tested before the pixel is read.
    for (int dx = -40; dx <= 40 && !circle; ++dx)
        for (int dy = -40; dy <= 40 && !circle; ++dy)
            circle = top.rect().contains(end + QPoint(dx, dy))
                     && colourNear(top.pixel(end + QPoint(dx, dy)), QColor(Qt::darkGreen), 24);
    EXPECT_TRUE(circle) << "the circle where the line meets the floor stays";

    const Line3D line(Point3D(0, 0, 0), Point3D(10000, 0, 0));
    Point3D at;
    ASSERT_TRUE(lengthLabelPoint(line, 600.0f, true, at));
    EXPECT_FLOAT_EQ(at.x, 10000.0f - 400.0f - 600.0f) << "in the top view 400 mm and the text before the end";
    // Half of the 10000 mm line is 5000: a text of 4999 still gets the middle of the line, one of
    // exactly 5000 is refused.
    ASSERT_TRUE(lengthLabelPoint(line, 4999.0f, false, at));
    EXPECT_FLOAT_EQ(at.x, 5000.0f);
    EXPECT_FALSE(lengthLabelPoint(line, 5000.0f, false, at)) << "a text longer than half the line is left out";
}

TEST_F(LineArrayView, APressSelectsTheArrayAndDeleteRemovesIt)
{
    LineArray* first = addArray({"BOX"});
    LineArray* second = addArray({"BOX"}, {0.0f, 8000.0f, 6000.0f});
    showWindow(ViewMode::Side);
    DesignViewLineArray* item = windowItem(first);
    SelectionManager* selection = SelectionManager::instance();

    select(second);
    press(item, first->hangPoint(true), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_TRUE(selection->isSelected(first));
    EXPECT_TRUE(selection->isSelected(second)) << "Ctrl extends the selection";
    EXPECT_EQ(window->view->cursor().shape(), Qt::ClosedHandCursor);
    press(item, first->hangPoint(true), Qt::RightButton);
    EXPECT_TRUE(selection->isSelected(second)) << "a right press on a selected array keeps the selection";
    press(item, first->hangPoint(true), Qt::LeftButton);
    EXPECT_FALSE(selection->isSelected(second));
    // A release reports the buttons still held afterwards, hence none. Position and ray are left
    // empty, as only the change of the cursor is checked.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    item->mouseReleaseEvent(&release, Line3D());
    EXPECT_EQ(window->view->cursor().shape(), Qt::OpenHandCursor);

    // The spy sees both keys, so the count of one at the end also proves that the letter did not
    // trigger the action. What is checked is the trigger, not the removal from the model.
    QSignalSpy removed(window->action("actionRemoveLineArray"), &QAction::triggered);
    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    item->keyPressEvent(&other);
    // An event starts out accepted, so the item must ignore a key it does not use for others to
    // get it.
    EXPECT_FALSE(other.isAccepted());
    QKeyEvent remove(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    item->keyPressEvent(&remove);
    EXPECT_TRUE(remove.isAccepted());
    EXPECT_EQ(removed.count(), 1);
}

TEST_F(LineArrayView, AnArrayThatLeavesTheDocumentTakesItsItemAlong)
{
    LineArray* doomed = addArray({"BOX"});
    LineArray* kept = addArray({"BOX"}, {0.0f, 8000.0f, 6000.0f});
    showWindow(ViewMode::Side);
    ASSERT_NE(windowItem(doomed), nullptr);
    // The rebuild is still pending when the array is removed, since the event loop does not run in
    // between.
    windowItem(doomed)->triggerAsyncUpdate(0, 0);
    model->removeArray(doomed);
    EXPECT_EQ(windowItem(doomed), nullptr);
    EXPECT_NE(windowItem(kept), nullptr);
    // A deferred rebuild it had asked for goes with it.
    runEventLoopFor(50);
    // Drawing once more shows that the view holds on to nothing of the removed item.
    EXPECT_TRUE(window->frame().width() > 0);
}

// Builds a menu of one entry and remembers what it was asked for.
class RecordingBuilder : public ContextMenuBuilder
{
public:
    void buildContextMenu(QMenu* menu, node::BaseNode* node) override
    {
        builtFor = node;
        entry = menu->addAction(QStringLiteral("Entry"));
    }
    void buildSelectionMenu(QMenu*, std::vector<node::BaseNode*>) override {}
    QAction* anchor(Anchor) const override { return nullptr; }
    bool executeAction(QAction* action) override
    {
        executed = action == entry;
        return executed;
    }

    // Static, because the factory makes the builder and the test has no pointer to it. The values
    // outlive the builder and are not reset, so a second test using them would have to clear them
    // first.
    static inline node::BaseNode* builtFor = nullptr;
    static inline bool executed = false;
    QAction* entry = nullptr;
};

TEST_F(LineArrayView, TheContextMenuComesFromTheInstalledBuilderAndWithoutOneNoneIsShown)
{
    LineArray* array = addArray({"BOX"});
    showWindow(ViewMode::Side);
    DesignViewLineArray* item = windowItem(array);
    // With no factory installed the event must still be accepted, but no popup may open.
    QContextMenuEvent plain(QContextMenuEvent::Mouse, QPoint(10, 10), window->view->mapToGlobal(QPoint(10, 10)));
    item->contextMenuEvent(&plain, Line3D());
    EXPECT_TRUE(plain.isAccepted());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    setContextMenuBuilderFactory([](QWidget*) { return std::make_unique<RecordingBuilder>(); });
    // The keys are queued before the menu opens, because the handler returns only once the menu is
    // closed. Down marks the first entry and Return triggers it; without a popup nothing is
    // pressed.
    QTimer::singleShot(0, [] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            QTest::keyClick(popup, Qt::Key_Down);
            QTest::keyClick(popup, Qt::Key_Return);
        }
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10), window->view->mapToGlobal(QPoint(10, 10)));
    item->contextMenuEvent(&event, Line3D());
    // The factory is shared by the whole process, so it is taken out before the checks and later
    // tests start without a builder.
    setContextMenuBuilderFactory({});
    EXPECT_EQ(RecordingBuilder::builtFor, array);
    EXPECT_TRUE(RecordingBuilder::executed);
}

TEST_F(LineArrayView, DraggingTheLowerLineOfARiggedArrayStepsThroughItsPositionsAndBack)
{
    LineArray* array = addArray({"RIG", "RIG"});
    HangStyle* style = array->firstItem()->hangStyle();
    style->setStyle("rig");
    ASSERT_EQ(style->currentPosition(), QStringLiteral("2"));
    // Without a tilt range the drag can only choose among the positions of the style.
    ASSERT_FALSE(array->hangModeHasTiltRange());
    showWindow(ViewMode::Side);
    DesignViewLineArray* item = windowItem(array);
    select(array);
    runEventLoopFor(0);
    const Line3D lower = item->coverageLine(Line::LowerLine);
    press(item, along(lower, 0.5f), Qt::LeftButton);
    ASSERT_EQ(item->grabbedHandle(), Line::LowerHandle);

    // The lower line lies at -0.2 rad while the array hangs level, so aiming it at -0.8 asks for a
    // tilt of -0.6. The position chosen need only come near that.
    dragTo(item, seenFrom(lower, 10000.0f, -0.2f - 0.6f));
    EXPECT_NE(style->currentPosition(), QStringLiteral("2"));
    EXPECT_LT(array->tiltAngle(), -0.5f) << "the array tips down with its lower line";
    // The line is read again, as its start has moved with the tilted array.
    dragTo(item, seenFrom(item->coverageLine(Line::LowerLine), 10000.0f, -0.2f));
    EXPECT_EQ(style->currentPosition(), QStringLiteral("2")) << "back on the old line, the old position";
    // A position brings its own tilt, so the way back is exact and needs no allowance for a pixel.
    EXPECT_NEAR(array->tiltAngle(), 0.0f, 1e-4f);

    // Hung from "B", 200 mm above "A", both hang it level: the first listed wins.
    style->setStyle("pair");
    style->setPosition("B");
    runEventLoopFor(0);
    press(item, along(item->coverageLine(Line::LowerLine), 0.5f), Qt::LeftButton);
    ASSERT_EQ(item->grabbedHandle(), Line::LowerHandle);
    // The target is where the line already runs, so the wanted tilt is zero and both positions fit
    // equally well.
    dragTo(item, seenFrom(item->coverageLine(Line::LowerLine), 10000.0f, -0.2f));
    EXPECT_EQ(style->currentPosition(), QStringLiteral("A"));
}

TEST_F(LineArrayView, ATiltRangeOrAPullbackTakesTheDraggedTiltWhereItIsAllowed)
{
    LineArray* tilted = addArray({"TILT"});
    LineArray* pulled = addArray({"PBOX", "PBOX", "PB"}, {0.0f, 8000.0f, 6000.0f});
    ASSERT_TRUE(pulled->setUsePullup(true));
    ASSERT_TRUE(pulled->pullupActive());
    showWindow(ViewMode::Side);

    for (LineArray* array : {tilted, pulled}) {
        DesignViewLineArray* item = windowItem(array);
        select(array);
        runEventLoopFor(0);
        const Line3D lower = item->coverageLine(Line::LowerLine);
        press(item, along(lower, 0.5f), Qt::LeftButton);
        ASSERT_EQ(item->grabbedHandle(), Line::LowerHandle) << array->name();
        // The lower line 0.3 rad lower than its coverage angle tilts the array by -0.3,
        // as near as a whole pixel gives it.
        dragTo(item, seenFrom(lower, 10000.0f, -0.2f - 0.3f));
        // The same drag ends in different places: the angle of the hang style for the tilt range,
        // the pullup angle for the pullback. At this slope 0.01 rad is about 130 mm of height 10 m
        // out, which leaves room for the pixel rounding.
        if (array == tilted)
            EXPECT_NEAR(array->firstItem()->hangStyle()->angle(), -0.3f, 0.01f);
        else
            EXPECT_NEAR(array->pullupAngle(), -0.3f, 0.01f);
        EXPECT_NEAR(array->tiltAngle(), -0.3f, 0.01f);
    }
}

TEST_F(LineArrayView, DragsThatTheViewOrTheArrayDoNotAllowChangeNothing)
{
    LineArray* array = addArray({"TILT"});
    // An array rolled by 0.1 rad, as a project file may hold it.
    std::unique_ptr<juce::XmlElement> xml = addArray({"CG"}, {0.0f, 8000.0f, 6000.0f})->toXml();
    xml->setAttribute("rollAngle", 0.1);
    auto* rolled = new LineArray();
    LoadErrors errors;
    ASSERT_TRUE(rolled->fromXml(xml.get(), "2", errors));
    ASSERT_FLOAT_EQ(rolled->rollAngle(), 0.1f);
    model->addArray(rolled);
    showWindow(ViewMode::Side);

    DesignViewLineArray* rolledItem = windowItem(rolled);
    select(rolled);
    runEventLoopFor(0);
    const Line3D rolledLower = rolledItem->coverageLine(Line::LowerLine);
    press(rolledItem, along(rolledLower, 0.5f), Qt::LeftButton);
    ASSERT_EQ(rolledItem->grabbedHandle(), Line::LowerHandle);
    // The handle is grabbed and a tilt range exists, so only the roll can stop this drag; 0.1 rad
    // is about 5.7 degrees.
    ASSERT_TRUE(rolled->hangModeHasTiltRange());
    dragTo(rolledItem, seenFrom(rolledLower, 10000.0f, -0.5f));
    EXPECT_FLOAT_EQ(rolled->firstItem()->hangStyle()->angle(), 0.0f) << "a roll beyond 4 degrees is not dragged";

    DesignViewLineArray* item = windowItem(array);
    select(array);
    runEventLoopFor(0);
    HangStyle* style = array->firstItem()->hangStyle();
    const Line3D lower = item->coverageLine(Line::LowerLine);
    // The same target tilts this kind of array by -0.3 in the test before, so each refusal below
    // comes from the one condition changed for it.
    const Point3D below = seenFrom(lower, 10000.0f, -0.5f);

    press(item, along(lower, 0.5f), Qt::LeftButton);
    dragTo(item, below, Qt::LeftButton | Qt::RightButton);
    EXPECT_FLOAT_EQ(style->angle(), 0.0f) << "only the left button alone drags";
    array->setMovementLocked(true);
    dragTo(item, below);
    EXPECT_FLOAT_EQ(style->angle(), 0.0f) << "a locked array stays";
    // Unlocked again, so that the next refusal rests on the view mode alone.
    array->setMovementLocked(false);

    window->view->setViewMode(ViewMode::Top);
    dragTo(item, below);
    EXPECT_FLOAT_EQ(style->angle(), 0.0f) << "the top view does not tilt";

    // A horizontal line, grabbed in the top view 20 m out, does not drag in the side
    // view; in the top view it re-aims the array, unless the press was so near the
    // array and so far below its hang point that the drag would run 4 degrees off
    // the level.
    const float aim = array->aimAngle();
    const Line3D side = item->coverageLine(Line::PositiveHorizontalLine);
    const Point3D across(0.0f, 3000.0f, 0.0f);
    window->view->setViewMode(ViewMode::Top);
    runEventLoopFor(0);
    window->frame();
    press(item, along(side, 0.02f), Qt::LeftButton);
    ASSERT_EQ(item->grabbedHandle(), Line::PositiveHorizontalHandle);
    window->view->setViewMode(ViewMode::Side);
    dragTo(item, along(side, 0.02f) + across);
    EXPECT_FLOAT_EQ(array->aimAngle(), aim);

    window->view->setViewMode(ViewMode::Top);
    runEventLoopFor(0);
    window->frame();
    // At 0.02 the press was 20 m out, so 0.0005 is half a metre from the array.
    press(item, along(side, 0.0005f), Qt::LeftButton);
    ASSERT_EQ(item->grabbedHandle(), Line::PositiveHorizontalHandle);
    dragTo(item, along(side, 0.0005f) + across);
    EXPECT_FLOAT_EQ(array->aimAngle(), aim);
    // A new press is needed, because its place decides whether the following drag is allowed.
    // Moving 3 m across at 20 m out turns the line by about 8.5 degrees.
    press(item, along(side, 0.02f), Qt::LeftButton);
    dragTo(item, along(side, 0.02f) + across);
    EXPECT_NE(array->aimAngle(), aim) << "the top view re-aims";
}

} // namespace
} // namespace zok::testing
