/*
 * Sets lengths, angles, laser distances and widths through the property rows of a SimpleSurface
 * and checks what the surface then holds. Each test calls showSegment, which stores the
 * measurement mode before the segment is shown, and rows() then fetches the view model of whatever
 * is shown at that moment. The rows work in metres and degrees, while the model holds thousandths
 * of a metre and radians.
 */
#include "shell/properties/tests/PropertyEditorFixture.h"

#include "model/SimpleSurface.h"
#include "model/Venue.h"
#include "shell/properties/SurfaceViewModelObject.h"

#include <QAbstractSpinBox>

#include <gtest/gtest.h>

#include <cmath>

namespace zok::testing {
namespace {

constexpr float quarterTurn = 1.5707964f;

class SimpleSurfaceRows : public PropertyEditorFixture
{
protected:
    // The segment is made at the first call and reused after that, so one test can step through
    // several modes on the same surface.
    void showSegment(const char* mode)
    {
        useSetting("measurementType", mode);
        if (!segment) {
            segment = new SimpleSurface();
            segment->setSegmentLength(5000.0f);
            model.venue()->addSurface(segment);
        }
        show({segment});
        ASSERT_NE(rows(), nullptr);
    }

    SurfaceViewModelObject* rows() const { return qobject_cast<SurfaceViewModelObject*>(viewModel()); }

    // Null until the first showSegment, which adds it to the venue.
    SimpleSurface* segment = nullptr;
};

TEST_F(SimpleSurfaceRows, EachModeShowsItsPositionRowsAndAnUnknownOneNone)
{
    const std::pair<const char*, QStringList> modes[] = {
        {"polar", {"Name", "Comments", "Start Location", "Length", "Angle", "Width", "Hidden"}},
        {"cartesian", {"Name", "Comments", "Start Location", "End Location", "Width", "Hidden"}},
        {"laser", {"Name", "Comments", "Distance 1", "Angle 1", "Distance 2", "Angle 2", "Width", "Hidden"}},
        {"0", {"Name", "Comments", "Width", "Hidden"}},
    };
    for (const auto& [mode, labels] : modes) {
        showSegment(mode);
        EXPECT_EQ(shownTopLevelLabels(), labels) << mode;
        picture(QStringLiteral("property-editor-simple-surface-%1").arg(mode));
    }
    EXPECT_EQ(value("Width"), "8.0m");
}

TEST_F(SimpleSurfaceRows, LengthAndAngleAreHeldWithinTheirLimits)
{
    showSegment("polar");
    NoticeRecorder notices(*segment);
    auto* box = clickValue<QAbstractSpinBox>("Length");
    ASSERT_NE(box, nullptr);
    // 0.1 m would be 100 in the model and is held at 250. The 0.2 m below is held there too, so it
    // changes nothing and adds no undo step.
    typeInto(box, "0.1");
    EXPECT_EQ(segment->segmentLength(), 250.0f);
    EXPECT_EQ(notices.undoable(), 1);
    rows()->setLength(0.2);
    EXPECT_EQ(notices.undoable(), 1) << "held at the same length";
    rows()->setLength(900.0);
    EXPECT_EQ(segment->segmentLength(), 500000.0f);
    rows()->setAngle(120.0);
    EXPECT_EQ(segment->angle(), quarterTurn);
    rows()->setAngle(-91.0);
    EXPECT_EQ(segment->angle(), -quarterTurn);
    // Values that are not finite leave angle and length alone. The four undo steps are the typed
    // length, 900 m, 120 degrees and -91 degrees.
    rows()->setAngle(qQNaN());
    rows()->setLength(qInf());
    EXPECT_EQ(segment->angle(), -quarterTurn);
    EXPECT_EQ(segment->segmentLength(), 500000.0f);
    EXPECT_EQ(notices.undoable(), 4);
}

TEST_F(SimpleSurfaceRows, LaserDistancesAreNeverNegativeAndKeepTheirAngle)
{
    showSegment("laser");
    // The distance is measured in x and z only: 3000 and 4000 give 5000, shown as 5.0m, at
    // atan(4/3) = 53.13 degrees. The height y of 4000 takes no part.
    segment->setStartPoint({3000.0f, 4000.0f, 4000.0f});
    ASSERT_TRUE(runEventLoopUntil([this] { return value("Distance 1") == "5.0m"; }, 2000));
    EXPECT_NEAR(rows()->startAngle(), 53.13, 0.01);

    // Going from 5 m to 10 m at the same angle doubles x and z and leaves y as it was.
    rows()->setStartDistance(10.0);
    EXPECT_NEAR(segment->startPoint().x, 6000.0f, 0.01f);
    EXPECT_NEAR(segment->startPoint().z, 8000.0f, 0.01f);
    EXPECT_EQ(segment->startPoint().y, 4000.0f);
    rows()->setStartAngle(0.0);
    EXPECT_NEAR(segment->startPoint().x, 10000.0f, 0.01f);
    EXPECT_NEAR(segment->startPoint().z, 0.0f, 0.01f);
    rows()->setStartDistance(-2.0);
    EXPECT_EQ(segment->startPoint(), Point3D(0.0f, 4000.0f, 0.0f));

    rows()->setEndAngle(-30.0);
    EXPECT_NEAR(rows()->endAngle(), -30.0, 0.01);
}

TEST_F(SimpleSurfaceRows, ASegmentThatContinuesAnotherKeepsTheChainsWidth)
{
    showSegment("0");
    auto* next = new SimpleSurface();
    next->setSegmentLength(3000.0f);
    segment->setNext(next);
    show({next});
    // The shown segment is the second of the chain, so its width stays at 8000. The same call on
    // the first segment writes 2000 to both.
    rows()->setWidth(2.0);
    EXPECT_EQ(next->width(), 8000.0f);
    EXPECT_EQ(segment->width(), 8000.0f);
    show({segment});
    rows()->setWidth(2.0);
    EXPECT_EQ(segment->width(), 2000.0f);
    EXPECT_EQ(next->width(), 2000.0f);
}

} // namespace
} // namespace zok::testing
