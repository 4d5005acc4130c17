#include "DesignViewInputFixture.h"

#include "designview/DesignViewQuadSurface.h"

#include "acoustics/SplCalcThreadManager.h"
#include "acoustics/undo/UndoRedoManager.h"
#include "model/QuadSurface.h"
#include "model/Venue.h"
#include "testing/TestSupport.h"

#include <QTest>

#include <gtest/gtest.h>

#include <typeinfo>

namespace zok::testing {
namespace {

// The floor of the venue dragged in the top view with the undo manager of the
// document held by the view, as the main window sets it up.
class DesignViewDrag : public DesignViewInputTest
{
protected:
    void SetUp() override
    {
        DesignViewInputTest::SetUp();
        spl.setModel(model.get());
        undo.setDocument(model.get(), &spl);
        view->setUndoManager(&undo);
        showMode(ViewMode::Top);
        start = floor()->polygon();
        grab = pixelOf({15000.0f, 2000.0f, 0.0f});
        Line3D ray;
        DesignViewItem* picked = view->itemAt(grab.x(), grab.y(), ray);
        ASSERT_TRUE(picked && typeid(*picked) == typeid(DesignViewQuadSurface) && picked->modelNode() == floor());
        // The pointer comes over the floor before it presses, as a user's does.
        moveTo(grab);
    }
    void TearDown() override
    {
        view->setUndoManager(nullptr);
        undo.setDocument(nullptr, nullptr);
        spl.setModel(nullptr);
        DesignViewInputTest::TearDown();
    }

    // Looked up each time: an undo puts copies in place of the venue's nodes.
    QuadSurface* floor() const { return dynamic_cast<QuadSurface*>(model->venue()->surfaces().front()); }
    size_t steps() const { return undo.snapshots().size() - 1; }

    SplCalcThreadManager spl;
    UndoRedoManager undo;
    Plane3D start;
    QPoint grab;
};

TEST_F(DesignViewDrag, AClickWhosePointerTremblesTwoPixelsMovesNothingAndMakesNoStep)
{
    press(grab);
    moveTo(grab + QPoint(2, 0), Qt::LeftButton);
    release(grab + QPoint(2, 0));
    EXPECT_EQ(floor()->polygon(), start);
    runEventLoopFor(UndoRedoManager::quietTimeMs + 200);
    EXPECT_EQ(steps(), 0u);
}

TEST_F(DesignViewDrag, AFortyPixelDragWithALongPauseIsOneStepWhoseUndoRestoresTheStart)
{
    press(grab);
    moveTo(grab + QPoint(20, 0), Qt::LeftButton);
    // Well past the quiet time of typed edits, with the event loop running.
    runEventLoopFor(2000);
    EXPECT_EQ(steps(), 0u) << "nothing is taken while the button is held";
    moveTo(grab + QPoint(40, 0), Qt::LeftButton);
    release(grab + QPoint(40, 0));
    const Plane3D dragged = floor()->polygon();
    // 25 mm a pixel or so, along x.
    EXPECT_GT(dragged.corner(0).x - start.corner(0).x, 500.0f);
    EXPECT_EQ(steps(), 1u) << "the release takes the step";
    runEventLoopFor(UndoRedoManager::quietTimeMs + 200);
    EXPECT_EQ(steps(), 1u);

    undo.undo();
    EXPECT_EQ(floor()->polygon(), start);
    undo.redo();
    EXPECT_EQ(floor()->polygon(), dragged);
}

TEST_F(DesignViewDrag, EscapeInTheMiddleOfADragPutsTheCornersBackAndMakesNoStep)
{
    press(grab);
    moveTo(grab + QPoint(40, 0), Qt::LeftButton);
    ASSERT_NE(floor()->polygon(), start);
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_EQ(floor()->polygon(), start);
    // The drag is over: the pointer moves on with the button held, and lets go.
    moveTo(grab + QPoint(60, 0), Qt::LeftButton);
    release(grab + QPoint(60, 0));
    EXPECT_EQ(floor()->polygon(), start);
    runEventLoopFor(UndoRedoManager::quietTimeMs + 200);
    EXPECT_EQ(steps(), 0u);

    // The next drag is a drag again.
    moveTo(grab);
    drag(grab, grab + QPoint(0, 30));
    EXPECT_NE(floor()->polygon(), start);
    EXPECT_EQ(steps(), 1u);
}

} // namespace
} // namespace zok::testing
