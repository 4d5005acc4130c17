/*
 * Exercises the labels that stand beside arrays, models and microphones in the design view: their
 * text, place, visibility, opacity and picking, and how dragging one moves its object. A test adds
 * objects to the model, finds the label whose node is that object, waits until its text is
 * rendered and then sends mouse input at pixels projected from the label's quad. Results are read
 * back from the model, the label's texture or the pixels of a frame. Labels follow the model in
 * deferred updates, so the event loop has to run between a change and a check. Selection and
 * workspace settings are shared instances that outlast a single view.
 */
#include "DesignViewInputFixture.h"
#include "DesignViewTestSupport.h"

#include "designview/DesignViewCamera.h"
#include "designview/DesignViewDragger.h"
#include "designview/DesignViewSPLLegend.h"

#include "acoustics/SplCalcThreadManager.h"
#include "acoustics/undo/UndoRedoManager.h"
#include "core/SelectionManager.h"
#include "core/WorkspaceSettings.h"
#include "model/LineArray.h"
#include "model/Mesh.h"
#include "model/SplPosition.h"
#include "model/SpotMeasure.h"
#include "model/Venue.h"
#include "testing/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace zok::testing {
namespace {

// Counts the undoable notices the document sends.
class UndoableNotices : public node::BaseNode::Listener
{
public:
    void nodeChanged(const node::BaseNode::Notice& notice) override
    {
        // The flags are a bit set, so a notice that carries other bits as well still counts, and
        // one without this bit is passed over.
        if (notice.flags & node::BaseNode::Notice::Undoable)
            ++count;
    }
    int count = 0;
};

class DragLabels : public DesignViewInputTest
{
protected:
    // One test switches the array names off in the shared settings; without this reset the tests
    // that run after it would start with the array and model labels hidden.
    void TearDown() override
    {
        WorkspaceSettings::instance()->settings->setValue(QStringLiteral("arrayNames"), true);
        DesignViewInputTest::TearDown();
    }

    // Finds the label by the identity of its node, so two objects of the same name are kept apart.
    // The result is null when the view holds no label for the node.
    DesignViewDragger* labelOf(const node::BaseNode* node) const
    {
        for (DesignViewItem* item : view->items())
            if (auto* label = dynamic_cast<DesignViewDragger*>(item); label && label->modelNode() == node)
                return label;
        return nullptr;
    }

    // The label once its text is rendered, after a frame in the mode.
    DesignViewDragger* shownLabel(const node::BaseNode* node, int mode)
    {
        DesignViewDragger* label = labelOf(node);
        EXPECT_NE(label, nullptr);
        if (!label)
            return nullptr;
        // The text is rendered some time after the object is added, hence the wait of up to two
        // seconds. A timeout records a failure but still returns the label, so only a missing
        // label gives null.
        EXPECT_TRUE(runEventLoopUntil([&] { return !label->labelImage().isNull(); }, 2000));
        showMode(mode);
        return label;
    }

    // The array joins the model before it gets its hang point, so the label also has to follow a
    // later move.
    LineArray* addArray(const char* name, const Point3D& hang)
    {
        auto* array = new LineArray(model.get());
        fill(*array, {"A", "A"});
        array->setName(name);
        model->addArray(array);
        array->setHangPoint(hang);
        return array;
    }

    Mesh* addMesh(const QString& name, const Point3D& at)
    {
        auto* mesh = new Mesh(model->venue(), QStringLiteral("missing.obj"), name);
        model->venue()->addMesh(mesh);
        mesh->setPosition(at);
        return mesh;
    }

    // Unlike the array and the mesh, the microphone has its position before it joins the venue.
    SpotMeasure* addMicrophone(const QString& name, const Point3D& at)
    {
        auto* microphone = new SpotMeasure(model->venue(), name);
        microphone->setPosition(false, at);
        model->venue()->addSpotMeasure(microphone);
        return microphone;
    }

    // In the label's upper half, clear of a model's own pick sphere below it.
    QPoint labelPixel(const DesignViewDragger* label) const
    {
        // Window y grows downwards, so taking 4 away goes up from the centre.
        return pixelOf(label->quad().center()) - QPoint(0, 4);
    }


    // A drag of the label as a user makes it: the pointer comes over it first.
    void dragLabel(const DesignViewDragger* label, const QPoint& by, Qt::KeyboardModifiers keys = {})
    {
        // Fixed before the press, because the label moves along during the drag and a pixel taken
        // later would add its own movement. For a drag by (40, -30) the pointer goes to (20, -15)
        // and then to (40, -30) from here. The keys go with the press alone.
        const QPoint from = labelPixel(label);
        moveTo(from);
        press(from, Qt::LeftButton, keys);
        moveTo(from + by / 2, Qt::LeftButton);
        moveTo(from + by, Qt::LeftButton);
        release(from + by);
        // The label follows its object in its deferred update.
        runEventLoopFor(50);
    }

    // The darkest grey of the frame within the label's window rectangle.
    int darkestInLabel(const QImage& frame, const DesignViewDragger* label) const
    {
        // Corners 0 and 2 lie diagonally opposite, but which of them is left or upper depends on
        // the view, hence the min and max below. The loops stay inside the edges to keep the
        // surroundings out; a rectangle too small for that leaves 255, which reads as white.
        const QPoint a = pixelOf(label->quad().corner(0));
        const QPoint b = pixelOf(label->quad().corner(2));
        int darkest = 255;
        for (int x = std::min(a.x(), b.x()) + 1; x < std::max(a.x(), b.x()) - 1; ++x)
            for (int y = std::min(a.y(), b.y()) + 1; y < std::max(a.y(), b.y()) - 1; ++y)
                darkest = std::min(darkest, qGray(frame.pixel(x, y)));
        return darkest;
    }
};

TEST_F(DragLabels, TheLabelTextIsCutAtItsWidthAndAMicrophoneReadsItsNameAndLevel)
{
    // The name is far longer than a label may be wide, so the image must stop at the text limit
    // plus its 10 extra pixels.
    Mesh* hall = addMesh(QStringLiteral("The imported model of the whole concert hall with its balconies"),
                         {10000, 20000, 0});
    SpotMeasure* named = addMicrophone(QStringLiteral("Mic 1"), {4000, 0, 0});
    SpotMeasure* blank = addMicrophone(QString(), {8000, 0, 0});
    named->setSplValue(93.27f);
    DesignViewDragger* long_ = shownLabel(hall, ViewMode::Top);
    ASSERT_NE(long_, nullptr);
    EXPECT_EQ(long_->labelImage().width(), DesignViewDragger::maxTextWidth + 10);

    // The level 93.27 is shown with one decimal, as 93.3. The wait is needed because the text
    // changes in a later update than the value.
    DesignViewDragger* level = labelOf(named);
    ASSERT_TRUE(runEventLoopUntil([&] { return level->label() == QStringLiteral("Mic 1: 93.3"); }, 2000))
        << level->label().toStdString();
    // The level alone once the name goes; nothing at all without either.
    named->setName(QString());
    ASSERT_TRUE(runEventLoopUntil([&] { return level->label() == QStringLiteral("93.3"); }, 2000));
    // Fetched with labelOf, since shownLabel would wait for a rendered text and this microphone
    // has neither name nor level.
    DesignViewDragger* empty = labelOf(blank);
    EXPECT_TRUE(empty->label().isEmpty());
    window->frame();
    EXPECT_EQ(empty->texture(), 0u) << "an empty label is never uploaded";
    EXPECT_NE(level->texture(), 0u);
}

// A microphone's label stands right of its marker, unless it would reach under the
// SPL scale along the view's right edge: then it stands on the marker's left.
TEST_F(DragLabels, AMicrophoneLabelNearTheSplScaleStandsLeftOfItsMarker)
{
    showMode(ViewMode::Side);
    const DesignViewSPLLegend* legend = nullptr;
    for (DesignViewItem* item : view->items())
        if (auto* found = dynamic_cast<DesignViewSPLLegend*>(item))
            legend = found;
    ASSERT_NE(legend, nullptr);
    // The first pixel column of the scale, which takes up the right end of the view.
    const int scale = view->width() - legend->barWidth();
    // The side view is a parallel projection: window x follows venue x in a line.
    const int x0 = pixelOf({0, 0, 0}).x();
    // Pixels per millimetre, negative if venue x runs to the left in this view. The lambda below
    // inverts it: with 400 pixels for 10000 mm the factor is 0.04, and a pixel 100 to the right of
    // x0 stands for 2500 mm.
    const double perMillimetre = double(pixelOf({10000, 0, 0}).x() - x0) / 10000.0;
    ASSERT_NE(perMillimetre, 0.0);
    const auto venueX = [&](int pixel) { return float(double(pixel - x0) / perMillimetre); };
    SpotMeasure* middle = addMicrophone(QStringLiteral("Middle"), {venueX(view->width() / 3), 0, 0});
    // Only 20 pixels are left before the scale, too few for a label on the right of the marker;
    // the other microphone, at a third of the width, has plenty.
    SpotMeasure* edge = addMicrophone(QStringLiteral("Edge"), {venueX(scale - 20), 0, 0});
    // The label's left and right ends in window pixels, put in order because the corners may run
    // either way.
    const auto labelSpan = [&](const DesignViewDragger* label) {
        const int a = pixelOf(label->quad().corner(0)).x();
        const int b = pixelOf(label->quad().corner(2)).x();
        return std::pair<int, int>(std::min(a, b), std::max(a, b));
    };
    DesignViewDragger* middleLabel = shownLabel(middle, ViewMode::Side);
    DesignViewDragger* edgeLabel = shownLabel(edge, ViewMode::Side);
    ASSERT_NE(middleLabel, nullptr);
    ASSERT_NE(edgeLabel, nullptr);
    window->frame();
    // One pixel of slack on the marker's side absorbs the rounding of projected points; the scale
    // itself must not be touched, so that bound has none.
    EXPECT_GE(labelSpan(middleLabel).first, pixelOf(middle->position()).x() - 1);
    EXPECT_LE(labelSpan(edgeLabel).second, pixelOf(edge->position()).x() + 1);
    EXPECT_LT(labelSpan(edgeLabel).second, scale);
}

TEST_F(DragLabels, TheFrontViewShowsOnlyTheLabelsOfMicrophonesNearTheCrossSection)
{
    // The section stands at x = 5000. The first microphone is 200 mm from it and stays out; the
    // second is 100 mm from it and shows, although it lies 2000 mm away in y, so only the distance
    // along x counts.
    model->venue()->splPosition()->setPoint({5000, 0, 0});
    // Made in the front view, so that no other view uploads a label first.
    showMode(ViewMode::Front);
    SpotMeasure* far = addMicrophone(QStringLiteral("far"), {5200, 0, 0});
    SpotMeasure* near = addMicrophone(QStringLiteral("near"), {5100, 2000, 0});
    DesignViewDragger* farLabel = shownLabel(far, ViewMode::Front);
    DesignViewDragger* nearLabel = shownLabel(near, ViewMode::Front);
    // A label is uploaded when it is first drawn, so a texture of 0 tells that no frame has drawn
    // it yet.
    EXPECT_EQ(farLabel->texture(), 0u);
    EXPECT_NE(nearLabel->texture(), 0u);
    // The top view has no cross section to leave out.
    showMode(ViewMode::Top);
    EXPECT_NE(farLabel->texture(), 0u);
}

TEST_F(DragLabels, WithoutArrayNamesOnlyMicrophoneLabelsShowAndTheirLabelsAreNeverPicked)
{
    LineArray* array = addArray("Left", {6000, 3000, 8000});
    Mesh* hall = addMesh(QStringLiteral("Hall"), {10000, 20000, 0});
    SpotMeasure* microphone = addMicrophone(QStringLiteral("Mic 1"), {4000, 0, 0});
    DesignViewDragger* arrayLabel = shownLabel(array, ViewMode::Top);
    DesignViewDragger* hallLabel = shownLabel(hall, ViewMode::Top);
    DesignViewDragger* micLabel = shownLabel(microphone, ViewMode::Top);
    Line3D ray;
    // The array's label itself is picked here, which gives the later check meaning: the same pixel
    // must miss it once the names are off.
    EXPECT_EQ(view->itemAt(labelPixel(arrayLabel).x(), labelPixel(arrayLabel).y(), ray), arrayLabel);
    EXPECT_NE(view->itemAt(labelPixel(micLabel).x(), labelPixel(micLabel).y(), ray), micLabel)
        << "a click on a microphone's label picks what lies behind it";

    // The callback is invoked directly after the setting changes, so the labels read the new value
    // at once and the test does not depend on when a change message would arrive.
    WorkspaceSettings::instance()->settings->setValue(QStringLiteral("arrayNames"), false);
    for (DesignViewDragger* label : {arrayLabel, hallLabel, micLabel})
        label->changeListenerCallback(WorkspaceSettings::instance());
    EXPECT_FALSE(arrayLabel->isShown());
    EXPECT_FALSE(hallLabel->isShown());
    EXPECT_TRUE(micLabel->isShown());
    window->frame();
    EXPECT_NE(view->itemAt(labelPixel(arrayLabel).x(), labelPixel(arrayLabel).y(), ray), arrayLabel);
    EXPECT_NE(view->itemAt(labelPixel(hallLabel).x(), labelPixel(hallLabel).y(), ray), hallLabel);
}

TEST_F(DragLabels, AHighlightedLabelIsOpaqueAndAnotherOneFaint)
{
    // Beyond the floors on the clear colour, between the grid's lines.
    Mesh* plain = addMesh(QStringLiteral("Plain"), {-2500, 7500, 0});
    Mesh* chosen = addMesh(QStringLiteral("Chosen"), {12500, 7500, 0});
    // Selected before the labels are looked up, so the highlight has to reach a label whose object
    // was chosen earlier.
    SelectionManager::instance()->select(chosen, false);
    DesignViewDragger* plainLabel = shownLabel(plain, ViewMode::Top);
    DesignViewDragger* chosenLabel = shownLabel(chosen, ViewMode::Top);
    EXPECT_TRUE(chosenLabel->isHighlighted());
    EXPECT_FALSE(plainLabel->isHighlighted());
    const QImage frame = window->frame();
    saveFrameShot(frame, QStringLiteral("drag-labels"));
    // Dark text keeps its darkness on an opaque label, below 40. On a faint one the background
    // shines through and lifts the darkest grey to 150 or more, while the upper bound of 195 fails
    // a label that has all but vanished.
    EXPECT_LT(darkestInLabel(frame, chosenLabel), 40);
    const int faint = darkestInLabel(frame, plainLabel);
    EXPECT_GE(faint, 150);
    EXPECT_LE(faint, 195);
}

TEST_F(DragLabels, TheDragTableMovesArraysAndModelsAlongTheAxesOfEachView)
{
    LineArray* array = addArray("Left", {6000, 0, 8000});
    DesignViewDragger* label = shownLabel(array, ViewMode::Top);
    // Top view: along y only, and with Shift in x and y.
    Point3D before = array->hangPoint(true);
    // The pointer goes 40 pixels right and 30 up. Without Shift the part to the right is dropped,
    // so x must stay exactly the same while y grows.
    dragLabel(label, {40, -30});
    Point3D after = array->hangPoint(true);
    EXPECT_FLOAT_EQ(after.x, before.x);
    EXPECT_GT(after.y, before.y + 100.0f);
    EXPECT_FLOAT_EQ(after.z, before.z);
    // Draws the moved array before the next drag takes its pixels from the label.
    window->frame();
    before = after;
    dragLabel(label, {40, -30}, Qt::ShiftModifier);
    after = array->hangPoint(true);
    EXPECT_GT(after.x, before.x + 100.0f);
    EXPECT_GT(after.y, before.y + 100.0f);
    EXPECT_FLOAT_EQ(after.z, before.z);

    // Free view: raised under the pointer's row, nothing else.
    showMode(ViewMode::Free);
    // Read again as the base for this view, since the drags in the top view have already moved the
    // array.
    before = array->hangPoint(true);
    dragLabel(label, {0, -20});
    after = array->hangPoint(true);
    EXPECT_FLOAT_EQ(after.x, before.x);
    EXPECT_FLOAT_EQ(after.y, before.y);
    EXPECT_GT(after.z, before.z + 50.0f);

    // A model in the side view keeps its y, in the front view its x.
    Mesh* hall = addMesh(QStringLiteral("Hall"), {10000, 2000, 3000});
    DesignViewDragger* hallLabel = shownLabel(hall, ViewMode::Side);
    before = hall->position();
    dragLabel(hallLabel, {30, -30});
    after = hall->position();
    // Compared by size alone, because the sign depends on which way the side view looks along x.
    EXPECT_GT(std::fabs(after.x - before.x), 100.0f);
    EXPECT_FLOAT_EQ(after.y, before.y);
    EXPECT_GT(after.z, before.z + 100.0f);
    showMode(ViewMode::Front);
    before = hall->position();
    // The same label serves the front view: its text is already rendered, so a change of mode is
    // enough.
    dragLabel(hallLabel, {30, -30});
    after = hall->position();
    EXPECT_FLOAT_EQ(after.x, before.x);
    EXPECT_GT(std::fabs(after.y - before.y), 100.0f);
    EXPECT_GT(after.z, before.z + 100.0f);
}

TEST_F(DragLabels, AGroundStackedArrayRisesByItsStageHeight)
{
    LineArray* array = addArray("Stack", {6000, 0, 0});
    stack(*array);
    ASSERT_TRUE(array->isGroundStacked());
    DesignViewDragger* label = shownLabel(array, ViewMode::Free);
    const Point3D hang = array->hangPoint(false);
    const float stage = array->stageHeight();
    // An upward drag in the free view goes into the stage height here. The hang point read with
    // false has to remain equal, or the same drag would be applied twice.
    dragLabel(label, {0, -20});
    EXPECT_GT(array->stageHeight(), stage + 50.0f);
    EXPECT_EQ(array->hangPoint(false), hang);
}

TEST_F(DragLabels, ALockedArrayStaysAndTheCameraMovesInstead)
{
    LineArray* array = addArray("Left", {6000, 0, 8000});
    array->setMovementLocked(true);
    DesignViewDragger* label = shownLabel(array, ViewMode::Free);
    const Point3D hang = array->hangPoint(true);
    // Remembered because a drag that the locked array refuses must fall through to the camera; an
    // unmoved array alone would not show that the view handled it.
    const Point3D eye = view->cameraEye();
    dragLabel(label, {40, -30});
    EXPECT_EQ(array->hangPoint(true), hang);
    EXPECT_NE(view->cameraEye(), eye) << "the drag turned the camera";
}

TEST_F(DragLabels, ALongDragSendsOneNoticePerMoveWhichTheUndoManagerJoinsIntoOneStep)
{
    LineArray* array = addArray("Left", {6000, 0, 8000});
    DesignViewDragger* label = shownLabel(array, ViewMode::Top);
    // The managers are attached after the array and its label exist, so adding them makes no step
    // and the history starts with its one snapshot.
    SplCalcThreadManager spl;
    spl.setModel(model.get());
    UndoRedoManager undo;
    undo.setDocument(model.get(), &spl);
    ASSERT_EQ(undo.snapshots().size(), 1u);
    UndoableNotices notices;
    // Listening starts after the setup, which leaves only the notices of the drag to be counted.
    array->addListener(&notices);

    const QPoint from = labelPixel(label);
    moveTo(from);
    press(from);
    const int moves = 12;
    // Each step past the drag distance, so that each moves the label.
    const int step = QApplication::startDragDistance() + 1;
    for (int i = 1; i <= moves; ++i)
        moveTo(from + QPoint(0, -step * i), Qt::LeftButton);
    release(from + QPoint(0, -step * moves));
    // The listener is a local of this test and must leave the array before it goes out of scope.
    array->removeListener(&notices);
    EXPECT_EQ(notices.count, moves);
    ASSERT_TRUE(runEventLoopUntil([&] { return undo.snapshots().size() == 2u; }, 3000));
    // The first wait ends as soon as a step appears; this further quiet time would bring out a
    // second one if the drag had been split.
    runEventLoopFor(UndoRedoManager::quietTimeMs + 100);
    EXPECT_EQ(undo.snapshots().size(), 2u) << "the whole drag is one step";
    // The undo manager gives up the document before the calculation manager it was given.
    undo.setDocument(nullptr, nullptr);
    spl.setModel(nullptr);
}

TEST_F(DragLabels, ARightClickKeepsASelectionOfTwoArraysAndCtrlExtendsIt)
{
    // Set 6 m apart in y, so that their labels do not cover each other in the top view.
    LineArray* left = addArray("Left", {6000, -3000, 8000});
    LineArray* right = addArray("Right", {6000, 3000, 8000});
    DesignViewDragger* leftLabel = shownLabel(left, ViewMode::Top);
    DesignViewDragger* rightLabel = shownLabel(right, ViewMode::Top);
    SelectionManager* selection = SelectionManager::instance();
    // A plain click makes its array the whole selection; the click with Ctrl then adds the second
    // one without dropping the first.
    QTest::mouseClick(view, Qt::LeftButton, {}, labelPixel(leftLabel));
    EXPECT_EQ(selection->selection(), std::vector<node::BaseNode*>{left});
    QTest::mouseClick(view, Qt::LeftButton, Qt::ControlModifier, labelPixel(rightLabel));
    EXPECT_EQ(selection->selection().size(), 2u);
    EXPECT_TRUE(selection->isSelected(left));
    EXPECT_TRUE(selection->isSelected(right));
    // The pressed label already belongs to the selection, so the right button must leave both
    // arrays in it for a menu that acts on the two.
    press(labelPixel(leftLabel), Qt::RightButton);
    release(labelPixel(leftLabel), Qt::RightButton);
    EXPECT_EQ(selection->selection().size(), 2u);
    EXPECT_TRUE(leftLabel->isHighlighted());
    EXPECT_TRUE(rightLabel->isHighlighted());
}

} // namespace
} // namespace zok::testing
