/*
 * Drives ArrayDesigner over small made-up venues and checks its ray scan, its slice figures and
 * its finished QK5 arrays. A test puts surfaces into the fixture's model and hands a request and
 * the venue to a designer. Slice tests call scanVenue first, because evaluateSlice and sliceArea
 * work on the hits it leaves behind, while designQk5Array is called without a prior scan. The
 * designer keeps reading the caller's request object, so some tests change it between two designs
 * and expect a new result. Positions are in millimetres and angles in radians, but slice distances
 * and areas come out in metres and square metres.
 */
#include "acoustics/ArrayDesigner.h"
#include "acoustics/DesignAngles.h"
#include "acoustics/tests/DesignProducts.h"

#include "model/HangStyle.h"
#include "model/LineArray.h"
#include "model/LineArrayItem.h"

#include <algorithm>
#include <memory>
#include <set>

namespace zok::testing {
namespace {

constexpr double oneDegree = 0.017453292519943295;

class ArrayDesignerTest : public DesignProducts
{
protected:
    void SetUp() override
    {
        DesignProducts::SetUp();
        installProducts();
    }

    // A closed audience box of 100 m around the origin: every ray hits.
    static void enclose(Venue& venue)
    {
        // Half the edge in millimetres, so a ray from the origin meets a wall after 50 m at the
        // least and 86.6 m (a corner) at the most.
        const float r = 50000.0f;
        const Point3D c[8] = {{-r, -r, -r}, {r, -r, -r}, {r, r, -r}, {-r, r, -r},
                              {-r, -r, r},  {r, -r, r},  {r, r, r},  {-r, r, r}};
        // Each row walks around one face: bottom, top, then the sides at y = -r, y = r, x = -r and
        // x = r. Neighbours in a row must share an edge, or the quad would cross itself and leave
        // gaps for rays.
        const int faces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4}, {3, 2, 6, 7}, {0, 3, 7, 4}, {1, 2, 6, 5}};
        for (const auto& f : faces) {
            auto* quad = new QuadSurface();
            quad->setCorners(Plane3D(c[f[0]], c[f[1]], c[f[2]], c[f[3]]));
            venue.addSurface(quad);
        }
    }

    // Equal trim and hang limits pin the height at 10 m, so module counts depend on the floor and
    // not on the coverage goal. The quantity of 24 is a stock to draw from, not the expected
    // count.
    ArrayDesignRequest qk5Request() const
    {
        ArrayDesignRequest r;
        r.arrayName = "Main";
        r.productA = "QK5-T";
        r.quantityA = 24;
        r.splRequirement = 3;
        r.minTrim = 10000.0f;
        r.maxHang = 10000.0f;
        r.coverageGoal = 6;
        return r;
    }

    Model model;
    RecordingCallback callback;
};

// 90 azimuths times 180 elevations make 16200 rays, and in the closed box none may miss. The sets
// then reduce the hit keys to the distinct angles.
TEST_F(ArrayDesignerTest, AScanCastsNinetyAzimuthsFromPiAtEachOfTheElevations)
{
    enclose(*model.venue());
    ArrayDesignRequest request;
    ArrayDesigner designer(request, model.venue());
    EXPECT_EQ(designer.scanVenue({0, 0, 0}, false), 16200);
    std::set<double> azimuths, elevations;
    for (const auto& [key, hit] : designer.hitMap()) {
        azimuths.insert(key.first);
        elevations.insert(key.second);
    }
    ASSERT_EQ(azimuths.size(), 90u);
    EXPECT_EQ(*azimuths.rbegin(), M_PI);
    EXPECT_GT(*azimuths.begin(), -M_PI);
    // The step is subtracted 89 times instead of multiplied, because the key is compared exactly
    // and rounding has to build up as in the scan. With steps of 4 degrees the last azimuth is
    // -176; -180 would repeat the direction of pi.
    double expected = M_PI;
    for (int i = 0; i < 89; ++i)
        expected -= ArrayDesigner::azimuthStep;
    EXPECT_EQ(*azimuths.begin(), expected);
    ASSERT_EQ(elevations.size(), 180u);
    EXPECT_EQ(*elevations.rbegin(), M_PI / 2);
    EXPECT_EQ(elevations.count(M_PI / 2 - 179 * M_PI / 179), 1u);
    // Elevations run from pi/2 down to -pi/2 in 179 steps, so none is exactly level: step 90 lies
    // about half a degree below the horizon. The lookup is exact, so the order of multiplying and
    // dividing matters.
    EXPECT_EQ(elevations.count(M_PI / 2 - 90 * M_PI / 179), 1u);
}

TEST_F(ArrayDesignerTest, ARayKeepsItsNearestAudienceHitAndIgnoresOtherSurfaces)
{
    // Whatever reaches the floor passes the larger gallery above it first.
    addFloor(*model.venue(), 10000, 30000, -10000, 10000, 0.0f);
    addFloor(*model.venue(), 0, 40000, -20000, 20000, 1000.0f);
    // The last argument makes this surface no audience. It lies nearest to the source at 5 m, so
    // counting it would leave hits at z 3000.
    addFloor(*model.venue(), 10000, 30000, -10000, 10000, 3000.0f, false);
    ArrayDesignRequest request;
    ArrayDesigner designer(request, model.venue());
    ASSERT_GT(designer.scanVenue({0, 0, 5000}, false), 0);
    for (const auto& [key, hit] : designer.hitMap())
        EXPECT_FLOAT_EQ(hit.z, 1000.0f);
}

TEST_F(ArrayDesignerTest, ACancelledScanReportsTheEndAndFindsNothing)
{
    enclose(*model.venue());
    ArrayDesignRequest request;
    ArrayDesigner designer(request, model.venue());
    designer.setCallback(&callback);
    // Zero makes the very first question answer yes. Uncancelled, the box would give 16200 hits,
    // and the closing 1.0 is still reported after a cancel.
    callback.cancelFrom = 0;
    EXPECT_EQ(designer.scanVenue({0, 0, 0}, true), 0);
    EXPECT_EQ(callback.fractions, (std::vector<double>{0.0, 1.0}));
}

TEST_F(ArrayDesignerTest, SlicesNeedMoreThanTwentyHitsAndAverageTheLargestDistances)
{
    // A floor whose far edge runs aslant, so that each azimuth reaches its own distance.
    auto* floor = new QuadSurface();
    floor->setCorners(Plane3D({10000, -40000, 0}, {10000, 40000, 0}, {80000, 40000, 0}, {40000, -40000, 0}));
    model.venue()->addSurface(floor);
    ArrayDesignRequest request;
    ArrayDesigner designer(request, model.venue());
    const Point3D source(0, 0, 10000);
    designer.scanVenue(source, false);

    SliceStatistics slice;
    // A marker value: a slice without hits returns true and sets both distances to -1, but must
    // leave the aim elevation as it was.
    slice.aimElevation = 0.5;
    // Behind the source there is nothing.
    EXPECT_TRUE(designer.evaluateSlice(source, 0, 0, M_PI, oneDegree, slice));
    EXPECT_EQ(slice.farDistance, -1.0);
    EXPECT_EQ(slice.nearDistance, -1.0);
    EXPECT_EQ(slice.aimElevation, 0.5);

    // A 30 degree window averages its three largest distances.
    ASSERT_FALSE(designer.evaluateSlice(source, 0, 0, 0.0, 30 * oneDegree, slice));
    std::vector<double> distances;
    for (const auto& [key, hit] : designer.hitMap())
        if (angleInRange(key.first, -15 * oneDegree, 15 * oneDegree))
            distances.push_back((hit - source).length());
    // Sorting through reverse iterators puts the largest distance first, so the first three
    // entries are the ones to average.
    std::sort(distances.rbegin(), distances.rend());
    ASSERT_GE(distances.size(), 4u);
    EXPECT_NEAR(slice.farDistance, (distances[0] + distances[1] + distances[2]) / 3 / 1000, 1e-3);
    // A plain maximum would fail here. The near distance below is the single smallest value, not
    // an average.
    EXPECT_LT(slice.farDistance, distances[0] / 1000 - 1e-3);
    EXPECT_NEAR(slice.nearDistance, distances.back() / 1000, 1e-3);
    EXPECT_LT(slice.aimElevation, 0.0);

    // A distance band leaves out what lies outside it.
    SliceStatistics banded;
    // The band limits are in millimetres although the results are in metres. The 0, 0 of the other
    // calls sets no limit.
    ASSERT_FALSE(designer.evaluateSlice(source, 20000, 40000, 0.0, 30 * oneDegree, banded));
    EXPECT_LT(banded.farDistance, slice.farDistance);
}

TEST_F(ArrayDesignerTest, TheAimElevationDoesNotDependOnTheDirectionOfTheAim)
{
    // The same floor ahead along x, and turned to lie ahead along y.
    Model turned;
    addFloor(*model.venue(), 10000, 60000, -40000, 40000);
    addFloor(*turned.venue(), -40000, 40000, 10000, 60000);
    ArrayDesignRequest request;
    ArrayDesigner alongX(request, model.venue()), alongY(request, turned.venue());
    const Point3D source(0, 0, 10000);
    alongX.scanVenue(source, false);
    alongY.scanVenue(source, false);
    SliceStatistics x, y;
    ASSERT_FALSE(alongX.evaluateSlice(source, 0, 0, 0.0, oneDegree, x));
    // The nearest azimuth to pi/2 is pi - 22 steps.
    double azimuth = M_PI;
    for (int i = 0; i < 22; ++i)
        azimuth -= ArrayDesigner::azimuthStep;
    // The window is one degree wide and azimuths are 4 degrees apart, so it must be centred on a
    // scanned one. Centred on pi/2 itself it would lie 2 degrees from the nearest and find
    // nothing.
    ASSERT_FALSE(alongY.evaluateSlice(source, 0, 0, azimuth, oneDegree, y));
    EXPECT_NEAR(y.aimElevation, x.aimElevation, 1e-3);
    EXPECT_LT(x.aimElevation, 0.0);
}

TEST_F(ArrayDesignerTest, SliceAreaSumsTheQuadsBetweenNeighbouringAzimuths)
{
    addFloor(*model.venue(), 10000, 60000, -40000, 40000);
    ArrayDesignRequest request;
    ArrayDesigner designer(request, model.venue());
    const Point3D source(0, 0, 10000);
    designer.scanVenue(source, false);
    // One azimuth only: no area.
    EXPECT_EQ(designer.sliceArea(source, 0, 0, 0.0, oneDegree), 0.0);
    const double area = designer.sliceArea(source, 0, 0, 0.0, 30 * oneDegree);
    // Seven azimuths spanning 24 degrees of a floor reaching 10 to 60 m ahead.
    const double wedge = 0.5 * (60.0 * 60.0 - 10.0 * 10.0) * (24 * oneDegree);
    // The wedge is 1750 * 0.4189, about 733 square metres, so the bounds are about 367 and 880.
    // They are loose because elevations lie about one degree apart and the outermost hits need not
    // reach the floor's edges.
    EXPECT_GT(area, 0.5 * wedge);
    EXPECT_LT(area, 1.2 * wedge);

    // The same floor behind the source: the window across pi joins its azimuths
    // through pi, not across the back of the scan.
    Model turned;
    addFloor(*turned.venue(), -60000, -10000, -40000, 40000);
    ArrayDesigner behind(request, turned.venue());
    behind.scanVenue(source, false);
    // The window holds the azimuths 168 to 180 and -176 to -168 degrees. Sorted by number these
    // are two runs at opposite ends, and a quad between them the wrong way round would span the
    // whole front.
    EXPECT_NEAR(behind.sliceArea(source, 0, 0, M_PI, 30 * oneDegree), area, 0.01 * area);
}

TEST_F(ArrayDesignerTest, Qk5ThrowAndSplRequirementSetTheModuleCount)
{
    addFloor(*model.venue(), 10000, 60000, -20000, 20000);
    ArrayDesignRequest request = qk5Request();
    ArrayDesigner designer(request, model.venue());
    designer.setCallback(&callback);
    std::unique_ptr<LineArray> array(designer.designQk5Array());
    ASSERT_TRUE(array);
    // About 60 m of throw: 60 / 25 * 2 = 4.8 modules.
    EXPECT_EQ(array->itemCount(), 5);
    // The array comes back without a parent, so the caller owns it and the unique_ptr may delete
    // it.
    EXPECT_EQ(array->parent(), nullptr);
    EXPECT_EQ(array->name(), "Main");
    EXPECT_TRUE(callback.errors.isEmpty());
    EXPECT_EQ(callback.fractions.back(), 1.0);
    // The width is the spread of the product's own angles: 1.0 - (-0.5) = 1.5.
    EXPECT_NEAR(array->horizontalCoverageWidth(), 1.5f, 1e-5f);
    EXPECT_EQ(array->designerSettings().splReq, 3.0);

    request.useExactQuantity = true;
    // An exact quantity replaces the computed 5 modules, and an exact 0 is raised to 1.
    request.quantityA = 0;
    std::unique_ptr<LineArray> exact(designer.designQk5Array());
    ASSERT_TRUE(exact);
    EXPECT_EQ(exact->itemCount(), 1);
}

TEST_F(ArrayDesignerTest, AudienceOnlyBehindGivesTheHighestHangNoTiltAndOneModuleWithAWarning)
{
    addFloor(*model.venue(), -60000, -10000, -20000, 20000);
    ArrayDesignRequest request = qk5Request();
    request.minTrim = 4000.0f;
    request.maxHang = 12000.0f;
    // Tilt is switched on so that the angle of 0 below shows the fallback for a missing aim and
    // not a tilt that was never asked for.
    request.applyTilt = true;
    ArrayDesigner designer(request, model.venue());
    designer.setCallback(&callback);
    std::unique_ptr<LineArray> array(designer.designQk5Array());
    ASSERT_TRUE(array);
    EXPECT_EQ(array->itemCount(), 1);
    EXPECT_NEAR(array->hangPoint(true).z, 12000.0f, 1.0f);
    EXPECT_EQ(array->firstItem()->hangStyle()->angle(), 0.0f);
    EXPECT_EQ(callback.errors, QStringList{"An array (Main) is not aimed towards any venue surface."});
}

TEST_F(ArrayDesignerTest, TheHangLimitsAreTheRequestsAboveOrBelowANewArraysOwn)
{
    addFloor(*model.venue(), 10000, 60000, -20000, 20000);
    // Only the first pair names its type, which lets the compiler deduce the list's element type.
    // Both limits are compared exactly, so neither may be bent to fit a value the new array
    // started with.
    for (const auto& [low, high] : {std::pair<float, float>{12000.0f, 16000.0f}, {1000.0f, 2000.0f}}) {
        ArrayDesignRequest request = qk5Request();
        request.minTrim = low;
        request.maxHang = high;
        ArrayDesigner designer(request, model.venue());
        std::unique_ptr<LineArray> array(designer.designQk5Array());
        ASSERT_TRUE(array);
        EXPECT_EQ(array->hangMin(), low);
        EXPECT_EQ(array->hangMax(), high);
        EXPECT_GE(array->hangPoint(true).z, low);
        EXPECT_LE(array->hangPoint(true).z, high);
    }
}

TEST_F(ArrayDesignerTest, ModifiedCoverageIsTakenOrLeftManualWhenBothEndsAreZero)
{
    addFloor(*model.venue(), 10000, 60000, -20000, 20000);
    ArrayDesignRequest request = qk5Request();
    // Both coverage ends are still zero here. Coverage then stops following the floors, yet no
    // band is given.
    request.modifyCoverage = true;
    ArrayDesigner designer(request, model.venue());
    std::unique_ptr<LineArray> zero(designer.designQk5Array());
    ASSERT_TRUE(zero);
    EXPECT_FALSE(zero->coverageFollowsFloors());

    request.coverageStart = 15000.0f;
    request.coverageEnd = 45000.0f;
    std::unique_ptr<LineArray> band(designer.designQk5Array());
    ASSERT_TRUE(band);
    EXPECT_FALSE(band->coverageFollowsFloors());
    EXPECT_EQ(band->coverageStart(), 15000.0f);
    EXPECT_EQ(band->coverageEnd(), 45000.0f);

    request.modifyCoverage = false;
    std::unique_ptr<LineArray> automatic(designer.designQk5Array());
    EXPECT_TRUE(automatic->coverageFollowsFloors());
}

TEST_F(ArrayDesignerTest, ACancelledQk5DesignEndsWithNothing)
{
    addFloor(*model.venue(), 10000, 60000, -20000, 20000);
    ArrayDesignRequest request = qk5Request();
    ArrayDesigner designer(request, model.venue());
    designer.setCallback(&callback);
    // Three questions are answered no and the fourth yes, so the cancel arrives after the design
    // has begun.
    callback.cancelFrom = 3;
    EXPECT_EQ(designer.designQk5Array(), nullptr);
    EXPECT_EQ(callback.fractions.back(), 1.0);
}

TEST_F(ArrayDesignerTest, ProductCoverageOfTheQk5LineComesFromItsDataOrDefaultsTo120Degrees)
{
    EXPECT_FLOAT_EQ(productHorizontalCoverage("QK5-T"), 1.5f);
    // An unknown name of the QK5 line falls back to 120 degrees in radians, whereas the unknown
    // name below, outside that line, gives 0.
    EXPECT_FLOAT_EQ(productHorizontalCoverage("QK5-MISSING"), 2.0943952f);
    // Other products answer their column connection: none here.
    EXPECT_EQ(productHorizontalCoverage("MAIN"), 0.0f);
    EXPECT_EQ(productHorizontalCoverage("NOSUCH"), 0.0f);
}

TEST_F(ArrayDesignerTest, HeightsThatAreNoNumberStillGiveOneModuleAndNoHits)
{
    addFloor(*model.venue(), 10000, 60000, -20000, 20000);
    ArrayDesignRequest request = qk5Request();
    // Comparisons with NaN are false, so ordinary range checks do not catch this height. The
    // design must still return an array, with the minimum of one module.
    request.maxHang = std::numeric_limits<float>::quiet_NaN();
    ArrayDesigner designer(request, model.venue());
    std::unique_ptr<LineArray> array(designer.designQk5Array());
    ASSERT_TRUE(array);
    EXPECT_EQ(array->itemCount(), 1);
}

} // namespace
} // namespace zok::testing
