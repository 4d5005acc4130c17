/*
 * Tests how the aim calculation finds the surfaces an array is aimed at: folding steep tilts,
 * hiding farther segments behind nearer ones, dropping excluded surfaces, weighting audiences and
 * taking targets from a horizontal coverage shape. The AimSurfaces tests mostly call static
 * functions of SplCalcThread on segments made by hand, while AimDetectionTest runs the whole
 * detection on a small venue. The shadowing mode is chosen through shared workspace settings,
 * which the fixture removes after each test so that they do not carry over into the next.
 */
#include "acoustics/calc/tests/PreparationFixtures.h"
#include "definitions/AcousticData.h"
#include "model/HangStyle.h"
#include "model/QuadSurface.h"
#include "model/TargetCoverage.h"
#include "model/Venue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace zok {
namespace {

constexpr float degree = 3.14159265f / 180.0f;

// Sets only the surface and the two ends; whatever else a hit holds keeps its default until a test
// sets it.
SurfaceHit hitOf(int surface, Point3D a, Point3D b)
{
    SurfaceHit hit;
    hit.surfaceIndex = surface;
    hit.start = a;
    hit.end = b;
    return hit;
}

TEST(AimSurfaces, ATiltBeyondAQuarterTurnFoldsBackAndTurnsTheAim)
{
    struct Case {
        float tilt;
        float folded;
        bool turned;
    };
    // 100 degrees folds to 100 - 180 = -80, while exactly 90 still counts as within the quarter
    // turn and stays.
    for (const Case& c : {Case{100.0f, -80.0f, true}, Case{-100.0f, -80.0f, true}, Case{45.0f, 45.0f, false},
                          Case{90.0f, 90.0f, false}}) {
        // foldAimTilt writes the folded tilt back into its argument and returns whether the aim
        // turns, so each case needs its own variable.
        float tilt = c.tilt * degree;
        EXPECT_EQ(SplCalcThread::foldAimTilt(tilt), c.turned) << c.tilt;
        EXPECT_NEAR(tilt, c.folded * degree, 1e-5f) << c.tilt;
    }
}

TEST(AimSurfaces, ShadowingNamesChooseTheirModes)
{
    EXPECT_EQ(SplCalcThread::shadowingModeFromText("none"), SplCalcThread::shadowingNone);
    EXPECT_EQ(SplCalcThread::shadowingModeFromText("old"), SplCalcThread::shadowingOld);
    EXPECT_EQ(SplCalcThread::shadowingModeFromText("experimental"), SplCalcThread::shadowingExperimental);
    // The names are matched with their case, and any text that is not a known name, the empty one
    // included, means the default mode.
    EXPECT_EQ(SplCalcThread::shadowingModeFromText("Old"), SplCalcThread::shadowingDefault);
    EXPECT_EQ(SplCalcThread::shadowingModeFromText(""), SplCalcThread::shadowingDefault);
}

TEST(AimSurfaces, ASingleHitPassesTheSweepUnchanged)
{
    SurfaceHitList hits{hitOf(3, {5000.0f, 0.0f, -6000.0f}, {20000.0f, 0.0f, -6000.0f})};
    // Set by hand so that the comparison below also notices a sweep that rewrites the flag.
    hits[0].flag = SurfaceHit::Extension;
    const SurfaceHitList before = hits;
    SplCalcThread::shadowSegmentsSweep(0.0f, 0.0f, hits, false);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].flag, before[0].flag);
    EXPECT_EQ(hits[0].start, before[0].start);
    EXPECT_EQ(hits[0].end, before[0].end);
}

// Seen from 6 m up, a balcony at 2 m from 5 m to 10 m hides the floor from 7.5 m to
// 15 m.
TEST(AimSurfaces, TheNearerOfTwoParallelSegmentsHidesThePartOfTheFartherBehindIt)
{
    const Point3D balconyStart(5000.0f, 0.0f, 2000.0f);
    const Point3D balconyEnd(10000.0f, 0.0f, 2000.0f);
    const Point3D floorStart(5000.0f, 0.0f, 0.0f);
    const Point3D floorEnd(30000.0f, 0.0f, 0.0f);
    // Sorted because the order in which the two modes return their pieces is not what is tested
    // here.
    const auto floorPieces = [](std::vector<std::pair<float, float>> pieces) {
        std::sort(pieces.begin(), pieces.end());
        return pieces;
    };
    // The sight line from (0, 6000) past the balcony's start falls 4000 over 5000, so it meets the
    // floor at 5000 x 6000 / 4000 = 7500. Past the balcony's end at 10000 it meets the floor at
    // 15000 in the same way.
    const std::vector<std::pair<float, float>> expected{{5000.0f, 7500.0f}, {15000.0f, 30000.0f}};

    SurfaceHitList hits{hitOf(0, balconyStart, balconyEnd), hitOf(1, floorStart, floorEnd)};
    SplCalcThread::shadowSegmentsSweep(0.0f, 6000.0f, hits, false);
    std::vector<std::pair<float, float>> swept;
    // The sweep keeps the surface index, so the floor's pieces are found by it; min and max allow
    // for pieces whose ends come back swapped.
    for (const SurfaceHit& hit : hits)
        if (hit.surfaceIndex == 1)
            swept.emplace_back(std::min(hit.start.x, hit.end.x), std::max(hit.start.x, hit.end.x));
    swept = floorPieces(swept);
    ASSERT_EQ(swept.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_NEAR(swept[i].first, expected[i].first, 1.0f);
        EXPECT_NEAR(swept[i].second, expected[i].second, 1.0f);
    }

    // The old mode works on bare segments without a surface index. The floor's pieces are
    // therefore recognised by their height, which clipping a level segment has to leave at exactly
    // 0.
    const SplCalcThread::SegmentList old =
        SplCalcThread::shadowSegmentsOld(0.0f, 6000.0f, {{balconyStart, balconyEnd}, {floorStart, floorEnd}});
    std::vector<std::pair<float, float>> clipped;
    for (const auto& segment : old)
        if (segment.first.z == 0.0f)
            clipped.emplace_back(std::min(segment.first.x, segment.second.x), std::max(segment.first.x, segment.second.x));
    clipped = floorPieces(clipped);
    ASSERT_EQ(clipped.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_NEAR(clipped[i].first, expected[i].first, 1.0f);
        EXPECT_NEAR(clipped[i].second, expected[i].second, 1.0f);
    }
    // The balcony has nothing in front of it and must come back in one piece.
    EXPECT_EQ(std::count_if(old.begin(), old.end(), [](const auto& s) { return s.first.z == 2000.0f; }), 1);
}

TEST(AimSurfaces, TheOldModeReturnsSegmentsThatHideNothingAsTheyAre)
{
    // Both segments lie on one level with a gap from 8 m to 9 m, so from 6 m up neither stands in
    // the sight line to the other.
    const SplCalcThread::SegmentList apart{{{5000.0f, 0.0f, 0.0f}, {8000.0f, 0.0f, 0.0f}},
                                           {{9000.0f, 0.0f, 0.0f}, {12000.0f, 0.0f, 0.0f}}};
    const SplCalcThread::SegmentList out = SplCalcThread::shadowSegmentsOld(0.0f, 6000.0f, apart);
    EXPECT_EQ(out.size(), 2u);
    EXPECT_TRUE(SplCalcThread::shadowSegmentsOld(0.0f, 6000.0f, {}).empty());
}

// Seen from the array's height, a 2 m balcony front 5 m ahead hides the middle of a
// 16 m wall 20 m ahead: both cross the array's own height straight ahead.
TEST(AimSurfaces, TheOldModeClipsSurfacesCrossingTheArrayHeightStraightAhead)
{
    // The array sits at the origin, so the balcony front spans the angles on both sides of
    // straight ahead. The sight line over its upper edge rises 1000 over 5000 and meets the wall
    // at 20000 x 1000 / 5000 = 4000, the lower one at -4000.
    const SplCalcThread::SegmentList out = SplCalcThread::shadowSegmentsOld(
        0.0f, 0.0f,
        {{{5000.0f, 0.0f, -1000.0f}, {5000.0f, 0.0f, 1000.0f}}, {{20000.0f, 0.0f, -8000.0f}, {20000.0f, 0.0f, 8000.0f}}});
    std::vector<std::pair<float, float>> wall;
    for (const auto& segment : out)
        if (segment.first.x == 20000.0f)
            wall.emplace_back(std::min(segment.first.z, segment.second.z), std::max(segment.first.z, segment.second.z));
    std::sort(wall.begin(), wall.end());
    ASSERT_EQ(wall.size(), 2u);
    EXPECT_NEAR(wall[0].first, -8000.0f, 1.0f);
    EXPECT_NEAR(wall[0].second, -4000.0f, 1.0f);
    EXPECT_NEAR(wall[1].first, 4000.0f, 1.0f);
    EXPECT_NEAR(wall[1].second, 8000.0f, 1.0f);
    // The two remaining parts of the wall and the whole balcony front.
    EXPECT_EQ(out.size(), 3u);
}

// Scattered segments, some crossing one another, whose cuts round back and forth onto
// ends the clipping had just made: every pass must end, and every piece lie on the
// segment it came from.
TEST(AimSurfaces, TheOldModeEndsOnCutsThatRoundOntoTheirOwnEnds)
{
    // The coordinates are written to float precision because the cases depend on how the cuts
    // round; shorter numbers could miss the situation they are meant to reach.
    const SplCalcThread::SegmentList cases[] = {
        {{{5198.55859f, 0, 22880.4414f}, {50.4257812f, 0, 24451.1953f}},
         {{7849.10742f, 0, -2532.0625f}, {-18277.7324f, 0, -8780.58008f}},
         {{12989.6523f, 0, 20119.6367f}, {27811.25f, 0, 8477.99414f}},
         {{20277.4648f, 0, 29590.4375f}, {24626.1875f, 0, 27522.2695f}},
         {{24899.4023f, 0, -10381.8213f}, {16964.7109f, 0, -5938.41504f}},
         {{29909.3867f, 0, 7878.19531f}, {23974.1719f, 0, 4386.25781f}}},
        {{{26883.0078f, 0, -1670.19922f}, {6268.85547f, 0, -4867.40723f}},
         {{-2512.68164f, 0, -16596.8809f}, {7236.61133f, 0, 8157.75586f}},
         {{11254.7422f, 0, 11637.9277f}, {17476.668f, 0, -18831.1426f}},
         {{28201.6289f, 0, -16024.9395f}, {22209.332f, 0, -1455.93359f}},
         {{-15707.8496f, 0, 14672.8203f}, {-18773.7891f, 0, -5668.1123f}},
         {{19860.0859f, 0, 5269.80664f}, {16330.8633f, 0, 17980.332f}}},
    };
    // Distance of a point from a segment in the vertical x-z plane. The foot of the perpendicular
    // is clamped to the segment, so a point past an end is measured to that end: for (0, 0) to
    // (10, 0) and the point (13, 4), u is 1.3, clamped to 1, and the distance is 5.
    const auto offSegment = [](const Point3D& p, const std::pair<Point3D, Point3D>& s) {
        const double ex = double(s.second.x) - s.first.x;
        const double ez = double(s.second.z) - s.first.z;
        const double u = std::clamp(((p.x - s.first.x) * ex + (p.z - s.first.z) * ez) / (ex * ex + ez * ez), 0.0, 1.0);
        return std::hypot(s.first.x + u * ex - p.x, s.first.z + u * ez - p.z);
    };
    for (const SplCalcThread::SegmentList& in : cases) {
        for (const auto& piece : SplCalcThread::shadowSegmentsOld(0.0f, 6000.0f, in)) {
            // For each input segment the worse of the piece's two ends counts, and the best
            // segment wins. A piece whose ends lie on two different inputs therefore fails, though
            // each end alone would pass.
            double nearest = 1e30;
            for (const auto& segment : in)
                nearest = std::min(nearest, std::max(offSegment(piece.first, segment), offSegment(piece.second, segment)));
            EXPECT_LT(nearest, 1.0) << piece.first.x << " " << piece.first.z;
        }
    }
}

// Two floors in front of an array at 6 m, the nearer one excluded, 1 m above the
// farther one so that neither hides the other; extensions off.
class AimDetectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The synthetic products come first, since addArray below names one of them.
        testing::SyntheticProducts::instance();
        nearFloor = addFloor(4000.0f, 9000.0f, 1000.0f);
        // The sight line from 6 m past the near floor's end at (9000, 1000) falls 5000 over 9000
        // and meets the ground at 10800, short of this floor's start at 12000. Moving either floor
        // can break that and mix shadowing into the exclusion tests.
        farFloor = addFloor(12000.0f, 30000.0f, 0.0f);
        array = testing::addArray(model, "Steered", "SYNTHV", 2);
        array->setExtendTargetCoverageTypeFront(NoExtension);
        array->setExtendTargetCoverageTypeRear(NoExtension);
        // The coverage itself would leave the excluded floor out.
        array->setCoverageFollowsFloors(false);
        // From 0 to 40 m the coverage spans both floors, so its limits cut neither of them.
        array->setCoverageStart(0.0f, false);
        array->setCoverageEnd(40000.0f, false);
        array->addExcludedSurface(nearFloor);
    }
    void TearDown() override
    {
        for (const char* key : {"debug/SurfaceDetection/ShadowingOverride", "debug/SurfaceDetection/shadowing"})
            WorkspaceSettings::instance()->settings->remove(QLatin1String(key));
    }

    // The corners run along the near edge and back along the far one, 8 m to either side of the
    // array's axis. The venue gets the floor, and the returned pointer lets a test change or
    // exclude it later.
    QuadSurface* addFloor(float from, float to, float z)
    {
        auto* floor = new QuadSurface();
        floor->setCorners(
            Plane3D({from, -8000.0f, z}, {from, 8000.0f, z}, {to, 8000.0f, z}, {to, -8000.0f, z}));
        model.venue()->addSurface(floor);
        return floor;
    }

    // The name counts only together with the override switch, and both only in internal mode. An
    // empty name stands for the default mode.
    void chooseShadowing(const char* name)
    {
        testing::setSetting("debug/SurfaceDetection/ShadowingOverride", true);
        testing::setSetting("debug/SurfaceDetection/shadowing", QLatin1String(name));
    }

    // Runs the detection directly, without a calculation thread, and starts from an empty list on
    // each call, so a test can compare runs made before and after a change.
    SurfaceHitList detect()
    {
        SurfaceHitList hits;
        SplCalcThread::detectAimSurfaces(*model.venue(), nullptr, *array, Point3D(0.0f, 0.0f, 0.0f), 1, hits);
        return hits;
    }

    // Hits at a height of the near floor relative to the array.
    static int nearHits(const SurfaceHitList& hits)
    {
        // The near floor ends at 9 m and the far one starts at 12 m, so 10 m tells them apart.
        // Both ends must lie nearer than that and at the same height, which leaves out hits on
        // anything that is not level.
        return int(std::count_if(hits.begin(), hits.end(), [](const SurfaceHit& hit) {
            return std::fabs(hit.start.z - hit.end.z) < 1.0f && hit.start.x < 10000.0f && hit.end.x < 10000.0f;
        }));
    }

    Model model;
    QuadSurface* nearFloor = nullptr;
    QuadSurface* farFloor = nullptr;
    LineArray* array = nullptr;
};

TEST_F(AimDetectionTest, AnExcludedSurfaceGoesInTheSweepModesOnly)
{
    // Without internal mode the chosen name would be ignored and each case would run the default
    // mode.
    testing::InternalMode internal(true);
    struct Case {
        const char* name;
        bool kept;
    };
    // The default and the experimental mode drop the excluded near floor, while none and old still
    // return it.
    for (const Case& c : {Case{"", false}, Case{"experimental", false}, Case{"none", true}, Case{"old", true}}) {
        chooseShadowing(c.name);
        const SurfaceHitList hits = detect();
        ASSERT_FALSE(hits.empty()) << c.name;
        EXPECT_EQ(nearHits(hits) > 0, c.kept) << c.name;
        // The hits must come in the order of their surfaces. The check after this loop relies on
        // it too: the last hit belongs to the far floor, which was added second.
        for (size_t i = 1; i < hits.size(); ++i)
            EXPECT_LE(hits[i - 1].surfaceIndex, hits[i].surfaceIndex) << c.name;
        // The hits lie in the array's frame: the array hangs at 6 m.
        EXPECT_NEAR(hits.back().start.z, -6000.0f, 1.0f) << c.name;
    }
}

TEST_F(AimDetectionTest, TheShadowingOverrideCountsOnlyInInternalMode)
{
    chooseShadowing("none");
    testing::InternalMode external(false);
    // In internal mode none would have kept the near floor, so no near hits means that the default
    // mode ran.
    EXPECT_EQ(nearHits(detect()), 0);
}

TEST_F(AimDetectionTest, AudienceWeightsScaleTheHitsInTheDefaultModeOnly)
{
    // With no surface excluded, the only difference between the two runs that follow is the far
    // floor's priority.
    array->removeExcludedSurface(nearFloor);
    const SurfaceHitList plain = detect();
    farFloor->setAudiencePriority(2.0);
    const SurfaceHitList weighted = detect();
    // The last hits can be compared only if the weight neither adds nor removes any.
    ASSERT_EQ(plain.size(), weighted.size());
    const SurfaceHit& before = plain.back();
    const SurfaceHit& after = weighted.back();
    // The hits are relative to the array, so a weight of 2 doubles x and z alike: the far floor's
    // height of -6000 becomes -12000, and the hit keeps its direction from the array.
    EXPECT_NEAR(after.start.x, 2.0f * before.start.x, 2.0f);
    EXPECT_NEAR(after.end.z, 2.0f * before.end.z, 2.0f);

    testing::InternalMode internal(true);
    chooseShadowing("experimental");
    const SurfaceHitList unweighted = detect();
    // The priority is still 2 here, yet the hit is back at its plain place.
    EXPECT_NEAR(unweighted.back().start.x, before.start.x, 1.0f);
}

TEST(AimSurfaces, RemovingExcludedHitsMatchesSurfacesByTheirCorners)
{
    QuadSurface a;
    a.setCorners(Plane3D({0, 0, 0}, {0, 1000, 0}, {1000, 1000, 0}, {1000, 0, 0}));
    QuadSurface b;
    b.setCorners(Plane3D({2000, 0, 0}, {2000, 1000, 0}, {3000, 1000, 0}, {3000, 0, 0}));
    // A separate object with the corners of b: comparing addresses would not find it in the list.
    QuadSurface sameAsB;
    sameAsB.setCorners(b.polygon());
    // Index 1 is b and has to go. Neither -1 nor 7 names one of the two surfaces, so those hits
    // must stay and must not be used to index the list.
    SurfaceHitList hits{hitOf(0, {}, {}), hitOf(1, {}, {}), hitOf(-1, {}, {}), hitOf(7, {}, {})};
    SplCalcThread::removeExcludedHits({&a, &b}, {&sameAsB}, hits);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].surfaceIndex, 0);
    EXPECT_EQ(hits[1].surfaceIndex, -1);
    EXPECT_EQ(hits[2].surfaceIndex, 7);
}

TEST(AimSurfaces, AHorizontalCoverageShapeGivesThreeHitsInTheVerticalPlane)
{
    testing::SyntheticProducts::instance();
    for (const char* ident : {"HORIZV", "HORIZC"}) {
        ZokDefinitionFile product = testing::CoverageProducts::box(
            QLatin1String(ident), {"HORIZV", "HORIZC"}, false, 0.8,
            {testing::CoverageProducts::hangMode("vertical"),
             testing::CoverageProducts::hangMode("cw", false, HangMode::Clockwise)});
        // Only HORIZV is steerable; otherwise the two products are built alike. The std::string
        // makes this a comparison of text, where two char pointers would compare addresses.
        product.acousticData->steerable = ident == std::string("HORIZV");
        OperatingMode mode;
        mode.name = QStringLiteral("Main");
        product.acousticData->operatingModes = {mode};
        DefinitionLibrary::instance()->addDefinition(product);
    }

    Model model;
    LineArray* array = testing::addArray(model, "Sideways", "HORIZV", 1);
    array->firstItem()->hangStyle()->setStyle("cw");
    // Checked before the preparation because the targets below are compared with this shape's
    // corners.
    ASSERT_TRUE(array->hasHorizontalCoverageQuad());
    testing::PreparingThread thread;
    std::vector<ArrayPreparation> out;
    bool silent = false;
    ASSERT_TRUE(thread.prepare(model, out, silent));
    const ItemPreparation& item = out.at(0).items.at(0);
    EXPECT_TRUE(item.horizontalShape);
    ASSERT_EQ(item.targets.size(), 3u);
    // Three segments join corners 0 to 1, 1 to 2 and 2 to 3; the side from 3 back to 0 gives no
    // target. The shape's y in millimetres becomes the target's z in metres, and the tolerance of
    // 0.1 leaves room for the 100 mm taken off at each end.
    for (int i = 0; i < 3; ++i) {
        const auto& target = item.targets[size_t(i)];
        EXPECT_EQ(target.first.y, 0.0f);
        EXPECT_EQ(target.second.y, 0.0f);
        EXPECT_NEAR(target.first.z, array->horizontalCoverageCorner(i).y / 1000.0f, 0.1f) << i;
        EXPECT_NEAR(target.second.z, array->horizontalCoverageCorner(i + 1).y / 1000.0f, 0.1f) << i;
    }
    // Unmarked, each segment lost 100 mm at either end.
    ASSERT_EQ(array->tiltAngle(), 0.0f);
    const Point3D shape = array->horizontalCoverageCorner(2) - array->horizontalCoverageCorner(1);
    const Point3D target = item.targets[1].second - item.targets[1].first;
    // Two ends of 100 mm make 0.2 m: a side of 5000 mm would give a target 4.8 m long.
    EXPECT_NEAR(std::sqrt(target.lengthSquared()), std::sqrt(shape.lengthSquared()) / 1000.0f - 0.2f, 1e-3f);

    // Mixed, both parts are turned by the array's aim once: by their preparation.
    array->setAimAngle(0.5f);
    // The second product splits the array into two preparations, which is what the size check
    // below expects.
    ASSERT_TRUE(array->addItemForProduct(QStringLiteral("HORIZC"), 1, false, false));
    ASSERT_TRUE(thread.prepare(model, out, silent));
    ASSERT_EQ(out.size(), 2u);
    for (const ArrayPreparation& part : out) {
        EXPECT_NEAR(part.azimuth, 0.5, 1e-6) << part.key;
        // An item that carried the 0.5 as well would be turned twice, by 1.0 in all.
        EXPECT_EQ(part.items.at(0).azimuth, 0.0) << part.key;
    }
}

} // namespace
} // namespace zok
