#include "engine/DsaBeam.h"

#include "RecordingTracker.h"
#include "engine/AngleTerms.h"
#include "engine/Dsa.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace dsa_beam;

namespace {

constexpr double c = 343.0;

double ElevationDegrees(const XFGL::vector& p)
{
    return std::atan2(p.z, p.x) * angle_terms::degreesPerRadian;
}

// A section whose cells stand at the heights, highest first, with no filters:
// the beam shaping reads only where the cells are.
DsaSection SectionAt(const std::vector<double>& heights)
{
    DsaSection section;
    for (double z : heights) {
        DsaCell cell;
        cell.m_vPosition = XFGL::vector(0.0, 0.0, z);
        cell.m_dCellGain = 77.0;
        section.m_vCells.push_back(cell);
        section.m_dMaxCellZ = std::max(section.m_dMaxCellZ, z);
        section.m_dMinCellZ = std::min(section.m_dMinCellZ, z);
    }
    return section;
}

// Five points straight up at 10 m. With exponent 0 every point but the first
// adds the same weight, so the weight fractions fall on whole points: a half on
// the middle point, a quarter on the second and three quarters on the fourth.
std::vector<XFGL::vector> EvenPath()
{
    return {{10, 0, -2}, {10, 0, -1}, {10, 0, 0}, {10, 0, 1}, {10, 0, 2}};
}

SectionShaping EvenShaping(int section, int family)
{
    SectionShaping shaping;
    shaping.section = section;
    shaping.family = family;
    shaping.exponent = 0.0;
    shaping.speedOfSound = c;
    return shaping;
}

void ExpectPoint(const XFGL::vector& actual, const XFGL::vector& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
    EXPECT_NEAR(actual.z, expected.z, 1e-9);
}

}

TEST(DsaBeamTargets, TheArcSpansTheWidenedBeamAtTheFocalDistance)
{
    const std::vector<XFGL::vector> arc = BeamArcTargets(60.0, 0.0, 10.0);
    ASSERT_EQ(arc.size(), 16u);
    EXPECT_NEAR(ElevationDegrees(arc.front()), -30.9375, 1e-9);
    EXPECT_NEAR(ElevationDegrees(arc.back()), 30.9375, 1e-9);
    for (const XFGL::vector& p : arc) {
        EXPECT_NEAR(p.Length(), 10.0, 1e-9);
        EXPECT_EQ(p.y, 0.0);
    }
    // No width still gives 16 distinct points over a thousandth of a degree.
    const std::vector<XFGL::vector> line = BeamArcTargets(0.0, 5.0, 10.0);
    EXPECT_NEAR(ElevationDegrees(line.back()) - ElevationDegrees(line.front()), 0.001 * 15.0 / 16.0, 1e-9);
    EXPECT_NEAR(ElevationDegrees(line.front()), 5.0 + 0.001 / 32.0, 1e-9);
}

TEST(DsaBeamTargets, SubwooferVenuesGrowByFourDegreesAtBothEnds)
{
    const std::vector<XFGL::vector> venue = {{0.01, 0, -1}, {20, 0, 0}, {15, 0, 8}};
    const std::vector<XFGL::vector> targets = SubVenueTargets(venue);
    ASSERT_EQ(targets.size(), 5u);
    // The point below the first would fall behind the array.
    EXPECT_EQ(targets.front().x, 0.0);
    EXPECT_NEAR(targets.front().z, venue.front().RotatedXZ(-4.0 * angle_terms::radiansPerDegree).z, 1e-12);
    ExpectPoint(targets[1], venue[0]);
    ExpectPoint(targets[3], venue[2]);
    ExpectPoint(targets.back(), venue.back().RotatedXZ(4.0 * angle_terms::radiansPerDegree));
    EXPECT_TRUE(SubVenueTargets({}).empty());

    const std::vector<double> theta = TargetAngles(targets);
    const std::vector<XFGL::vector> path = SubCoveragePath(targets, theta);
    ASSERT_EQ(path.size(), 32u);
    // From the last target's elevation down to the first's.
    EXPECT_NEAR(ElevationDegrees(path.front()), theta.back() * angle_terms::degreesPerRadian, 1e-6);
    EXPECT_NEAR(ElevationDegrees(path.back()), theta.front() * angle_terms::degreesPerRadian, 1e-6);
}

TEST(DsaBeamTargets, TheSubwooferMixPointLiesAlongTheFront)
{
    const struct {
        int orientation;
        XFGL::vector point;
    } cases[] = {
        {1, {20, 0, 0}}, {2, {0, 20, 0}}, {-1, {-20, 0, 0}}, {-2, {0, -20, 0}}, {5, {0, 0, 0}}, {0, {0, 0, 0}}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.orientation);
        const BeamGeometry geometry = SubGeometry(BeamArcTargets(30.0, 0.0, 10.0), test.orientation);
        ASSERT_EQ(geometry.mixPoints.size(), 1u);
        ExpectPoint(geometry.mixPoints.front(), test.point);
        EXPECT_EQ(geometry.path.size(), 32u);
    }
}

TEST(DsaBeamTargets, TheFamilyIsTheLastWordFoundInAnyCase)
{
    const struct {
        const char* description;
        int family;
    } cases[] = {
        {"Losk crossover", familyLosk},
        {"crossover dthp", familyDthp},
        {"LOSK DTSTD", familyDtstd},
        // The words are tested in a fixed order, not where they stand.
        {"DTSTD then LOSK", familyDtstd},
        {"DTHP LOSK", familyDthp},
        {"Yub crossover", familyDefault},
        {"", familyDefault},
    };
    for (const auto& test : cases)
        EXPECT_EQ(ProductFamilyOf(test.description), test.family) << test.description;
}

TEST(DsaBeamPath, BreakpointsFollowTheWalkLiterally)
{
    // The first pair is narrower than the step, so the walk passes it by; a test
    // of the form theta[2j+2] - theta[2j+1] > g would add theta[1] on the way.
    const std::vector<double> theta = {0.0, 0.001, 0.2, 0.5};
    const double g = BreakpointStep(theta);
    EXPECT_DOUBLE_EQ(g, (0.001 + 0.3) * 0.03125);
    const std::vector<double> b = BreakpointAngles(theta, g);
    ASSERT_GE(b.size(), 4u);
    EXPECT_EQ(b[0], 0.0);
    EXPECT_EQ(b[1], 0.5);
    EXPECT_DOUBLE_EQ(b[b.size() - 2], 0.2);
    EXPECT_DOUBLE_EQ(b.back(), 0.001 + g);
    EXPECT_EQ(std::count(b.begin(), b.end(), 0.001), 0);
    for (std::size_t i = 2; i + 2 < b.size(); ++i) {
        EXPECT_NEAR(b[i - 1] - b[i], g, 1e-12);
        EXPECT_GT(b[i], 0.2);
    }
    // Pairs of equal angles give no step: the walk must still end.
    EXPECT_LT(BreakpointAngles({0.1, 0.1, 0.3, 0.3}, 0.0).size(), 10u);
}

TEST(DsaBeamPath, DegenerateVenuesGiveNoUsablePath)
{
    EXPECT_FALSE(SteerableGeometry({}, 2).Usable());
    EXPECT_FALSE(SteerableGeometry({{10, 0, 0}}, 2).Usable());
    EXPECT_FALSE(SubGeometry({}, 1).Usable());
    const BeamGeometry arc = SteerableGeometry(BeamArcTargets(60.0, 0.0, 10.0), 2);
    ASSERT_TRUE(arc.Usable());
    for (const XFGL::vector& p : arc.mixPoints)
        EXPECT_GT(p.Length(), 0.5 * arc.dmax);
}

TEST(DsaBeamShaping, ATwoCellGapAimsAtHalfTheWeight)
{
    const struct {
        int family;
        bool gapGain;
    } cases[] = {{familyDefault, true}, {familyDthp, false}, {familyDtstd, false}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.family);
        DsaSection section = SectionAt({2.5, 1.5});
        RecordingTracker tracker;
        const ShapedSection shaped = ShapeSection(section, EvenPath(), EvenShaping(0, test.family), tracker);
        ASSERT_EQ(shaped.aimPoints.size(), 1u);
        ExpectPoint(shaped.aimPoints[0], {10, 0, 0});
        const double phi = std::atan2(-2.0, 10.0);
        ASSERT_EQ(shaped.aimAngles.size(), 1u);
        EXPECT_NEAR(shaped.aimAngles[0], phi, 1e-12);
        const double gain = test.gapGain ? -6.0 * std::sin(phi) * std::sin(phi) : 0.0;
        const std::vector<DsaCell>& cells = section.m_vCells;
        EXPECT_NEAR(cells[0].m_dCellGain, gain, 1e-12);
        EXPECT_NEAR(cells[1].m_dCellGain, gain, 1e-12);
        EXPECT_EQ(cells[0].m_dCellDelay, 0.0);
        EXPECT_NEAR(cells[1].m_dCellDelay, -std::sin(phi) * 1.0 / c, 1e-15);
        EXPECT_NEAR(cells[0].m_dAimDistance, std::sqrt(104.0), 1e-12);
        EXPECT_NEAR(cells[1].m_dAimAngle, phi, 1e-12);
    }
}

TEST(DsaBeamShaping, TheSteeringTypeChoosesWhichEndAimsFirst)
{
    for (bool fromTop : {true, false}) {
        SCOPED_TRACE(fromTop);
        DsaSection section = SectionAt({1.0, 0.0, -1.0});
        SectionShaping shaping = EvenShaping(0, familyDtstd);
        shaping.steeringType = fromTop;
        RecordingTracker tracker;
        const ShapedSection shaped = ShapeSection(section, EvenPath(), shaping, tracker);
        ASSERT_EQ(shaped.aimPoints.size(), 2u);
        // The gap taken first holds a quarter of the weight: the top gap when
        // steering from the top, the last gap otherwise.
        ExpectPoint(shaped.aimPoints[0], {10, 0, -1});
        ExpectPoint(shaped.aimPoints[1], {10, 0, 1});
        const double topAim = fromTop ? -1.0 : 1.0;
        EXPECT_NEAR(shaped.aimAngles[0], std::atan2(topAim - 0.5, 10.0), 1e-12);
        EXPECT_NEAR(shaped.aimAngles[1], std::atan2(-topAim + 0.5, 10.0), 1e-12);
    }
}

TEST(DsaBeamShaping, FullProjectionLeavesOnlyTheGapGainsBetweenCells)
{
    DsaSection section = SectionAt({1.5, 1.0, 0.5, 0.0});
    SectionShaping shaping = EvenShaping(0, familyDefault);
    shaping.projection = 1.0;
    RecordingTracker tracker;
    const ShapedSection shaped = ShapeSection(section, EvenPath(), shaping, tracker);
    std::vector<double> g;
    for (double phi : shaped.aimAngles)
        g.push_back(-6.0 * std::sin(phi) * std::sin(phi));
    const std::vector<DsaCell>& cells = section.m_vCells;
    const double base = 5.0 * std::log10(1.0 / 3.0);
    EXPECT_NEAR(cells[0].m_dCellGain, base + g[0], 1e-12);
    EXPECT_NEAR(cells[1].m_dCellGain, base + (g[0] + g[1]) / 2.0, 1e-12);
    EXPECT_NEAR(cells[2].m_dCellGain, base + (g[1] + g[2]) / 2.0, 1e-12);
    EXPECT_NEAR(cells[3].m_dCellGain, base + g[2], 1e-12);
    // Delays add up gap by gap from the top cell.
    double delay = 0.0;
    for (std::size_t k = 0; k < 3; ++k) {
        delay += -std::sin(shaped.aimAngles[k]) * 0.5 / c;
        EXPECT_NEAR(cells[k + 1].m_dCellDelay, delay, 1e-15);
    }
    // The exponent of a full projection is 1 whatever the geometry.
    EXPECT_EQ(SectionExponent(section, 200.0, 1.0, 3.0), 1.0);
    EXPECT_NEAR(SectionExponent(section, 200.0, 0.0, 10.0), std::log(1.5 * 0.02 * 200.0) / std::log(10.0), 1e-12);
}

TEST(DsaBeamShaping, SubwooferGapsFromTheLastCarryNoGapGains)
{
    for (bool descending : {true, false}) {
        SCOPED_TRACE(descending);
        DsaSection section = SectionAt({2.5, 1.5});
        SectionShaping shaping = EvenShaping(0, familyDefault);
        shaping.subwoofer = true;
        shaping.descending = descending;
        RecordingTracker tracker;
        const ShapedSection shaped = ShapeSection(section, EvenPath(), shaping, tracker);
        EXPECT_TRUE(shaped.aimPoints.empty());
        EXPECT_TRUE(shaped.aimAngles.empty());
        const double s = std::sin(std::atan2(-2.0, 10.0));
        EXPECT_NEAR(section.m_vCells[0].m_dCellGain, descending ? 0.0 : -8.0 * s * s * s * s, 1e-12);
        // Subwoofers take their aim from the steering tables.
        EXPECT_EQ(section.m_vCells[1].m_dAimAngle, 0.0);
    }
}

TEST(DsaBeamShaping, APathWithoutWeightOrACancelLeavesTheCells)
{
    DsaSection flat = SectionAt({1.0, 0.0});
    RecordingTracker tracker;
    ShapeSection(flat, {{10, 0, 0}}, EvenShaping(0, familyDefault), tracker);
    EXPECT_EQ(flat.m_vCells[0].m_dCellGain, 77.0);

    DsaSection cancelled = SectionAt({1.0, 0.0});
    tracker.cancelled = true;
    ShapeSection(cancelled, EvenPath(), EvenShaping(0, familyDefault), tracker);
    for (const DsaCell& cell : cancelled.m_vCells)
        EXPECT_EQ(cell.m_dCellGain, 77.0);
}
