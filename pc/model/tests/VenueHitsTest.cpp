/*
 * Checks the steps on which surface detection rests: collecting surfaces from the document tree,
 * keeping hits in order, cutting surfaces with a single sweep plane, and deriving aim and target
 * from a LineArray. The plane cuts come in two forms, sweepPlaneHits in venue coordinates and
 * sweepPlaneHits2D as distance from the aim and height. Aim and target are built from the array's
 * state at that moment, so they are made anew after the array changes.
 */
#include "model/tests/CoverageFixture.h"
#include "model/tests/VenueTestSupport.h"

#include "model/FindSurfaces.h"
#include "model/HangStyle.h"
#include "model/LineArrayItem.h"
#include "model/Venue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zok::testing {
namespace {

constexpr float hitsHalfTurn = 3.1415927f;

// Adds nothing to the fixture; it only gives these tests a suite name of their own.
class VenueHits : public CoverageFixture
{
};

TEST_F(VenueHits, FindSurfacesListsTheDocumentsSurfacesInTreeOrderWithoutTheStart)
{
    Model model;
    QuadSurface* first = addFloor(model, 0.0f, 1000.0f, 0.0f, 1000.0f);
    QuadSurface* second = addFloor(model, 2000.0f, 3000.0f, 0.0f, 1000.0f, 0.0f, false);
    addArray(model, {"FULL"});
    // Seeded with a surface that will be found again: the list has to be emptied first, or it
    // would appear twice. The array added above must not turn up either.
    std::vector<Surface*> found{first};
    findSurfaces(&model, found);
    EXPECT_EQ(found, (std::vector<Surface*>{first, second}));
    // A search from a surface leaves the surface itself out, and since nothing hangs below it the
    // old entries give way to an empty list, as they do for a null start.
    findSurfaces(first, found);
    EXPECT_TRUE(found.empty());
    findSurfaces(nullptr, found);
    EXPECT_TRUE(found.empty());
}

TEST_F(VenueHits, HitsAreOrderedBySurfaceThenByTheirNearerEnd)
{
    SurfaceHitList hits;
    auto hit = [](int surface, float x0, float x1, float value) {
        SurfaceHit made;
        made.surfaceIndex = surface;
        made.start = {x0, 0.0f, 0.0f};
        made.end = {x1, 0.0f, 0.0f};
        made.value = value;
        return made;
    };
    insertSurfaceHit(hits, hit(1, 500.0f, 900.0f, 1.0f));
    insertSurfaceHit(hits, hit(0, 800.0f, 200.0f, 2.0f));
    insertSurfaceHit(hits, hit(1, 100.0f, 300.0f, 3.0f));
    // Shares its surface and nearer end, 500, with the first hit. Equal keys keep the order of
    // insertion, so value 4 follows value 1 although its far end is closer.
    insertSurfaceHit(hits, hit(1, 500.0f, 600.0f, 4.0f));
    std::vector<float> order;
    for (const SurfaceHit& h : hits)
        order.push_back(h.value);
    EXPECT_EQ(order, (std::vector<float>{2.0f, 3.0f, 1.0f, 4.0f}));
}

TEST_F(VenueHits, TheSweepPlaneCutsAudienceSurfacesAheadOfTheAimIntoDistanceAndHeight)
{
    struct Case
    {
        const char* name;
        float azimuth, x0, x1, y0, y1;
    };
    // Both floors lie 5 to 15 m ahead of their aim, once along x and once, after a quarter turn,
    // along y. The same expected distances therefore hold for both.
    const Case cases[] = {
        {"ahead", 0.0f, 5000.0f, 15000.0f, -5000.0f, 5000.0f},
        {"turned", 1.5707964f, -5000.0f, 5000.0f, 5000.0f, 15000.0f},
    };
    for (const Case& c : cases) {
        Model model;
        // Shifted by the aim's own x and y, so distances count from the array and not from the
        // origin. The second floor lies in the way too but is no audience, which is why one hit is
        // expected.
        addFloor(model, c.x0 + 1000.0f, c.x1 + 1000.0f, c.y0 - 2000.0f, c.y1 - 2000.0f, 1200.0f);
        addFloor(model, c.x0, c.x1, c.y0, c.y1, 0.0f, false);
        const ArrayAim aim(c.azimuth, 0.0f, 1000.0f, -2000.0f, 6000.0f);
        const SurfaceHitList hits = model.venue()->sweepPlaneHits2D(aim);
        ASSERT_EQ(hits.size(), 1u) << c.name;
        EXPECT_EQ(hits[0].surfaceIndex, 0) << c.name;
        // In the 2D form x is the distance from the aim, y stays 0 and z is the height in the
        // venue.
        expectNear(hits[0].start, Point3D(5000.0f, 0.0f, 1200.0f), 0.5f);
        expectNear(hits[0].end, Point3D(15000.0f, 0.0f, 1200.0f), 0.5f);
        const SurfaceHitList inVenue = model.venue()->sweepPlaneHits(aim);
        ASSERT_EQ(inVenue.size(), 1u);
        EXPECT_NEAR(inVenue[0].start.z, 1200.0f, 0.5f);

        // Behind the aim, and behind a tilt past straight down, there is nothing.
        EXPECT_TRUE(model.venue()->sweepPlaneHits2D(ArrayAim(c.azimuth + hitsHalfTurn, 0.0f, 1000.0f, -2000.0f,
                                                             6000.0f))
                        .empty())
            << c.name;
        EXPECT_TRUE(
            model.venue()->sweepPlaneHits2D(ArrayAim(c.azimuth, -hitsHalfTurn, 1000.0f, -2000.0f, 6000.0f)).empty())
            << c.name;
    }
}

TEST_F(VenueHits, AnAimWithoutANumberCutsNothing)
{
    Model model;
    addFloor(model, 5000.0f, 15000.0f, -5000.0f, 5000.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(model.venue()->sweepPlaneHits(ArrayAim(nan, 0.0f, 0.0f, 0.0f, 6000.0f)).empty());
    EXPECT_TRUE(model.venue()->sweepPlaneHits2D(ArrayAim(0.0f, 0.0f, std::numeric_limits<float>::infinity(), 0.0f,
                                                         6000.0f))
                    .empty());
}

TEST_F(VenueHits, AnArraysAimAndTargetFollowItsPlaceAndCoverageMethod)
{
    // A tilt of 2.0 rad goes past straight up. The same direction is a tilt of pi - 2.0, about
    // 1.14, seen from the opposite side, hence the half turn added to the azimuth.
    const ArrayAim folded(0.5f, 2.0f, 1.0f, 2.0f, 3.0f);
    EXPECT_FLOAT_EQ(folded.tilt, hitsHalfTurn - 2.0f);
    EXPECT_FLOAT_EQ(folded.azimuth, 0.5f + hitsHalfTurn);
    EXPECT_EQ(Point3D(folded), Point3D(1.0f, 2.0f, 3.0f));

    LineArray array;
    // An array without items still gives an aim, only without a product name.
    const ArrayAim empty(array);
    EXPECT_TRUE(empty.productName.empty());
    ASSERT_TRUE(array.addItemForProduct("HORIZ", -1, false, false));
    array.firstItem()->hangStyle()->setStyle("vertical");
    array.setHangPoint({100.0f, 200.0f, 7000.0f});
    array.setAimAngle(0.3f);
    array.setCoverageFollowsFloors(false);
    array.setCoverageEnd(20000.0f, false);
    array.setCoverageStart(4000.0f, false);
    const ArrayAim aim(array);
    EXPECT_EQ(Point3D(aim), array.hangPoint(true));
    EXPECT_FLOAT_EQ(aim.azimuth, 0.3f);
    EXPECT_EQ(aim.productName, "HORIZ");

    ArrayCoverageTarget target(array);
    EXPECT_EQ(target.kind, ArrayCoverageTarget::ByDistances);
    EXPECT_FLOAT_EQ(target.a, 4000.0f);
    EXPECT_FLOAT_EQ(target.b, 20000.0f);
    // A target by distances runs between the array's two end faces: it starts at the lower one and
    // ends at the upper.
    Point3D lower, upper;
    ASSERT_TRUE(array.endFaceCentres(lower, upper));
    EXPECT_EQ(target.start, lower);
    EXPECT_EQ(target.end, upper);
    EXPECT_LT(lower.z, upper.z);

    array.setVerticalCoverageMethod(true);
    array.setCoverageAngleRange(-0.4f, 0.1f);
    target = ArrayCoverageTarget(array);
    EXPECT_EQ(target.kind, ArrayCoverageTarget::ByAngles);
    EXPECT_FLOAT_EQ(target.a, -0.4f);

    // The angle method is switched off first, so that the own plane can only come from the hang
    // style.
    array.setVerticalCoverageMethod(false);
    array.firstItem()->hangStyle()->setStyle("cw");
    target = ArrayCoverageTarget(array);
    EXPECT_EQ(target.kind, ArrayCoverageTarget::OwnPlane);
}

} // namespace
} // namespace zok::testing
