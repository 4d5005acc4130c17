/*
 * Feeds small hand-made preparation records to GLModelInterface::makeArrayParameters and compares
 * the engine parameters that come out: rounded positions, unit direction vectors and fields
 * carried across. OneModule supplies the smallest complete nesting, one group with one item with
 * one speaker, and each test changes that copy before it converts. The last test goes on to
 * buildModel and then looks into the bridge's private state, since a failed build must still leave
 * the cache and the reference position renewed.
 */
#include "BridgeFixtures.h"
#include "acoustics/calc/ArrayPreparation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using zok::ArrayPreparation;
using zok::ItemPreparation;
using zok::Point3D;
using zok::SpeakerPreparation;

constexpr double pi = 3.141592653589793;

// One group holding one array of one module at the given places.
std::vector<ArrayPreparation> OneModule(const Point3D& array, const Point3D& module)
{
    SpeakerPreparation speaker;
    // This key matches no loaded product, so the records convert to parameters while a real build
    // with them fails.
    speaker.modelKey = "Nothing loaded";
    // Each level is relative to the one above: the module to its array, the array to its group.
    // The group stays at the origin unless a test moves it.
    speaker.position = module;
    ItemPreparation item;
    item.position = array;
    item.speakers.push_back(speaker);
    ArrayPreparation group;
    group.items.push_back(item);
    return {group};
}

TEST(ModelBuild, PositionsBecomeThousandthsOfAMetreAndNothingUndefined)
{
    struct Case {
        float coordinate;
        double expected;
    };
    // 1.23456 m is 1234.56 thousandths and becomes 1235, while half a thousandth goes outward on
    // both sides of zero. NaN and infinity become 0, and so does 1.0e30f, which is finite but far
    // outside a usable range.
    const Case cases[] = {
        {1.23456f, 1.235},
        {-0.0004f, 0.0},
        {0.0005f, 0.001},
        {-0.0005f, -0.001},
        {std::numeric_limits<float>::quiet_NaN(), 0.0},
        {std::numeric_limits<float>::infinity(), 0.0},
        {1.0e30f, 0.0},
    };
    for (const Case& c : cases) {
        // One conversion covers two levels: the coordinate is the array's x and the group's y,
        // with the other components left at zero.
        std::vector<ArrayPreparation> preparations = OneModule(Point3D(c.coordinate, 0.0f, 0.0f), Point3D());
        preparations[0].position = Point3D(0.0f, c.coordinate, 0.0f);
        const std::vector<ArraySpec> parameters = GLModelInterface::makeArrayParameters(preparations);
        const double column = parameters.at(0).columns.at(0).position.x;
        const double group = parameters[0].position.y;
        EXPECT_DOUBLE_EQ(column, c.expected) << c.coordinate;
        EXPECT_DOUBLE_EQ(group, c.expected) << c.coordinate;
        // A double comparison takes -0.0 and 0.0 as equal, so the sign bit needs its own check.
        // -0.0004f is the case that plain rounding would turn into -0.0.
        EXPECT_FALSE(std::signbit(column) && c.expected == 0.0) << "no -0 from " << c.coordinate;
    }
}

TEST(ModelBuild, AnglesBecomeUnitDirections)
{
    std::vector<ArrayPreparation> preparations = OneModule(Point3D(), Point3D());
    // A heading of pi gives (-1, 0) and one of pi / 2 gives (0, 1). The column keeps its own
    // direction: with the group's azimuth added it would point to (0, -1).
    preparations[0].azimuth = pi;
    preparations[0].items[0].azimuth = pi / 2;
    SpeakerPreparation& speaker = preparations[0].items[0].speakers[0];
    // A tilt of pi / 2 points straight up, where the horizontal part vanishes, so no value of
    // angle3 may change the result. angle2 is no part of the direction and arrives as the
    // rotation.
    speaker.tilt = pi / 2;
    speaker.angle2 = 0.25;
    for (double angle3 : {0.0, 1.0, -2.5}) {
        speaker.angle3 = angle3;
        const ArraySpec group = GLModelInterface::makeArrayParameters(preparations).at(0);
        // The tolerance is needed because pi is itself rounded, so its sine and cosine miss the
        // round values by a tiny amount.
        EXPECT_NEAR(group.orientation.x, -1.0, 1e-12);
        EXPECT_NEAR(group.orientation.y, 0.0, 1e-12);
        const ColumnSpec& column = group.columns.at(0);
        EXPECT_NEAR(column.orientation.x, 0.0, 1e-12);
        EXPECT_NEAR(column.orientation.y, 1.0, 1e-12);
        EXPECT_DOUBLE_EQ(column.orientation.z, 0.0);
        const SpeakerSpec& module = column.speakers.at(0);
        EXPECT_NEAR(module.orientation.x, 0.0, 1e-12) << angle3;
        EXPECT_NEAR(module.orientation.y, 0.0, 1e-12) << angle3;
        EXPECT_DOUBLE_EQ(module.orientation.z, 1.0) << angle3;
        EXPECT_DOUBLE_EQ(module.rotation, 0.25);
    }
    speaker.tilt = std::numeric_limits<double>::quiet_NaN();
    // With the tilt taken as 0 the direction is level and angle3 alone sets it, here along y. A
    // NaN let through would spoil the components computed from it.
    speaker.angle3 = pi / 2;
    const SpeakerSpec module = GLModelInterface::makeArrayParameters(preparations)[0].columns[0].speakers[0];
    EXPECT_NEAR(module.orientation.y, 1.0, 1e-12) << "a tilt that is no number counts as 0";
}

TEST(ModelBuild, RecordsCarryTheirFieldsIntoTheEngineParameters)
{
    std::vector<ArrayPreparation> preparations = OneModule(Point3D(), Point3D());
    ArrayPreparation& group = preparations[0];
    group.name = "Subs Group";
    group.key = "VelmaricGroup0";
    group.velmaricGroup = true;
    group.muted = true;
    group.matchSpl = true;
    group.coverageStart = 2000.0f;
    group.coverageEnd = 30000.0f;
    group.coverageRejectionGoal = 0.75f;
    group.airAbsorptionCompensation = 3;
    group.targets.push_back({1.5f, -0.25f, Point3D(10.0004f, 0.0f, 1.2f)});
    ItemPreparation& item = group.items[0];
    item.key = "VelmaricArray0";
    item.processing = "1 * 2.5000ms";
    item.steerable = true;
    item.groundStacked = true;
    item.outlineHeight = 1.5;
    item.airLossFront = 12000.0f;
    item.targets = {{Point3D(5.0f, 0.0f, -6.0f), Point3D(20.0f, 0.0f, -6.0f)}};
    SpeakerPreparation& speaker = item.speakers[0];
    CellInfo cell;
    cell.tagAddress = 4;
    cell.tagName = 7;
    // The enabled field is wider than a byte and its low byte decides: 257 is 0x101 and leaves 1,
    // 256 is 0x100 and leaves 0. A test for non-zero would enable both bands.
    cell.bands = {PEQBand{257, 3, -2.0f, 500.0f, 1.4f}, PEQBand{256, 0, 0.0f, 1000.0f, 2.0f}};
    speaker.surfaceHits = {cell};
    speaker.silent = true;
    speaker.drivers = {{2, 1}};
    speaker.processing = "0.5000ms";
    speaker.airLossDistance = 1.5;

    const ArraySpec out = GLModelInterface::makeArrayParameters(preparations).at(0);
    EXPECT_EQ(out.name, "Subs Group");
    EXPECT_EQ(out.idText, "VelmaricGroup0");
    EXPECT_TRUE(out.singleUnit);
    EXPECT_TRUE(out.muted);
    EXPECT_TRUE(out.levelAlign);
    EXPECT_FLOAT_EQ(out.SelectorValue(), 0.75f);
    EXPECT_EQ(out.subArrayValues[7], 3u);
    ASSERT_EQ(out.coverageTargets.size(), 1u);
    EXPECT_FLOAT_EQ(out.coverageTargets[0].azimuth, 1.5f);
    EXPECT_FLOAT_EQ(out.coverageTargets[0].elevation, -0.25f);
    // Target points pass through the same rounding as other positions: 10.0004 m becomes 10.000.
    EXPECT_DOUBLE_EQ(out.coverageTargets[0].point.x, 10.0);

    const ColumnSpec& column = out.columns.at(0);
    EXPECT_EQ(column.idText, "VelmaricArray0");
    EXPECT_EQ(column.formula, "1 * 2.5000ms");
    EXPECT_TRUE(column.steered);
    EXPECT_TRUE(column.groundRelative);
    EXPECT_DOUBLE_EQ(column.height, 1.5);
    // These two values were not set above; they are the group's defaults, 1 and 2, handed down to
    // its column.
    EXPECT_TRUE(column.steeringType);
    EXPECT_EQ(column.mixPosition, 2);
    // One aiming segment becomes two consecutive points, its first end before its second.
    ASSERT_EQ(column.venuePoints.size(), 2u);
    EXPECT_DOUBLE_EQ(column.venuePoints[0].x, 5.0);
    EXPECT_DOUBLE_EQ(column.venuePoints[1].x, 20.0);
    // The coverage distances stay millimetres.
    EXPECT_FLOAT_EQ(column.buildSettings[0], 12000.0f);
    EXPECT_FLOAT_EQ(column.buildSettings[3], 2000.0f);
    EXPECT_FLOAT_EQ(column.buildSettings[4], 30000.0f);

    const SpeakerSpec& module = column.speakers.at(0);
    EXPECT_EQ(module.product, "Nothing loaded");
    EXPECT_TRUE(module.muted);
    EXPECT_EQ(module.mutedOutputs, (std::map<std::int32_t, std::int32_t>{{2, 1}}));
    EXPECT_EQ(module.formula, "0.5000ms");
    EXPECT_DOUBLE_EQ(module.distance, 1.5);
    ASSERT_EQ(module.settingsRecords.size(), 1u);
    EXPECT_EQ(module.settingsRecords[0].first, 4);
    EXPECT_EQ(module.settingsRecords[0].second, 7);
    ASSERT_EQ(module.settingsRecords[0].bands.size(), 2u);
    const BandSetting& band = module.settingsRecords[0].bands[0];
    EXPECT_TRUE(band.enabled) << "257 arrives as the byte 1";
    EXPECT_FALSE(module.settingsRecords[0].bands[1].enabled) << "256 arrives as the byte 0";
    EXPECT_EQ(band.filterType, 3);
    EXPECT_DOUBLE_EQ(band.gain, -2.0);
    EXPECT_DOUBLE_EQ(band.frequency, 500.0);
    // The value was a float and is only widened, so it equals double(1.4f) and not the double 1.4.
    EXPECT_DOUBLE_EQ(band.q, double(1.4f));
}

TEST(ModelBuild, TheReferenceIsTheMeanModulePositionAndAFailedBuildStillEmptiesTheCache)
{
    GLModelInterface bridge;
    // The modules stand at (0, 0, 1) and (2, 0, 1) once the array places are added, so their mean
    // is (1, 0, 1).
    std::vector<ArrayPreparation> preparations = OneModule(Point3D(0.0f, 0.0f, 0.0f), Point3D(0.0f, 0.0f, 1.0f));
    preparations.push_back(OneModule(Point3D(2.0f, 0.0f, 0.0f), Point3D(0.0f, 0.0f, 1.0f))[0]);
    bridge.privateImpl().pointCache.emplace({1.0, 2.0, 3.0}, XferFxn(1.0, 0.0));
    // No product model is loaded: the build fails.
    EXPECT_FALSE(bridge.buildModel(preparations, 1.0 / 3.0, nullptr));
    EXPECT_TRUE(bridge.privateImpl().pointCache.empty());
    const XFGL::vector reference = bridge.privateImpl().referencePosition;
    EXPECT_DOUBLE_EQ(reference.x, 1.0);
    EXPECT_DOUBLE_EQ(reference.y, 0.0);
    EXPECT_DOUBLE_EQ(reference.z, 1.0);
    // Both arrays are in the model although the build failed, so a false result does not mean that
    // the model was left untouched.
    EXPECT_EQ(bridge.acousticModel().m_Arrays.size(), 2u);

    // Without modules the reference is the origin and the empty model builds.
    EXPECT_TRUE(bridge.buildModel({}, 1.0 / 3.0, nullptr));
    const XFGL::vector origin = bridge.privateImpl().referencePosition;
    EXPECT_DOUBLE_EQ(origin.x, 0.0);
    EXPECT_DOUBLE_EQ(origin.z, 0.0);
}

} // namespace
