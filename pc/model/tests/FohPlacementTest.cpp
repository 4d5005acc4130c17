/*
 * Checks where the front of house stands on a surface and whether its desk fits there.
 * setPosition() stores a point in whole millimetres together with its fractions of the surface,
 * update() moves the point along when the surface is edited, and refresh() works out the fit and
 * the desk's faces again. The changed flag ties them together: the first two raise it and
 * refresh() clears it. The desk tests need this order, and place() brings the object into a known
 * state for them.
 */
#include "model/FohPlacement.h"
#include "model/QuadSurface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using zok::FohPlacement;
using zok::Point3D;
using zok::QuadSurface;

TEST(FohPlacement, PositionMovesOnlyByWholeMillimetres)
{
    QuadSurface surface;
    FohPlacement foh;
    foh.setPosition(&surface, {5000, 2000, 0});
    EXPECT_TRUE(foh.isChanged());
    EXPECT_EQ(foh.position(), Point3D(5000, 2000, 0));
    foh.setChanged(false);
    // Rounded to the nearest millimetre this is again (5000, 2000, 0), so nothing changes. Cutting
    // off the fraction would give 1999 for y and count as a move.
    foh.setPosition(&surface, {5000.4f, 1999.6f, 0.3f});
    EXPECT_FALSE(foh.isChanged());
    EXPECT_EQ(foh.position(), Point3D(5000, 2000, 0));
}

TEST(FohPlacement, PointOutsideTheSurfaceIsKeptOnIt)
{
    QuadSurface surface;
    FohPlacement foh;
    // A new surface is 10 m deep, so x is held at 10000.
    foh.setPosition(&surface, {12000, 0, 0});
    EXPECT_FLOAT_EQ(foh.position().x, 10000.0f);
}

TEST(FohPlacement, WithoutSurfaceThePointGoesToTheFloorAndKeepsItsFractions)
{
    QuadSurface surface;
    FohPlacement foh;
    foh.setPosition(&surface, {2500, 0, 0});
    // 2500 of 10000 is a quarter of the depth. The call without a surface has nothing to measure
    // against and must leave these values alone.
    const Point3D fractions = foh.fractions();
    foh.setPosition(nullptr, {3000, 100, 800});
    EXPECT_EQ(foh.position(), Point3D(3000, 100, 0));
    EXPECT_EQ(foh.fractions(), fractions);
}

TEST(FohPlacement, UpdateFollowsTheEditedSurface)
{
    QuadSurface surface;
    FohPlacement foh;
    foh.setPosition(&surface, {5000, 0, 0});
    // The first update brings the placement in line with the surface; only then can the second one
    // show that an unedited surface raises no change.
    foh.update(&surface);
    foh.setChanged(false);
    foh.update(&surface);
    EXPECT_FALSE(foh.isChanged());
    surface.setLength(20000);
    foh.update(&surface);
    EXPECT_TRUE(foh.isChanged());
    // The point stood at half of 10000 and stays at half of the new length: 0.5 * 20000 = 10000.
    EXPECT_NEAR(foh.position().x, 10000.0f, 0.01f);
    EXPECT_NEAR(foh.position().y, 0.0f, 0.01f);
}

} // namespace

namespace {

using zok::Plane3D;

// A rectangular surface 20 m deep along edge 0-3 and as wide as asked along edge 0-1,
// with the front of house placed at the given fractions.
class FohDesk : public ::testing::Test
{
protected:
    void place(float depth, float width, float f03, float f01)
    {
        const float half = width / 2;
        surface.setCorners(Plane3D({0, -half, 0}, {0, half, 0}, {depth, half, 0}, {depth, -half, 0}));
        // Away first: a point in the same whole millimetre as the stored one is ignored.
        foh.setPosition(&surface, {1, 1, 0});
        // Edge 0-3 runs along x from 0, edge 0-1 along y from minus half the width. For example,
        // depth 20000, width 10000 and fractions 0.5 and 0 give (10000, -5000, 0).
        foh.setPosition(&surface, {f03 * depth, -width / 2 + f01 * width, 0});
        foh.update(&surface);
    }

    QuadSurface surface;
    FohPlacement foh;
};

TEST_F(FohDesk, FitsInTheMiddleOfALargeSurfaceAndStandsUpright)
{
    place(20000, 10000, 0.5f, 0.5f);
    EXPECT_NEAR(foh.fractions().x, 0.5f, 1e-6f);
    EXPECT_NEAR(foh.fractions().y, 0.5f, 1e-6f);
    EXPECT_TRUE(foh.fits());
    EXPECT_EQ(foh.insideCorrection(&surface), Point3D(0, 0, 0));
    ASSERT_TRUE(foh.isChanged());
    // Builds the desk and the offset, and clears the flag that the placement had raised.
    foh.refresh(surface);
    EXPECT_FALSE(foh.isChanged());
    EXPECT_EQ(foh.offset(), Point3D(0, 0, 0));

    // Base corners around (10000, 0, 0), the high edge towards edge 0-1.
    const Point3D b0(9250, -750, 0), b1(9250, 750, 0), b2(10750, 750, 0), b3(10750, -750, 0);
    const Point3D t0(9250, -750, 1000), t1(9250, 750, 1000), t2(10750, 750, 750), t3(10750, -750, 750);
    // The desk is compared face by face and corner by corner, so the order counts: the high side,
    // the low side, the two flanks and the top. There is no bottom face.
    const std::vector<Plane3D> expected = {
        {b0, b1, t1, t0}, {b2, b3, t3, t2}, {b0, b3, t3, t0}, {b1, b2, t2, t1}, {t3, t2, t1, t0}};
    ASSERT_EQ(foh.desk().size(), expected.size());
    for (size_t face = 0; face < expected.size(); ++face)
        for (int i = 0; i < 4; ++i) {
            const Point3D& actual = foh.desk()[face].corner(i);
            const Point3D& wanted = expected[face].corner(i);
            EXPECT_NEAR(actual.x, wanted.x, 0.01f) << face << " " << i;
            EXPECT_NEAR(actual.y, wanted.y, 0.01f) << face << " " << i;
            EXPECT_NEAR(actual.z, wanted.z, 0.01f) << face << " " << i;
        }
}

TEST_F(FohDesk, AtTheNearEdgeTheCorrectionMovesTheDeskIntoTheSurface)
{
    place(20000, 10000, 0.0f, 0.5f);
    EXPECT_EQ(foh.fractions().x, 0.0f);
    // The surface is wide enough there; the correction keeps the desk on it.
    EXPECT_TRUE(foh.fits());
    // The base is 1500 square. Centred on x = 0 it reaches from -750 to 750, so it has to move 750
    // inwards; at the far edge the sign turns round.
    const Point3D correction = foh.insideCorrection(&surface);
    EXPECT_NEAR(correction.x, 750.0f, 0.01f);
    EXPECT_NEAR(correction.y, 0.0f, 0.01f);
    EXPECT_NEAR(correction.z, 0.0f, 0.01f);
    foh.refresh(surface);
    EXPECT_NEAR(foh.desk()[0].corner(0).x, 0.0f, 0.01f);

    place(20000, 10000, 1.0f, 0.5f);
    EXPECT_NEAR(foh.insideCorrection(&surface).x, -750.0f, 0.01f);
}

TEST_F(FohDesk, AtASideEdgeTheCorrectionMovesTheDeskAcross)
{
    place(20000, 10000, 0.5f, 0.0f);
    // Centred on y = -5000, the base sticks out by 750 beyond the side edge.
    const Point3D correction = foh.insideCorrection(&surface);
    EXPECT_NEAR(correction.x, 0.0f, 0.01f);
    EXPECT_NEAR(correction.y, 750.0f, 0.01f);
    place(20000, 10000, 0.5f, 1.0f);
    EXPECT_NEAR(foh.insideCorrection(&surface).y, -750.0f, 0.01f);
}

TEST_F(FohDesk, ASurfaceTooShallowOrTooNarrowNeverFits)
{
    for (const float f03 : {0.0f, 0.5f, 1.0f}) {
        // 1400 is less than the 1500 the base needs, so no position along the depth can help.
        place(1400, 10000, f03, 0.5f);
        EXPECT_FALSE(foh.fits()) << f03;
    }
    place(20000, 1400, 0.5f, 0.5f);
    EXPECT_FALSE(foh.fits());
    foh.checkFits(nullptr);
    EXPECT_FALSE(foh.fits());
}

TEST_F(FohDesk, UpdateLooksAtTheFitOnlyWhileItDoesNotFitAndRefreshAlways)
{
    place(20000, 10000, 0.5f, 0.5f);
    ASSERT_TRUE(foh.fits());
    foh.refresh(surface);
    // Now only 1000 wide, which is too narrow. The centre stays at (10000, 0, 0), yet the new
    // corners are enough for update() to raise the flag.
    surface.setCorners(Plane3D({0, -500, 0}, {0, 500, 0}, {20000, 500, 0}, {20000, -500, 0}));
    foh.update(&surface);
    EXPECT_TRUE(foh.isChanged());
    EXPECT_TRUE(foh.fits());
    foh.refresh(surface);
    EXPECT_FALSE(foh.fits());
    EXPECT_FALSE(foh.isChanged());
    // Unchanged, refresh leaves everything as it is.
    surface.setCorners(Plane3D({0, -5000, 0}, {0, 5000, 0}, {20000, 5000, 0}, {20000, -5000, 0}));
    // The flag is down, so refresh() does nothing although the desk would fit again. The update()
    // below finds it, because it looks again while the desk does not fit.
    foh.refresh(surface);
    EXPECT_FALSE(foh.fits());
    foh.update(&surface);
    EXPECT_TRUE(foh.fits());
}

TEST(FohPlacement, FootprintWithoutASurfaceLiesAlongTheAxes)
{
    // 750 to either side of (100, 200): from -650 to 850 in x and from -550 to 950 in y.
    const Plane3D square = FohPlacement::footprint(nullptr, {100, 200, 0});
    EXPECT_EQ(square.corner(0), Point3D(-650, -550, 0));
    EXPECT_EQ(square.corner(2), Point3D(850, 950, 0));
    FohPlacement foh;
    EXPECT_EQ(foh.insideCorrection(nullptr), Point3D(0, 0, 0));
    // A coordinate that is not a number is ignored as a whole: the point stays where it was and no
    // change is raised.
    foh.setPosition(nullptr, {std::nanf(""), 0, 0});
    EXPECT_FALSE(foh.isChanged());
    EXPECT_EQ(foh.position(), Point3D(0, 0, 0));
}

} // namespace
