/*
 * Checks the values and records that calculation results are kept in, and the flags by which a
 * thread schedules work. The first tests handle plain objects: level grids, zone lookups and the
 * cell records of an array module. The fixture tests share a manager with two threads over one
 * model. They bind records to items or change settings, then read back which flags were raised and
 * which records were reached.
 */
#include "acoustics/calc/tests/CalcFixtures.h"

#include "acoustics/SplCalcThreadManager.h"
#include "acoustics/calc/SplGridValues.h"
#include "acoustics/calc/ZoneValues.h"
#include "model/EqualizerZone.h"
#include "model/LineArrayItem.h"
#include "model/ZoneEqualizer.h"

#include <gtest/gtest.h>

namespace zok {
namespace {

using testing::CountingRecord;
using testing::JournalItem;
using testing::RecordingListener;

TEST(SplGridValuesTest, FreshGridIsEmptyAndReportsNoRange)
{
    const SplGridValues grid;
    EXPECT_TRUE(grid.xPositions.empty() && grid.yPositions.empty() && grid.levels.empty());
    EXPECT_TRUE(grid.cellValues.empty() && grid.cellIndices.empty());
    EXPECT_EQ(grid.cellCounts.first + grid.cellCounts.second + grid.indexCounts.first + grid.indexCounts.second, 0);
    EXPECT_EQ(grid.minLevel, 3.4028235e38f);
    EXPECT_EQ(grid.maxLevel, -3.4028235e38f);
    // An inverted range is how a grid without levels shows that it has none.
    EXPECT_GT(grid.minLevel, grid.maxLevel);
}

SplGridValues filledGrid()
{
    SplGridValues grid;
    grid.xPositions = {0.0f, 1000.0f};
    grid.yPositions = {0.0f, 500.0f, 1000.0f};
    // One level for each pair of positions: 2 x 3 = 6. The counts below follow the same rule, 1 x
    // 2 = 2 values and 2 indices.
    grid.levels = {90.0f, 91.0f, 92.0f, 93.0f, 94.0f, 95.0f};
    grid.cellCounts = {1, 2};
    grid.cellValues = {0.5f, 0.25f};
    grid.indexCounts = {1, 2};
    grid.cellIndices = {4, 7};
    grid.minLevel = 90.0f;
    grid.maxLevel = 95.0f;
    return grid;
}

// Compares field by field, so that a failure names the field that differs.
void expectSame(const SplGridValues& a, const SplGridValues& b)
{
    EXPECT_EQ(a.xPositions, b.xPositions);
    EXPECT_EQ(a.yPositions, b.yPositions);
    EXPECT_EQ(a.levels, b.levels);
    EXPECT_EQ(a.cellCounts.first, b.cellCounts.first);
    EXPECT_EQ(a.cellCounts.second, b.cellCounts.second);
    EXPECT_EQ(a.cellValues, b.cellValues);
    EXPECT_EQ(a.indexCounts.second, b.indexCounts.second);
    EXPECT_EQ(a.cellIndices, b.cellIndices);
    EXPECT_EQ(a.minLevel, b.minLevel);
    EXPECT_EQ(a.maxLevel, b.maxLevel);
}

TEST(SplGridValuesTest, CopyClearAndMakeEmpty)
{
    const SplGridValues source = filledGrid();
    SplGridValues copy;
    copy.copyFrom(source);
    expectSame(copy, source);
    // Copying onto itself must change nothing; a copy that emptied its target first would lose the
    // data here.
    copy.copyFrom(copy);
    expectSame(copy, source);

    copy.clear();
    expectSame(copy, SplGridValues());
    // The two ways of emptying differ only in memory: clear leaves room for the six levels, while
    // makeEmpty gives the storage back and ends at capacity 0.
    EXPECT_GE(copy.levels.capacity(), 6u) << "clear keeps the storage";
    // Filled again because clear has already emptied it, and makeEmpty needs something to remove.
    copy = filledGrid();
    copy.makeEmpty();
    expectSame(copy, SplGridValues());
    EXPECT_EQ(copy.levels.capacity(), 0u);
}

TEST(ZoneValuesTest, FirstZoneHoldingTheIndexGivesStoredOrDerivedValues)
{
    ZoneEqualizer equalizer(nullptr);
    ASSERT_EQ(equalizer.zones().size(), 4u);
    EqualizerZone* zone = equalizer.zones()[2];
    zone->setEnd(8000.0f, true);
    zone->setStart(3000.0f, true);
    zone->setStartZ(100.0f, true);
    zone->setEndZ(200.0f, true);
    zone->setAngles(-0.3f, -0.1f);
    // Each resolved value differs from its stored partner, 3100 against 3000 for the start, so a
    // lookup that reads the wrong one of the two fails.
    zone->setResolvedStart(3100.0, 110.0);
    zone->setResolvedEnd(7900.0, 210.0);
    zone->setResolvedAngles(-0.31f, -0.11f);

    using Lookup = float (*)(const ZoneEqualizer&, int, bool);
    struct Case
    {
        const char* name;
        Lookup lookup;
        float stored;
        float derived;
    };
    // The angle functions are overloaded. The pointer type picks the form that takes an equalizer
    // and an index; the form that takes the zone itself is called at the end of the test.
    const Lookup startAngle = zoneStartAngle;
    const Lookup endAngle = zoneEndAngle;
    for (const Case& test : {Case{"start", zoneStart, 3000.0f, 3100.0f}, Case{"end", zoneEnd, 8000.0f, 7900.0f},
                             Case{"start height", zoneStartHeight, 100.0f, 110.0f},
                             Case{"end height", zoneEndHeight, 200.0f, 210.0f},
                             Case{"start angle", startAngle, -0.3f, -0.31f},
                             Case{"end angle", endAngle, -0.1f, -0.11f}}) {
        EXPECT_EQ(test.lookup(equalizer, 2, false), test.stored) << test.name;
        EXPECT_EQ(test.lookup(equalizer, 2, true), test.derived) << test.name;
        // No zone holds index 17 or -1, and the lookup answers 0 instead of failing, for stored
        // and derived values alike.
        EXPECT_EQ(test.lookup(equalizer, 17, false), 0.0f) << test.name;
        EXPECT_EQ(test.lookup(equalizer, -1, true), 0.0f) << test.name;
    }
    EXPECT_EQ(zoneStartAngle(*zone, false), -0.3f);
    EXPECT_EQ(zoneEndAngle(*zone, true), -0.11f);
}

TEST(LineArrayItemCellRecordsTest, CopiesOfTheItemKeepTheRecords)
{
    testing::CoverageProducts::addAll();
    Model model;
    LineArray* array = testing::addArrayOf(model, "First", "SYNTH");
    LineArrayItem* item = array->items().front();
    CellInfo cell;
    cell.section = 3;
    item->setCellRecords({cell, cell});
    Model copy(model, Model::ForCalculation());
    auto* copied = dynamic_cast<LineArray*>(copy.arrays().front());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->items().front()->cellRecords(), item->cellRecords());
    // Rules out that the comparison above held only because both sides were empty.
    EXPECT_EQ(item->cellRecords().size(), 2u);
}

class SplCalcItemServicesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The products come first because the array below is built from one of them, and the model
        // is set before a thread is added for that array. The manager then lists two threads, the
        // main one in front.
        testing::CoverageProducts::addAll();
        manager.setModel(&model);
        manager.addCalcThread({testing::addArrayOf(model, "First", "SYNTH")}, QString());
        ASSERT_EQ(manager.calcThreads().size(), 2u);
        main = manager.calcThreads()[0];
        other = manager.calcThreads()[1];
        main->setRunning(false);
    }
    // Detaches the model while it still exists; the members are destroyed only after this.
    void TearDown() override { manager.setModel(nullptr); }

    Model model;
    SplCalcThreadManager manager;
    SplCalcThread* main = nullptr;
    SplCalcThread* other = nullptr;
    RecordingListener journal;
};

TEST_F(SplCalcItemServicesTest, RecordsAreBoundPerThreadAndInvalidatedInEveryThread)
{
    JournalItem item(SplCalcItem::orderSurface, "surface", journal);
    auto mine = std::make_shared<CountingRecord>();
    auto theirs = std::make_shared<CountingRecord>();
    item.invalidateResults(3);
    main->setItemData(&item, mine);
    other->setItemData(&item, theirs);
    EXPECT_TRUE(mine->bound);
    EXPECT_EQ(main->itemData(&item), mine);
    EXPECT_TRUE(mine->invalidations.empty()) << "an item without an owner reaches nothing";

    main->addItem(&item);
    EXPECT_EQ(item.owner(), main);
    // The item is given its results on being added, since a record for it was already bound.
    EXPECT_EQ(item.applications, 1);
    item.invalidateResults(3);
    EXPECT_EQ(mine->invalidations, std::vector<int>{3});
    // The call goes through the owner but reaches the record in the other thread too, although the
    // item was never added there.
    EXPECT_EQ(theirs->invalidations, std::vector<int>{3});

    // Binding null removes the record from this thread alone.
    main->setItemData(&item, nullptr);
    EXPECT_EQ(main->itemData(&item), nullptr);
    EXPECT_EQ(other->itemData(&item), theirs);
}

// Without registered items the thread resets the records itself. Once an item is registered, the
// thread calls its invalidate instead and leaves the record alone, so the reset count stays at 1.
TEST_F(SplCalcItemServicesTest, InvalidateAllResetsRecordsOnlyWhileNoItemIsRegistered)
{
    JournalItem item(SplCalcItem::orderSurface, "surface", journal);
    auto record = std::make_shared<CountingRecord>();
    main->setItemData(&item, record);
    main->invalidateAll();
    EXPECT_EQ(record->resets, 1);
    EXPECT_EQ(item.invalidations, 0);

    main->addItem(&item);
    main->invalidateAll();
    EXPECT_EQ(record->resets, 1);
    EXPECT_EQ(item.invalidations, 1);
}

TEST_F(SplCalcItemServicesTest, AddingAnItemSchedulesOnlyWithoutARecord)
{
    JournalItem known(SplCalcItem::orderSurface, "known", journal);
    main->setItemData(&known, std::make_shared<CountingRecord>());
    // Lowered first, so that whatever the flag shows afterwards comes from addItem.
    main->restartRequested = false;
    main->addItem(&known);
    EXPECT_FALSE(main->restartRequested);

    JournalItem fresh(SplCalcItem::orderSurface, "fresh", journal);
    main->addItem(&fresh);
    EXPECT_TRUE(main->restartRequested);
    EXPECT_EQ(main->items(), (std::vector<SplCalcItem*>{&known, &fresh}));

    main->removeItem(&known);
    EXPECT_EQ(known.owner(), nullptr);
    EXPECT_EQ(main->items(), std::vector<SplCalcItem*>{&fresh});
}

TEST_F(SplCalcItemServicesTest, CalculationSettingsRequestARebuild)
{
    SweepSettings sweep;
    sweep.sweepApplied = true;
    sweep.pointsPerOctave = 24;
    // Both flags are set beforehand to make it visible that new settings clear them: the built
    // model no longer fits, and its warnings may be reported again.
    main->modelBuilt = true;
    main->warningsReported = true;
    main->setCalculationSettings(sweep);
    EXPECT_EQ(main->sweepSettings.pointsPerOctave, 24);
    EXPECT_TRUE(main->rebuildRequested);
    EXPECT_TRUE(main->restartRequested);
    EXPECT_FALSE(main->modelBuilt);
    EXPECT_FALSE(main->warningsReported);
}

TEST_F(SplCalcItemServicesTest, SettingsChangesGradeTheWork)
{
    WorkspaceSettings* settings = WorkspaceSettings::instance();
    main->modelBuilt = true;
    // During a restore the new value is still taken over; only the update request is held back.
    main->restoringArchive = true;
    testing::setSetting("modeMaxSPL", false);
    main->settingsChanged(settings);
    EXPECT_FALSE(main->modeMaxSpl);
    EXPECT_FALSE(main->updateRequested) << "an archive being restored asks for no update";
    main->restoringArchive = false;

    // Switching calculations off costs more than a change of mode: the built model is given up and
    // a rebuild requested.
    testing::setSetting("enableCalculations", false);
    main->settingsChanged(settings);
    EXPECT_FALSE(main->calculationsEnabled);
    EXPECT_TRUE(main->rebuildRequested);
    EXPECT_FALSE(main->modelBuilt);

    // Emptied so that a snapshot counted below can only come from switching calculations on again.
    main->clearSnapshotQueue();
    testing::setSetting("enableCalculations", true);
    // The settings object is shared, so both keys are left switched on for whatever runs next.
    testing::setSetting("modeMaxSPL", true);
    main->settingsChanged(settings);
    EXPECT_TRUE(main->updateRequested);
    EXPECT_GE(main->queuedSnapshots(), 1) << "switching calculations on posts a snapshot";
    // A null settings object is accepted and leaves the current values in place.
    main->settingsChanged(nullptr);
    EXPECT_TRUE(main->calculationsEnabled);
}

TEST_F(SplCalcItemServicesTest, ErrorsAreDroppedOnceTheWarningsWereReported)
{
    main->addProgressListener(&journal);
    main->warningsReported = false;
    main->notifyError(QStringLiteral("Array \"First\" is not aimed at a surface"));
    // From here on errors are dropped, so a repeated pass does not report them again. The journal
    // therefore holds the first message only.
    main->warningsReported = true;
    main->notifyError(QStringLiteral("again"));
    main->removeProgressListener(&journal);
    EXPECT_EQ(journal.snapshot(), std::vector<std::string>{"error Array \"First\" is not aimed at a surface"});
}

} // namespace
} // namespace zok
