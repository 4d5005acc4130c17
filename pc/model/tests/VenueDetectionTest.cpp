/*
 * Checks how a venue turns a fan of sweep planes into surface hits, with lengths in millimetres
 * and angles in radians. A case builds a Model with floors, describes the array by an ArrayAim and
 * its target by an ArrayCoverageTarget, and calls detectSurfaces with a mode: Sweep returns the
 * planes' hits one by one, while Avg, Wide and MinMax merge them. Detection reads the fixture's
 * settings, so a step size or shadowing choice must be stored there before the call it is meant to
 * affect.
 */
#include "model/tests/CoverageFixture.h"
#include "model/tests/VenueTestSupport.h"

#include "model/SurfaceDetection.h"
#include "model/SweepFrame.h"
#include "model/TargetCoverage.h"
#include "model/Venue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace zok::testing {
namespace {

// As a float this is a hair above pi / 2, so eighteen steps of five degrees fit into it whole.
constexpr float detectionTestQuarterTurn = 1.5707964f;
constexpr double fiveDegrees = 5.0 * 3.14159265358979323846 / 180.0;

// An audience surface in front of the array whose listening plane has a corner
// height that is no number.
class BrokenSurface : public QuadSurface
{
public:
    // Marked as audience, so that being left out can only come from the bad corner.
    explicit BrokenSurface(float bad) : bad_(bad) { setAudience(true); }
    Plane3D listeningPlane() const override
    {
        // Only the first corner's height is unusable; the rest is an ordinary floor from 5 to 9 m.
        return Plane3D({5000.0f, -1000.0f, bad_}, {5000.0f, 1000.0f, 0.0f}, {9000.0f, 1000.0f, 0.0f},
                       {9000.0f, -1000.0f, 0.0f});
    }

private:
    float bad_;
};

class VenueDetection : public CoverageFixture
{
protected:
    // Values stored here take effect only while the separate "internal" setting is true.
    void setting(const char* key, const QVariant& value)
    {
        settings->setValue(QStringLiteral("debug/SurfaceDetection/") + QLatin1String(key), value);
    }

    // The bounds are elevations, passed lower first. Start and end are the same point, so both
    // bounds are seen from one place.
    static ArrayCoverageTarget anglesTarget(float a, float b, const Point3D& point)
    {
        ArrayCoverageTarget target(a, b);
        target.kind = ArrayCoverageTarget::ByAngles;
        target.start = point;
        target.end = point;
        return target;
    }

    // The two zeros are placeholders: with this kind, detection yields nothing whatever the mode.
    static ArrayCoverageTarget ownPlane()
    {
        ArrayCoverageTarget target(0.0f, 0.0f);
        target.kind = ArrayCoverageTarget::OwnPlane;
        return target;
    }

    // How many sweep planes hit a floor in front that every plane of a quarter turn
    // reaches.
    size_t planesOverAQuarterTurn()
    {
        // The outermost planes, at 45 degrees, leave the floor at x = y = 30000, inside its half
        // width of 40000. With a single floor each plane therefore gives one hit, and the number
        // of hits is the number of planes for the step currently in the settings.
        Model model;
        addFloor(model, 5000.0f, 30000.0f, -40000.0f, 40000.0f);
        return model.venue()
            ->detectSurfaces(Sweep, ArrayAim(0.0f, 0.0f, 0.0f, 0.0f, 6000.0f), ArrayCoverageTarget(0.0f, 50000.0f),
                             detectionTestQuarterTurn, noLowerHeightLimit, noUpperHeightLimit)
            .size();
    }

    static void expectSameHits(const SurfaceHitList& actual, const SurfaceHitList& expected, const char* name)
    {
        // A failed ASSERT leaves only this helper, which is enough to keep the loop from indexing
        // past the shorter list. The comparisons are exact, so both lists should come from the
        // same calculation; value is not compared.
        ASSERT_EQ(actual.size(), expected.size()) << name;
        for (size_t i = 0; i < actual.size(); ++i) {
            EXPECT_EQ(actual[i].surfaceIndex, expected[i].surfaceIndex) << name;
            EXPECT_EQ(actual[i].flag, expected[i].flag) << name;
            EXPECT_EQ(actual[i].start, expected[i].start) << name;
            EXPECT_EQ(actual[i].end, expected[i].end) << name;
        }
    }
};

TEST_F(VenueDetection, AFanHasAnOddCountOfPlanesOnePerWholeStep)
{
    struct Case
    {
        float width;
        double step;
        size_t planes;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The huge width and the tiny step ask for more planes than an integer can count, so they must
    // end at the limit. A width or step that is negative, infinite or no number, and a step of
    // zero, give no planes, whereas a width of zero still gives one.
    const Case cases[] = {
        {0.5f, fiveDegrees, 5},
        {0.6f, fiveDegrees, 7},
        {detectionTestQuarterTurn, fiveDegrees, 19},
        {detectionTestQuarterTurn, 2.0 * fiveDegrees, 9},
        {0.05f, fiveDegrees, 1},
        {0.0f, fiveDegrees, 1},
        {1e30f, fiveDegrees, size_t(maxSweepPlanes)},
        {1.0f, 1e-300, size_t(maxSweepPlanes)},
        {nan, fiveDegrees, 0},
        {inf, fiveDegrees, 0},
        {-0.5f, fiveDegrees, 0},
        {0.5f, 0.0, 0},
        {0.5f, std::nan(""), 0},
    };
    for (const Case& c : cases) {
        const std::vector<float> offsets = sweepPlaneOffsets(c.width, c.step);
        EXPECT_EQ(offsets.size(), c.planes) << c.width << " / " << c.step;
        if (offsets.size() > 1) {
            EXPECT_FLOAT_EQ(offsets.front(), -c.width / 2.0f);
            EXPECT_FLOAT_EQ(offsets.back(), c.width / 2.0f);
            // An odd count puts one plane in the middle, along the aim itself. The tolerance grows
            // with the width, because rounding at 1e30 is far coarser than at 0.5.
            EXPECT_NEAR(offsets[offsets.size() / 2], 0.0f, 1e-6f * c.width);
        }
    }
    // A lone plane lies at the fan's first edge, half the width before the aim, and not in the
    // middle.
    EXPECT_EQ(sweepPlaneOffsets(0.05f, fiveDegrees), std::vector<float>{-0.025f});
}

TEST_F(VenueDetection, AnOwnTargetPlaneAndAModeThatIsNoneDetectNothing)
{
    Model model;
    addFloor(model, 5000.0f, 30000.0f, -20000.0f, 20000.0f);
    const ArrayAim aim(0.0f, 0.0f, 0.0f, 0.0f, 6000.0f);
    // Mode 7 is outside the enumeration; with an own target plane it makes no difference.
    for (const int mode : {int(Narrow), int(Sweep), int(Avg), int(Wide), int(MinMax), 7})
        EXPECT_TRUE(model.venue()->detectSurfaces(mode, aim, ownPlane(), 0.5f, noLowerHeightLimit, noUpperHeightLimit)
                        .empty())
            << mode;
    // Here the target is an ordinary one, so the unknown mode alone has to stop the detection.
    for (const int mode : {7, -1})
        EXPECT_TRUE(model.venue()
                        ->detectSurfaces(mode, aim, ArrayCoverageTarget(0.0f, 50000.0f), 0.5f, noLowerHeightLimit,
                                         noUpperHeightLimit)
                        .empty())
            << mode;
}

TEST_F(VenueDetection, NarrowDetectionIsTheAimsOwnSweepPlane)
{
    Model model;
    addFloor(model, 5000.0f, 30000.0f, -20000.0f, 20000.0f);
    addFloor(model, 8000.0f, 12000.0f, -20000.0f, 20000.0f, 1500.0f);
    const ArrayAim aim(0.2f, -0.1f, 1000.0f, -2000.0f, 6000.0f);
    const Venue& venue = *model.venue();
    // With a target by distances, Narrow uses neither the distances, the width nor the heights:
    // the limits 0 to 100 would shut out the floor at 1500, yet the hits equal the plain cut along
    // the aim.
    expectSameHits(venue.detectSurfaces(Narrow, aim, ArrayCoverageTarget(9000.0f, 20000.0f), 0.5f, 0.0f, 100.0f),
                   venue.sweepPlaneHits2D(aim), "by distances");
    // The aim is passed as the point from which both angles are measured. By angles the height
    // limits do count, as the matching call below shows.
    const ArrayCoverageTarget angles = anglesTarget(-0.6f, -0.1f, aim);
    expectSameHits(venue.detectSurfaces(Narrow, aim, angles, 0.5f, 0.0f, 100.0f),
                   venue.targetHitsInHeights(aim, angles, 0.0f, 100.0f), "by angles");
}

// A width of 0.4 rad holds 4.58 steps, so five planes cross two floors and give ten hits. They
// come floor by floor and, within a floor, in the order of the fan's offsets. Their surfaceIndex
// is a running number from 1 to 10, not the index of the floor that was hit.
TEST_F(VenueDetection, SweepDetectionNumbersEveryPlanesHitsInTheVenue)
{
    Model model;
    addFloor(model, 5000.0f, 30000.0f, -20000.0f, 20000.0f);
    addFloor(model, 8000.0f, 12000.0f, -20000.0f, 20000.0f, 1500.0f);
    const ArrayAim aim(0.3f, 0.0f, 1000.0f, -2000.0f, 6000.0f);
    const float width = 0.4f;
    const SurfaceHitList swept = model.venue()->detectSurfaces(Sweep, aim, ArrayCoverageTarget(0.0f, 50000.0f), width,
                                                               noLowerHeightLimit, noUpperHeightLimit);
    // The same planes asked one by one, in venue coordinates, by surface.
    std::vector<SurfaceHit> expected;
    // The surface loop is the outer one because that is the order detection returns; swapping the
    // loops would pair up the wrong hits below.
    for (const int surface : {0, 1})
        for (const float offset : sweepPlaneOffsets(width, fiveDegrees))
            for (const SurfaceHit& hit : model.venue()->sweepPlaneHits(ArrayAim(0.3f + offset, 0.0f, 1000.0f, -2000.0f, 6000.0f)))
                if (hit.surfaceIndex == surface)
                    expected.push_back(hit);
    ASSERT_EQ(swept.size(), 10u);
    ASSERT_EQ(swept.size(), expected.size());
    for (size_t i = 0; i < swept.size(); ++i) {
        EXPECT_EQ(swept[i].surfaceIndex, int(i) + 1);
        EXPECT_EQ(swept[i].value, 0.0f);
        EXPECT_EQ(swept[i].flag, SurfaceHit::Detected);
        expectNear(swept[i].start, expected[i].start, 5.0f);
        expectNear(swept[i].end, expected[i].end, 5.0f);
    }
}

TEST_F(VenueDetection, AveragedDetectionTakesTheMeanOfEveryPlanesHit)
{
    // Three planes, at -h, 0 and h, that meet the floor's front edge 12, 10 and 14 m
    // away: the edge runs through those three points.
    settings->setValue("internal", true);
    // The fan is 2h, about 78.5 degrees, wide. Steps of 36 degrees fit twice, which gives the
    // three planes needed; the usual 5 degrees would give fifteen. The step is read only because
    // "internal" was set first.
    setting("stepSize", 36.0);
    // On a straight edge, 1/r at -h and h adds up to 2 cos(h) times 1/r at 0. With 12, 14 and 10 m
    // that is cos(h) = (1/12 + 1/14) / (2/10) = 65/84.
    const float h = std::acos(65.0f / 84.0f);
    const Point3D left(12000.0f * std::cos(h), -12000.0f * std::sin(h), 0.0f);
    const Point3D right(14000.0f * std::cos(h), 14000.0f * std::sin(h), 0.0f);
    const Point3D across = (right - left).normalized();
    // The edge's direction turned by a right angle so that it points away from the array; the edge
    // from left to right is thus the floor's near side.
    const Point3D back = Point3D(across.y, -across.x, 0.0f) * 30000.0f;
    Model model;
    auto* floor = new QuadSurface();
    floor->setCorners(Plane3D(left, right, right + back, left + back));
    floor->setAudience(true);
    model.venue()->addSurface(floor);
    const ArrayAim aim(0.0f, 0.0f, 0.0f, 0.0f, 6000.0f);
    const SurfaceHitList swept = model.venue()->detectSurfaces(Sweep, aim, ArrayCoverageTarget(0.0f, 90000.0f), 2.0f * h,
                                                               noLowerHeightLimit, noUpperHeightLimit);
    ASSERT_EQ(swept.size(), 3u);
    const SurfaceHitList averaged = model.venue()->detectSurfaces(Avg, aim, ArrayCoverageTarget(0.0f, 90000.0f),
                                                                  2.0f * h, noLowerHeightLimit, noUpperHeightLimit);
    ASSERT_EQ(averaged.size(), 1u);
    // (12 + 10 + 14) / 3 = 12 m, where the middle plane alone would give 10 m.
    EXPECT_NEAR(averaged[0].start.x, 12000.0f, 1.0f);
    EXPECT_NEAR(averaged[0].start.z, 0.0f, 0.01f);
    EXPECT_EQ(averaged[0].surfaceIndex, 0);
    EXPECT_EQ(averaged[0].value, 0.0f);
}

TEST_F(VenueDetection, WideDetectionStretchesTheMeanToTheExtremeElevationsOnlyWhenTheySpread)
{
    const ArrayAim aim(0.0f, 0.0f, 0.0f, 0.0f, 6000.0f);
    const ArrayCoverageTarget target(0.0f, 90000.0f);
    {
        Model model;
        // Seen from 6 m up, this narrow strip covers elevations from about -0.2915 to -0.2887 rad.
        // A spread that small leaves Wide with the plain mean.
        addFloor(model, 20000.0f, 20100.0f, -20000.0f, 20000.0f);
        const SurfaceHitList wide = model.venue()->detectSurfaces(Wide, aim, target, 0.2f, noLowerHeightLimit,
                                                                  noUpperHeightLimit);
        expectSameHits(wide,
                       model.venue()->detectSurfaces(Avg, aim, target, 0.2f, noLowerHeightLimit, noUpperHeightLimit),
                       "within 0.02 rad");
    }
    Model model;
    // The 0.6 rad fan has seven planes, the outermost at 0.3 rad to either side. The nearest start
    // is 10000 in the middle plane, and the farthest end is 30000 / cos(0.3), about 31402, in the
    // outermost ones.
    addFloor(model, 10000.0f, 30000.0f, -20000.0f, 20000.0f);
    const SurfaceHitList averaged =
        model.venue()->detectSurfaces(Avg, aim, target, 0.6f, noLowerHeightLimit, noUpperHeightLimit);
    const SurfaceHitList wide =
        model.venue()->detectSurfaces(Wide, aim, target, 0.6f, noLowerHeightLimit, noUpperHeightLimit);
    ASSERT_EQ(averaged.size(), 1u);
    ASSERT_EQ(wide.size(), 1u);
    // The mean lies on the floor; the lowest elevation is the nearest start, the
    // highest the farthest end of the outermost planes.
    EXPECT_GT(averaged[0].start.x, 10050.0f);
    expectNear(wide[0].start, Point3D(10000.0f, 0.0f, 0.0f), 1.0f);
    expectNear(wide[0].end, Point3D(30000.0f / std::cos(0.3f), 0.0f, 0.0f), 2.0f);

    const SurfaceHitList outer =
        model.venue()->detectSurfaces(MinMax, aim, target, 0.6f, noLowerHeightLimit, noUpperHeightLimit);
    ASSERT_EQ(outer.size(), 1u);
    EXPECT_NEAR(outer[0].start.x, 10000.0f, 1.0f);
    EXPECT_NEAR(outer[0].end.x, 30000.0f / std::cos(0.3f), 2.0f);
}

TEST_F(VenueDetection, AFanByAnglesMeetsTheFloorWhereTheBoundsDoInEveryPlane)
{
    Model model;
    addFloor(model, 2000.0f, 40000.0f, -30000.0f, 30000.0f);
    const ArrayAim aim(0.0f, 0.0f, 0.0f, 0.0f, 6000.0f);
    // From 6000 up, -45 degrees meets the floor 6000 away and the second angle 20000 away.
    // Elevations give the same distance in each plane of the fan, so mean and extremes agree,
    // unlike with a straight floor edge.
    const ArrayCoverageTarget target = anglesTarget(-detectionTestQuarterTurn / 2.0f, std::atan2(-6000.0f, 20000.0f), aim);
    for (const int mode : {Avg, Wide, MinMax}) {
        const SurfaceHitList hits =
            model.venue()->detectSurfaces(mode, aim, target, 0.6f, noLowerHeightLimit, noUpperHeightLimit);
        ASSERT_EQ(hits.size(), 1u) << mode;
        EXPECT_NEAR(hits[0].start.x, 6000.0f, 2.0f) << mode;
        EXPECT_NEAR(hits[0].end.x, 20000.0f, 5.0f) << mode;
    }
    // The heights hold every plane's target.
    const SurfaceHitList raised = model.venue()->detectSurfaces(Avg, aim, target, 0.6f, 100.0f, 900.0f);
    EXPECT_TRUE(raised.empty());
}

TEST_F(VenueDetection, AudienceOutsideTheHorizontalCoverageIsNotDetected)
{
    Model model;
    // Seen from the array at azimuth 0, this floor lies between 0.8 and 1.2 rad.
    const float near = 10000.0f;
    addFloor(model, near * std::cos(1.2f), near * std::cos(0.8f) + 3000.0f, near * std::sin(0.8f),
             near * std::sin(1.2f) + 3000.0f);
    const ArrayAim aim(0.0f, 0.0f, 0.0f, 0.0f, 6000.0f);
    const ArrayCoverageTarget target(0.0f, 90000.0f);
    // Narrow is absent because it does not use the width. A fan of 1.0 rad reaches 0.5 rad to
    // either side, short of the floor's first corner at about 0.62 rad; one of 2.2 rad reaches 1.1
    // and crosses the floor.
    for (const int mode : {Sweep, Avg, Wide, MinMax}) {
        EXPECT_TRUE(model.venue()->detectSurfaces(mode, aim, target, 1.0f, noLowerHeightLimit, noUpperHeightLimit).empty())
            << mode;
        EXPECT_FALSE(
            model.venue()->detectSurfaces(mode, aim, target, 2.2f, noLowerHeightLimit, noUpperHeightLimit).empty())
            << mode;
    }
}

TEST_F(VenueDetection, TheDebugSettingsCountOnlyInInternalMode)
{
    // These values are stored while "internal" is unset, so reading must still return the
    // defaults: 5 degrees and both switches off.
    setting("stepSize", 10.0);
    setting("WideDetectionFix", true);
    setting("shadowing", "experimental");
    SurfaceDetectionSettings read = SurfaceDetectionSettings::read();
    EXPECT_EQ(read.stepDegrees, 5.0);
    EXPECT_FALSE(read.wideDetectionFix);
    EXPECT_FALSE(read.experimentalShadowing);
    EXPECT_EQ(planesOverAQuarterTurn(), 19u);

    settings->setValue("internal", true);
    read = SurfaceDetectionSettings::read();
    EXPECT_EQ(read.stepDegrees, 10.0);
    EXPECT_TRUE(read.wideDetectionFix);
    EXPECT_TRUE(read.experimentalShadowing);
    // Switched off again so that the plane counts below depend on the step alone. A quarter turn
    // holds nine steps of 10 degrees, and nine is already odd.
    setting("WideDetectionFix", false);
    EXPECT_EQ(planesOverAQuarterTurn(), 9u);

    // A step that is zero, negative, infinite or not a number falls back to 5 degrees instead of
    // leaving the fan empty.
    for (const QVariant& step : {QVariant(0.0), QVariant(-3.0), QVariant("abc"), QVariant("nan"), QVariant("inf")}) {
        setting("stepSize", step);
        EXPECT_EQ(SurfaceDetectionSettings::read().stepDegrees, 5.0) << step.toString().toStdString();
        EXPECT_EQ(planesOverAQuarterTurn(), 19u) << step.toString().toStdString();
    }
    // The text is compared with its case: a capital E does not switch the shadowing on.
    setting("shadowing", "Experimental");
    EXPECT_FALSE(SurfaceDetectionSettings::read().experimentalShadowing);
}

// The line of sight over the raised floor's near edge drops 3 m in 5 and lands at 10 m; over its
// far edge it drops 3 m in 10 and lands at 20 m. The lower floor is therefore split into two
// visible pieces.
TEST_F(VenueDetection, TheVisibilityFixKeepsOnlyWhatTheArraySees)
{
    // A raised floor hides the middle of the floor behind it: from 6 m up, the lower
    // floor is seen from 5 to 10 m and beyond 20 m.
    Model model;
    addFloor(model, 5000.0f, 10000.0f, -20000.0f, 20000.0f, 3000.0f);
    addFloor(model, 5000.0f, 30000.0f, -20000.0f, 20000.0f);
    const ArrayAim aim(0.0f, 0.0f, 0.0f, 0.0f, 6000.0f);
    const ArrayCoverageTarget target(0.0f, 90000.0f);
    const auto swept = [&] {
        return model.venue()->detectSurfaces(Sweep, aim, target, 0.2f, noLowerHeightLimit, noUpperHeightLimit);
    };
    setting("WideDetectionFix", true);
    // Without "internal" the switch has no effect: three planes times two whole floors.
    EXPECT_EQ(swept().size(), 6u);

    settings->setValue("internal", true);
    for (const char* shadowing : {"none", "experimental"}) {
        setting("shadowing", shadowing);
        const SurfaceHitList hits = swept();
        // Now each of the three planes gives the raised floor and two pieces of the lower one.
        ASSERT_EQ(hits.size(), 9u) << shadowing;
        // Sweep hits stay in the venue: the turned planes' hits lie off the aim.
        EXPECT_TRUE(std::any_of(hits.begin(), hits.end(),
                                [](const SurfaceHit& hit) { return std::fabs(hit.end.y) > 100.0f; }));
        for (const SurfaceHit& hit : hits) {
            const float near = std::min(std::hypot(hit.start.x, hit.start.y), std::hypot(hit.end.x, hit.end.y));
            const float far = std::max(std::hypot(hit.start.x, hit.start.y), std::hypot(hit.end.x, hit.end.y));
            // Hits on the raised floor, at height 3000, are not part of the split being checked.
            if (hit.start.z != 0.0f)
                continue;
            // The near piece starts at 5000 to about 5025, depending on the plane's turn, so 5500
            // separates it from the far one. The bounds leave 1 m of play around 10 and 20 m.
            if (near > 5500.0f) {
                EXPECT_GT(near, 19000.0f) << shadowing;
            } else {
                EXPECT_LT(far, 11000.0f) << shadowing;
            }
        }
    }
    const SurfaceHitList averaged =
        model.venue()->detectSurfaces(Avg, aim, target, 0.2f, noLowerHeightLimit, noUpperHeightLimit);
    ASSERT_FALSE(averaged.empty());
    // With WideDetectionFix on, merged hits are numbered from 0 in list order, while the Sweep
    // hits above count from 1.
    for (size_t i = 0; i < averaged.size(); ++i)
        EXPECT_EQ(averaged[i].surfaceIndex, int(i));
}

TEST_F(VenueDetection, ValuesThatAreNoNumbersDetectNothingAndAFanStaysBounded)
{
    Model model;
    addFloor(model, 5000.0f, 30000.0f, -20000.0f, 20000.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Added second, so its index is 1; a hit on it would show in the check for index 0 below.
    model.venue()->addSurface(new BrokenSurface(nan));
    const Venue& venue = *model.venue();
    const ArrayAim aim(0.0f, 0.0f, 0.0f, 0.0f, 6000.0f);
    const ArrayCoverageTarget target(0.0f, 90000.0f);
    for (const int mode : {Sweep, Avg, Wide, MinMax}) {
        for (const float width : {nan, inf, -inf})
            EXPECT_TRUE(venue.detectSurfaces(mode, aim, target, width, noLowerHeightLimit, noUpperHeightLimit).empty())
                << mode << " " << width;
        // One bad value at a time, in the tilt, the place, the distances and the angles, so that
        // each has to be caught by itself.
        EXPECT_TRUE(venue.detectSurfaces(mode, ArrayAim(0.0f, nan, 0.0f, 0.0f, 6000.0f), target, 0.5f,
                                         noLowerHeightLimit, noUpperHeightLimit)
                        .empty());
        EXPECT_TRUE(venue.detectSurfaces(mode, ArrayAim(0.0f, 0.0f, inf, 0.0f, 6000.0f), target, 0.5f,
                                         noLowerHeightLimit, noUpperHeightLimit)
                        .empty());
        EXPECT_TRUE(venue.detectSurfaces(mode, aim, ArrayCoverageTarget(nan, 9000.0f), 0.5f, noLowerHeightLimit,
                                         noUpperHeightLimit)
                        .empty());
        EXPECT_TRUE(venue.detectSurfaces(mode, aim, anglesTarget(-0.5f, inf, aim), 0.5f, noLowerHeightLimit,
                                         noUpperHeightLimit)
                        .empty());
    }
    // The surface without a number in a corner is not met; the floor in every plane at
    // most once.
    for (const SurfaceHit& hit : venue.detectSurfaces(Avg, aim, target, 0.5f, noLowerHeightLimit, noUpperHeightLimit))
        EXPECT_EQ(hit.surfaceIndex, 0);
    // The fan is cut to maxSweepPlanes, and the one sound floor gives no more than one hit per
    // plane.
    EXPECT_LE(venue.detectSurfaces(Sweep, aim, target, 1e30f, noLowerHeightLimit, noUpperHeightLimit).size(),
              size_t(maxSweepPlanes));
}

} // namespace
} // namespace zok::testing
