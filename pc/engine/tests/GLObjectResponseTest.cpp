/*
 * Builds small loudspeaker designs and compares CGLObject::ResponseAt with sums worked out from
 * the geometry. Field owns the product bytes, the design and the built object, and its Sources
 * method gives the positions from which the tests compute each distance d. With air loss and
 * smoothing off, a source contributes 1/d with the delay d/c. The tests check the complex sum, the
 * sweep it lies on, smoothing, and the power sum used in array mode.
 */
#include "GLObjectFixtures.h"

#include "engine/SmoothDef.h"
#include "engine/Smoothing.h"
#include "engine/XferFxnOperations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// A design of single loudspeakers built with air loss and smoothing off, on the
// sweep of the products' processing curves.
struct Field {
    // The sweep and the array data go in before the build, and air loss is set after it because it
    // is reached through m_pRoot. The build is checked with EXPECT, since ASSERT returns from its
    // function and cannot be used in a constructor.
    explicit Field(int arrays, int columns, int speakers,
        const SweepDef& calculation = SweepDef(10.0, 23713.7, 48.0, SweepDef::Logarithmic, 10.0))
        : product(FixtureProductBytes("Box"))
        , design(FixtureDesign(product, arrays, columns, speakers))
    {
        object.m_CalcSweep = calculation;
        object.SetArrayData(design, true, 1.0 / 3, 0);
        object.m_bSmoothing = false;
        EXPECT_EQ(object.BuildAcousticModel(nullptr), 0);
        object.m_pRoot->m_pThisModel->SetAirLoss(false);
    }

    // Where each loudspeaker's point source stands.
    std::vector<XFGL::vector> Sources() const
    {
        // Adds plain offsets, with no rotation. In a 2 x 2 x 2 design the first position is (0, 4,
        // 0) + (0, 1, 0) + (0, 0, 1) = (0, 5, 1) and the last is (0, 10, 2).
        std::vector<XFGL::vector> positions;
        for (const ArraySpec& array : design) {
            for (const ColumnSpec& column : array.columns) {
                for (const SpeakerSpec& speaker : column.speakers)
                    positions.push_back(array.position + column.position + speaker.position);
            }
        }
        return positions;
    }

    // Has to come before design: members are initialised in this order, and the speakers in the
    // design point into the bytes held here.
    ProductBytes product;
    std::vector<ArraySpec> design;
    CGLObject object;
};

} // namespace

TEST(GLObjectResponse, TheRootSumsItsSourcesSpreadingAndTravelTime)
{
    Field field(2, 2, 2);
    const XFGL::vector point(20.0, 3.0, 1.5);
    XferFxn response;
    EXPECT_EQ(field.object.ResponseAt(response, point.x, point.y, point.z), 1);
    const double c = XF_Model::SpeedOfSoundAt(field.object.m_dTemperature);
    ASSERT_GT(response.GetNumPts(), 0);
    for (int i = 0; i < field.object.m_CalcSweep.GetNumPts(); ++i) {
        const double f = field.object.m_CalcSweep.FrequencyAt(i);
        ecomplex expected;
        for (const XFGL::vector& source : field.Sources()) {
            // For the source at (0, 5, 1) the offset is (20, -2, 0.5), so d is about 20.106 and
            // the magnitude about 0.0497.
            const double d = (point - source).Length();
            expected = expected + ecomplex(1.0 / d, 0.0) * DelayFactor(d / c, f);
        }
        const ecomplex got = response.ValueAt(f, true);
        // The absolute term covers frequencies where the sources nearly cancel and a purely
        // relative limit would shrink to almost nothing.
        EXPECT_NEAR((got - expected).Magnitude(), 0.0, 1e-9 * expected.Magnitude() + 1e-12) << f;
    }
}

// The products' processing curves reach from 10 Hz to 23.7 kHz; the sum at a point
// still lies on the calculation sweep alone, whether that is the default sweep or a
// narrower one.
TEST(GLObjectResponse, TheResponseLiesOnTheCalculationSweepWhateverTheProcessingSweeps)
{
    for (const SweepDef& calculation : {SweepDef(20.0, 20000.0, 24.0, SweepDef::Logarithmic, 20.0),
             SweepDef(50.0, 5000.0, 24.0, SweepDef::Logarithmic, 20.0)}) {
        // The calculation sweep is passed in, while the processing curves of the products keep
        // their wider one.
        Field field(1, 1, 3, calculation);
        const XFGL::vector point(15.0, -2.0, 1.2);
        XferFxn response;
        field.object.ResponseAt(response, point.x, point.y, point.z);
        EXPECT_EQ(response.Sweep(), calculation) << calculation.m_StartF;
        ASSERT_EQ(response.GetNumPts(), calculation.GetNumPts()) << calculation.m_StartF;
        ASSERT_EQ(response.m_xValue.size(), static_cast<std::size_t>(calculation.GetNumPts()));
        const double c = XF_Model::SpeedOfSoundAt(field.object.m_dTemperature);
        for (int i = 0; i < calculation.GetNumPts(); ++i) {
            const double f = calculation.FrequencyAt(i);
            ecomplex expected;
            for (const XFGL::vector& source : field.Sources()) {
                const double d = (point - source).Length();
                expected = expected + ecomplex(1.0 / d, 0.0) * DelayFactor(d / c, f);
            }
            EXPECT_NEAR((response.ValueAtIndex(i, true) - expected).Magnitude(), 0.0, 1e-9 * expected.Magnitude())
                << f;
        }
    }
}

TEST(GLObjectResponse, SmoothingTakesTheSmoothingWidth)
{
    Field field(1, 1, 3);
    XferFxn raw;
    field.object.ResponseAt(raw, 10.0, 0.5, 2.0);
    // Same point and same build as for raw; only the flag has changed, so any difference comes
    // from smoothing.
    field.object.m_bSmoothing = true;
    XferFxn smoothed;
    field.object.ResponseAt(smoothed, 10.0, 0.5, 2.0);
    // The width 1/3 is the one Field gave to SetArrayData. The check after this one rules out
    // smoothing that changes nothing.
    EXPECT_EQ(smoothed, SmoothXferFxn(raw, CSmoothDef(1.0 / 3)));
    EXPECT_NE(smoothed, raw);
}

TEST(GLObjectResponse, ArrayModeIsThePowerSumOfTheArraysOnACoarseSweep)
{
    // One loudspeaker per array, so the power of an array is simply 1/d². The sources stand at (0,
    // 5, 1) and (0, 9, 1), which gives squared distances of 194 and 266 and a magnitude of
    // sqrt(1/194 + 1/266), about 0.0944, at every frequency.
    Field field(2, 1, 1);
    const XFGL::vector point(12.0, -2.0, 0.0);
    XferFxn out;
    XferFxn arrayMode;
    field.object.ResponseAt(out, point.x, point.y, point.z, &arrayMode);
    // Passing the fifth argument puts the result on this sweep instead of the object's calculation
    // sweep.
    const SweepDef coarse(100.0, 10000.0, 3.0);
    EXPECT_EQ(out.Sweep(), coarse);
    double power = 0.0;
    for (const XFGL::vector& source : field.Sources()) {
        const double d = (point - source).Length();
        power += 1.0 / (d * d);
    }
    for (int i = 0; i < out.GetNumPts(); ++i)
        EXPECT_NEAR(out.At(i).Magnitude(), std::sqrt(power), 1e-9) << out.FrequencyAt(i);

    // With nothing built there is nothing to sum.
    CGLObject empty;
    empty.m_bSmoothing = false;
    // Here out still holds the sums from above, so a zero result shows that the call overwrote
    // them.
    empty.ResponseAt(out, 1.0, 0.0, 0.0, &arrayMode);
    EXPECT_TRUE(IsZero(out));
    empty.ResponseAt(out, 1.0, 0.0, 0.0);
    EXPECT_TRUE(IsZero(out));
}
