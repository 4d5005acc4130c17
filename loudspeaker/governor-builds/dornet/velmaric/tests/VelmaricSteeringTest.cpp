#include "governor-builds/dornet/velmaric/Velmaric.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

// The steering computation of the two driver sections: delays against
// hand-checked values and the geometry they follow, the EQ table, and the
// geometry helpers.

namespace {

const double velmaricSteeringTest_highPitch = double(0.03175f);
const double velmaricSteeringTest_highEnd = double(0.06925f);
const double velmaricSteeringTest_lowPitch = double(0.15875f);
const double velmaricSteeringTest_lowEnd = double(0.196225f);
// Base height 3.0 m over a seated ear, 1.0668 m, as the settings compute it.
const float velmaricSteeringTest_seatedBase = 3.0f - 1.0668f;

struct VelmaricSteeringTestSection {
    int32_t drivers;
    double pitch;
    double endAllowance;
};
const VelmaricSteeringTestSection velmaricSteeringTest_highs = {30, velmaricSteeringTest_highPitch,
                                                                velmaricSteeringTest_highEnd};
const VelmaricSteeringTestSection velmaricSteeringTest_lows = {6, velmaricSteeringTest_lowPitch,
                                                               velmaricSteeringTest_lowEnd};

struct VelmaricSteeringTestResult {
    bool done;
    std::vector<double> delays;
    SteeringEqBand eq[VELMARIC_EQ_BANDS];
};

VelmaricSteeringTestResult velmaricSteeringTest_Steer(const VelmaricSteeringTestSection& section, int32_t count,
                                                      float baseAboveEar, float start, float end, uint32_t voicing = 0)
{
    VelmaricSteeringTestResult steered{};
    steered.delays.assign(size_t(count > 0 ? count : 1) * size_t(section.drivers), -1.0);
    const SteeringRequest request{count,        section.drivers, voicing, section.pitch, section.endAllowance,
                                  baseAboveEar, start,           end};
    steered.done = Velmaric_ComputeSteering(request, steered.delays.data(), steered.eq);
    return steered;
}

} // namespace

TEST(VelmaricSteering, OneCabinetOverSeatedListenersMatchesTheHandCheckedValues)
{
    const VelmaricSteeringTestResult highs =
        velmaricSteeringTest_Steer(velmaricSteeringTest_highs, 1, velmaricSteeringTest_seatedBase, 5.0f, 25.0f);
    ASSERT_TRUE(highs.done);
    ASSERT_EQ(highs.delays.size(), 30u);
    EXPECT_EQ(highs.delays[0], 0.0);
    for (size_t i = 1; i < highs.delays.size(); ++i)
        EXPECT_GT(highs.delays[i], highs.delays[i - 1]) << i;
    EXPECT_NEAR(highs.delays[29], 0.401, 0.0005);

    const struct {
        uint32_t kind;
        double frequency;
        double gain;
        double q;
        double frequencyTolerance;
    } bands[] = {
        {2, 2000.0, 3.197, 2.0, 0.0}, {2, 10000.0, 11.048, 2.0, 0.0}, {0, 500.0, 2.078, 0.25118, 0.0},
        {4, 6676.0, 3.046, 2.0, 0.5}, {0, 1000.0, 0.0, 2.0, 0.0},     {0, 1000.0, 0.0, 2.0, 0.0},
    };
    for (size_t b = 0; b < sizeof bands / sizeof bands[0]; ++b) {
        EXPECT_EQ(highs.eq[b].enabled, 1) << b;
        EXPECT_EQ(highs.eq[b].kind, bands[b].kind) << b;
        EXPECT_NEAR(highs.eq[b].frequency, bands[b].frequency, bands[b].frequencyTolerance) << b;
        EXPECT_NEAR(highs.eq[b].gain, bands[b].gain, 0.001) << b;
        EXPECT_EQ(highs.eq[b].q, bands[b].q) << b;
    }
    EXPECT_EQ(highs.eq[9].enabled, 0);
    // The table is that of a covered angle of 24.875 degrees.
    SteeringEqBand covered[VELMARIC_EQ_BANDS] = {};
    Velmaric_SteeringEq(24.875, 1, 0, covered);
    for (int b = 0; b < VELMARIC_EQ_BANDS; ++b) {
        EXPECT_NEAR(highs.eq[b].gain, covered[b].gain, 0.001) << b;
        EXPECT_NEAR(highs.eq[b].frequency, covered[b].frequency, 0.1) << b;
    }

    const VelmaricSteeringTestResult lows =
        velmaricSteeringTest_Steer(velmaricSteeringTest_lows, 1, velmaricSteeringTest_seatedBase, 5.0f, 25.0f);
    ASSERT_TRUE(lows.done);
    ASSERT_EQ(lows.delays.size(), 6u);
    EXPECT_EQ(lows.delays[0], 0.0);
    for (size_t i = 1; i < lows.delays.size(); ++i)
        EXPECT_GT(lows.delays[i], lows.delays[i - 1]) << i;
}

TEST(VelmaricSteering, BelowEarLevelTheMiddleOfTheCabinetSpeaksFirst)
{
    const VelmaricSteeringTestResult highs =
        velmaricSteeringTest_Steer(velmaricSteeringTest_highs, 1, -1.0668f, 5.0f, 25.0f);
    ASSERT_TRUE(highs.done);
    const auto first = std::min_element(highs.delays.begin(), highs.delays.end());
    EXPECT_EQ(*first, 0.0);
    const long at = first - highs.delays.begin();
    EXPECT_GE(at, 10);
    EXPECT_LE(at, 19);
    for (long i = 1; i <= at; ++i)
        EXPECT_LT(highs.delays[size_t(i)], highs.delays[size_t(i - 1)]) << i;
    for (size_t i = size_t(at) + 1; i < highs.delays.size(); ++i)
        EXPECT_GT(highs.delays[i], highs.delays[i - 1]) << i;
}

TEST(VelmaricSteering, NoDelayOfAnyArrayIsNegativeAndOneDriverSpeaksAtOnce)
{
    const struct {
        int32_t count;
        float baseAboveEar;
        float start;
        float end;
    } table[] = {
        {1, velmaricSteeringTest_seatedBase, 5.0f, 25.0f},
        {1, -1.0668f, 5.0f, 25.0f},
        {2, 6.0f, 3.0f, 60.0f},
        {4, -8.0f, 10.0f, 40.0f},
        {15, 12.0f, 2.0f, 120.0f},
        {3, 1.0f, 40.0f, 10.0f},
        {1, 0.0f, 0.0f, 65504.0f},
        {7, -30.0f, -5.0f, 5.0f},
    };
    for (const auto& row : table) {
        for (const VelmaricSteeringTestSection& section : {velmaricSteeringTest_highs, velmaricSteeringTest_lows}) {
            const VelmaricSteeringTestResult steered =
                velmaricSteeringTest_Steer(section, row.count, row.baseAboveEar, row.start, row.end);
            ASSERT_TRUE(steered.done) << row.count << " " << row.baseAboveEar;
            EXPECT_EQ(*std::min_element(steered.delays.begin(), steered.delays.end()), 0.0) << row.count;
            for (double delay : steered.delays)
                EXPECT_TRUE(std::isfinite(delay) && delay >= 0.0) << row.count << " " << row.baseAboveEar;
        }
    }
}

// Along a venue below the array the aim falls steadily from the top driver
// to the bottom one, so each gap's delay step over its length grows: a gap
// taken with the wrong length breaks the rise.
TEST(VelmaricSteering, TheGapBetweenTwoCabinetsIsTheirEndAllowanceAndEveryOtherThePitch)
{
    for (const VelmaricSteeringTestSection& section : {velmaricSteeringTest_highs, velmaricSteeringTest_lows}) {
        const VelmaricSteeringTestResult steered =
            velmaricSteeringTest_Steer(section, 2, velmaricSteeringTest_seatedBase, 5.0f, 25.0f);
        ASSERT_TRUE(steered.done);
        ASSERT_EQ(steered.delays.size(), size_t(2 * section.drivers));
        double previous = 0.0;
        for (size_t gap = 1; gap < steered.delays.size(); ++gap) {
            const double length = gap % size_t(section.drivers) == 0 ? section.endAllowance : section.pitch;
            const double perMetre = (steered.delays[gap] - steered.delays[gap - 1]) / length;
            EXPECT_GT(perMetre, previous) << section.drivers << " gap " << gap;
            previous = perMetre;
        }
        // The step at the cabinet joint is about the length ratio times its
        // neighbours'.
        const size_t joint = size_t(section.drivers);
        const double ratio = (steered.delays[joint] - steered.delays[joint - 1])
                             / (steered.delays[joint - 1] - steered.delays[joint - 2]);
        EXPECT_NEAR(ratio, section.endAllowance / section.pitch, 0.15 * section.endAllowance / section.pitch);
    }
}

TEST(VelmaricSteering, TheCountAndTheVoicingChooseTheirBands)
{
    const VelmaricSteeringTestResult two =
        velmaricSteeringTest_Steer(velmaricSteeringTest_highs, 2, 4.0f, 5.0f, 30.0f, 2);
    const VelmaricSteeringTestResult many =
        velmaricSteeringTest_Steer(velmaricSteeringTest_highs, 9, 4.0f, 5.0f, 30.0f, 4);
    const VelmaricSteeringTestResult unvoiced =
        velmaricSteeringTest_Steer(velmaricSteeringTest_highs, 3, 4.0f, 5.0f, 30.0f, 5);
    const struct {
        const SteeringEqBand& band;
        uint32_t kind;
        double frequency;
        double gain;
        double q;
    } table[] = {
        {two.eq[4], 4, 800.0, 2.5, 2.0},       {two.eq[5], 0, 6428.0, 1.335, 0.7079},
        {two.eq[6], 0, 6000.0, -3.0, 0.25},    {two.eq[8], 0, 600.0, 1.5, 0.44668},
        {many.eq[4], 4, 450.0, 4.5, 2.0},      {many.eq[5], 0, 18569.0, 4.0, 1.33},
        {many.eq[8], 0, 2000.0, 3.0, 0.59566}, {unvoiced.eq[5], 0, 16933.0, 4.016, 2.81},
    };
    for (const auto& row : table) {
        EXPECT_EQ(row.band.enabled, 1);
        EXPECT_EQ(row.band.kind, row.kind);
        EXPECT_EQ(row.band.frequency, row.frequency);
        EXPECT_EQ(row.band.gain, row.gain);
        EXPECT_EQ(row.band.q, row.q);
    }
    for (int b = 6; b < VELMARIC_EQ_BANDS; ++b)
        EXPECT_EQ(unvoiced.eq[b].enabled, 0) << b;
    EXPECT_EQ(many.eq[9].enabled, 0);
}

TEST(VelmaricSteering, AVenueBehindTheArrayIsClampedAndAnArrayWithoutCabinetsIsNotSteered)
{
    // The near end lies behind the acoustic centre, beyond -90 degrees as it
    // sees it: the samples stay in front.
    const VelmaricSteeringTestResult behind =
        velmaricSteeringTest_Steer(velmaricSteeringTest_highs, 1, 2.0f, 0.05f, 10.0f);
    ASSERT_TRUE(behind.done);
    for (double delay : behind.delays)
        EXPECT_TRUE(std::isfinite(delay) && delay >= 0.0);
    EXPECT_GT(behind.delays[29], behind.delays[0]);

    for (int32_t count : {0, -1, 16}) {
        const VelmaricSteeringTestResult none =
            velmaricSteeringTest_Steer(velmaricSteeringTest_highs, count, 2.0f, 5.0f, 25.0f);
        EXPECT_FALSE(none.done) << count;
        EXPECT_EQ(none.delays[0], -1.0) << count;
        EXPECT_EQ(none.eq[0].enabled, 0) << count;
    }
}

TEST(VelmaricSteering, TheVenueIsSampledInFrontOfTheArrayAndNearerThanAMillionMetres)
{
    const auto aimPoints = [](float baseAboveEar, float start, float end) {
        std::vector<VelmaricPoint> points(80);
        const SteeringRequest request{
            1, 30, 0, velmaricSteeringTest_highPitch, velmaricSteeringTest_highEnd, baseAboveEar, start, end};
        points.resize(size_t(Velmaric_AimPoints(request, points.data(), int(points.size()))));
        return points;
    };
    const std::vector<VelmaricPoint> reference = aimPoints(velmaricSteeringTest_seatedBase, 5.0f, 25.0f);
    ASSERT_GE(reference.size(), 30u);
    // From above the far end down to below the near end.
    for (size_t k = 1; k < reference.size(); ++k)
        EXPECT_LT(std::atan2(reference[k].z, reference[k].x), std::atan2(reference[k - 1].z, reference[k - 1].x)) << k;

    // Rays towards a far end two million metres away meet the floor there:
    // those points are dropped, the nearer ones kept.
    const std::vector<VelmaricPoint> far = aimPoints(velmaricSteeringTest_seatedBase, 5.0f, 2.0e6f);
    ASSERT_GE(far.size(), 2u);
    EXPECT_LT(far.size(), reference.size());
    for (const VelmaricPoint& point : far)
        EXPECT_LT(point.x, 1.0e6);
    EXPECT_TRUE(
        velmaricSteeringTest_Steer(velmaricSteeringTest_highs, 1, velmaricSteeringTest_seatedBase, 5.0f, 2.0e6f).done);

    // A near end behind the acoustic centre is seen beyond -90 degrees: the
    // lowest ray is held at -90 degrees and meets the venue straight below.
    const std::vector<VelmaricPoint> behind = aimPoints(2.0f, 0.05f, 10.0f);
    ASSERT_GE(behind.size(), 2u);
    for (const VelmaricPoint& point : behind)
        EXPECT_GE(point.x, -1e-9);
    const VelmaricPoint& lowest = behind.back();
    EXPECT_GE(std::atan2(lowest.z, lowest.x), -1.5707963267948966 - 1e-9);
}

TEST(VelmaricSteering, GeometryHelpers)
{
    const double pi = 3.14159265358979323846;
    const struct {
        double x1, y1, angle1, x2, y2, angle2;
        double x, y;
    } lines[] = {
        // Both sloped.
        {0.0, 0.0, 45.0, 2.0, 0.0, 135.0, 1.0, 1.0},
        {0.0, 1.0, 0.0, 0.0, 0.0, 45.0, 1.0, 1.0},
        // The first vertical: x = x1.
        {3.0, 1.0, 90.0, 0.0, 0.0, 45.0, 3.0, 3.0},
        {-2.0, 0.0, -90.0, 0.0, 1.0, 0.0, -2.0, 1.0},
        // The second vertical: x = x2.
        {0.0, 1.0, 0.0, 2.0, 5.0, 90.0, 2.0, 1.0},
        {0.0, 0.0, 45.0, 4.0, -3.0, 270.0, 4.0, 4.0},
    };
    for (const auto& row : lines) {
        const VelmaricComplex hit = Velmaric_IntersectLines(row.x1, row.y1, row.angle1, row.x2, row.y2, row.angle2);
        EXPECT_NEAR(hit.re, row.x, 1e-12) << row.angle1 << " " << row.angle2;
        EXPECT_NEAR(hit.im, row.y, 1e-12) << row.angle1 << " " << row.angle2;
    }
    const VelmaricComplex parallel = Velmaric_IntersectLines(0.0, 0.0, 30.0, 0.0, 1.0, 30.0);
    EXPECT_FALSE(std::isfinite(parallel.re) && std::fabs(parallel.re) < 1e6);

    const VelmaricPoint up = Velmaric_RotateXZ(VelmaricPoint{1.0, 0.0, 0.0}, pi / 2.0);
    EXPECT_NEAR(up.x, 0.0, 1e-15);
    EXPECT_EQ(up.y, 0.0);
    EXPECT_EQ(up.z, 1.0);
    const VelmaricPoint down = Velmaric_RotateXZ(VelmaricPoint{0.0, 2.0, 1.0}, pi / 2.0);
    EXPECT_EQ(down.x, -1.0);
    EXPECT_EQ(down.y, 2.0);
    EXPECT_NEAR(down.z, 0.0, 1e-15);
    const VelmaricComplex product = Velmaric_ComplexMultiply(VelmaricComplex{1.0, 2.0}, VelmaricComplex{3.0, 4.0});
    EXPECT_EQ(product.re, -5.0);
    EXPECT_EQ(product.im, 10.0);
    const VelmaricPoint scaled = Velmaric_ScaleVector(VelmaricPoint{1.0, -2.0, 0.5}, 4.0);
    EXPECT_EQ(scaled.x, 4.0);
    EXPECT_EQ(scaled.y, -8.0);
    EXPECT_EQ(scaled.z, 2.0);
}
