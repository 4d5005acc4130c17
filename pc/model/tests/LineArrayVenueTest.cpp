/*
 * Checks what a LineArray derives from its products and from the venue: coverage limits, start and
 * end heights, farthest audience corners, column connections and air loss. Tests that need
 * surfaces put floors and arrays into one Model, so that the arrays see its venue; the others fill
 * a bare LineArray. Some values are read after update(), others straight after the call that has
 * to refresh them. Lengths are in millimetres and angles in radians, and a NoticeRecorder shows
 * what listeners are told.
 */
#include "model/tests/CoverageFixture.h"
#include "model/tests/VenueTestSupport.h"

#include "model/Venue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zok::testing {
namespace {

using Notice = node::BaseNode::Notice;

constexpr float venueQuarterTurn = 1.5707964f;

class LineArrayVenue : public CoverageFixture
{
};

TEST_F(LineArrayVenue, FollowingTheFloorsTakesTheHorizontalLimitsFromTheProducts)
{
    struct Case
    {
        std::initializer_list<const char*> products;
        float positive, negative;
    };
    // FULL keeps its 0.8 beside a SUBW, while arrays of SUBW or STEERSUB alone, and an empty
    // array, open to a quarter turn each side. That quarter turn is not the SUBW's own limit,
    // which the product limits test below reads as 1.0.
    const Case cases[] = {
        {{"FULL", "SUBW"}, 0.8f, -0.8f},
        {{"SUBW", "SUBW"}, venueQuarterTurn, -venueQuarterTurn},
        {{"STEER", "STEER"}, 0.3f, -0.3f},
        {{"STEERSUB"}, venueQuarterTurn, -venueQuarterTurn},
        {{}, venueQuarterTurn, -venueQuarterTurn},
    };
    for (const Case& c : cases) {
        LineArray array;
        for (const char* product : c.products)
            ASSERT_TRUE(array.addItemForProduct(product, -1, false, false)) << product;
        // Following is switched off and other values are set first, so that switching it on has to
        // replace the 0.1 limits and the vertical method instead of finding them right already.
        // The recorder is attached after these setters and so hears only the switch.
        array.setCoverageFollowsFloors(false);
        array.setVerticalCoverageMethod(true);
        array.setHorizontalCoverage(0.1f, -0.1f);
        NoticeRecorder recorder(&array);
        array.setCoverageFollowsFloors(true);
        EXPECT_TRUE(array.coverageFollowsFloors());
        EXPECT_FALSE(array.verticalCoverageAngle());
        EXPECT_FLOAT_EQ(array.horizontalCoveragePositive(), c.positive) << *c.products.begin();
        EXPECT_FLOAT_EQ(array.horizontalCoverageNegative(), c.negative) << *c.products.begin();
        ASSERT_FALSE(recorder.notices.empty());
        EXPECT_EQ(recorder.notices.back().flags, Notice::PlainChange);
    }
}

TEST_F(LineArrayVenue, TheDerivedStartHeightIsSeenLowestFromTheBottomAndTheEndHighestFromTheTop)
{
    struct Case
    {
        const char* name;
        float farFrom, farTo, farHeight;
        double start, end;
    };
    // Besides a floor 5 to 15 m ahead: a balcony beyond it, or a pit below it. The
    // start height is that of the point seen lowest from the array's bottom, the end
    // height that of the point seen highest from its top.
    const Case cases[] = {
        {"balcony", 20000.0f, 30000.0f, 3000.0f, 0.0, 3000.0},
        {"pit", 40000.0f, 50000.0f, -1000.0f, 0.0, -1000.0},
    };
    // The pit shows that the viewing angle decides, not the height. It lies 1 m below the near
    // floor but so much farther away that it is seen higher, which puts the end height, -1000,
    // below the start height, 0.
    for (const Case& c : cases) {
        Model model;
        addFloor(model, 5000.0f, 15000.0f, -5000.0f, 5000.0f);
        addFloor(model, c.farFrom, c.farTo, -5000.0f, 5000.0f, c.farHeight);
        LineArray* array = addArray(model, {"FULL", "FULL"});
        array->update();
        EXPECT_TRUE(array->derivedHeightsValid());
        EXPECT_NEAR(array->derivedCoverageStartZ(), c.start, 0.5) << c.name;
        EXPECT_NEAR(array->derivedCoverageEndZ(), c.end, 0.5) << c.name;
        EXPECT_NEAR(array->coverageEndZ(), c.end, 0.5) << c.name;
    }
}

TEST_F(LineArrayVenue, OverriddenHeightsStayUntilTheOverrideIsSwitchedOff)
{
    Model model;
    addFloor(model, 5000.0f, 15000.0f, -5000.0f, 5000.0f);
    addFloor(model, 20000.0f, 30000.0f, -5000.0f, 5000.0f, 3000.0f);
    LineArray* array = addArray(model, {"FULL"});
    array->setCoverageOverrideZ(true);
    array->setCoverageEndZ(7777.0f, false);
    array->setCoverageStartZ(1111.0f, false);
    // With the override on, update() must leave both heights alone. No floor lies at 1111 or 7777,
    // so a derived height slipping in would show.
    array->update();
    EXPECT_FLOAT_EQ(array->coverageStartZ(), 1111.0f);
    EXPECT_FLOAT_EQ(array->coverageEndZ(), 7777.0f);

    NoticeRecorder recorder(array);
    array->setCoverageOverrideZ(false);
    // There is no update() in between: switching the override off brings the derived heights back
    // at once, 0 from the near floor and 3000 from the raised one.
    EXPECT_NEAR(array->coverageStartZ(), 0.0f, 0.5f);
    EXPECT_NEAR(array->coverageEndZ(), 3000.0f, 0.5f);
    ASSERT_FALSE(recorder.notices.empty());
    EXPECT_EQ(recorder.notices.back().flags, Notice::UndoableEdit);
    recorder.notices.clear();
    // Switching off what is already off changes nothing, so no notice goes out.
    array->setCoverageOverrideZ(false);
    EXPECT_TRUE(recorder.notices.empty());
}

TEST_F(LineArrayVenue, AVenueWithoutAudienceGivesNoDistanceAndNoCorners)
{
    Model model;
    addFloor(model, 5000.0f, 15000.0f, -5000.0f, 5000.0f, 0.0f, false);
    LineArray* array = addArray(model, {"FULL"});
    EXPECT_FLOAT_EQ(array->farthestAudienceDistance(), 0.0f);
    // Both points start at 1, 1, 1 so that the zeros below have to be written by the call and
    // cannot be left over from construction.
    Point3D behind(1.0f, 1.0f, 1.0f), front(1.0f, 1.0f, 1.0f);
    array->farthestAudienceCorners(Point3D(), behind, front);
    EXPECT_EQ(behind, Point3D());
    EXPECT_EQ(front, Point3D());
}

TEST_F(LineArrayVenue, TheFarthestCornersEitherSideOfTheAimAreOffsetsFromTheOrigin)
{
    Model model;
    QuadSurface* floor = addFloor(model, -10000.0f, 20000.0f, -5000.0f, 5000.0f);
    QuadSurface* side = addFloor(model, 0.0f, 10000.0f, 40000.0f, 50000.0f);
    LineArray* array = addArray(model, {"FULL"}, {1000.0f, 0.0f, 6000.0f});
    array->addExcludedSurface(side);
    // The distance is taken on plan from the array at x = 1000 to a corner at x = 20000: 19000
    // along and 5000 across, about 19647. The array's height of 6000 does not enter. Were the side
    // floor not excluded, its corner 9000 along and 50000 across would win with about 50804.
    EXPECT_NEAR(array->farthestAudienceDistance(), std::hypot(19000.0f, 5000.0f), 0.5f);

    // Of two corners equally far the later one is taken.
    Point3D behind, front;
    // The corners are relative to the point passed in, not to the array: measured from the array
    // at x = 1000, the one behind would read -11000.
    array->farthestAudienceCorners({0.0f, 0.0f, 0.0f}, behind, front);
    EXPECT_EQ(behind, Point3D(-10000.0f, 5000.0f, 0.0f));
    EXPECT_EQ(front, Point3D(20000.0f, -5000.0f, 0.0f));

    // Over a list the first one stays, and excluded surfaces count.
    farthestAudienceCornersOf({floor, nullptr}, 0.0f, {0.0f, 0.0f, 0.0f}, behind, front);
    // The null entry is passed over. The tie between y = -5000 and y = 5000 now goes to the
    // earlier corner, which is why the signs are the reverse of those above.
    EXPECT_EQ(behind, Point3D(-10000.0f, -5000.0f, 0.0f));
    EXPECT_EQ(front, Point3D(20000.0f, 5000.0f, 0.0f));
    farthestAudienceCornersOf({floor, side}, 0.0f, {0.0f, 0.0f, 0.0f}, behind, front);
    EXPECT_EQ(front, Point3D(10000.0f, 50000.0f, 0.0f));
}

TEST_F(LineArrayVenue, ACornerSquareToTheAimCountsBehindAndInFront)
{
    Model model;
    addFloor(model, 0.0f, 10000.0f, -5000.0f, 5000.0f);
    LineArray* array = addArray(model, {"FULL"});
    Point3D behind, front;
    // Nothing of this floor lies behind the array, so just the two corners at x = 0 can supply the
    // point behind, and the later of them wins the tie. In front, the corners at x = 10000 are
    // about 11180 away and beat those at 5000.
    array->farthestAudienceCorners({0.0f, 0.0f, 0.0f}, behind, front);
    EXPECT_EQ(behind, Point3D(0.0f, 5000.0f, 0.0f));
    EXPECT_EQ(front, Point3D(10000.0f, -5000.0f, 0.0f));
}

TEST_F(LineArrayVenue, ProductLimitsPassSubwoofersOverUnlessThereIsNothingElse)
{
    struct Case
    {
        std::initializer_list<const char*> products;
        float maximum, minimum, limitsMaximum, limitsMinimum;
    };
    // For floats, min() is the smallest positive normal value, not the most negative one, so this
    // is a number just above zero.
    const float smallest = std::numeric_limits<float>::min();
    const float largest = std::numeric_limits<float>::max();
    const Case cases[] = {
        {{"SUBW", "FULL", "SUBW"}, 0.8f, -0.8f, 0.8f, -0.8f},
        {{"SUBW", "SUBW"}, 1.0f, -1.0f, smallest, largest},
        {{}, 0.0f, 0.0f, smallest, largest},
    };
    for (const Case& c : cases) {
        LineArray array;
        for (const char* product : c.products)
            ASSERT_TRUE(array.addItemForProduct(product, -1, false, false)) << product;
        EXPECT_FLOAT_EQ(array.productCoverageMaximum(), c.maximum);
        EXPECT_FLOAT_EQ(array.productCoverageMinimum(), c.minimum);
        float maximum = 0.0f, minimum = 0.0f;
        // Unlike the two getters above, this call does not fall back on subwoofers. With no other
        // product the results stay at their starting values, with the maximum below the minimum,
        // and a caller can tell from that order that no limit was found.
        array.productCoverageLimits(maximum, minimum);
        EXPECT_EQ(maximum, c.limitsMaximum);
        EXPECT_EQ(minimum, c.limitsMinimum);
    }
}

TEST_F(LineArrayVenue, ColumnConnectionsComeFromTheFirstProductForTheOtherArraysProduct)
{
    LineArray steer, other, plain, empty;
    ASSERT_TRUE(steer.addItemForProduct("STEER", -1, false, false));
    ASSERT_TRUE(other.addItemForProduct("STEER", -1, false, false));
    ASSERT_TRUE(plain.addItemForProduct("FULL", -1, false, false));
    EXPECT_FLOAT_EQ(steer.columnConnectionAngle(), 0.6f);
    ASSERT_EQ(steer.columnConnections().count(QStringLiteral("STEER")), 1u);
    // The connections are looked up in the first product under the name of the other array's
    // product. STEER has an entry for STEER but none for FULL, and an empty array on either side
    // gives an empty list, not an error.
    const std::vector<ColumnConnection> beside = steer.columnConnectionsWith(other);
    ASSERT_FALSE(beside.empty());
    EXPECT_FLOAT_EQ(float(beside.front().angle), 0.6f);
    EXPECT_TRUE(steer.columnConnectionsWith(plain).empty());
    EXPECT_TRUE(steer.columnConnectionsWith(empty).empty());
    EXPECT_TRUE(empty.columnConnectionsWith(steer).empty());
    EXPECT_FLOAT_EQ(plain.columnConnectionAngle(), 0.0f);
    EXPECT_FLOAT_EQ(empty.columnConnectionAngle(), 0.0f);
    EXPECT_TRUE(empty.columnConnections().empty());
}

TEST_F(LineArrayVenue, ARemovedSurfaceLeavesTheExcludedListAndTheCoverageIsFittedAgain)
{
    Model model;
    QuadSurface* near = addFloor(model, 5000.0f, 10000.0f, -5000.0f, 5000.0f);
    addFloor(model, 15000.0f, 25000.0f, -5000.0f, 5000.0f);
    LineArray* array = addArray(model, {"FULL"});
    array->addExcludedSurface(near);
    // The nearer floor is excluded, so the coverage starts at the second floor, at 15000 and not
    // at 5000.
    ASSERT_NEAR(array->coverageStart(), 15000.0f, 0.5f);

    Venue replacement(nullptr);
    auto* only = new QuadSurface();
    only->setCorners(Plane3D({3000.0f, -2000.0f, 0.0f}, {3000.0f, 2000.0f, 0.0f}, {8000.0f, 2000.0f, 0.0f},
                             {8000.0f, -2000.0f, 0.0f}));
    replacement.addSurface(only);
    // Copying replaces the venue's surfaces, so the excluded list must let go of its pointer to
    // the old floor. The array is then fitted to the new floor alone: it starts at 3000, and its
    // far corner is at 8000 along and 2000 across, about 8246 away.
    model.venue()->copyFrom(replacement);
    EXPECT_TRUE(array->excludedSurfaces().empty());
    array->update();
    EXPECT_NEAR(array->coverageStart(), 3000.0f, 0.5f);
    EXPECT_NEAR(array->farReachDistance(), std::hypot(8000.0f, 2000.0f), 0.5f);
}

TEST_F(LineArrayVenue, DmvArraysHaveTheirAirLossRecomputedOnUpdatesAndVenueChanges)
{
    // Declared before the model so that it is destroyed after it, and the arrays never outlive the
    // optimiser that records their calls.
    RecordingOptimiser optimiser;
    Model model;
    LineArray* dmv = addArray(model, {"DMV340L", "DMV340L"});
    LineArray* plain = addArray(model, {"FULL"});
    // Clears whatever adding the arrays has recorded, so that the count below belongs to the two
    // updates alone.
    optimiser.calls.clear();
    dmv->update();
    plain->update();
    ASSERT_EQ(optimiser.calls.size(), 1u);
    EXPECT_EQ(optimiser.calls[0].array, dmv);
    EXPECT_EQ(optimiser.calls[0].first, 0);
    EXPECT_EQ(optimiser.calls[0].airloss, KestorAirLossOptimiser::AirlossAfterRecompute);
    EXPECT_EQ(optimiser.calls[0].throwValue, KestorAirLossOptimiser::ThrowAfterRecompute);

    optimiser.calls.clear();
    NoticeRecorder recorder(dmv);
    model.venue()->setVenueDetection(Wide);
    // The new mode reaches both arrays when the venue notifies, but just the DMV array has its air
    // loss recomputed. The mode change and the recomputing together give its listeners a single
    // notice, not one each.
    model.venue()->notifyChanged(false, true);
    EXPECT_EQ(dmv->venueDetectionMode(), Wide);
    EXPECT_EQ(plain->venueDetectionMode(), Wide);
    ASSERT_EQ(optimiser.calls.size(), 1u);
    EXPECT_EQ(optimiser.calls[0].array, dmv);
    ASSERT_EQ(recorder.notices.size(), 1u);
    EXPECT_EQ(recorder.notices[0].flags, Notice::UndoableEdit);

    // The same mode again tells nothing new.
    recorder.notices.clear();
    model.venue()->notifyChanged(false, true);
    EXPECT_TRUE(recorder.notices.empty());
}

} // namespace
} // namespace zok::testing
