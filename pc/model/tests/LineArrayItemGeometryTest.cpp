/*
 * Checks the geometry, load points, pullback point and steering answers of single items in an
 * array. Each test describes its products, installs them and then fills an array by product name,
 * so installing has to come first. Items are asked for results in the array's frame or in the
 * venue's, chosen by a flag, and the expected points follow by hand from the product's numbers.
 */
#include "model/tests/RiggingFixture.h"
#include "model/tests/VenueTestSupport.h"

#include <cmath>
#include <vector>

namespace zok::testing {
namespace {

using Notice = node::BaseNode::Notice;

class ItemGeometry : public RiggingFixture
{
protected:
    // The pairs are the ranges in x, y and z: -200 to 400, -300 to 300 and -800 to 0. The box lies
    // off its origin in x and z, so code that assumes a centred box gives wrong results.
    static constexpr Box offCentre{-200.0f, 400.0f, -300.0f, 300.0f, -800.0f, 0.0f};
};

TEST_F(ItemGeometry, TheFrontFaceOfAnAxisAlignedBoxIsCentredOnThatFace)
{
    ZokDefinitionFile p = product("BOX", 10.0, offCentre);
    p.hangModes.append(hangMode("hang", false, 1, {hole("h", 0, 0, 0)}));
    install(p);
    LineArray array;
    fill(array, {"BOX"});
    const LineArrayItem* item = array.firstItem();
    // The front is the face at the largest x, 400. Its centre is halfway in y and z, at 0 and
    // -400.
    expectNear(item->faceCenter(false), {400, 0, -400}, 0.01f);
    // Index 4 is the front face, so callers depend on the order of the planes.
    const std::vector<Plane3D> planes = item->boxPlanes(false);
    for (const Point3D& corner : planes[4].corners())
        EXPECT_FLOAT_EQ(corner.x, 400.0f);
    // The first face is the top one at z = 0, and its middle in x is (-200 + 400) / 2 = 100.
    expectNear(item->firstFace().center() - array.hangPoint(true), {100, 0, 0}, 0.01f);
    const QRectF plan = item->viewBounds(false, ViewProjection{0, 0, 0, 0});
    // The plan shows x and y: it starts at (-200, -300) and is 600 wide both ways.
    EXPECT_EQ(plan, QRectF(-200, -300, 600, 600));
}

TEST_F(ItemGeometry, TheFirstItemOfAGroundStackAddsNoLoadPointsAndOthersTakeTheGroundUpEntriesTurned)
{
    ZokDefinitionFile p = product("G", 10.0);
    p.hangModes.append(hangMode("stack", true, 1, {hole("h", 0, 0, 0, 500.0)}));
    // The last argument marks a ground-up entry. One of each kind is given, to see which the
    // stacked items take.
    addStresses(p, {stress(10, 20, 30, 400.0, true), stress(1, 2, 3, 300.0, false)});
    connect(p, {below("G", 0, 0.0, 0.0, M_PI / 2, 1000.0)});
    install(p);
    LineArray array;
    fill(array, {"G", "G"});
    ASSERT_TRUE(array.isGroundStacked());
    std::vector<RiggingLoadPoint> points;
    array.firstItem()->riggingLoadPoints(points);
    // Neither the hole rated 500 nor the two entries count for the item that stands on the ground.
    EXPECT_TRUE(points.empty());

    array.itemAt(1)->riggingLoadPoints(points);
    ASSERT_EQ(points.size(), 1u);
    // The ground-up entry was given at (10, 20, 30). Turning it reverses z and leaves x and y.
    EXPECT_EQ(points[0].position, Point3D(10, 20, -30));
    EXPECT_FLOAT_EQ(points[0].ratedLoad, 400.0f);
    EXPECT_TRUE(points[0].groundUp);
    EXPECT_EQ(points[0].item, array.itemAt(1));
}

TEST_F(ItemGeometry, AFlownFirstItemTakesItsRatedHolesAndItsFlownEntries)
{
    ZokDefinitionFile p = product("F", 10.0);
    // Hole b has a rating of 0 and so gives no load point; hole a with 500 does.
    p.hangModes.append(hangMode("hang", false, 2, {hole("a", 0, -300, 0, 500.0), hole("b", 0, 300, 0, 0.0)}));
    addStresses(p, {stress(10, 20, 30, 400.0, true), stress(1, 2, 3, 300.0, false)});
    install(p);
    LineArray array;
    fill(array, {"F"});
    std::vector<RiggingLoadPoint> points;
    array.firstItem()->riggingLoadPoints(points);
    ASSERT_EQ(points.size(), 2u);
    // Holes come before the product's entries. The force starts at zero, while the rating comes
    // from the hole.
    EXPECT_EQ(points[0].position, Point3D(0, -300, 0));
    EXPECT_FLOAT_EQ(points[0].ratedLoad, 500.0f);
    EXPECT_FLOAT_EQ(points[0].force, 0.0f);
    EXPECT_FLOAT_EQ(points[0].direction, RiggingLoadPoint::upwards);
    // In a flown array the entry not marked ground-up is used, with its position as given.
    EXPECT_EQ(points[1].position, Point3D(1, 2, 3));
    EXPECT_FALSE(points[1].groundUp);
}

TEST_F(ItemGeometry, AFlownFrameAtItsBConnectionCarriesFixedLoadsOnItsThreePoints)
{
    struct Case
    {
        const char* front;
        // The x positions of the frame's three points, in the order they are listed.
        float xs[3];
        // The point that takes the front load; -1 when the loads stay as rated.
        int loaded;
    };
    // The point with the smallest x takes the front load: 5 in the first case. When two share it,
    // the earlier one does, as with 5, 5 and 7, 9, 7. At connection A the rated loads are left
    // alone.
    const Case cases[] = {{"B", {10, 5, 20}, 1}, {"B", {5, 5, 20}, 0}, {"B", {7, 9, 7}, 0}, {"A", {10, 5, 20}, -1}};
    for (const Case& c : cases) {
        ZokDefinitionFile top = product("TOP", 10.0);
        top.hangModes.append(hangMode("hang", false, 0));
        connect(top, {below("WB415K-Frame", 0, 0.0, 0.0, 0.0, 0.0, c.front)});
        install(top);
        ZokDefinitionFile frame = product("WB415K-Frame", 20.0);
        addStresses(frame, {stress(c.xs[0], 0, 0, 50.0), stress(c.xs[1], 100, 0, 50.0), stress(c.xs[2], 0, 100, 50.0)});
        install(frame);
        LineArray array;
        fill(array, {"TOP", "WB415K-Frame"});
        std::vector<RiggingLoadPoint> points;
        array.itemAt(1)->riggingLoadPoints(points);
        ASSERT_EQ(points.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            // At connection B the rated 50 is replaced, by 151.48129 on the chosen point and
            // 106.21 on the other two.
            const float expected = c.loaded < 0 ? 50.0f : i == c.loaded ? 151.48129f : 106.21f;
            EXPECT_FLOAT_EQ(points[size_t(i)].ratedLoad, expected) << c.front << " " << i;
        }
    }
}

TEST_F(ItemGeometry, PullbackPointIsThePointOfTheProductPlacedWithTheItem)
{
    ZokDefinitionFile top = product("TOP", 10.0);
    top.hangModes.append(hangMode("hang", false, 1, {hole("h", 0, 0, 0)}));
    connect(top, {below("PB", 0, 0.0, 0.0, -M_PI / 2, 1000.0)});
    install(top);
    ZokDefinitionFile pb = product("PB", 0.0);
    pb.pullbackData = std::make_unique<PullbackData>();
    pb.pullbackData->location = {-300, 0, -100};
    install(pb);
    LineArray array;
    fill(array, {"TOP", "PB"});
    // A product without pullback data answers with the origin, so callers cannot tell it from a
    // real point there.
    EXPECT_EQ(array.firstItem()->pullbackPoint(true), Point3D());
    const Point3D inArray = array.itemAt(1)->pullbackPoint(false);
    expectNear(inArray, array.itemPosition(array.itemAt(1), false) + Point3D(-300, 0, -100), 0.01f);
    array.setAimAngle(float(M_PI / 2));
    const Point3D inVenue = array.itemAt(1)->pullbackPoint(true);
    const Point3D hang = array.hangPoint(true);
    // A quarter turn takes the offset of -300 in x to -300 in y, and the height stays.
    expectNear(inVenue - hang, {0, -300, inArray.z}, 0.05f);

    // Hung off the venue's axes, the point turns with the array about its hang point.
    array.setHangPoint({1500, -2000, 6000});
    // The angle 2.5 lies off the axes, where sine and cosine both count. The hang point is read
    // again after each turn, and the offset from it is rotated in the plan with z unchanged.
    for (const float aim : {0.0f, float(M_PI / 2), 2.5f}) {
        array.setAimAngle(aim);
        const Point3D at = array.hangPoint(true);
        const float c = std::cos(aim), s = std::sin(aim);
        expectNear(array.itemAt(1)->pullbackPoint(true),
                   at + Point3D(c * inArray.x - s * inArray.y, s * inArray.x + c * inArray.y, inArray.z), 0.05f);
    }
}

TEST_F(ItemGeometry, SteeringRecordsAreKeptQuietlyAndAnsweredOnlyForTheirTarget)
{
    ZokDefinitionFile p = product("BOX", 10.0, offCentre);
    p.hangModes.append(hangMode("hang", false, 1, {hole("h", 0, 0, 0)}));
    install(p);
    LineArray array;
    fill(array, {"BOX"});
    LineArrayItem* item = array.firstItem();
    // Two items of the same product outside any array. Records are matched by the item's address,
    // so other must not be taken for target.
    const LineArrayItem target(nullptr, "BOX"), other(nullptr, "BOX");
    SteeringRecord record;
    record.target = &target;
    record.heightOffset = 100.0f;
    record.aimOffset = 0.05;

    NoticeRecorder recorder(item);
    item->setSteeringRecords({record});
    item->setSteeringRecords({record});
    // The second call passes equal records and sends nothing. The first is a plain change and adds
    // no undo step.
    ASSERT_EQ(recorder.notices.size(), 1u);
    EXPECT_EQ(recorder.notices.front().flags, Notice::PlainChange);
    EXPECT_TRUE(item->isSteeringSet());

    double d1 = 0.0, d2 = 0.0;
    EXPECT_TRUE(item->steeringAimWithin(-0.1, 0.2, &target, d1, d2));
    // The answers are the distances from the aim of 0.05 to the two ends: 0.05 + 0.1 and 0.2 -
    // 0.05, both 0.15.
    EXPECT_NEAR(d1, 0.15, 1e-9);
    EXPECT_NEAR(d2, 0.15, 1e-9);
    EXPECT_FALSE(item->steeringAimWithin(-0.1, 0.2, &other, d1, d2));
    // The target is right, but 0.05 lies below the range from 0.1 to 0.2.
    EXPECT_FALSE(item->steeringAimWithin(0.1, 0.2, &target, d1, d2));

    float distance = 0.0f, height = 0.0f;
    double aim = 0.0;
    ASSERT_TRUE(item->steeringSource(&target, distance, height, aim));
    // The source sits on the front face, at x = 400. Its height is the hang point's plus the
    // record's offset of 100, not that of the face's centre.
    EXPECT_NEAR(distance, 400.0f, 0.01f);
    EXPECT_NEAR(height, array.hangPoint(true).z + 100.0f, 0.01f);
    // From the source at 400 mm and 100 mm above the hang point, the points lie
    // 10 m ahead, 1 m below and 2 m above it.
    EXPECT_TRUE(item->steeringAimBetween(10400, 10400, &target, height - 1000, height + 2000, d1, d2));
    // The lower point is seen at atan2(-1000, 10000), about -0.0997, which is 0.1497 from the aim
    // of 0.05. The upper one at about 0.197 is above the aim, so the aim lies between.
    EXPECT_NEAR(d1, std::fabs(std::atan2(-1000.0, 10000.0) - 0.05), 1e-6);
    EXPECT_FALSE(item->steeringAimBetween(10400, 10400, &other, height - 1000, height + 2000, d1, d2));
    // With both points above the source the range starts at about 0.0997, and the aim of 0.05
    // falls below it.
    EXPECT_FALSE(item->steeringAimBetween(10400, 10400, &target, height + 1000, height + 2000, d1, d2));
}

} // namespace
} // namespace zok::testing
