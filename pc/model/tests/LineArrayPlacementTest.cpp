/*
 * Tests where the items of an array end up in space: tilt, position, azimuth, contact with the
 * ground and the bounds of a view. Each test installs a small product definition, fills an array
 * with it and compares the computed geometry with values worked out by hand. The chain starts at
 * the first item, whose hang style sets the tilt, and each further item adds the angle and
 * rotation of its selected connection. A flag on the queries chooses between the array's own
 * coordinates and those of the venue. Lengths are in millimetres and angles in radians.
 */
#include "model/tests/RiggingFixture.h"
#include "model/tests/VenueTestSupport.h"

#include "model/LoadErrors.h"

#include <cmath>

namespace zok::testing {
namespace {

// The float nearest to a quarter turn, about 1.57079637, lies slightly above the true value of
// 1.57079633. A tilt that reached it would already be past the quarter.
constexpr float quarter = 1.5707964f;
// A thousandth of a degree in radians.
constexpr float margin = 1.7453292e-5f;

class Placement : public RiggingFixture
{
protected:
    // "ITEM" hangs 1 m below itself; its first mode uses the hole given.
    static void addHanging(const HangMode& first, double weight = 10.0)
    {
        ZokDefinitionFile p = product("ITEM", weight);
        p.hangModes.append(first);
        // Connection 0 continues straight down and connection 1 bends by 0.1, so a test can choose
        // between a straight and a curved chain.
        connect(p, {below("ITEM", 0, 0.0, 0.0, -M_PI / 2, 1000.0), below("ITEM", 1, 0.0, 0.1, -M_PI / 2, 1000.0)});
        install(p);
    }
};

TEST_F(Placement, AFirstItemWithoutHangStyleGivesAnUntiltedChain)
{
    ZokDefinitionFile p = product("BARE", 10.0);
    p.hangModes.append(hangMode("hang", false, 1, {hole("h", 100, 0, 0)}));
    connect(p, {below("BARE", 0, 0.0, 0.1, -M_PI / 2, 1000.0)});
    install(p);
    LineArray array;
    fill(array, {"BARE", "BARE", "BARE"});
    // A project item written without its hang style reads back without one.
    const auto element = array.firstItem()->toXml();
    // The second argument also deletes the child that is taken out, so nothing is left to free.
    element->removeChildElement(element->getChildByName("hangStyle"), true);
    LoadErrors errors;
    ASSERT_TRUE(array.firstItem()->fromXml(element.get(), QString(), errors));
    // The item was read directly and not through the array, so the array is told to compute its
    // geometry afresh.
    array.invalidateGeometry();
    ASSERT_EQ(array.firstItem()->hangStyle(), nullptr);
    EXPECT_EQ(array.tiltAngle(), 0.0f);
    EXPECT_TRUE(array.itemTransform(array.firstItem(), false).isIdentity());
    expectNear(array.itemPosition(array.itemAt(1), false), {0, 0, -1000}, 0.01f);
    // Splay angles add up down the chain and count as negative tilt: -0.1 for the second item and
    // -0.2 for the third.
    EXPECT_NEAR(array.itemTilt(array.itemAt(1), false), -0.1f, 1e-6f);
    EXPECT_NEAR(array.itemTilt(array.itemAt(2), false), -0.2f, 1e-6f);
    EXPECT_NEAR(array.itemAzimuth(array.itemAt(2), true), 0.0f, 1e-6f);
    EXPECT_TRUE(array.hangAngles().empty());
}

TEST_F(Placement, TheHangAngleOfAHoleFollowsWhereItLiesFromTheCentreOfGravity)
{
    struct Case
    {
        float x, z;
        float angle;
    };
    // The angle is that of x against z, zero when the hole lies straight above. It runs from minus
    // a quarter to three quarters of a turn, so the hole at (-100, -100) gives 3.927, which is 2
    // pi - 2.356, and not -2.356.
    const Case cases[] = {
        {0, 100, 0.0f},          {100, 0, quarter},       {-100, 0, -quarter},
        {0, -100, 3.1415927f},   {100, -100, 2.3561945f}, {-100, -100, 3.9269908f},
    };
    for (const Case& c : cases) {
        // Installs "ITEM" anew with the hole of this case, before the array that uses it is
        // filled.
        addHanging(hangMode("hang", false, 1, {hole("h", c.x, 0, c.z)}));
        LineArray array;
        fill(array, {"ITEM"});
        const std::vector<float> angles = array.hangAngles();
        ASSERT_EQ(angles.size(), 1u);
        EXPECT_NEAR(angles.front(), c.angle, 1e-6f) << c.x << " " << c.z;
        EXPECT_NEAR(array.tiltAngle(), c.angle, 1e-6f);
        // The array hangs from the hole: it lies at the array origin.
        expectNear(array.firstItem()->hangStyle()->holePosition(array.firstItem()->hangStyle()->currentHoles()[0],
                                                                false),
                   {0, 0, 0}, 0.01f);
    }
}

TEST_F(Placement, ATiltRangeUpToAQuarterTurnHoldsTheTiltJustInside)
{
    // The range of the mode reaches exactly a quarter turn on both sides, so the limit tested
    // comes from the array and not from the product.
    addHanging(hangMode("hang", false, 1, {hole("h", 0, 0, 100)}, -M_PI / 2, M_PI / 2));
    LineArray array;
    fill(array, {"ITEM", "ITEM"});
    HangStyle* style = array.firstItem()->hangStyle();
    for (const float asked : {quarter, -quarter}) {
        style->wrapAngle(asked);
        const float tilt = array.tiltAngle();
        // Asking for the full quarter gives about 1.570779, which is the quarter less the margin.
        // An angle well inside the range, like 0.25 below, is kept as it is.
        EXPECT_FLOAT_EQ(tilt, asked > 0 ? quarter - margin : -quarter + margin);
        EXPECT_LT(std::fabs(tilt), quarter);
    }
    style->wrapAngle(0.25f);
    EXPECT_FLOAT_EQ(array.tiltAngle(), 0.25f);
}

TEST_F(Placement, WithoutATiltRangeTheLimitsAreJustInsideAQuarterTurn)
{
    addHanging(hangMode("hang", false, 1, {hole("h", 0, 0, 100)}));
    LineArray array;
    fill(array, {"ITEM"});
    const auto [minimum, maximum] = array.tiltLimits();
    // This is the float next below the quarter, about 0.00000012 less, so it is compared exactly.
    // It lies much closer to the quarter than the margin of the test above.
    EXPECT_EQ(maximum, 1.5707962513f);
    EXPECT_EQ(minimum, -1.5707962513f);
    EXPECT_LT(maximum, quarter);
}

TEST_F(Placement, AFlownTiltRangeIsNarrowedToTheFreeHangAngles)
{
    addHanging(hangMode("hang", false, 1, {hole("front", 100, 0, 100), hole("rear", -100, 0, 100)}, -1.0, 1.0));
    LineArray array;
    fill(array, {"ITEM"});
    const auto [minimum, maximum] = array.tiltLimits();
    // The front hole lies 100 ahead and 100 up, so the array hangs freely at atan(100 / 100),
    // about 0.785. That is inside the product's range of -1 to 1, and both limits shrink to it;
    // the opposite angle of the rear hole appears in neither.
    EXPECT_NEAR(maximum, M_PI / 4, 1e-6);
    EXPECT_NEAR(minimum, M_PI / 4, 1e-6);
}

TEST_F(Placement, AGroundStackStandsOnItsLowerContactCornerWithCornerAAtTheOrigin)
{
    ZokDefinitionFile p = product("G", 20.0);
    p.hangModes.append(hangMode("stack", true, 0, {}, -0.3, 0.3));
    // The direction is plus a quarter turn, where the hanging products use minus, so the next item
    // is placed above and not below.
    ConnectionItem up = below("G", 0, 0.0, 0.05, M_PI / 2, 1000.0);
    up.top_down = false;
    connect(p, {up});
    install(p);
    LineArray array;
    fill(array, {"G", "G", "G"});
    ASSERT_TRUE(array.isGroundStacked());
    // Tilting both ways makes each of the two contact corners the lower one in turn, while corner
    // a stays at x = 0 throughout.
    for (const float tilt : {0.2f, -0.2f, 0.0f}) {
        array.firstItem()->hangStyle()->wrapAngle(tilt);
        EXPECT_FLOAT_EQ(array.tiltAngle(), tilt);
        Point3D a, b;
        array.groundContactCorners(a, b);
        EXPECT_NEAR(std::min(a.z, b.z), 0.0f, 0.01f) << tilt;
        EXPECT_NEAR(a.x, 0.0f, 0.01f) << tilt;
        EXPECT_GT(std::max(a.z, b.z) + 0.01f, 0.0f);
    }
}

TEST_F(Placement, AHorizontalArrayIsShiftedSidewaysInTheVenueByHalfItsCornerSpread)
{
    ZokDefinitionFile p = product("HZ", 10.0);
    HangMode mode = hangMode("side", false, 0);
    mode.orientation = HangMode::Clockwise;
    p.hangModes.append(mode);
    connect(p, {below("HZ", 0, 0.0, 0.0, M_PI / 2, 1000.0)});
    install(p);
    LineArray array;
    fill(array, {"HZ", "HZ", "HZ"});
    // The height of 6000 lies inside the default hang range, so the point is stored unchanged and
    // can be added to the expected positions.
    array.setHangPoint({2000, 3000, 6000});
    // Half the sideways distance between the same corner of the first and the last item, measured
    // in the array's own coordinates.
    const float offset = 0.5f * (array.firstItem()->boxCorners(false)[0].y - array.itemAt(2)->boxCorners(false)[0].y);
    // With an offset of zero the comparison below would pass even if no shift were made.
    ASSERT_NE(offset, 0.0f);
    const Point3D hang = array.hangPoint(true);
    for (const LineArrayItem* item : array.items())
        expectNear(array.itemPosition(item, true), array.itemPosition(item, false) + hang + Point3D(0, offset, 0),
                   0.01f);
}

TEST_F(Placement, ViewBoundsUniteTheItemBoxesAndFollowTheNextChange)
{
    addHanging(hangMode("hang", false, 1, {hole("h", 0, 0, 0)}));
    LineArray array;
    fill(array, {"ITEM", "ITEM"});
    // Selects the straight connection, so that the boxes line up without a bend and the bounds
    // come out in whole metres.
    array.itemAt(1)->selectNearestConnection(0.0, 0.0);
    const ViewProjection side{1, 0, 0, 0};
    const QRectF bounds = array.viewBounds(side, false);
    EXPECT_NEAR(bounds.left(), -500.0, 0.01);
    EXPECT_NEAR(bounds.width(), 1000.0, 0.01);
    // Height grows upward in this view, so the rectangle's top, its smallest value, is the lowest
    // point of the array: two items of 1000 reach down to -2000.
    EXPECT_NEAR(bounds.top(), -2000.0, 0.01);
    EXPECT_NEAR(bounds.height(), 2000.0, 0.01);
    // A turned section through the hang point, turned with the array, sees the same.
    const ViewProjection turned{3, 0, 0, 0.7f};
    array.setAimAngle(0.7f);
    EXPECT_NEAR(array.viewBounds(turned, false).width(), 1000.0, 0.01);
    // The bounds have been asked for before, so a third item checks that they are computed again:
    // 3 x 1000 gives 3000.
    array.addItemForProduct("ITEM", -1, false, false);
    array.itemAt(2)->selectNearestConnection(0.0, 0.0);
    EXPECT_NEAR(array.viewBounds(side, false).height(), 3000.0, 0.01);
}

TEST_F(Placement, RemovingAMiddleItemRestoresTheVenueAzimuthOfTheOneBelow)
{
    ZokDefinitionFile p = product("R", 10.0);
    p.hangModes.append(hangMode("hang", false, 0));
    // The rotations 0, 0.5 and 1.0 are each listed with the angles 0.0 and 0.1, so a match by
    // rotation alone could still pick the wrong entry.
    connect(p, {below("R", 0, 0.0, 0.0, -M_PI / 2, 1000.0), below("R", 1, 0.0, 0.1, -M_PI / 2, 1000.0),
                below("R", 2, 0.5, 0.0, -M_PI / 2, 1000.0), below("R", 3, 0.5, 0.1, -M_PI / 2, 1000.0),
                below("R", 4, 1.0, 0.1, -M_PI / 2, 1000.0), below("R", 5, 1.0, 0.0, -M_PI / 2, 1000.0)});
    install(p);
    LineArray array;
    fill(array, {"R", "R", "R"});
    // The middle item turns by 0.5 and the lower one by another 0.5, which gives the lower one an
    // azimuth of 1.0 in the venue.
    array.itemAt(1)->selectNearestConnection(0.0, 0.5);
    LineArrayItem* lower = array.itemAt(2);
    lower->selectNearestConnection(0.1, 0.5);
    ASSERT_NEAR(lower->azimuth(true), 1.0f, 1e-5f);
    ASSERT_TRUE(array.removeItems(1, 1, false));
    EXPECT_EQ(array.itemAt(1), lower);
    // Now directly below the top item, the lower one has to make the whole turn of 1.0 by itself.
    // It takes entry 4, which keeps its angle of 0.1, and not entry 5, which has the same rotation
    // but no angle.
    EXPECT_DOUBLE_EQ(lower->selectedConnection().angle, 0.1);
    EXPECT_DOUBLE_EQ(lower->selectedConnection().rotation, 1.0);
    EXPECT_NEAR(lower->azimuth(true), 1.0f, 1e-5f);
}

} // namespace
} // namespace zok::testing
