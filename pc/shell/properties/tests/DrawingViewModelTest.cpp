/*
 * Exercises a drawing's rows in the property editor by two routes: through the widgets, clicked
 * and typed into as a user would, and through the view model's setters called directly. Each test
 * starts from one drawing that SetUp has added to the venue and shown. A change made on the
 * drawing itself is followed by notifyChanged and refresh before row texts or enabled states are
 * read. The notice recorder then tells undoable edits from quiet ones.
 */
#include "shell/properties/tests/PropertyEditorFixture.h"

#include "model/Drawing.h"
#include "model/Venue.h"
#include "shell/properties/DrawingViewModelObject.h"

#include <QComboBox>
#include <QDoubleSpinBox>

#include <gtest/gtest.h>

namespace zok::testing {
namespace {

class DrawingRows : public PropertyEditorFixture
{
protected:
    void SetUp() override
    {
        PropertyEditorFixture::SetUp();
        // A plan 10 m square on the floor, its ruler along one side.
        drawing = new Drawing(QStringLiteral("absent-plan.png"), 100, 100);
        // The second fraction runs along x: 0 to 1 over a 10 m plan puts the ruler's ends at x = 0
        // and x = 10 m. A first fraction of 0 puts both at y = -5 m, the values the ruler rows are
        // expected to show.
        drawing->setRulerFractions({0.0f, 0.0f}, {0.0f, 1.0f});
        model.venue()->drawings().addDrawing(drawing);
        show({drawing});
    }

    // Null when the shown view model is of another type, which the first test asserts before using
    // it.
    DrawingViewModelObject* rows() const { return qobject_cast<DrawingViewModelObject*>(viewModel()); }

    Drawing* drawing = nullptr;
};

TEST_F(DrawingRows, PlaneRotationAndOpacityAsShownAndStored)
{
    ASSERT_NE(rows(), nullptr);
    EXPECT_EQ(topLevelLabels(), (QStringList{"Name", "View Plane", "Rotation", "Flip", "Opacity", "Position",
                                             "Ruler", "Hidden", "Locked"}));
    EXPECT_EQ(value("View Plane"), "XY Plane (Top)");
    EXPECT_EQ(value("Ruler Start"), "(0.0m, -5.0m, 0.0m)");
    EXPECT_EQ(value("Ruler End"), "(10.0m, -5.0m, 0.0m)");
    EXPECT_EQ(rows()->rotationNames(), (QStringList{"0°", "90°", "180°", "270°"}));
    picture("property-editor-drawing");

    NoticeRecorder notices(*drawing);
    auto* combo = clickValue<QComboBox>("Rotation");
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 4);
    // Rotation is stored as an index of quarter turns, so one step down from 0° stores 1, not 90.
    QTest::keyClick(combo, Qt::Key_Down);
    QTest::keyClick(combo, Qt::Key_Return);
    EXPECT_EQ(drawing->rotation(), 1);
    EXPECT_GE(notices.undoable(), 1);
    notices.notices.clear();
    rows()->setRotation(AbstractViewModelObject::ComboOption(1));
    rows()->setFlip(AbstractViewModelObject::ComboOption(3));
    EXPECT_EQ(drawing->flip(), Drawing::FlipBoth);
    rows()->setFlip(AbstractViewModelObject::ComboOption(3));
    EXPECT_GE(notices.undoable(), 1);
    // The count is compared before and after the repeat, so the test does not fix how many notices
    // a real change of flip sends.
    const size_t afterFlip = notices.notices.size();
    rows()->setFlip(AbstractViewModelObject::ComboOption(3));
    EXPECT_EQ(notices.notices.size(), afterFlip) << "the same mode again sends nothing";

    drawing->setOpacity(0.355f);
    drawing->notifyChanged(true, false);
    refresh();
    // The row shows whole per cents: 0.355 appears as 35%.
    EXPECT_EQ(value("Opacity"), "35%");
    // Opacity is written in per cent and held to 0 to 100, so 150 stores 1.0 and -5 stores 0.0.
    rows()->setOpacity(150);
    EXPECT_EQ(drawing->opacity(), 1.0f);
    rows()->setOpacity(-5);
    EXPECT_EQ(drawing->opacity(), 0.0f);

    drawing->setPlane(drawingPlaneXZ);
    drawing->notifyChanged(true, false);
    refresh();
    EXPECT_EQ(value("View Plane"), "XZ Plane (Side)");
    // This plane has no view name, and the view model answers with an empty string.
    drawing->setPlane({3, 0.0f, 0.0f, 0.0f});
    EXPECT_EQ(rows()->viewPlaneName(), QString());
}

TEST_F(DrawingRows, TheRulerOffersFiveKilometresAndScalesTheDrawing)
{
    auto* box = clickValue<QDoubleSpinBox>("Length");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->minimum(), 0.0);
    EXPECT_EQ(box->maximum(), 5000.0);
    NoticeRecorder notices(*drawing);
    typeInto(box, "20");
    // The row takes metres while the model holds millimetres, so 20 becomes 20000.
    EXPECT_NEAR(drawing->rulerLength(), 20000.0f, 0.5f);
    EXPECT_GE(notices.undoable(), 1);

    settings->setValue("metric", false);
    ASSERT_TRUE(runEventLoopUntil([this] { return value("Length").endsWith("ft"); }, 2000));
    box = clickValue<QDoubleSpinBox>("Length");
    ASSERT_NE(box, nullptr);
    // The limit stays 5000 m in the other unit: 5000 / 0.3048 is 16404.2, cut to whole feet.
    EXPECT_EQ(box->maximum(), 16404.0);
    QTest::keyClick(box, Qt::Key_Escape);

    // The click hides the ruler, which disables the rows describing it. The Ruler row must stay
    // enabled, or the ruler could not be shown again.
    clickValue("Ruler");
    EXPECT_FALSE(drawing->isRulerVisible());
    refresh();
    for (const char* label : {"Length", "Ruler Start", "Ruler End"})
        EXPECT_FALSE(enabled(label)) << label;
    EXPECT_TRUE(enabled("Ruler"));
}

TEST_F(DrawingRows, ThePointIsPlacedOnceItIsShown)
{
    drawing->setPositionVisible(false);
    drawing->notifyChanged(false, true);
    refresh();
    for (const char* label : {"x", "y", "z"})
        EXPECT_FALSE(enabled(label)) << label;
    NoticeRecorder notices(*drawing);
    clickValue("Position");
    EXPECT_TRUE(drawing->isPositionVisible());
    EXPECT_EQ(notices.undoable(), 1);
    for (const char* label : {"x", "y", "z"})
        EXPECT_FALSE(enabled(label)) << label << " follows at the next refresh";
    refresh();
    for (const char* label : {"x", "y", "z"})
        EXPECT_TRUE(enabled(label)) << label;

    auto* box = clickValue<QDoubleSpinBox>("x");
    ASSERT_NE(box, nullptr);
    typeInto(box, "3");
    EXPECT_NEAR(drawing->positionPoint().x, 3000.0f, 0.01f);
    // The point goes from x = 0 to 3 m and takes the 10 m wide plan along, so the far corner ends
    // at 3000 + 10000.
    EXPECT_NEAR(drawing->corners().corner(2).x, 13000.0f, 0.01f) << "the drawing moves with its point";
}

TEST_F(DrawingRows, ALockedDrawingKeepsOnlyItsLookEditable)
{
    clickValue("Locked");
    ASSERT_TRUE(drawing->isMovementLocked());
    refresh();
    for (const char* label : {"Name", "View Plane", "Rotation", "Flip", "Position", "Ruler", "Length", "Ruler Start",
                              "Ruler End", "x", "y", "z"})
        EXPECT_FALSE(enabled(label)) << label;
    for (const char* label : {"Opacity", "Hidden", "Locked"})
        EXPECT_TRUE(enabled(label)) << label;
    // Its point is no handle to move it by, whatever row holds it.
    EXPECT_FALSE(rows()->isPositionEditable());
    picture("property-editor-drawing-locked");

    NoticeRecorder notices(*drawing);
    clickValue("Hidden");
    EXPECT_TRUE(drawing->isHidden());
    rows()->setLocked(Qt::Checked);
    // Hiding and locking together send two quiet notices and no undoable one, so neither becomes
    // an undo step.
    EXPECT_EQ(notices.quiet(), 2);
    EXPECT_EQ(notices.undoable(), 0);

    settings->setValue("globalLock", true);
    // The row is looked up first, so that a row absent for the moment does not pass for a disabled
    // one.
    ASSERT_TRUE(runEventLoopUntil([this] { return row("Locked") && !enabled("Locked"); }, 2000));
}

} // namespace
} // namespace zok::testing
