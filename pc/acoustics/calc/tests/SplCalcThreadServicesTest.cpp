/*
 * Exercises what an SplCalcThread offers besides grading notices: the ordered registry of items,
 * the reaction to settings, the automatic SPL range of the venue, the level at a single point, and
 * the default records and presets. Most tests use a passive thread, which has no worker, so
 * results can be read straight after the call. Where a worker does run, two gates hold it inside
 * an item's calculation while the test acts. Items are registered by raw pointer and stay owned by
 * the test.
 */
#include "acoustics/bridge/tests/BridgeFixtures.h"
#include "acoustics/calc/tests/CalcFixtures.h"

#include "acoustics/SplCalcThreadManager.h"
#include "model/Venue.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zok {
namespace {

using testing::addArrayOf;
using testing::CoverageProducts;
using testing::Gate;
using testing::JournalItem;
using testing::RecordingListener;

// An item that reports a fixed SPL range.
class RangeItem : public JournalItem
{
public:
    RangeItem(float low, float high, RecordingListener& journal)
        : JournalItem(SplCalcItem::orderSurface, "range", journal)
        , low(low)
        , high(high)
    {
    }
    // Returning true reports a valid range even when the bounds are infinite, so the filtering of
    // such values is left to the caller under test.
    bool getSplRange(float& minimum, float& maximum) override
    {
        minimum = low;
        maximum = high;
        return true;
    }
    float low;
    float high;
};

// Counts the venue's notices and their flags.
class NoticeCounter : public node::BaseNode::Listener
{
public:
    // Keeping the flags of each notice lets a test check the number of notices and their kind in
    // one comparison.
    void nodeChanged(const node::BaseNode::Notice& notice) override { flags.push_back(notice.flags); }
    std::vector<int> flags;
};

TEST(SplCalcThreadRegistryTest, ItemsKeepKeyOrderAndMoveInTheirOrder)
{
    Model model;
    RecordingListener journal;
    SplCalcThread from(&model, true, nullptr);
    SplCalcThread to(&model, true, nullptr);
    JournalItem map(SplCalcItem::orderSplMap, "map", journal);
    JournalItem first(SplCalcItem::orderSurface, "first", journal);
    JournalItem second(SplCalcItem::orderSurface, "second", journal);
    JournalItem mic(SplCalcItem::orderSpotMeasure, "mic", journal);
    for (JournalItem* item : {&map, &first, &second, &mic})
        from.addItem(item);
    // The items were added as map, first, second, mic. The key decides the place, so mic comes to
    // the front and map to the end, while the two surfaces share a key and keep their order.
    const std::vector<SplCalcItem*> ordered{&mic, &first, &second, &map};
    ASSERT_EQ(from.items(), ordered) << "equal keys stay in the order of adding";

    to.takeItemsFrom(from);
    EXPECT_TRUE(from.items().empty());
    EXPECT_EQ(to.items(), ordered);
    for (SplCalcItem* item : ordered)
        EXPECT_EQ(item->owner(), &to);
    // One application comes from addItem() and one from takeItemsFrom().
    EXPECT_EQ(first.applications, 2) << "each move shows the new owner's results";
}

TEST(SplCalcThreadRegistryTest, CalculationSettingsOnAPassiveThreadInvalidateWithoutATimer)
{
    Model model;
    RecordingListener journal;
    SplCalcThread passive(&model, true, nullptr);
    JournalItem item(SplCalcItem::orderSurface, "surface", journal);
    passive.addItem(&item);
    // Setting a record with default values is enough to invalidate the items and ask for a
    // rebuild; a passive thread merely leaves out the timer.
    passive.setCalculationSettings(SweepSettings());
    EXPECT_EQ(item.invalidations, 1);
    EXPECT_TRUE(passive.rebuildRequested);
    EXPECT_FALSE(passive.timerActive());

    // The same call on a thread that is not passive does start the timer, which shows that the
    // passive flag makes the difference.
    SplCalcThread active(&model, false, nullptr);
    active.setCalculationSettings(SweepSettings());
    EXPECT_TRUE(active.timerActive());
}

TEST(SplCalcThreadSettingsTest, DisplayAndModeChangesAndBuildsInProgress)
{
    WorkspaceSettings* settings = WorkspaceSettings::instance();
    Model model;
    RecordingListener journal;
    SplCalcThread thread(&model, false, nullptr);
    // Without a worker nothing drains the queue, and a stopped thread keeps just the newest
    // snapshot. A count of 1 below therefore means that at least one was posted since the last
    // clearing.
    thread.setRunning(false);
    JournalItem item(SplCalcItem::orderSurface, "surface", journal);
    thread.addItem(&item);
    thread.clearSnapshotQueue();

    testing::setSetting("showSPL", false);
    thread.settingsChanged(settings);
    EXPECT_FALSE(thread.showSpl);
    EXPECT_EQ(thread.queuedSnapshots(), 1) << "a display change posts a snapshot at once";
    testing::setSetting("showSPL", true);
    thread.settingsChanged(settings);
    thread.clearSnapshotQueue();

    // Imitates a build in progress; restartRequested is cleared so that a restart caused by the
    // settings would show.
    thread.buildingModel = true;
    thread.restartRequested = false;
    // Registering the item and the earlier changes may have invalidated it already, so the test
    // compares with this count and not with zero.
    const int invalidations = item.invalidations;
    testing::setSetting("modeWithoutAirAbsorption", true);
    thread.settingsChanged(settings);
    EXPECT_TRUE(thread.modeWithoutAirAbsorption) << "stored during the build";
    EXPECT_FALSE(thread.restartRequested);
    EXPECT_EQ(item.invalidations, invalidations);
    EXPECT_EQ(thread.queuedSnapshots(), 0);
    // Unlike the air absorption mode, which is only stored during a build, this mode also leaves
    // an update request behind. Neither posts a snapshot yet.
    testing::setSetting("modeMaxSPL", false);
    thread.settingsChanged(settings);
    EXPECT_FALSE(thread.modeMaxSpl);
    EXPECT_TRUE(thread.updateRequested) << "the update waits for the build";
    EXPECT_EQ(thread.queuedSnapshots(), 0);

    thread.buildingModel = false;
    testing::setSetting("modeWithoutAirAbsorption", false);
    testing::setSetting("modeMaxSPL", true);
    // Both modes change back in one call and outside a build. The two changes together cause one
    // invalidation, a restart and a snapshot.
    thread.settingsChanged(settings);
    EXPECT_TRUE(thread.restartRequested);
    EXPECT_EQ(item.invalidations, invalidations + 1);
    EXPECT_EQ(thread.queuedSnapshots(), 1);
    item.unregister();
}

// The expected limits are those of the venue after all ranges of the case have been merged.
struct RangeCase {
    std::vector<std::pair<float, float>> ranges;
    float expectedMin;
    float expectedMax;
};

TEST(SplCalcThreadRangeTest, VenueRangeFollowsTheItems)
{
    const float inf = std::numeric_limits<float>::infinity();
    // The first case merges to 35.2 and 104.3, then the low end goes down to 35 and the high end
    // up to 105. A range too high ends at 194 with its low end held at 174, and one below zero
    // becomes 0 to 20. Equal ends are spread by 1 dB. An infinite range is passed over, so the
    // last case uses 40.5 to 99.5 alone and gives 40 to 100.
    const std::vector<RangeCase> cases{
        {{{35.2f, 97.6f}, {41.0f, 104.3f}}, 35.0f, 105.0f},
        {{{180.0f, 200.0f}}, 174.0f, 194.0f},
        {{{-30.0f, -12.5f}}, 0.0f, 20.0f},
        {{{50.0f, 50.0f}}, 50.0f, 51.0f},
        {{{-inf, inf}, {40.5f, 99.5f}}, 40.0f, 100.0f},
    };
    for (const RangeCase& rangeCase : cases) {
        // A new model for each case puts the venue back to its default range, so no case starts
        // from the result of the one before.
        Model model;
        RecordingListener journal;
        SplCalcThread thread(&model, true, nullptr);
        // The thread keeps raw pointers; holding the items through unique_ptr keeps their
        // addresses fixed while the vector grows.
        std::vector<std::unique_ptr<RangeItem>> items;
        for (const auto& range : rangeCase.ranges) {
            items.push_back(std::make_unique<RangeItem>(range.first, range.second, journal));
            thread.addItem(items.back().get());
        }
        NoticeCounter counter;
        model.venue()->addListener(&counter);
        thread.autoAdjustSplRange();
        model.venue()->removeListener(&counter);
        EXPECT_EQ(model.venue()->minSpl(), rangeCase.expectedMin) << rangeCase.ranges.front().first;
        EXPECT_EQ(model.venue()->maxSpl(), rangeCase.expectedMax) << rangeCase.ranges.front().first;
        // Both ends may move, yet the venue sends a single notice, and it carries no flag bits.
        EXPECT_EQ(counter.flags, std::vector<int>{0});
    }
}

TEST(SplCalcThreadRangeTest, NothingChangesWithoutRangesOrUnchanged)
{
    Model model;
    RecordingListener journal;
    SplCalcThread thread(&model, true, nullptr);
    RangeItem disabled(10.0f, 60.0f, journal);
    // If this item were counted, the venue would go to 10 and 60 instead of keeping its default of
    // 80 to 130.
    disabled.enabled = false;
    thread.addItem(&disabled);
    NoticeCounter counter;
    model.venue()->addListener(&counter);
    thread.autoAdjustSplRange();
    EXPECT_EQ(model.venue()->minSpl(), 80.0f);
    EXPECT_EQ(model.venue()->maxSpl(), 130.0f);

    // This range equals the one already set. The counter spans both calls, so it shows that
    // neither the missing nor the unchanged range sends a notice.
    RangeItem same(80.0f, 130.0f, journal);
    thread.addItem(&same);
    thread.autoAdjustSplRange();
    model.venue()->removeListener(&counter);
    EXPECT_TRUE(counter.flags.empty());
}

TEST(SplCalcThreadRangeTest, RunningCalculationKeepsTheRange)
{
    CoverageProducts::addAll();
    Model model;
    addArrayOf(model, "First", "SYNTH");
    RecordingListener journal;
    // The worker opens the first gate from within the calculation and then waits at the second, so
    // the test knows exactly where it stands. Gates and item are declared before the thread and so
    // outlive its worker.
    Gate inside;
    Gate release;
    RangeItem item(35.2f, 97.6f, journal);
    item.duringCalculate = [&](JournalItem&) {
        inside.open();
        release.waitOpen();
    };
    SplCalcThread thread(&model, false, nullptr);
    thread.addItem(&item);
    // Posts the snapshot directly instead of waiting for the timer.
    thread.timerEvent(nullptr);
    inside.waitOpen();
    // The item's range would move the venue to 35, but the worker is still inside the calculation,
    // so the call leaves the range alone.
    thread.autoAdjustSplRange();
    EXPECT_EQ(model.venue()->minSpl(), 80.0f);
    EXPECT_EQ(model.venue()->maxSpl(), 130.0f);
    release.open();
    journal.waitForCount("publish range", 1);
    // The worker lets go of its items a moment after it published the range.
    EXPECT_TRUE(testing::runEventLoopUntil(
        [&] {
            // The adjustment is part of the condition, because a call made while the worker still
            // holds its items has no effect and has to be repeated.
            thread.autoAdjustSplRange();
            return model.venue()->minSpl() != 80.0f;
        },
        10000));
    EXPECT_EQ(model.venue()->minSpl(), 35.0f);
}

// A passive thread whose engine model holds one point source with the formula 1.
class SplPointQueryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CGLObject& engine = thread.modelInterface()->acousticModel();
        engine.m_pRoot = std::make_unique<XF_Group>();
        XF_Model& root = *engine.m_pRoot->m_pThisModel;
        // Temperature and humidity are fixed because the air loss, on which the smoothing test
        // relies, depends on them.
        root.SetTemperature(20.0);
        root.SetHumidity(40.0);
        auto* source = new XF_AcouSource;
        source->SetPosition(XFGL::vector(0.0, 0.0, 0.0));
        source->SetFormula("1");
        root.AddCurve(source);
        // Runs after the source is complete and in the group, so that the engine computes with its
        // final position and formula.
        root.RecalcAll(true);
    }
    // Asks the engine itself at the point 4, 0, 0, which gives the tests a reference that does not
    // pass through splAt().
    double engineDb(int type, bool smooth, double frequency, double width)
    {
        return 20.0 * std::log10(
                   thread.modelInterface()->calcValueAt(type, smooth, 4.0, 0.0, 0.0, frequency, width).Magnitude());
    }

    Model model;
    // Passive, so no worker builds an engine model over the one made by hand in SetUp().
    SplCalcThread thread{&model, true, nullptr};
};

TEST_F(SplPointQueryTest, LevelIsTheEngineMagnitudeInDecibels)
{
    const double level = thread.splAt(4.0, 0.0, 0.0, 1000.0, GLModelInterface::bandRaw, false);
    // While no sweep is applied the query uses a width of a third of an octave.
    EXPECT_DOUBLE_EQ(level, engineDb(GLModelInterface::bandRaw, false, 1000.0, 1.0 / 3.0));
    // A unit source 4 m away: about 12 dB down, so the point is taken in metres.
    EXPECT_NEAR(level, -20.0 * std::log10(4.0), 0.5);
    // The broadband levels do not depend on the frequency passed in: 8000 Hz and 1000 Hz give the
    // same value.
    for (int type : {GLModelInterface::bandBroadband, GLModelInterface::bandBroadbandA,
                     GLModelInterface::bandBroadbandC})
        EXPECT_DOUBLE_EQ(thread.splAt(4.0, 0.0, 0.0, 8000.0, type, false), thread.splAt(4.0, 0.0, 0.0, 1000.0, type, false));
    // A band type the query does not handle gives minus infinity, the decibel value of a magnitude
    // of zero.
    EXPECT_EQ(thread.splAt(4.0, 0.0, 0.0, 1000.0, 10, false), -std::numeric_limits<double>::infinity());
}

TEST_F(SplPointQueryTest, SmoothingFollowsTheRecordsOnlyWithAnAppliedSweep)
{
    const double frequency = 12500.0;
    // The air loss bends the response, so the widths give different values here.
    ASSERT_NE(engineDb(GLModelInterface::bandRaw, true, frequency, 0.75),
              engineDb(GLModelInterface::bandRaw, true, frequency, 1.0 / 3.0));
    ASSERT_NE(engineDb(GLModelInterface::bandRaw, true, frequency, 1.0 / 3.0),
              engineDb(GLModelInterface::bandRaw, false, frequency, 1.0 / 3.0));
    thread.smoothingSettings.smoothingEnabled = true;
    thread.smoothingSettings.smoothingOctaves = 0.75;
    thread.sweepSettings.sweepApplied = false;
    // Without an applied sweep the caller's smoothing argument decides and the recorded 0.75
    // octaves are ignored.
    EXPECT_DOUBLE_EQ(thread.splAt(4.0, 0.0, 0.0, frequency, GLModelInterface::bandRaw, true),
                     engineDb(GLModelInterface::bandRaw, true, frequency, 1.0 / 3.0));
    EXPECT_DOUBLE_EQ(thread.splAt(4.0, 0.0, 0.0, frequency, GLModelInterface::bandRaw, false),
                     engineDb(GLModelInterface::bandRaw, false, frequency, 1.0 / 3.0));

    thread.sweepSettings.sweepApplied = true;
    // With an applied sweep the record wins over the argument: here false is passed and the level
    // is smoothed, and further down true is passed and it is not.
    EXPECT_DOUBLE_EQ(thread.splAt(4.0, 0.0, 0.0, frequency, GLModelInterface::bandRaw, false),
                     engineDb(GLModelInterface::bandRaw, true, frequency, 0.75));
    thread.smoothingSettings.smoothingEnabled = false;
    EXPECT_DOUBLE_EQ(thread.splAt(4.0, 0.0, 0.0, frequency, GLModelInterface::bandRaw, true),
                     engineDb(GLModelInterface::bandRaw, false, frequency, 0.75));
}

TEST(SplCalcSettingsRecordsTest, DefaultsAndInterpolationOptions)
{
    const SweepSettings sweep;
    EXPECT_FALSE(sweep.sweepApplied);
    EXPECT_EQ(sweep.startFrequency, 10.0);
    EXPECT_EQ(sweep.pointsPerOctave, 48);
    EXPECT_EQ(sweep.frequencySpacing, 1.0);
    EXPECT_FALSE(sweep.applyBefore);
    // The default stop lies on the 48-per-octave grid from 10 Hz: snapping keeps it.
    const double steps = std::log10(sweep.stopFrequency / sweep.startFrequency) / (0.3 / 48.0);
    EXPECT_NEAR(steps, std::round(steps), 1e-9);
    const SmoothingSettings smoothing;
    EXPECT_TRUE(smoothing.smoothingEnabled);
    EXPECT_DOUBLE_EQ(smoothing.smoothingOctaves, 1.0 / 3.0);

    // Only the point count, the applied flag and the setting differ between the options. The
    // finest one uses the default 48 points and leaves the sweep unapplied.
    const struct {
        SplInterpolation option;
        int points;
        bool applied;
        int setting;
    } options[] = {{SplInterpolation::normal, 12, true, 2},
                   {SplInterpolation::better, 24, true, 3},
                   {SplInterpolation::best, 48, false, 4}};
    for (const auto& option : options) {
        const SplInterpolationPreset preset = splInterpolationPreset(option.option);
        EXPECT_EQ(preset.sweep.pointsPerOctave, option.points);
        EXPECT_EQ(preset.sweep.sweepApplied, option.applied);
        EXPECT_EQ(preset.interpolationSetting, option.setting);
        // The presets depart from the default records here and in the smoothing width, 0 against 1
        // and 0.75 against a third of an octave, but share the stop frequency.
        EXPECT_EQ(preset.sweep.frequencySpacing, 0.0);
        EXPECT_EQ(preset.sweep.stopFrequency, sweep.stopFrequency);
        EXPECT_TRUE(preset.smoothing.smoothingEnabled);
        EXPECT_EQ(preset.smoothing.smoothingOctaves, 0.75);
    }
}

} // namespace
} // namespace zok
