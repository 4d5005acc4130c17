/*
 * Checks how a LineArray keeps its coverage consistent: the start and end distances, the heights,
 * the vertical and horizontal angles, the quad of a horizontal hang, and the fitting of all this
 * to floors. The setter and quad tests use a bare LineArray, while the CoverageFitting tests put
 * floors and arrays in a Model and call update() to run the fit. Where notices matter, a
 * NoticeRecorder is created after the preparatory calls, so its place in the test decides what is
 * counted. Lengths are in millimetres and angles in radians.
 */
#include "model/tests/CoverageFixture.h"
#include "model/tests/VenueTestSupport.h"

#include "model/HangStyle.h"
#include "model/LineArrayItem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace zok::testing {
namespace {

using Notice = node::BaseNode::Notice;

// A whole turn and a quarter turn as float literals, so that the expected values are rounded to
// the same precision as the angles the array hands back.
constexpr float coverageTurnAngle = 6.2831855f;
constexpr float coverageQuarterTurn = 1.5707964f;

class LineArrayCoverage : public CoverageFixture
{
};

// The start may not lie beyond the end. A start of 60000 carries the end out to 60000, and an end
// of 100 below a start of 500 pulls the start in to 100.
TEST_F(LineArrayCoverage, EachDistanceSetterMovesTheOtherLimitAlongWithOneNotice)
{
    LineArray array;
    array.setCoverageOverrideZ(true);
    {
        // The inner block limits this recorder to the first change. Two distances move in that one
        // call, so a notice for each of them would fail the size check.
        NoticeRecorder recorder(&array);
        EXPECT_TRUE(array.setCoverageStart(60000.0f, false));
        EXPECT_FLOAT_EQ(array.coverageStart(), 60000.0f);
        EXPECT_FLOAT_EQ(array.coverageEnd(), 60000.0f);
        EXPECT_EQ(recorder.notices.size(), 1u);
        EXPECT_FLOAT_EQ(array.farReachDistance(), 60000.0f);
    }
    // Bringing the start back to 500 opens a gap again, so that the next call has a start above
    // the new end to push down.
    array.setCoverageStart(500.0f, false);
    EXPECT_TRUE(array.setCoverageEnd(100.0f, false));
    EXPECT_FLOAT_EQ(array.coverageStart(), 100.0f);
    EXPECT_FLOAT_EQ(array.coverageEnd(), 100.0f);

    // Both limits now stand at 100. Setting what is already there must return false and stay
    // silent, otherwise observers would react to changes that did not happen.
    NoticeRecorder recorder(&array);
    EXPECT_FALSE(array.setCoverageEnd(100.0f, false));
    EXPECT_FALSE(array.setCoverageStart(100.0f, false));
    EXPECT_TRUE(recorder.notices.empty());
}

// Heights follow the same order rule as distances: a start of 9000 lifts an end of 5000, and an
// end of -200 lowers the start. Negative heights are accepted.
TEST_F(LineArrayCoverage, HeightSettersMoveTheOtherHeightWithoutTakingTheDerivedOnes)
{
    LineArray array;
    // The override has to be off here, because the point is that the setters still take effect and
    // read back exactly as given in that state.
    ASSERT_FALSE(array.coverageOverrideZ());
    array.setCoverageEndZ(5000.0f, false);
    EXPECT_TRUE(array.setCoverageStartZ(9000.0f, false));
    EXPECT_FLOAT_EQ(array.coverageStartZ(), 9000.0f);
    EXPECT_FLOAT_EQ(array.coverageEndZ(), 9000.0f);
    EXPECT_TRUE(array.setCoverageEndZ(-200.0f, false));
    EXPECT_FLOAT_EQ(array.coverageStartZ(), -200.0f);
    EXPECT_FLOAT_EQ(array.coverageEndZ(), -200.0f);
    EXPECT_FALSE(array.setCoverageEndZ(-200.0f, false));
}

// Both angles are first limited to a quarter turn either way, then the end is raised to the start
// if it lies below it. So 0.5 and 0.2 become 0.5 and 0.5, with the start winning.
TEST_F(LineArrayCoverage, VerticalAnglesAreHeldWithinAQuarterTurnAndInOrder)
{
    struct Case
    {
        float start, end, storedStart, storedEnd;
    };
    const Case cases[] = {
        {-2.0f, 2.0f, -coverageQuarterTurn, coverageQuarterTurn},
        {0.5f, 0.2f, 0.5f, 0.5f},
        {-0.1f, 0.3f, -0.1f, 0.3f},
        {-3.0f, 0.1f, -coverageQuarterTurn, 0.1f},
    };
    for (const Case& c : cases) {
        LineArray array;
        // No row ends up at 0 and 0, so this known state guarantees that the next call is a real
        // change and must return true.
        array.setCoverageAngleRange(0.0f, 0.0f);
        EXPECT_TRUE(array.setCoverageAngleRange(c.start, c.end)) << c.start << " " << c.end;
        EXPECT_FLOAT_EQ(array.verticalCoverageStartAngle(), c.storedStart) << c.start << " " << c.end;
        EXPECT_FLOAT_EQ(array.verticalCoverageEndAngle(), c.storedEnd) << c.start << " " << c.end;
        // The raw arguments are repeated, not the stored ones. For -2 and 2 the answer is false
        // only if the setter compares after limiting the angles; comparing the raw values would
        // report a change again and again.
        EXPECT_FALSE(array.setCoverageAngleRange(c.start, c.end));
    }
}

TEST_F(LineArrayCoverage, HorizontalLimitsAreBroughtWithinATurnNegativeBelowPositive)
{
    struct Case
    {
        float positive, negative, storedPositive, storedNegative;
    };
    const Case cases[] = {
        {1.0f, 1.5f, 1.0f, 1.5f - coverageTurnAngle},
        {-4.0f, -5.0f, -4.0f + coverageTurnAngle, -5.0f + coverageTurnAngle},
        {0.8f, -0.8f, 0.8f, -0.8f},
        {7.0f, 6.0f, 7.0f - coverageTurnAngle, 6.0f - coverageTurnAngle},
        {3.0f, 3.0f - coverageTurnAngle, 3.0f, 3.0f - coverageTurnAngle},
    };
    for (const Case& c : cases) {
        LineArray array;
        array.setHorizontalCoverage(c.positive, c.negative);
        // Adding or subtracting a turn in float loses the last digits, hence a fixed tolerance in
        // place of the stricter float comparison.
        EXPECT_NEAR(array.horizontalCoveragePositive(), c.storedPositive, 1e-5f) << c.positive << " " << c.negative;
        EXPECT_NEAR(array.horizontalCoverageNegative(), c.storedNegative, 1e-5f) << c.positive << " " << c.negative;
    }
}

// The limits are relative to the aim, but the centre includes it. With limits of 0.8 and -0.8 and
// an aim of 0.5 the width is 1.6 and the centre 0.5.
TEST_F(LineArrayCoverage, WidthAndCentreMoveBothLimitsWithQuietNotices)
{
    LineArray array;
    array.setAimAngle(0.5f);
    array.setHorizontalCoverage(0.8f, -0.8f);
    EXPECT_FLOAT_EQ(array.horizontalCoverageWidth(), 1.6f);
    EXPECT_FLOAT_EQ(array.horizontalCoverageCentre(), 0.5f);

    NoticeRecorder recorder(&array);
    // A new width spreads evenly about the present middle, which is 0 relative to the aim, giving
    // 0.5 and -0.5.
    array.setHorizontalCoverageWidth(1.0f);
    EXPECT_FLOAT_EQ(array.horizontalCoveragePositive(), 0.5f);
    EXPECT_FLOAT_EQ(array.horizontalCoverageNegative(), -0.5f);
    // A centre of 0.7 less the aim of 0.5 puts the middle at 0.2. The width of 1.0 is kept, so the
    // limits become 0.7 and -0.3.
    array.setHorizontalCoverageCentre(0.7f);
    EXPECT_NEAR(array.horizontalCoveragePositive(), 0.7f, 1e-6f);
    EXPECT_NEAR(array.horizontalCoverageNegative(), -0.3f, 1e-6f);
    ASSERT_EQ(recorder.notices.size(), 2u);
    for (const Notice& notice : recorder.notices)
        EXPECT_EQ(notice.flags, Notice::PlainChange);

    // Values read from the array and set again must not count as a change, so a round trip through
    // the getters sends nothing.
    recorder.notices.clear();
    array.setHorizontalCoverageWidth(array.horizontalCoverageWidth());
    array.setHorizontalCoverage(array.horizontalCoveragePositive(), array.horizontalCoverageNegative());
    EXPECT_TRUE(recorder.notices.empty());
}

// The notice flags depend on the product and on the internal argument. Without a steerable item
// both calls give a plain change; with one, a user's height change is an undoable edit and an
// internal one is structural.
TEST_F(LineArrayCoverage, UserChangesMakeUndoStepsOnlyOnceASteerableModuleIsThere)
{
    struct Case
    {
        const char* product;
        bool internal;
        int flags;
    };
    const Case cases[] = {
        {"FULL", false, Notice::PlainChange},
        {"FULL", true, Notice::PlainChange},
        {"STEER", false, Notice::UndoableEdit},
        {"STEER", true, Notice::Structural},
    };
    for (const Case& c : cases) {
        LineArray array;
        ASSERT_TRUE(array.addItemForProduct(c.product, -1, false, false));
        // Done before the recorder exists, so that any notice from switching the override is not
        // mistaken for one from the two setters below.
        array.setCoverageOverrideZ(true);
        NoticeRecorder recorder(&array);
        array.setCoverageStartZ(1200.0f, c.internal);
        array.setCoverageAngleRange(-0.5f, 0.1f);
        // The zone equalizer of a steerable array tells of its own zones.
        std::vector<Notice> own;
        std::copy_if(recorder.notices.begin(), recorder.notices.end(), std::back_inserter(own),
                     [&array](const Notice& notice) { return notice.source == &array; });
        // A fatal check, because the lines below index the first two entries and would read past
        // the end of a shorter vector.
        ASSERT_EQ(own.size(), 2u) << c.product;
        EXPECT_EQ(own[0].flags, c.flags) << c.product << " " << c.internal;
        // The angle range is always a user's edit.
        EXPECT_EQ(own[1].flags, c.product == std::string("STEER") ? int(Notice::UndoableEdit)
                                                                                : int(Notice::PlainChange));
    }
}

class HorizontalCoverageQuad : public CoverageFixture
{
protected:
    // The array starts with one HORIZ item hung vertically and thus without a quad. Each test
    // turns the hang itself and so sees the quad being made.
    void SetUp() override
    {
        CoverageFixture::SetUp();
        ASSERT_TRUE(array.addItemForProduct("HORIZ", -1, false, false));
        style()->setStyle("vertical");
        ASSERT_FALSE(array.hasHorizontalCoverageQuad());
    }

    // Reaches through the first item, so it may be called only once the array holds one; SetUp
    // stops at its assertion if adding the item fails.
    HangStyle* style() { return array.firstItem()->hangStyle(); }

    // A point in the quad's own frame, with x pointing forward and positive angles turning towards
    // y. A reach of 20000 at 60 degrees gives about (10000, 17321, 0).
    static Point3D bearing(float reach, float angle)
    {
        return {reach * std::cos(angle), reach * std::sin(angle), 0.0f};
    }

    LineArray array;
};

// Turning the hang to horizontal creates the quad with its four corners at the coverage end, at
// 60, 21, -21 and -60 degrees, and resets the start from 3000 to 0.
TEST_F(HorizontalCoverageQuad, AHorizontalHangMakesAQuadFromTheCoverageEnd)
{
    array.setCoverageEnd(20000.0f, false);
    array.setCoverageStart(3000.0f, false);
    NoticeRecorder recorder(&array);
    style()->setStyle("cw");
    ASSERT_TRUE(array.hasHorizontalCoverageQuad());
    EXPECT_FALSE(array.horizontalCoverageInverted());
    EXPECT_FLOAT_EQ(array.coverageStart(), 0.0f);
    const float degree = 3.14159265f / 180.0f;
    expectNear(array.horizontalCoverageCorner(0), bearing(20000.0f, 60.0f * degree));
    expectNear(array.horizontalCoverageCorner(1), bearing(20000.0f, 21.0f * degree));
    expectNear(array.horizontalCoverageCorner(2), bearing(20000.0f, -21.0f * degree));
    expectNear(array.horizontalCoverageCorner(3), bearing(20000.0f, -60.0f * degree));
    // Tests one bit rather than the whole value, since the flags may combine several, and accepts
    // it on any of the notices the turn sends.
    EXPECT_TRUE(std::any_of(recorder.notices.begin(), recorder.notices.end(),
                            [](const Notice& notice) { return notice.flags & Notice::Undoable; }));

    // Turning the other way inverts the quad. Going back to vertical removes it, after which a
    // corner reads as the origin.
    style()->setStyle("ccw");
    EXPECT_TRUE(array.horizontalCoverageInverted());
    style()->setStyle("vertical");
    EXPECT_FALSE(array.hasHorizontalCoverageQuad());
    EXPECT_EQ(array.horizontalCoverageCorner(0), Point3D());
}

// Corner angles must fall from corner 0 to corner 3 with x not behind the array. Corner 1 may
// therefore lie between about 1.05 and -0.37 radians, the angles of its neighbours, and indexes
// outside 0 to 3 are refused.
TEST_F(HorizontalCoverageQuad, CornersMustRunClockwiseInFrontOfTheArray)
{
    style()->setStyle("cw");
    const Point3D before = array.horizontalCoverageCorner(1);
    struct Case
    {
        int index;
        Point3D corner;
        bool accepted;
    };
    // The accepted row must stay last: the refused rows compare corner 1 with the value saved
    // before the loop, which no longer holds once it has moved.
    const Case cases[] = {
        {1, bearing(10000.0f, 1.3f), false},   // counter-clockwise of corner 0
        {1, bearing(10000.0f, -0.5f), false},  // clockwise of corner 2
        {0, {-10.0f, 5000.0f, 0.0f}, false},   // behind the array
        {3, {-10.0f, -5000.0f, 0.0f}, false},
        {4, bearing(10000.0f, 0.0f), false},
        {-1, bearing(10000.0f, 0.0f), false},
        {1, bearing(30000.0f, 0.5f), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(array.setHorizontalCoverageCorner(c.index, c.corner), c.accepted) << c.index;
        if (!c.accepted) {
            EXPECT_EQ(array.horizontalCoverageCorner(1), before) << c.index;
        }
    }
    expectNear(array.horizontalCoverageCorner(1), bearing(30000.0f, 0.5f));
}

// Moving a corner takes the aim into account and may extend the coverage end. The plan bearing of
// 0.7 less the aim of 0.5 leaves 0.2 in the quad's frame, and the reach of 70000 becomes the new
// end.
TEST_F(HorizontalCoverageQuad, AMovedCornerBeyondTheEndPushesTheEndOutUnlessFollowingTheFloors)
{
    style()->setStyle("cw");
    array.setCoverageFollowsFloors(false);
    array.setAimAngle(0.5f);
    NoticeRecorder recorder(&array);
    // Given in the array's plan frame, turned by the aim into the quad's own.
    array.moveHorizontalCoverageCorner(1, bearing(70000.0f, 0.7f), false);
    expectNear(array.horizontalCoverageCorner(1), bearing(70000.0f, 0.2f), 0.5f);
    EXPECT_NEAR(array.coverageEnd(), 70000.0f, 0.5f);
    // Calling back() on an empty vector is undefined, so an empty recorder has to end the test
    // here.
    ASSERT_FALSE(recorder.notices.empty());
    EXPECT_EQ(recorder.notices.back().flags, Notice::UndoableEdit);

    // A refused corner changes nothing.
    recorder.notices.clear();
    // A bearing of 2.0 less the aim is 1.5, beyond corner 0 at about 1.05, so the order rule
    // refuses it. The end must not follow the 90000 either.
    array.moveHorizontalCoverageCorner(1, bearing(90000.0f, 2.0f), false);
    expectNear(array.horizontalCoverageCorner(1), bearing(70000.0f, 0.2f), 0.5f);
    EXPECT_NEAR(array.coverageEnd(), 70000.0f, 0.5f);
    EXPECT_TRUE(recorder.notices.empty());

    // Without following the floors the quad's farthest corner gives the end.
    array.setHorizontalCoverageCorner(1, bearing(30000.0f, 0.2f));
    // Corner 1 has come in to 30000, while the other three still lie at the 50000 the quad was
    // made with, so the end shrinks from 70000 to 50000.
    array.updateHorizontalCoverageQuad();
    EXPECT_NEAR(array.coverageEnd(), 50000.0f, 0.5f);
}

// The default fitting in a document: a floor in front of an array hung 6 m high.
class CoverageFitting : public CoverageFixture
{
};

// Having nothing to fit to differs from finding nothing in reach: without surfaces the distances
// stay at 1000 and 20000, but with surfaces that do not count both become 0.
TEST_F(CoverageFitting, AVenueWithoutSurfacesLeavesTheCoverageAndOneOutsideTheSectorGivesNone)
{
    Model model;
    LineArray* array = addArray(model, {"FULL"});
    array->setCoverageStart(1000.0f, true);
    array->setCoverageEnd(20000.0f, true);
    array->update();
    EXPECT_FLOAT_EQ(array->coverageStart(), 1000.0f);
    EXPECT_FLOAT_EQ(array->coverageEnd(), 20000.0f);

    // This floor lies wholly behind the array. The next one is in front but is added with false as
    // its last argument, and it does not count either.
    addFloor(model, -30000.0f, -10000.0f, -5000.0f, 5000.0f);
    addFloor(model, 5000.0f, 20000.0f, -5000.0f, 5000.0f, 0.0f, false);
    array->update();
    EXPECT_FLOAT_EQ(array->coverageStart(), 0.0f);
    EXPECT_FLOAT_EQ(array->coverageEnd(), 0.0f);
}

// The start is the plan distance to the nearest point of the near edge, 5000, while the end
// reaches the far corners at about 20616, further than the far edge's 20000. Both angles are
// negative because the floor lies below the array.
TEST_F(CoverageFitting, AFloorInFrontGivesItsNearEdgeAndFarCornersAndAnglesDownToThem)
{
    Model model;
    addFloor(model, 5000.0f, 20000.0f, -5000.0f, 5000.0f);
    LineArray* array = addArray(model, {"FULL"});
    array->update();
    EXPECT_NEAR(array->coverageStart(), 5000.0f, 0.5f);
    EXPECT_NEAR(array->coverageEnd(), std::hypot(20000.0f, 5000.0f), 0.5f);
    EXPECT_NEAR(array->farReachDistance(), array->coverageEnd(), 0.5f);
    EXPECT_LT(array->verticalCoverageStartAngle(), array->verticalCoverageEndAngle());
    EXPECT_LT(array->verticalCoverageEndAngle(), 0.0f);
    // The box's lower front edge is 5.6 m above the floor and 0.3 m ahead of the hang point.
    EXPECT_NEAR(array->verticalCoverageStartAngle(), std::atan2(-5600.0f, 4700.0f), 0.01f);
}

// The same floor relative to the array must give the same fit wherever both are placed. With a
// quarter turn of aim forward becomes y, so that floor extends along y instead of x.
TEST_F(CoverageFitting, TheFittedCoverageDoesNotDependOnWhereTheScenePlacesTheArray)
{
    struct Placement
    {
        float x, y, aim;
    };
    const Placement placements[] = {{0.0f, 0.0f, 0.0f}, {30000.0f, -12000.0f, 0.0f}, {-8000.0f, 4000.0f, 1.5707964f}};
    float reference[4] = {};
    for (const Placement& p : placements) {
        // A new model for each placement keeps the floors of earlier rounds out of the fit.
        Model model;
        if (p.aim == 0.0f) {
            addFloor(model, p.x + 5000.0f, p.x + 20000.0f, p.y - 5000.0f, p.y + 5000.0f);
        } else {
            addFloor(model, p.x - 5000.0f, p.x + 5000.0f, p.y + 5000.0f, p.y + 20000.0f);
        }
        LineArray* array = addArray(model, {"FULL", "FULL"}, {p.x, p.y, 6000.0f});
        array->setAimAngle(p.aim);
        array->update();
        const float values[4] = {array->coverageStart(), array->coverageEnd(), array->verticalCoverageStartAngle(),
                                 array->verticalCoverageEndAngle()};
        // The loop variable is a reference into the array, so comparing addresses recognises the
        // first placement, whose values serve as the reference for the others.
        if (&p == placements)
            std::copy(values, values + 4, reference);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(values[i], reference[i], i < 2 ? 1.0f : 1e-4f) << p.x << " " << p.aim << " value " << i;
    }
}

// The floor begins at 1000, but a steerable array does not start nearer than 1524. The FULL array
// over the same floor shows that the limit comes from the product and not from the floor.
TEST_F(CoverageFitting, ASteerableArrayStartsNoNearerThanItCanCover)
{
    Model model;
    addFloor(model, 1000.0f, 20000.0f, -500.0f, 500.0f);
    LineArray* steer = addArray(model, {"STEER"});
    steer->update();
    EXPECT_FLOAT_EQ(steer->coverageStart(), 1524.0f);

    LineArray* plain = addArray(model, {"FULL"});
    plain->update();
    EXPECT_NEAR(plain->coverageStart(), 1000.0f, 0.5f);
}

// The floor runs from 5000 behind the array to 20000 in front, so the nearest covered point is
// straight below and the start is 0, not a distance to an edge.
TEST_F(CoverageFitting, AnArrayAboveTheAudienceCoversThePointBelowIt)
{
    Model model;
    addFloor(model, -5000.0f, 20000.0f, -5000.0f, 5000.0f);
    LineArray* array = addArray(model, {"FULL"});
    array->update();
    EXPECT_NEAR(array->coverageStart(), 0.0f, 0.5f);
    EXPECT_NEAR(array->coverageEnd(), std::hypot(20000.0f, 5000.0f), 0.5f);
}

// The end comes from the far floor, so excluding the near one moves only the start, from 5000 to
// 15000.
TEST_F(CoverageFitting, AnExcludedSurfaceIsLeftOut)
{
    Model model;
    QuadSurface* near = addFloor(model, 5000.0f, 10000.0f, -5000.0f, 5000.0f);
    addFloor(model, 15000.0f, 25000.0f, -5000.0f, 5000.0f, 2000.0f);
    LineArray* array = addArray(model, {"FULL"});
    array->update();
    EXPECT_NEAR(array->coverageStart(), 5000.0f, 0.5f);
    // No update() follows, because excluding a surface has to refit the coverage by itself.
    array->addExcludedSurface(near);
    EXPECT_NEAR(array->coverageStart(), 15000.0f, 0.5f);
    EXPECT_NEAR(array->coverageEnd(), std::hypot(25000.0f, 5000.0f), 0.5f);
}

// With the floors not followed, the vertical method decides alone: true fits the distances and
// keeps the given angles, false leaves the distances untouched as well.
TEST_F(CoverageFitting, WithAnglesGivenOnlyTheDistancesAreFittedAndNothingWhenNeitherIsAsked)
{
    Model model;
    addFloor(model, 5000.0f, 20000.0f, -5000.0f, 5000.0f);
    LineArray* array = addArray(model, {"FULL"});
    array->setCoverageFollowsFloors(false);
    array->setVerticalCoverageMethod(true);
    array->setCoverageAngleRange(-0.3f, 0.2f);
    // The floor cannot yield a start of 7, so the value shows whether the fit ran: it is replaced
    // by 5000 here and survives the second update below.
    array->setCoverageStart(7.0f, true);
    array->update();
    EXPECT_NEAR(array->coverageStart(), 5000.0f, 0.5f);
    EXPECT_FLOAT_EQ(array->verticalCoverageStartAngle(), -0.3f);
    EXPECT_FLOAT_EQ(array->verticalCoverageEndAngle(), 0.2f);

    array->setVerticalCoverageMethod(false);
    // The first fit has overwritten the marker, so it is set again before checking that the second
    // update leaves it.
    array->setCoverageStart(7.0f, true);
    array->update();
    EXPECT_FLOAT_EQ(array->coverageStart(), 7.0f);
}

} // namespace
} // namespace zok::testing
