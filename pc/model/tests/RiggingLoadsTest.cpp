/*
 * Checks how a line array shares its weight among its rigging points and when it reports an
 * exceeded limit or a warning. The array tests install products, fill an array from them and read
 * the answers from holeForces(), exceedsRiggingLimits(), hasRiggingWarning() or the chain getters.
 * Tipping over an edge and the grouping of load points are also tested directly, without products.
 * Forces are in the unit of the weights, so an item of 10 held by two points with equal levers
 * gives 5 each.
 */
#include "model/tests/RiggingFixture.h"
#include "model/tests/VenueTestSupport.h"

#include <cmath>

namespace zok::testing {
namespace {

class RiggingLoads : public RiggingFixture
{
protected:
    // "TOP" hangs from the holes (rated 100 each) with a tilt range, "X" below it
    // carries no load points.
    static void addProducts(std::initializer_list<HangMode::Hole> holes, double topWeight, int holesUsed = 1,
                            int maxHang = 0)
    {
        // Tests that loop over cases install TOP again under the same ident, so their results rest
        // on the newest definition being the one an array finds.
        ZokDefinitionFile top = product("TOP", topWeight);
        top.hangModes.append(hangMode("hang", false, holesUsed, holes, -0.5, 0.5));
        // Without a limit above 0, TOP has no safety data at all.
        if (maxHang > 0)
            addStresses(top, {}, maxHang);
        connect(top, {below("X", 0, 0.0, 0.0, -M_PI / 2, 1000.0)});
        install(top);
        // X lists itself, so a column can go on below TOP for as long as a test needs.
        ZokDefinitionFile x = product("X", 20.0);
        connect(x, {below("X", 0, 0.0, 0.0, -M_PI / 2, 1000.0)});
        install(x);
    }

    static std::vector<RiggingLoadPoint> loadsOf(const LineArray& array, const LineArrayItem* item)
    {
        std::vector<RiggingLoadPoint> loads;
        array.holeForces(item, loads);
        return loads;
    }
};

TEST_F(RiggingLoads, OneLoadGroupCarriesItsItemAndAllBelowEquallyAmongItsPoints)
{
    // The holes differ only in y, across the array, so they form one load group. It carries 10 +
    // 20 + 20 = 50, split over two points: 25 each.
    addProducts({hole("l", 0, -300, 0, 100.0), hole("r", 0, 300, 0, 100.0)}, 10.0, 2);
    LineArray array;
    fill(array, {"TOP", "X", "X"});
    array.setHangPoint({1000, 2000, 8000});
    const std::vector<RiggingLoadPoint> loads = loadsOf(array, array.firstItem());
    ASSERT_EQ(loads.size(), 2u);
    for (const RiggingLoadPoint& load : loads) {
        EXPECT_FLOAT_EQ(load.force, 25.0f);
        EXPECT_FLOAT_EQ(load.direction, RiggingLoadPoint::upwards);
    }
    // Venue positions: the holes around the hang point.
    expectNear(loads[0].position, array.hangPoint(true) + Point3D(0, -300, 0), 0.01f);
    // The weight of X shows up only in the load of TOP above it.
    EXPECT_TRUE(loadsOf(array, array.itemAt(1)).empty());
}

TEST_F(RiggingLoads, TwoGroupsShareTheWeightByTheLeverOfTheCentreOfGravity)
{
    // The forces follow from the levers: holes at -100 and 300 are 400 apart, with the centre of
    // gravity 100 from the first and 300 from the last, so the first carries 10 * 300 / 400 = 7.5
    // and the last 2.5. A hole straight above the centre of gravity takes all 10.
    struct Case
    {
        float first, last;
        float firstForce, lastForce;
    };
    // The centre of gravity lies at x = 0, between the holes or on the last.
    const Case cases[] = {{-200, 200, 5, 5}, {-400, 0, 0, 10}, {0, -100, 10, 0}, {-100, 300, 7.5f, 2.5f}};
    for (const Case& c : cases) {
        addProducts({hole("a", c.first, 0, 0, 100.0), hole("b", c.last, 0, 0, 100.0)}, 10.0, 2);
        LineArray array;
        fill(array, {"TOP"});
        // The expected forces hold only for a level array; a tilt would shift the centre of
        // gravity sideways against the holes.
        ASSERT_EQ(array.tiltAngle(), 0.0f);
        const std::vector<RiggingLoadPoint> loads = loadsOf(array, array.firstItem());
        ASSERT_EQ(loads.size(), 2u);
        EXPECT_NEAR(loads[0].force, c.firstForce, 1e-4f) << c.first << " " << c.last;
        EXPECT_NEAR(loads[1].force, c.lastForce, 1e-4f) << c.first << " " << c.last;
    }
}

TEST_F(RiggingLoads, TheDesignFactorScalesWhatAHoleAllowsButNotAGroundUpRating)
{
    // The allowed load is the rating times 10 over the design factor: 100 * 10 / 5 = 200, while
    // factor 10 leaves the 100 as it is. A ground-up rating stays at 100 even with factor 5.
    RiggingLoadPoint point;
    point.ratedLoad = 100.0f;
    EXPECT_FLOAT_EQ(allowedRiggingLoad(point, 5), 200.0f);
    EXPECT_FLOAT_EQ(allowedRiggingLoad(point, 10), 100.0f);
    point.groundUp = true;
    EXPECT_FLOAT_EQ(allowedRiggingLoad(point, 5), 100.0f);

    // 150 kg on one hole rated 100.
    addProducts({hole("h", 0, 0, 0, 100.0)}, 150.0);
    LineArray array;
    fill(array, {"TOP"});
    EXPECT_TRUE(array.exceedsRiggingLimits());
    // The array is not touched between the checks, so its answer has to follow the setting: 150 is
    // above the 100 allowed before, but below the 200 allowed at factor 5.
    settings->setValue("designFactor", 5);
    EXPECT_FALSE(array.exceedsRiggingLimits());

    // A design factor of 0 would allow any load; it and what is no number count as 10.
    for (const QVariant& stored : {QVariant(0), QVariant(-3), QVariant(QStringLiteral("abc"))}) {
        settings->setValue("designFactor", stored);
        EXPECT_EQ(designFactorSetting(), 10) << stored.toString().toStdString();
        EXPECT_TRUE(array.exceedsRiggingLimits()) << stored.toString().toStdString();
    }
    // The function guards itself as well: a factor of 0 or below passed in directly, not through
    // the setting, also counts as 10.
    point.groundUp = false;
    EXPECT_FLOAT_EQ(allowedRiggingLoad(point, 0), 100.0f);
    EXPECT_FLOAT_EQ(allowedRiggingLoad(point, -1), 100.0f);
}

TEST_F(RiggingLoads, TooManyItemsBelowExceedTheLimits)
{
    // The limit of 3 counts TOP itself: TOP with two X is within it, the fourth item goes over.
    // The hole is rated 0, which must not count as a limit that the 50 hanging on it exceeds.
    addProducts({hole("h", 0, 0, 0)}, 10.0, 1, 3);
    LineArray array;
    fill(array, {"TOP", "X", "X"});
    EXPECT_FALSE(array.exceedsRiggingLimits());
    fill(array, {"X"});
    EXPECT_TRUE(array.exceedsRiggingLimits());
}

TEST_F(RiggingLoads, ForcesThatAreNoNumberCountAsOverTheirLimitAndWarn)
{
    // Two load groups straight above each other: the lever rule divides by 0.
    addProducts({hole("a", 0, 0, 0, 100.0), hole("b", 0, 0, -100, 100.0)}, 10.0, 2);
    LineArray array;
    fill(array, {"TOP"});
    const std::vector<RiggingLoadPoint> loads = loadsOf(array, array.firstItem());
    ASSERT_EQ(loads.size(), 2u);
    // Both holes lie at x = 0, so the share is divided by a distance of 0. Ordered comparisons
    // with NaN are false, so a plain test for a force above the allowed load would let NaN pass as
    // within the limit.
    ASSERT_FALSE(std::isfinite(loads[1].force));
    EXPECT_TRUE(array.exceedsRiggingLimits());
    EXPECT_TRUE(array.hasRiggingWarning());
}

TEST_F(RiggingLoads, ALeaningFlownArrayWarnsAndABalancedOneDoesNot)
{
    struct Case
    {
        float first, last;
        bool warns;
    };
    // In the second case the centre of gravity lies under the last hole, which carries all 10
    // while the first carries 0. That has to warn although 10 is far below the rating of 100.
    const Case cases[] = {{-200, 200, false}, {-400, 0, true}};
    for (const Case& c : cases) {
        addProducts({hole("a", c.first, 0, 0, 100.0), hole("b", c.last, 0, 0, 100.0)}, 10.0, 2);
        LineArray array;
        fill(array, {"TOP"});
        EXPECT_EQ(array.hasRiggingWarning(), c.warns) << c.first;
    }
}

TEST_F(RiggingLoads, WeightlessFlatItemsOnCoincidingHolesGiveFiniteAnswers)
{
    // The weights, the box and the distance between the holes are all 0. A mean weighted by such
    // items would be 0 / 0, which is NaN and would spread into whatever is computed from it.
    ZokDefinitionFile flat = product("FLAT", 0.0, Box{0, 0, 0, 0, 0, 0});
    flat.hangModes.append(hangMode("hang", false, 1, {hole("a", 0, 0, 0, 100.0), hole("b", 0, 0, 0, 100.0)}));
    connect(flat, {below("FLAT")});
    install(flat);
    LineArray array;
    fill(array, {"FLAT", "FLAT"});
    EXPECT_TRUE(std::isfinite(array.tiltAngle()));
    const Point3D cg = array.centreOfGravity(true);
    EXPECT_TRUE(std::isfinite(cg.x) && std::isfinite(cg.z));
    for (const RiggingLoadPoint& load : loadsOf(array, array.firstItem()))
        EXPECT_EQ(load.force, 0.0f);
    EXPECT_FALSE(array.exceedsRiggingLimits());
    // All corners fall on one point, so there is no extent to report.
    EXPECT_TRUE(array.viewBounds(ViewProjection{1, 0, 0, 0}, true).isNull());
}

TEST_F(RiggingLoads, APullbackLevelWithTheHangPointStillGivesFiniteChainForces)
{
    ZokDefinitionFile main = product("MAIN", 50.0);
    HangMode mode = hangMode("hang", false, 1, {hole("h", 200, 0, 100, 500.0)});
    mode.pullback = true;
    main.hangModes.append(mode);
    connect(main, {below("PB")});
    install(main);
    // Held level, the items hang 100 mm below the hole, the hang point, and their
    // centre of gravity 200 mm behind it: the pullback point 100 mm above the
    // item's origin lies level with the hang point.
    ZokDefinitionFile pb = product("PB", 5.0);
    pb.pullbackData = std::make_unique<PullbackData>();
    pb.pullbackData->location = {-1000, 0, 100};
    pb.pullbackData->force_magnitude = 300.0;
    install(pb);
    LineArray array;
    fill(array, {"MAIN", "PB"});
    array.setHangPoint({500, 0, 6000});
    ASSERT_EQ(array.hangPoint(true).z, 6000.0f);
    ASSERT_TRUE(array.setUsePullup(true));
    ASSERT_TRUE(array.pullupActive());
    array.setPullupAngle(0.0f);
    // These two checks prove that the critical layout is reached: the array is level and the
    // pullback point has height 0 relative to the hang point. Without them the test could pass on
    // a layout that has no such special case.
    ASSERT_EQ(array.tiltAngle(), 0.0f);
    ASSERT_EQ(array.itemAt(1)->pullbackPoint(false).z, 0.0f);
    EXPECT_TRUE(std::isfinite(array.mainChainForce()));
    EXPECT_TRUE(std::isfinite(array.mainChainAngle()));
    EXPECT_TRUE(std::isfinite(array.pullbackForce()));
    EXPECT_TRUE(std::isfinite(array.pullbackAngle()));
    // The item with the pullback data reports its chain as a load point: the rating is the 300 set
    // on the pullback, the force is the one the array computes.
    const std::vector<RiggingLoadPoint> chain = loadsOf(array, array.itemAt(1));
    ASSERT_FALSE(chain.empty());
    EXPECT_FLOAT_EQ(chain.front().ratedLoad, 300.0f);
    EXPECT_FLOAT_EQ(chain.front().force, array.pullbackForce());
}

TEST_F(RiggingLoads, PullbackChainForcesFollowTheArrayNotWhereItHangsInTheVenue)
{
    // Hung from a hole behind its centre of gravity and pulled back below its free
    // hang angle, so that both chains pull.
    ZokDefinitionFile main = product("MAIN", 50.0);
    HangMode mode = hangMode("hang", false, 1, {hole("h", -300, 0, 100, 500.0)});
    mode.pullback = true;
    main.hangModes.append(mode);
    connect(main, {below("PB", 0, 0.0, 0.0, -M_PI / 2, 1000.0)});
    install(main);
    ZokDefinitionFile pb = product("PB", 20.0);
    pb.pullbackData = std::make_unique<PullbackData>();
    pb.pullbackData->location = {-500, 0, -500};
    install(pb);
    struct Chains
    {
        float main, mainAngle, pullback, pullbackAngle;
    };
    // Builds the same rig at a given hang point. The range is set before the point so that even a
    // height of 9000 lies within it, and the check afterwards makes sure the point was taken
    // unchanged. The checks are EXPECT because ASSERT macros cannot be used in a function that
    // returns a value.
    const auto chainsAt = [](const Point3D& hang, float aim) {
        LineArray array;
        fill(array, {"MAIN", "PB"});
        array.setHangRange(0.0f, hang.z + 2000.0f);
        array.setHangPoint(hang);
        array.setAimAngle(aim);
        EXPECT_EQ(array.hangPoint(true), hang);
        EXPECT_TRUE(array.setUsePullup(true));
        // Taken relative to the free hang angle of this very array, in radians, so the rig is
        // pulled back by the same amount at each hang point.
        array.setPullupAngle(array.hangAngles().front() - 0.2f);
        return Chains{array.mainChainForce(), array.mainChainAngle(), array.pullbackForce(), array.pullbackAngle()};
    };
    const Chains home = chainsAt({0, 0, 6000}, 0.0f);
    EXPECT_GT(home.main, 0.0f);
    EXPECT_GT(home.pullback, 0.0f);
    // The array weighs 50 + 20 = 70. Two slanted chains can together pull more than that, as their
    // sideways parts work against each other; twice the weight is the upper bound set here.
    EXPECT_LT(home.main + home.pullback, 2.0f * 70.0f);
    // The same rig elsewhere in the venue, and raised with its motors.
    for (const Point3D& hang : {Point3D(4000, -2500, 6000), Point3D(-3000, 1000, 6000), Point3D(0, 0, 9000)}) {
        const Chains moved = chainsAt(hang, 0.0f);
        EXPECT_NEAR(moved.main, home.main, 1e-3f) << hang.x << " " << hang.z;
        EXPECT_NEAR(moved.mainAngle, home.mainAngle, 1e-5f);
        EXPECT_NEAR(moved.pullback, home.pullback, 1e-3f);
        EXPECT_NEAR(moved.pullbackAngle, home.pullbackAngle, 1e-5f);
    }
}

TEST_F(RiggingLoads, ACentreOfGravityTipsOverAnEdgeWhenOutsideOrWithinTwelveDegreesOfIt)
{
    struct Case
    {
        float degrees;
        bool tips;
    };
    // The limit of 12 degrees lies between the cases of 11 and 13; 0 is straight above the edge
    // and -5 beyond it.
    const Case cases[] = {{13.0f, false}, {30.0f, false}, {11.0f, true}, {0.0f, true}, {-5.0f, true}};
    // An edge along y at x = 0; the footprint lies towards negative x.
    const Point3D start(0, -500, 0), end(0, 500, 0), centre(-250, 0, 0);
    for (const Case& c : cases) {
        const float radians = c.degrees * float(M_PI) / 180.0f;
        // At a height of 1000 over the edge, 13 degrees puts the centre of gravity 231 mm inside,
        // 11 degrees 194 mm inside and -5 degrees 87 mm outside.
        const Point3D cg(-1000.0f * std::tan(radians), 100, 1000);
        // The edge alone does not say which side is inside; centre does, so the sign of the
        // distance decides between standing and tipped.
        EXPECT_EQ(LineArray::tipsOverEdge(cg, start, end, centre), c.tips) << c.degrees;
    }
}

TEST_F(RiggingLoads, AGroundStackWarnsWhenItsCentreOfGravityStandsNearlyAboveAnEdge)
{
    struct Case
    {
        // The box reaches this far behind the origin; 1 m in front and 1 m below.
        float behind;
        bool warns;
    };
    // Seen from the rear edge, 1 m below: 231 mm is 13.0 degrees, 194 mm 11.0.
    const Case cases[] = {{231.0f, false}, {194.0f, true}, {1000.0f, false}};
    for (const Case& c : cases) {
        // Only the rear face moves. The expected angles take the centre of gravity at the origin,
        // not in the middle of the box, so a rear face at -231 lies 231 mm behind it.
        ZokDefinitionFile g = product("G", 100.0, Box{-c.behind, 1000, -1000, 1000, -1000, 0});
        g.hangModes.append(hangMode("stack", true, 0));
        install(g);
        LineArray array;
        fill(array, {"G"});
        ASSERT_TRUE(array.isGroundStacked());
        EXPECT_EQ(array.hasRiggingWarning(), c.warns) << c.behind;
    }
}

TEST_F(RiggingLoads, ASubMountCarriesAtMostSevenItems)
{
    ZokDefinitionFile mount = product("WB415K-SubMount", 10.0, Box{-1000, 1000, -1000, 1000, -1000, 0});
    mount.hangModes.append(hangMode("stack", true, 0));
    // The mount and S share this upward entry, so S can stand on the mount and then on another S.
    ConnectionItem up = below("S");
    up.top_down = false;
    connect(mount, {up});
    install(mount);
    ZokDefinitionFile sub = product("S", 10.0);
    makeSpeaker(sub, true);
    connect(sub, {up});
    install(sub);
    LineArray array;
    // The mount itself is not counted: with seven S the array holds eight items and is still
    // accepted, and one more S has to warn.
    fill(array, {"WB415K-SubMount", "S", "S", "S", "S", "S", "S", "S"});
    EXPECT_FALSE(array.hasRiggingWarning());
    fill(array, {"S"});
    EXPECT_TRUE(array.hasRiggingWarning());
}

TEST_F(RiggingLoads, PointsWithinTenMillimetresOfAGroupsFirstPointJoinIt)
{
    // Distance counts in x and z only: points 0 and 1 are 1000 mm apart in y and still share a
    // group. Point 2 is sqrt(25 + 81) = 10.3 mm from point 0 and opens a second group. Point 3 is
    // sqrt(25 + 64) = 9.4 mm from point 0 and joins the first group, although point 2 is only 1 mm
    // away from it.
    std::vector<RiggingLoadPoint> points(4);
    points[0].position = {0, -500, 0};
    points[1].position = {0, 500, 0};
    points[2].position = {5, 0, 9};
    points[3].position = {5, 0, 8};
    // Forces 1 to 4 make the sum show who is in a group: 1 + 2 + 4 = 7 for the first.
    for (size_t i = 0; i < points.size(); ++i)
        points[i].force = float(i + 1);
    std::vector<RiggingLoadGroup> groups;
    groupRiggingLoadPoints(points, groups);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].members, (std::vector<RiggingLoadPoint*>{&points[0], &points[1], &points[3]}));
    EXPECT_FLOAT_EQ(groups[0].force, 7.0f);
    EXPECT_EQ(groups[1].position, Point2D(5, 9));

    // A second call goes on with the groups already found: this point is 10.8 mm from the first
    // group and 1.4 mm from the second. Groups hold pointers into the vectors, so points and later
    // must stay alive and keep their size while groups is in use.
    std::vector<RiggingLoadPoint> later(1);
    later[0].position = {4, 300, 10};
    groupRiggingLoadPoints(later, groups);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[1].members.back(), &later[0]);

    std::vector<RiggingLoadPoint> none;
    groupRiggingLoadPoints(none, groups);
    EXPECT_EQ(groups.size(), 2u);

    // distribute() replaces the forces 1, 2 and 4 instead of adding to them: 300 over three
    // members is 100 each, written through the pointers into points.
    groups[0].distribute(300.0f, 1.5707964f);
    for (const RiggingLoadPoint* member : groups[0].members) {
        EXPECT_FLOAT_EQ(member->force, 100.0f);
        EXPECT_FLOAT_EQ(member->direction, 1.5707964f);
    }
}

} // namespace
} // namespace zok::testing
