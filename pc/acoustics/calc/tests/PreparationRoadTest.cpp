/*
 * Runs a live calculation worker over a two-module array and checks how much work each edit costs.
 * The tests call timerEvent by hand to post a snapshot, then block on a recording listener until
 * the worker reports, so results are read only after they were written. The first test takes one
 * thread through a build, a rebuild and a plain update; the second follows a pass in which no
 * source sounds.
 */
#include "acoustics/bridge/GLModelInterface.h"
#include "acoustics/calc/tests/PreparationFixtures.h"
#include "engine/GLObject.h"
#include "model/Equalizer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

namespace zok {
namespace {

using testing::RecordingListener;

// An item that asks its thread for the SPL at one receiver point.
class ProbeItem : public SplCalcItem
{
public:
    ProbeItem(SplCalcThread& thread, RecordingListener& journal)
        : SplCalcItem(SplCalcItem::orderSpotMeasure)
        , thread(thread)
        , journal(journal)
    {
    }
    // Unregisters here and not in a base destructor, because once this body has ended virtual
    // calls no longer reach the overrides below.
    ~ProbeItem() override { unregister(); }

    void invalidate() override {}
    bool calculate() override
    {
        level = thread.splAt(12.0, 0.0, 1.7, 1000.0, GLModelInterface::bandBroadband, false);
        return true;
    }
    void publishResults() override
    {
        // The store must come before the journal entry: the test wakes on "publish" and reads the
        // value at once.
        published = level.load();
        journal.add("publish");
    }
    bool getSplRange(float&, float&) override { return false; }
    void applyResults() override {}
    bool isEnabled() override { return true; }

    std::atomic<double> level{0.0};
    std::atomic<double> published{0.0};

private:
    SplCalcThread& thread;
    RecordingListener& journal;
};

int builds(RecordingListener& listener)
{
    // Each finished engine build adds one such line, so a pass that only updates the built model
    // leaves the count as it was.
    return listener.count(std::string("progress 0.9 ") + CGLObject::BuildEndText);
}

// A document with one array of the synthetic cabinet, calculated by a running thread
// with one probe; the timer's snapshots are posted by hand.
TEST(PreparationRoad, AMoveRebuildsOnceAndAnEqualizerEditUpdatesWithoutARebuild)
{
    testing::SyntheticProducts::instance();
    Model model;
    LineArray* array = testing::addArray(model, "Main", "SYNTH", 2);
    RecordingListener listener;
    RecordingListener journal;
    auto thread = std::make_unique<SplCalcThread>(&model, false, nullptr);
    thread->addProgressListener(&listener);
    ProbeItem probe(*thread, journal);
    thread->addItem(&probe);

    thread->timerEvent(nullptr);
    journal.waitForCount("publish", 1);
    const double first = probe.published;
    EXPECT_TRUE(std::isfinite(first));
    EXPECT_EQ(builds(listener), 1);
    ASSERT_TRUE(thread->modelInterface()->hasProductModel("SYNTH Main"));

    array->setHangPoint(Point3D(0.0f, 4000.0f, 6000.0f));
    EXPECT_TRUE(thread->rebuildRequested);
    // The move has only raised the request; the second build starts with this posted snapshot.
    thread->timerEvent(nullptr);
    journal.waitForCount("publish", 2);
    const double moved = probe.published;
    EXPECT_TRUE(std::isfinite(moved));
    EXPECT_GT(std::fabs(moved - first), 0.01) << "the array stands farther from the point";
    EXPECT_EQ(builds(listener), 2);

    array->equalizer()->setEnabled(true);
    array->equalizer()->setGain(-6.0f);
    EXPECT_FALSE(thread->rebuildRequested);
    EXPECT_TRUE(thread->updateRequested);
    thread->timerEvent(nullptr);
    journal.waitForCount("publish", 3);
    EXPECT_EQ(builds(listener), 2) << "no rebuild for an equalizer edit";
    // A flat gain shifts the level by its own amount: 90 dB before the edit would have to read 84
    // dB, give or take 0.05.
    EXPECT_NEAR(probe.published, moved - 6.0, 0.05) << "the processing reached the built model";

    thread->removeProgressListener(&listener);
    thread.reset();
}

TEST(PreparationRoad, EveryModuleMutedGivesSilentSourcesAndANotOkPass)
{
    testing::SyntheticProducts::instance();
    Model model;
    LineArray* array = testing::addArray(model, "Main", "SYNTH", 2);
    array->setLockProc(false);
    for (LineArrayItem* item : array->items()) {
        item->speaker()->equalizer()->setEnabled(true);
        item->speaker()->equalizer()->setMuted(true);
    }
    RecordingListener listener;
    auto thread = std::make_unique<SplCalcThread>(&model, false, nullptr);
    thread->addProgressListener(&listener);
    thread->timerEvent(nullptr);
    listener.waitForCount("finished failed", 1);
    EXPECT_TRUE(thread->sourcesSilent);
    // Silence is not a failed build: the engine model stands, yet the pass ends as failed because
    // there is nothing to calculate.
    EXPECT_TRUE(thread->modelBuilt);
    EXPECT_FALSE(thread->lastCalculationOk);
    thread->removeProgressListener(&listener);
    thread.reset();
}

} // namespace
} // namespace zok
