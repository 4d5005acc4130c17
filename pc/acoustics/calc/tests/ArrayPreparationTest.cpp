/*
 * Prepares small synthetic models with a calculation thread and checks the groups, items and
 * modules that come out. The fixture owns a model, a thread and a silent flag; tests add arrays or
 * column groups, change their equalizers, targets or angles, and run the preparation through one
 * helper that returns a fresh list each time. Model and thread last for the whole test, so a
 * second preparation sees what the first left behind, such as product models already loaded. A
 * derived fixture adds one steerable array with hand-made cell records and checks the band entries
 * the cells receive.
 */
#include "acoustics/bridge/GLModelInterface.h"
#include "acoustics/calc/tests/PreparationFixtures.h"
#include "engine/GLObject.h"
#include "model/Equalizer.h"
#include "model/EqualizerZone.h"
#include "model/LineArrayGroup.h"
#include "model/QuadSurface.h"
#include "model/TargetCoverage.h"
#include "definitions/AcousticData.h"
#include "model/Speaker.h"
#include "model/Venue.h"
#include "model/ZoneEqualizer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zok {
namespace {

using testing::addArray;
using testing::PreparingThread;

constexpr double pi = 3.141592653589793;

// Lies at height 0 and is 16 m wide. Coordinates are in millimetres, so 5000 to 30000 is a floor
// that starts 5 m from the origin and ends at 30 m.
QuadSurface* addFloor(Model& model, float from, float to)
{
    auto* floor = new QuadSurface();
    floor->setCorners(Plane3D({from, -8000.0f, 0.0f}, {from, 8000.0f, 0.0f}, {to, 8000.0f, 0.0f},
                              {to, -8000.0f, 0.0f}));
    model.venue()->addSurface(floor);
    return floor;
}

LineArrayGroup* addGroup(Model& model, const char* name, int columns, const char* product)
{
    auto* group = new LineArrayGroup();
    group->setName(name);
    model.addArray(group);
    for (int c = 0; c < columns; ++c) {
        auto* column = new LineArray(group);
        EXPECT_TRUE(group->addColumn(column));
        column->addItemForProduct(QLatin1String(product), 0, false, false);
    }
    return group;
}

// The point is an index into the thread's preparation frequencies, so 68 asks for the level at 1
// kHz.
double moduleLevel(const SpeakerPreparation& speaker, int point)
{
    return speaker.response.levelDbAt(point);
}

class ArrayPreparationTest : public ::testing::Test
{
protected:
    // The check has to be EXPECT, because gtest's fatal assertions cannot be used in a function
    // that returns a value. A failed preparation therefore still hands its list back, and callers
    // must check the size or use at() before they rely on an element.
    std::vector<ArrayPreparation> prepare(bool expected = true)
    {
        std::vector<ArrayPreparation> out;
        EXPECT_EQ(thread.prepare(model, out, silent), expected);
        return out;
    }

    // Declared before the thread and so destroyed after it: the thread never outlives the model it
    // prepared.
    Model model;
    PreparingThread thread;
    // Starts false, so a test that finds it true knows that the preparation set it.
    bool silent = false;
};

TEST_F(ArrayPreparationTest, AConventionalArrayIsOneSingleGroupWithTheSingleArrayValues)
{
    addArray(model, "Main", "SYNTH", 2);
    const std::vector<ArrayPreparation> out = prepare();
    ASSERT_EQ(out.size(), 1u);
    const ArrayPreparation& group = out[0];
    EXPECT_EQ(group.key, "SingleGroup0");
    EXPECT_EQ(group.name, "Main Group");
    // Plus and minus pi together span a full turn: an array without a group of its own is not
    // limited in its horizontal coverage.
    EXPECT_DOUBLE_EQ(group.horizontalCoveragePositive, pi);
    EXPECT_DOUBLE_EQ(group.horizontalCoverageNegative, -pi);
    EXPECT_FLOAT_EQ(group.coverageSplRequirement, 0.5f);
    EXPECT_FLOAT_EQ(group.coverageConsistencyGoal, 0.5f);
    EXPECT_FLOAT_EQ(group.coverageRejectionGoal, 0.0f);
    EXPECT_EQ(group.steeringType, 1);
    EXPECT_EQ(group.mixPosition, 2);
    EXPECT_EQ(group.position, Point3D());
    ASSERT_EQ(group.items.size(), 1u);
    const ItemPreparation& item = group.items[0];
    EXPECT_EQ(item.key, "Array0");
    EXPECT_EQ(item.processing, "1");
    EXPECT_TRUE(item.targets.empty());
    EXPECT_FALSE(item.steerable);
    EXPECT_EQ(item.speakers.size(), 2u);
    EXPECT_EQ(item.speakers[0].modelKey, "SYNTH Main");
    EXPECT_EQ(item.speakers[0].description, "SYNTH synthetic");
    EXPECT_FALSE(item.speakers[0].legacyModel);
    // The array hangs at 6 m; the item carries its position, in metres.
    EXPECT_FLOAT_EQ(item.position.z, 6.0f);
    EXPECT_FALSE(silent);
}

TEST_F(ArrayPreparationTest, TwoArraysOfOneGroupShareOnePreparation)
{
    addGroup(model, "Block", 2, "SYNTH");
    const std::vector<ArrayPreparation> out = prepare();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].key, "Group0");
    EXPECT_EQ(out[0].name, "Block Group");
    ASSERT_EQ(out[0].items.size(), 2u);
    EXPECT_EQ(out[0].items[0].key, "Array0");
    EXPECT_EQ(out[0].items[1].key, "Array1");
}

TEST_F(ArrayPreparationTest, ColumnsListedWithoutTheirGroupsKeepTheirGroupsApart)
{
    LineArray* first = addGroup(model, "Left", 1, "SYNTH")->columns().front();
    LineArray* second = addGroup(model, "Right", 1, "SYNTH")->columns().front();
    // The thread is given the bare columns, not their groups, so the preparation has to find the
    // group from each column. Merging them would give one preparation with two items instead of
    // two with one each.
    thread.addArray(first);
    thread.addArray(second);
    // The chosen columns belong to the fixture's model, while the preparation reads this separate
    // snapshot, so the selection has to carry over from one to the other.
    const Model snapshot(model, Model::ForCalculation{});
    std::vector<ArrayPreparation> out;
    EXPECT_TRUE(thread.prepare(snapshot, out, silent));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].name, "Left Group");
    EXPECT_EQ(out[1].name, "Right Group");
    EXPECT_NE(out[0].key, out[1].key);
    EXPECT_EQ(out[0].items.size(), 1u);
    EXPECT_EQ(out[1].items.size(), 1u);
    thread.removeArray(first);
    thread.removeArray(second);
}

// Seen in the frame of the group, whose height the hits lose: the modules' mean
// height above the group, whatever height the group hangs at.
TEST_F(ArrayPreparationTest, TheReferencePointOfAColumnLiesAtItsModulesAboveItsGroup)
{
    LineArrayGroup* group = addGroup(model, "Block", 1, "SYNTH");
    // Hung at 9 m, so that a group height left in the result would miss the tolerance of 1 mm by
    // far.
    group->setHangPoint(Point3D(0.0f, 0.0f, 9000.0f));
    const LineArray& column = *group->columns().front();
    const ItemPreparation item = prepare().at(0).items.at(0);
    ASSERT_FALSE(item.speakers.empty());
    double mean = 0.0;
    for (const SpeakerPreparation& speaker : item.speakers)
        mean += speaker.position.z;
    // The assertion above keeps this from dividing by zero.
    mean /= double(item.speakers.size());
    // Module positions are in metres and hang points in millimetres, hence the factor 1000. With a
    // mean of -0.2 m and a column level with its group the expected height is -200.
    const float expected = float(1000.0 * mean) + column.hangPoint(true).z - group->hangPoint(true).z;
    EXPECT_NEAR(SplCalcThread::arrayReferencePoint(column, group, item).z, expected, 1.0f);
}

// The array is split by what its modules can do: the two SYNTHV modules form the steerable item,
// the SYNTH module the other one. Group keys count the parts while item keys count the arrays, so
// the plain array comes out as the third group, SingleGroup2, but as Array1.
TEST_F(ArrayPreparationTest, AMixedArrayGivesTwoItemsWithTheSameTargetsInNeighbouringSingleGroups)
{
    addFloor(model, 5000.0f, 30000.0f);
    LineArray* mixed = addArray(model, "Mixed", "SYNTHV", 2);
    ASSERT_TRUE(mixed->addItemForProduct(QStringLiteral("SYNTH"), 2, false, false));
    addArray(model, "Plain", "SYNTH", 1);
    const std::vector<ArrayPreparation> out = prepare();
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].key, "SingleGroup0");
    EXPECT_EQ(out[1].key, "SingleGroup1");
    EXPECT_EQ(out[2].key, "SingleGroup2");
    const ItemPreparation& steered = out[0].items.at(0);
    const ItemPreparation& rest = out[1].items.at(0);
    EXPECT_EQ(steered.key, "VelmaricArray0");
    EXPECT_EQ(rest.key, "VelmaricArray0-1");
    EXPECT_TRUE(steered.steerable);
    EXPECT_EQ(steered.speakers.size(), 2u);
    EXPECT_EQ(rest.speakers.size(), 1u);
    // Two empty lists would also compare equal, so this must hold before the comparison below says
    // anything.
    ASSERT_FALSE(steered.targets.empty());
    EXPECT_EQ(steered.targets, rest.targets);
    // A steerable single array carries its position in the group; the conventional
    // part carries it in its item, so that both stand where the array hangs.
    EXPECT_FLOAT_EQ(out[0].position.z, 6.0f);
    EXPECT_EQ(steered.position, Point3D());
    EXPECT_EQ(out[1].position, Point3D());
    EXPECT_FLOAT_EQ(rest.position.z, 6.0f);
    EXPECT_EQ(out[2].items.at(0).key, "Array1");
}

TEST_F(ArrayPreparationTest, NoArrayGivesFalse)
{
    EXPECT_TRUE(prepare(false).empty());
}

TEST(ArrayPreparationGrid, HoldsFortyPointsPerDecadeAroundOneKilohertz)
{
    // The points follow 1000 * 10^((i - 68) / 40). Index 0 gives 1000 * 10^-1.7 = 19.953 and index
    // 123 gives 1000 * 10^1.375 = 23713.737, which makes 124 points with 1 kHz exactly on the
    // grid.
    const std::vector<double>& grid = SplCalcThread::preparationFrequencies();
    ASSERT_EQ(grid.size(), 124u);
    EXPECT_NEAR(grid.front(), 19.953, 0.001);
    EXPECT_DOUBLE_EQ(grid[68], 1000.0);
    EXPECT_NEAR(grid.back(), 23713.737, 0.001);
}

TEST_F(ArrayPreparationTest, ASpeakerEqualizerBoostLowersEveryModuleOfItsArray)
{
    LineArray* array = addArray(model, "Main", "SYNTH", 2);
    array->setLockProc(false);
    Equalizer* boosted = array->items()[0]->speaker()->equalizer();
    ASSERT_TRUE(boosted);
    boosted->setEnabled(true);
    boosted->setGain(6.0f);
    // The lowering checked below belongs to this mode. Should the thread stop starting in it, the
    // test fails here and not at the levels.
    ASSERT_TRUE(thread.modeMaxSpl);
    const std::vector<ArrayPreparation> out = prepare();
    const std::vector<SpeakerPreparation>& speakers = out.at(0).items.at(0).speakers;
    ASSERT_EQ(speakers.size(), 2u);
    ASSERT_EQ(speakers[1].response.function().GetNumPts(), SplCalcThread::preparationPoints);
    // The first point, 1 kHz and the last point, since the shift must be the same over the whole
    // grid. The largest boost, 6 dB, is taken off both modules: the boosted one ends at 6 - 6 = 0
    // dB, the other at 0 - 6 = -6 dB.
    for (int k : {0, 68, 123}) {
        EXPECT_NEAR(moduleLevel(speakers[0], k), 0.0, 1e-6) << k;
        EXPECT_NEAR(moduleLevel(speakers[1], k), -6.0, 1e-6) << k;
    }
}

// The delay is written with four decimals behind the base value, so 2.5 turns "1" into "1 *
// 2.5000ms". The text is built anew by each preparation, which is why switching the equalizer off
// shows on the same thread.
TEST_F(ArrayPreparationTest, AnArrayEqualizerDelayIsAppendedToTheProcessing)
{
    LineArray* array = addArray(model, "Main", "SYNTH", 1);
    array->equalizer()->setEnabled(true);
    array->equalizer()->setDelay(2.5f);
    EXPECT_EQ(prepare().at(0).items.at(0).processing, "1 * 2.5000ms");
    // Off, the delay does not count.
    array->equalizer()->setEnabled(false);
    EXPECT_EQ(prepare().at(0).items.at(0).processing, "1");
}

// Silence shows at a different level for each cause: excluded modules change the item's processing
// to "0", muted modules are marked one by one, and a muted array equalizer marks the item. The
// silent flag is expected in all three cases.
TEST_F(ArrayPreparationTest, SilentModulesGiveTheZeroProcessingAndMutedOnesSilentSources)
{
    LineArray* array = addArray(model, "Main", "SYNTH", 2);
    array->setLockProc(false);
    for (LineArrayItem* item : array->items())
        item->excluded = true;
    EXPECT_EQ(prepare().at(0).items.at(0).processing, "0");
    EXPECT_TRUE(silent);

    for (LineArrayItem* item : array->items()) {
        // The exclusion is undone first, so that the muted equalizers alone account for the
        // silence that follows.
        item->excluded = false;
        Equalizer* own = item->speaker()->equalizer();
        own->setEnabled(true);
        own->setMuted(true);
    }
    const std::vector<ArrayPreparation> out = prepare();
    EXPECT_TRUE(out.at(0).items.at(0).speakers.at(0).silent);
    EXPECT_TRUE(silent);

    // A muted array equalizer mutes the item, which then counts for nothing.
    array->items()[0]->speaker()->equalizer()->setMuted(false);
    // The first module has just been unmuted and would sound again, so the silence below comes
    // from the array equalizer and not from the modules.
    array->equalizer()->setEnabled(true);
    array->equalizer()->setMuted(true);
    EXPECT_TRUE(prepare().at(0).items.at(0).muted);
    EXPECT_TRUE(silent);
}

TEST_F(ArrayPreparationTest, AProductModelIsLoadedOncePerKeyFromItsChosenEntry)
{
    struct Case {
        const char* product;
        // Which bytes the preparation passed on: 2 for the portable form, 1 for the engine's own
        // form, 0 when it read none.
        int kind;
        // Not the same as a kind above 0: for SYNTHG bytes are found and handed over as kind 1,
        // but the engine cannot read them, so no model is registered under the key.
        bool loaded;
    };
    // The portable name, the engine name (whose bytes do not read as one), then the
    // package's ".pglo" entry; a missing entry loads nothing.
    const Case cases[] = {{"SYNTH", 2, true}, {"SYNTHG", 1, false}, {"SYNTHP", 2, true}, {"SYNTHX", 0, false}};
    for (const Case& c : cases)
        addArray(model, c.product, c.product, 1);
    const std::vector<ArrayPreparation> out = prepare();
    ASSERT_EQ(out.size(), 4u);
    CGLObject& engine = thread.modelInterface()->acousticModel();
    // Preparations come in the order in which the arrays were added, so one index serves both
    // lists.
    for (size_t i = 0; i < 4; ++i) {
        const SpeakerPreparation& speaker = out[i].items.at(0).speakers.at(0);
        const std::string key = std::string(cases[i].product) + " Main";
        EXPECT_EQ(speaker.modelKey, key);
        EXPECT_EQ(speaker.modelKind, cases[i].kind) << key;
        EXPECT_EQ(thread.modelInterface()->hasProductModel(key), cases[i].loaded) << key;
        // The module keeps its other data.
        EXPECT_EQ(speaker.response.function().GetNumPts(), SplCalcThread::preparationPoints) << key;
    }
    // Kept only to compare identity: the second preparation must leave the same object in the map,
    // not put an equal one in its place.
    const XferFxnDisplay* first = engine.m_ProductModels.at("SYNTH Main").get();
    const std::vector<ArrayPreparation> again = prepare();
    EXPECT_EQ(engine.m_ProductModels.at("SYNTH Main").get(), first);
    // Loaded already, the bytes are not read again.
    EXPECT_EQ(again[0].items[0].speakers[0].modelKind, 0);
}

// A steerable array whose modules carry cell records: angles of the given cells.
class CellZoneValuesTest : public ArrayPreparationTest
{
protected:
    void SetUp() override
    {
        addFloor(model, 5000.0f, 30000.0f);
        array = addArray(model, "Steered", "SYNTHV", 2);
        array->setVerticalCoverageMethod(true);
        // A fatal failure in SetUp makes gtest skip the test body, so the tests may dereference
        // the zone equalizer without checking it again.
        ASSERT_TRUE(array->zoneEqualizer());
        for (LineArrayItem* item : array->items()) {
            std::vector<CellInfo> cells(3);
            for (int c = 0; c < 3; ++c) {
                cells[size_t(c)].tagName = 6 + c;
                // Taking the tilt off makes cells 6, 7 and 8 aim at 0, 0.1 and 0.2 whatever tilt
                // the array has, so the zone limits in the tests can be plain numbers.
                cells[size_t(c)].aimAngle = 0.1 * c - double(array->tiltAngle());
            }
            // A record of section 2 is left alone.
            cells[2].section = 2;
            item->setCellRecords(cells);
        }
    }

    // The reference points into the given list. A list returned by prepare() and passed in
    // directly lasts only to the end of the full expression, so a test that keeps the reference
    // must keep the list in a variable.
    const std::vector<CellInfo>& cellsOf(const std::vector<ArrayPreparation>& out, size_t module)
    {
        return out.at(0).items.at(0).speakers.at(module).surfaceHits;
    }

    LineArray* array = nullptr;
};

TEST_F(CellZoneValuesTest, EveryCellGetsOneEntryPerBandFromTheZoneThatHoldsIt)
{
    ZoneEqualizer& zones = *array->zoneEqualizer();
    const int bands = zones.peqBandCount();
    zones.setPEQGain(0, 4.0f);
    // The range holds the aims 0.1 and 0.2 but not 0, so cell 6 falls outside while cells 7 and 8
    // fall inside.
    zones.zones()[0]->setResolvedAngles(0.05f, 0.5f);
    // Modules count from 1 here, so 2 is the loop's module 1, and 7 is the cell's tag. That cell
    // gets 4 * 0.5 = 2 dB, and the same cell in the first module keeps 4 dB.
    zones.zones()[0]->setModuleWeight(2, 7, 0.5f);
    zones.setEnabled(true);
    const float gain = zones.peqGain(0);
    // With a gain of 0 the halving could not be seen.
    ASSERT_FLOAT_EQ(gain, 4.0f);
    const std::vector<ArrayPreparation> out = prepare();
    for (size_t module = 0; module < 2; ++module) {
        const std::vector<CellInfo>& cells = cellsOf(out, module);
        ASSERT_EQ(cells.size(), 3u);
        EXPECT_EQ(cells[0].bands.size(), size_t(bands));
        EXPECT_EQ(cells[1].bands.size(), size_t(bands));
        // Its aim of 0.2 lies inside the zone, so it is the section alone that leaves this cell
        // without entries.
        EXPECT_TRUE(cells[2].bands.empty());
        // Cell 6 aims at 0, outside the first zone: the neutral entry.
        EXPECT_EQ(cells[0].bands[0], (PEQBand{0, 0, 0.0f, 1000.0f, 2.0f}));
        // Cell 7 aims at 0.1, inside it; its gain is halved in the second module only.
        const PEQBand& inside = cells[1].bands[0];
        EXPECT_EQ(inside.frequency, zones.peqFreq(0));
        EXPECT_EQ(inside.q, zones.peqQ(0));
        EXPECT_FLOAT_EQ(inside.gain, module == 1 ? gain * 0.5f : gain);
    }
}

TEST_F(CellZoneValuesTest, BandTypesBecomeCellCodes)
{
    ZoneEqualizer& zones = *array->zoneEqualizer();
    // Wide enough to hold cell 7, whose first band is read below.
    zones.zones()[0]->setResolvedAngles(-1.0f, 1.0f);
    struct Case {
        int type;
        int subtype;
        int code;
    };
    // Type 3 is split up by its subtype, and not in order: subtypes 0, 1, 2 and 3 become the codes
    // 3, 4, 1 and 2.
    for (const Case& c : {Case{0, 0, 0}, Case{3, 0, 3}, Case{3, 1, 4}, Case{3, 2, 1}, Case{3, 3, 2}}) {
        zones.setPEQType(0, uint32_t(c.type), uint32_t(c.subtype));
        // Read back first, so that a type the equalizer did not take over is not mistaken for a
        // wrong code.
        ASSERT_EQ(zones.peqType(0), c.type);
        ASSERT_EQ(zones.peqSubtype(0), c.subtype);
        EXPECT_EQ(cellsOf(prepare(), 0)[1].bands[0].type, c.code) << c.type << " " << c.subtype;
    }
}

TEST_F(CellZoneValuesTest, ARequestedRebuildPassesTheRecordsAsTheyAre)
{
    // With a rebuild requested the zone step is passed over: the modules carry the records as
    // SetUp stored them, without the band entries the tests above find.
    thread.rebuildRequested = true;
    const std::vector<ArrayPreparation> out = prepare();
    EXPECT_EQ(cellsOf(out, 0), array->items()[0]->cellRecords());
}

TEST_F(ArrayPreparationTest, AVelmaricArrayWithOnlyShortSegmentsIsNotAimed)
{
    testing::RecordingListener listener;
    thread.addProgressListener(&listener);
    // 400 mm of floor, far enough that the sweep plane crosses it whole.
    addFloor(model, 12000.0f, 12400.0f);
    LineArray* array = addArray(model, "Steered", "SYNTHV", 2);
    // Without extensions the short piece of floor is the only thing the array could aim at.
    array->setExtendTargetCoverageTypeFront(NoExtension);
    array->setExtendTargetCoverageTypeRear(NoExtension);
    prepare(false);
    EXPECT_EQ(listener.count("error Steered is not aimed at any surface."), 1);
    // Reported once per rebuild.
    thread.warningsReported = true;
    prepare(false);
    EXPECT_EQ(listener.count("error Steered is not aimed at any surface."), 1);
    // The listener is local to this test while the thread belongs to the fixture and lives longer,
    // so it must be taken off before the test returns.
    thread.removeProgressListener(&listener);

    // The extensions below and above the floor are marked: short or not, they stay.
    array->setExtendTargetCoverageTypeFront(HardExtension);
    array->setExtendTargetCoverageTypeRear(HardExtension);
    const std::vector<ArrayPreparation> out = prepare();
    // One target for each extension; the 400 mm of floor between them is still left out.
    EXPECT_EQ(out.at(0).items.at(0).targets.size(), 2u);
}

TEST_F(ArrayPreparationTest, AVelmaricGroupWithoutAimingPointsIsNotCloseEnough)
{
    testing::RecordingListener listener;
    thread.addProgressListener(&listener);
    auto* product = const_cast<ZokDefinitionFile*>(DefinitionLibrary::instance()->findByIdent("SYNTHV"));
    ASSERT_TRUE(product);
    // Changes the definition in the shared library, not a copy, so every lookup of SYNTHV sees it
    // until it is set back.
    product->acousticData->type = AcousticType::Subwoofer;
    addGroup(model, "Subs", 2, "SYNTHV");
    prepare(false);
    // Set back before the results are checked, so that later tests in the same process do not meet
    // a subwoofer.
    product->acousticData->type = AcousticType::None;
    const std::vector<std::string> lines = listener.snapshot();
    EXPECT_EQ(listener.count("error Subs is not close enough to any surfaces."), 1);
    // The arrays of the group leave the aiming to it.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.find("not aimed") != std::string::npos; }),
              0);
    thread.removeProgressListener(&listener);
}

} // namespace
} // namespace zok
