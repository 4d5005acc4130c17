/*
 * Pins down how a Drawing, an image laid on a quad in 3D, answers edits of its name, reference
 * point, ruler, rotation, flip, plane and corners. Where an image size is given, the constructor
 * derives the quad from it, and the tests then edit the drawing and look at the corners, at the
 * points stored relative to them, and at the notices gathered by a recorder attached shortly
 * before the edit. Turning, flipping and scaling leave the reference point where it is in space.
 * An edit that changes nothing returns false or sends no notice.
 */
#include "model/Drawing.h"

#include "VenueTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>

namespace {

using zok::Drawing;
using zok::Plane3D;
using zok::Point3D;
using zok::RelativePoint;
using zok::testing::expectNear;
using zok::testing::NoticeRecorder;
using Notice = zok::node::BaseNode::Notice;

// Corner 0 to corner 1 is the direction of u. For a 2000 x 1000 image it starts out 5000 long.
float side1(const Drawing& d)
{
    return (d.corners().corner(1) - d.corners().corner(0)).length();
}

// Corner 0 to corner 3 is the direction of v, which starts out 10000 long for the same image.
float side3(const Drawing& d)
{
    return (d.corners().corner(3) - d.corners().corner(0)).length();
}

// Returned by value, so a snapshot taken before an edit stays as it was. Index 0 has to be the
// reference point, because the flip test reads it as start[0].
std::array<RelativePoint, 3> relativePoints(const Drawing& d)
{
    return {d.position(), d.rulerStart(), d.rulerEnd()};
}

// The values are fractions of a side between 0 and 1, so 1e-6 leaves room for float rounding after
// a turn and its reverse.
void expectSame(const RelativePoint& actual, const RelativePoint& expected)
{
    EXPECT_NEAR(actual.u, expected.u, 1e-6f);
    EXPECT_NEAR(actual.v, expected.v, 1e-6f);
}

// A plan of 2000 x 1000 pixels whose reference point and ruler ends lie off every
// symmetry of the image.
class PlacedDrawing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Corner 0 is at (0, -2500, 0), so u = (-1250 + 2500) / 5000 = 0.25 and v = 2000 / 10000 =
        // 0.2. The two differ from each other and from 0.5, so a swapped or mirrored axis shows in
        // the results.
        drawing.setPositionFromPoint({2000, -1250, 0});
        drawing.setRulerPointFromPoint({1000, 0, 0}, Drawing::RulerEnd::Start);
        drawing.setRulerPointFromPoint({6000, 500, 0}, Drawing::RulerEnd::End);
    }

    Drawing drawing{"absent-plan.png", 2000, 1000};
};

TEST(Drawing, AnImageIsPlacedTenMetresLongAndCentredOnTheXAxis)
{
    const Drawing drawing("absent-plan.png", 2000, 1000);
    // The 2000 pixels of width become 10000 units and the height follows in proportion: 1000 /
    // 2000 * 10000 = 5000, split into 2500 on either side of the x axis. The size comes from the
    // constructor arguments, so this works although the image is missing.
    const Plane3D expected({0, -2500, 0}, {0, 2500, 0}, {10000, 2500, 0}, {10000, -2500, 0});
    EXPECT_EQ(drawing.corners(), expected);
    EXPECT_EQ(drawing.name(), "drawing");
    EXPECT_TRUE(drawing.isPositionVisible());
    EXPECT_TRUE(drawing.isRulerVisible());
    EXPECT_TRUE(drawing.isImageMissing());
    EXPECT_EQ(drawing.plane(), zok::drawingPlaneXY);

    // Without an image the corners equal a default Plane3D and the reference point is hidden.
    const Drawing empty;
    EXPECT_FALSE(empty.isPositionVisible());
    EXPECT_EQ(empty.corners(), Plane3D());
}

TEST(Drawing, AnEmptyNameIsNewDrawingAndTheSameNameSendsNothing)
{
    Drawing drawing;
    NoticeRecorder recorder(&drawing);
    drawing.setName("");
    EXPECT_EQ(drawing.name(), "new drawing");
    drawing.setName("new drawing");
    drawing.setName("Plan");
    drawing.setName("Plan");
    // Two of the four calls change the name: the empty one, which becomes "new drawing", and the
    // first "Plan". The other two repeat the name already held.
    ASSERT_EQ(recorder.notices.size(), 2u);
    for (const Notice& notice : recorder.notices)
        EXPECT_EQ(notice.flags, Notice::PlainChange);
    EXPECT_EQ(drawing.typeName(), "Plan");
}

TEST_F(PlacedDrawing, PointsAreTakenOnTheQuadAlongItsNormalAndKeptInside)
{
    expectSame(drawing.position(), {0.25f, 0.2f});
    const Plane3D corners = drawing.corners();
    NoticeRecorder recorder(&drawing);
    // A point 800 above the quad lies straight along its normal, so it lands on the same u and v
    // and no notice goes out.
    drawing.setPositionFromPoint({2000, -1250, 800});
    EXPECT_TRUE(recorder.notices.empty());
    // Beyond the far corner both fractions are cut to 1, from (9000 + 2500) / 5000 = 2.3 and 12000
    // / 10000 = 1.2. The reference point moves within the image while the quad stays, whereas
    // setPosition moves the quad itself.
    drawing.setPositionFromPoint({12000, 9000, 0});
    expectSame(drawing.position(), {1.0f, 1.0f});
    ASSERT_EQ(recorder.notices.size(), 1u);
    EXPECT_EQ(recorder.notices[0].flags, Notice::UndoableEdit);
    EXPECT_EQ(drawing.corners(), corners);
}

TEST_F(PlacedDrawing, TwoQuarterTurnsAreOneHalfTurnAndFourTurnNothing)
{
    const auto start = relativePoints(drawing);
    const Point3D anchor = drawing.positionPoint();
    // The copy makes the half turn in a single step and serves as the yardstick for the two
    // quarter turns below. It has to be taken before the original is turned.
    Drawing halfTurn(drawing);
    ASSERT_TRUE(halfTurn.setRotation(2));

    NoticeRecorder recorder(&drawing);
    ASSERT_TRUE(drawing.setRotation(1));
    EXPECT_EQ(recorder.notices.size(), 2u);
    // The image's sides swap lengths and the reference point stays where it was.
    EXPECT_FLOAT_EQ(side1(drawing), 10000.0f);
    EXPECT_FLOAT_EQ(side3(drawing), 5000.0f);
    expectNear(drawing.positionPoint(), anchor, 0.01f);
    ASSERT_TRUE(drawing.setRotation(2));
    EXPECT_FALSE(drawing.setRotation(2));
    for (size_t i = 0; i < start.size(); ++i)
        expectSame(relativePoints(drawing)[i], relativePoints(halfTurn)[i]);
    EXPECT_FLOAT_EQ(side1(drawing), side1(halfTurn));
    expectNear(halfTurn.positionPoint(), anchor, 0.01f);

    // Going on through 3 to 4 completes the circle one quarter at a time, and 4 wraps round to
    // rotation 0.
    ASSERT_TRUE(drawing.setRotation(3));
    ASSERT_TRUE(drawing.setRotation(4));
    EXPECT_EQ(drawing.rotation(), 0);
    for (size_t i = 0; i < start.size(); ++i)
        expectSame(relativePoints(drawing)[i], start[i]);
    expectNear(drawing.positionPoint(), anchor, 0.01f);
}

TEST_F(PlacedDrawing, FlippingHorizontallyTwiceRestoresThePointsAndKeepsThePositionPoint)
{
    const auto start = relativePoints(drawing);
    const Point3D anchor = drawing.positionPoint();
    ASSERT_TRUE(drawing.setFlip(Drawing::FlipHorizontal));
    // A horizontal flip mirrors v alone: 0.2 becomes 0.8 while u stays 0.25. The point in space is
    // the same before and after, so v has to be rewritten together with the flip.
    EXPECT_NEAR(drawing.position().v, 1.0f - start[0].v, 1e-6f);
    EXPECT_FLOAT_EQ(drawing.position().u, start[0].u);
    expectNear(drawing.positionPoint(), anchor, 0.01f);
    EXPECT_FALSE(drawing.setFlip(Drawing::FlipHorizontal));
    ASSERT_TRUE(drawing.setFlip(Drawing::FlipNone));
    for (size_t i = 0; i < start.size(); ++i)
        expectSame(relativePoints(drawing)[i], start[i]);
    expectNear(drawing.positionPoint(), anchor, 0.01f);
}

TEST_F(PlacedDrawing, RulerLengthScalesAboutTheReferencePoint)
{
    const float length = drawing.rulerLength();
    // The ruler ends lie 5000 apart in x and 500 in y, about 5024.94 in all.
    EXPECT_NEAR(length, std::hypot(5000.0f, 500.0f), 0.01f);
    const Point3D anchor = drawing.positionPoint();
    // The sign is dropped, so this scales by 2: the sides grow from 5000 and 10000 to 10000 and
    // 20000.
    ASSERT_TRUE(drawing.setRulerLength(-2 * length));
    EXPECT_NEAR(side1(drawing), 10000.0f, 0.01f);
    EXPECT_NEAR(side3(drawing), 20000.0f, 0.01f);
    EXPECT_NEAR(drawing.rulerLength(), 2 * length, 0.01f);
    expectNear(drawing.positionPoint(), anchor, 0.01f);
    EXPECT_FALSE(drawing.setRulerLength(0));
    EXPECT_FALSE(drawing.setRulerLength(std::nanf("")));

    // With both ends on corner 0 the ruler has length 0, and no factor can stretch that to 1000.
    drawing.setRulerPointFromPoint(drawing.corners().corner(0), Drawing::RulerEnd::Start);
    drawing.setRulerPointFromPoint(drawing.corners().corner(0), Drawing::RulerEnd::End);
    EXPECT_FALSE(drawing.setRulerLength(1000));
}

TEST_F(PlacedDrawing, PositionIsHeldInsideTheVenuesBox)
{
    NoticeRecorder recorder(&drawing);
    // The request is 1e7 past the limit, so the quad is held with its far edge at 5e7. The
    // reference point sits at v = 0.2 of a side 10000 long, which puts its x at about 5e7 - 8000 =
    // 49992000, above the 4.99e7 tested below.
    drawing.setPosition({6e7f, 0, 0});
    float largest = -1e9f;
    const Plane3D corners = drawing.corners();
    for (const Point3D& c : corners.corners())
        largest = std::max(largest, c.x);
    EXPECT_EQ(largest, 5e7f);
    EXPECT_EQ(drawing.positionPoint().y, 0.0f);
    EXPECT_GT(drawing.positionPoint().x, 4.99e7f);
    ASSERT_EQ(recorder.notices.size(), 1u);
    EXPECT_EQ(recorder.notices[0].flags, Notice::UndoableEdit);
    // A NaN coordinate is ignored, so the count of notices stays at one.
    drawing.setPosition({std::nanf(""), 0, 0});
    EXPECT_EQ(recorder.notices.size(), 1u);
}

TEST(Drawing, TransformCommandsTurnAndMirror)
{
    // Relative commands step from the current state: clockwise takes the rotation from 1 to 0,
    // counter-clockwise from 1 to 2, and the half turn from 1 to 3. The flip commands toggle one
    // bit each, so a vertical flip turns 1 into 3. The Rotation commands set a value outright, and
    // 0 and 10 change nothing.
    struct Case
    {
        int command;
        int rotation;
        int flip;
    };
    // From rotation 1 and flip 1.
    const Case cases[] = {{Drawing::RotateClockwise, 0, 1},       {Drawing::RotateCounterClockwise, 2, 1},
                          {Drawing::Rotate180, 3, 1},             {Drawing::FlipHorizontally, 1, 0},
                          {Drawing::FlipVertically, 1, 3},        {Drawing::RotationNone, 0, 1},
                          {Drawing::Rotation270, 3, 1},           {Drawing::Rotation90, 1, 1},
                          {0, 1, 1},                              {10, 1, 1}};
    for (const Case& c : cases) {
        Drawing drawing("absent.png", 400, 300);
        drawing.setRotation(1);
        drawing.setFlip(Drawing::FlipHorizontal);
        NoticeRecorder recorder(&drawing);
        drawing.applyTransform(c.command);
        EXPECT_EQ(drawing.rotation(), c.rotation) << c.command;
        EXPECT_EQ(drawing.flip(), c.flip) << c.command;
        // Rows that end where they began must be silent. Rotation90 is among them, since the
        // drawing already has that rotation.
        if (c.rotation == 1 && c.flip == 1) {
            EXPECT_TRUE(recorder.notices.empty()) << c.command;
        } else {
            ASSERT_FALSE(recorder.notices.empty()) << c.command;
            // The last notice is the one checked, because one edit can send several, as the
            // quarter turn in the test above sends two.
            EXPECT_EQ(recorder.notices.back().flags, Notice::UndoableEdit) << c.command;
        }
    }
}

TEST(Drawing, RotationChoicesCarryTheDegreeSign)
{
    EXPECT_EQ(Drawing::rotationChoices(), (QStringList{"0°", "90°", "180°", "270°"}));
}

TEST_F(PlacedDrawing, APlaneChangeResetsTheTurnAndCarriesThePositionPointOver)
{
    // The turn comes first so that the sides are 10000 and 5000. These lengths have to survive the
    // plane change even though the rotation goes back to 0.
    drawing.setRotation(1);
    drawing.setFlip(Drawing::FlipBoth);
    drawing.setPosition({3000, 700, 0});
    const Point3D before = drawing.positionPoint();
    const float length1 = side1(drawing), length3 = side3(drawing);

    ASSERT_TRUE(drawing.setPlane(zok::drawingPlaneXZ));
    EXPECT_FALSE(drawing.setPlane(zok::drawingPlaneXZ));
    EXPECT_EQ(drawing.rotation(), 0);
    EXPECT_EQ(drawing.flip(), Drawing::FlipNone);
    EXPECT_EQ(drawing.plane(), zok::drawingPlaneXZ);
    EXPECT_NEAR(side1(drawing), length1, 0.01f);
    EXPECT_NEAR(side3(drawing), length3, 0.01f);
    const Plane3D corners = drawing.corners();
    for (const Point3D& c : corners.corners())
        EXPECT_FLOAT_EQ(c.y, corners.corner(0).y);
    // In the XZ plane u runs up along z and v runs along x.
    const Point3D up = corners.corner(1) - corners.corner(0);
    EXPECT_NEAR(up.z, length1, 0.01f);
    EXPECT_NEAR((corners.corner(3) - corners.corner(0)).x, length3, 0.01f);
    // The point (x, y, z) is carried over to (x, z, -y), so about (3000, 700, 0) ends near (3000,
    // 0, -700).
    expectNear(drawing.positionPoint(), {before.x, before.z, -before.y}, 0.01f);
}

TEST(Drawing, APlaneWhoseQuadIsRefusedIsKeptAndGivesFalse)
{
    Drawing drawing;
    // False says that no new quad was laid; the plane is stored all the same.
    EXPECT_FALSE(drawing.setPlane(zok::drawingPlaneYZ));
    EXPECT_EQ(drawing.plane(), zok::drawingPlaneYZ);

    Drawing placed("absent.png", 100, 100);
    const zok::ViewProjection turnedView{3, 1.0f, 2.0f, 0.5f};
    EXPECT_FALSE(placed.setPlane(turnedView));
    EXPECT_EQ(placed.plane(), turnedView);
    // The constructor's quad is still there: 100 x 100 pixels give sides of 10000, so corner 2 has
    // y = 5000.
    EXPECT_EQ(placed.corners().corner(2), Point3D(10000, 5000, 0));
}

TEST(Drawing, CornersOutsideTheBoxAreMovedAndBadQuadsRefused)
{
    Drawing drawing("absent.png", 100, 100);
    const Plane3D far({6e7f, 0, 0}, {6e7f, 10, 0}, {6e7f + 10, 10, 0}, {6e7f + 10, 0, 0});
    ASSERT_TRUE(drawing.setCorners(far));
    EXPECT_EQ(drawing.corners().corner(2).x, 5e7f);
    // The same request leads to the same moved corners, so nothing changes and the answer is
    // false.
    EXPECT_FALSE(drawing.setCorners(far));
    // This quad is 1.2e8 wide in x, so no shift brings it into the box. In the next one corner 2
    // is lifted 5 off the plane of the other three.
    const Plane3D tooLarge({-6e7f, 0, 0}, {-6e7f, 10, 0}, {6e7f, 10, 0}, {6e7f, 0, 0});
    const Plane3D twisted({0, 0, 0}, {0, 10, 0}, {10, 10, 5}, {10, 0, 0});
    for (const Plane3D& bad : {tooLarge, twisted, Plane3D()}) {
        EXPECT_FALSE(drawing.setCorners(bad));
        EXPECT_EQ(drawing.corners().corner(2).x, 5e7f);
    }
}

TEST_F(PlacedDrawing, CopiesTakeEverythingButTheViewCache)
{
    drawing.setName("Plan");
    drawing.setRotation(3);
    drawing.setViewMetadata("layer", 2);
    // The bounds are asked for before the clone is made, and the last check compares them with
    // what the copy answers when asked itself.
    const QRectF bounds = drawing.viewBounds(zok::drawingPlaneXY);
    std::unique_ptr<Drawing> copy(drawing.clone());
    EXPECT_EQ(copy->name(), "Plan");
    EXPECT_EQ(copy->rotation(), 3);
    EXPECT_EQ(copy->corners(), drawing.corners());
    expectSame(copy->rulerEnd(), drawing.rulerEnd());
    EXPECT_EQ(copy->viewMetadata("layer").toInt(), 2);
    EXPECT_EQ(copy->getId(true), drawing.getId(false));
    EXPECT_EQ(copy->viewBounds(zok::drawingPlaneXY), bounds);
}

} // namespace
