/*
 * Runs the calculation thread's real worker and checks the course it takes: which texts it
 * reports, which items it calculates and publishes, and how it stops. The tests stand in for the
 * timer by calling timerEvent, then wait on a RecordingListener until the worker has written a
 * given line. Where a state in mid-build or mid-pass matters, the worker is parked at a gate,
 * inspected, and let go. Flags that the worker also writes are set by hand only after
 * setRunning(false). Models, listeners and items are shared with the worker, so the order in which
 * they and the thread are destroyed is part of most tests.
 */
#include "acoustics/calc/tests/CalcFixtures.h"

#include "acoustics/SplCalcThreadManager.h"
#include "acoustics/bridge/GLModelInterface.h"
#include "engine/GLObject.h"
#include "core/Plane3D.h"
#include "engine/Group.h"
#include "engine/Model.h"
#include "model/Equalizer.h"
#include "model/LineArrayGroup.h"
#include "model/QuadSurface.h"
#include "model/Venue.h"
#include "testing/MessageCapture.h"

#include <gtest/gtest.h>

#include <thread>

namespace zok {
namespace {

using testing::addArrayOf;
using testing::CoverageProducts;
using testing::JournalItem;
using testing::RecordingListener;

// Used as the listener's holdAt condition: the worker parks at this text, late in a build. A test
// waits for held before it looks at the thread and opens release to let the build go on.
bool isFinishing(const std::string& text)
{
    return text == CGLObject::FinishingText;
}

// Matches the end of a progress line, because a number stands between the word and the text, as in
// "progress 0.0 ". The size test comes first: with a shorter line the unsigned subtraction would
// wrap round.
bool reportedText(const std::vector<std::string>& lines, const std::string& text)
{
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.rfind("progress", 0) == 0 && line.size() >= text.size()
               && line.compare(line.size() - text.size(), text.size(), text) == 0;
    });
}

// The lines of the calculation's course, without the progress in between.
std::vector<std::string> course(const std::vector<std::string>& lines)
{
    // rfind with position 0 can match only at the start of the line, so it works as a test for the
    // prefix.
    std::vector<std::string> kept;
    for (const std::string& line : lines)
        if (line.rfind("progress", 0) != 0)
            kept.push_back(line);
    return kept;
}

// A document snapshot that notes when it is deleted.
class TracedSnapshot : public Model
{
public:
    TracedSnapshot(const Model& model, std::string label, RecordingListener& journal)
        : Model(model, Model::ForCalculation())
        , label(std::move(label))
        , journal(journal)
    {
    }
    // The destructor's body runs before the members go, so label is still readable here. The
    // journal is only referenced and must outlive every snapshot that a test hands to the thread.
    ~TracedSnapshot() override { journal.add("deleted " + label); }

private:
    std::string label;
    RecordingListener& journal;
};

// The members go in reverse order, so the thread, declared last, would be destroyed before the
// model and listeners it was given. TearDown makes that explicit. Items are locals of the test
// bodies and so are destroyed earlier still, while the thread usually lives on.
class SplCalcThreadWorkerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The products come first, since the array is made from one of them by name.
        CoverageProducts::addAll();
        first = addArrayOf(model, "First", "SYNTH");
        thread = std::make_unique<SplCalcThread>(&model, false, nullptr);
        thread->addProgressListener(&listener);
    }
    void TearDown() override
    {
        // Some tests destroy the thread themselves because it must go before their own locals; the
        // pointer is then null here.
        if (thread)
            thread->removeProgressListener(&listener);
        thread.reset();
    }

    // What the timer would post.
    void post() { thread->timerEvent(nullptr); }

    Model model;
    LineArray* first = nullptr;
    RecordingListener listener;
    RecordingListener journal;
    std::unique_ptr<SplCalcThread> thread;
};

TEST_F(SplCalcThreadWorkerTest, BuildReportsTheEngineTextsThroughTheTracker)
{
    // This item writes to the journal and the build to the listener, so the last line of the
    // listener is still the build's own.
    JournalItem item(SplCalcItem::orderSpotMeasure, "mic", journal);
    thread->addItem(&item);
    post();
    // Publishing comes after the build has finished, so once this line is there the build's
    // reports are complete and its flags can be read.
    journal.waitForCount("publish mic", 1);
    const std::vector<std::string> lines = listener.snapshot();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "started");
    EXPECT_EQ(lines.back(), "finished ok");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "progress 0.0 "), lines.end());
    EXPECT_TRUE(reportedText(lines, CGLObject::FinishingText));
    EXPECT_TRUE(reportedText(lines, CGLObject::BuildEndText));
    EXPECT_TRUE(thread->modelBuilt);
    EXPECT_TRUE(thread->lastCalculationOk);
    EXPECT_TRUE(thread->warningsReported);
}

TEST_F(SplCalcThreadWorkerTest, TrackerIsCancelledByStopOrRestart)
{
    // With the worker stopped, nothing else changes the two flags while they are set by hand.
    thread->setRunning(false);
    SplCalcThread::Tracker tracker(thread.get());
    thread->stopRequested = false;
    thread->restartRequested = false;
    EXPECT_FALSE(tracker.isCancelled());
    thread->restartRequested = true;
    EXPECT_TRUE(tracker.isCancelled());
    thread->restartRequested = false;
    thread->stopRequested = true;
    EXPECT_TRUE(tracker.isCancelled());
}

TEST_F(SplCalcThreadWorkerTest, NewestSnapshotIsTakenAndTheOlderOnesDeletedAtOnce)
{
    // The worker is stopped and the queue emptied so that all three snapshots are waiting before
    // it wakes. A running worker could take "old" before "newest" was queued.
    thread->setRunning(false);
    thread->clearSnapshotQueue();
    for (const char* label : {"old", "older", "newest"})
        thread->enqueueSnapshot(new TracedSnapshot(model, label, journal));
    thread->rebuildRequested = true;
    listener.holdAt = isFinishing;
    thread->setRunning(true);

    // The worker now stands inside the build. The two snapshots passed over must be gone already,
    // while the one being built from must still be alive.
    listener.held.waitOpen();
    EXPECT_EQ(journal.count("deleted old"), 1);
    EXPECT_EQ(journal.count("deleted older"), 1);
    EXPECT_EQ(journal.count("deleted newest"), 0) << "the build works on the newest";
    EXPECT_EQ(thread->queuedSnapshots(), 0);
    EXPECT_FALSE(thread->rebuildRequested);
    EXPECT_FALSE(thread->updateRequested);
    listener.release.open();
    // The newest is deleted only once the build is released. A single "started" shows that three
    // queued snapshots led to one build.
    journal.waitForCount("deleted newest", 1);
    listener.waitForCount("finished ok", 1);
    EXPECT_EQ(listener.count("started"), 1);
}

TEST_F(SplCalcThreadWorkerTest, RebuildNoticeDuringABuildCancelsItAndTheNextSnapshotBuilds)
{
    listener.holdAt = isFinishing;
    post();
    listener.held.waitOpen();
    // The notice goes to the whole model and asks for a rebuild, which cancels the build under
    // way. A fresh Tracker sees this at once, because it reads the thread's flags.
    model.notifyChanged(false, true);
    EXPECT_TRUE(SplCalcThread::Tracker(thread.get()).isCancelled());
    listener.release.open();
    listener.waitForCount("finished failed", 1);
    EXPECT_FALSE(thread->modelBuilt);
    EXPECT_FALSE(thread->warningsReported) << "a rebuild was asked for again";

    // The cancelled build does not repeat itself: a new snapshot has to be posted, and without an
    // event loop the test must do so.
    post();
    listener.waitForCount("finished ok", 1);
    EXPECT_TRUE(thread->modelBuilt);
    EXPECT_EQ(course(listener.snapshot()),
              (std::vector<std::string>{"started", "error ", "finished failed", "started", "error ", "finished ok"}))
        << "each preparation first clears the warnings of the views";
}

TEST_F(SplCalcThreadWorkerTest, EqualizerNoticeDuringABuildRunsTheUpdateBeforeTheItems)
{
    // This item writes to the listener instead of the journal, so that the lines of build and item
    // stand in one list and their order can be compared.
    JournalItem item(SplCalcItem::orderSplMap, "map", listener);
    thread->addItem(&item);
    listener.holdAt = isFinishing;
    post();
    listener.held.waitOpen();
    // Unlike the model's notice in the test before, one from an equalizer asks for an update only,
    // so the engine model being built stays usable.
    first->equalizer()->notifyChanged(false, true);
    EXPECT_FALSE(thread->restartRequested) << "the build goes on";
    // Posted while the worker is still held, so the update is already queued when the build ends.
    // That is why the second "started" comes before "calculate map", and one "finished ok" closes
    // both.
    post();
    listener.release.open();
    listener.waitForCount("publish map", 1);
    EXPECT_EQ(course(listener.snapshot()),
              (std::vector<std::string>{"started", "error ", "started", "finished ok", "calculate map", "publish map"}))
        << "the update's preparation clears nothing after the build's reports";
    EXPECT_FALSE(thread->updateRequested);
}

TEST_F(SplCalcThreadWorkerTest, SilentSourcesCountAsBuiltButCalculateNoItem)
{
    // This model is local to the test, so the thread using it has to be destroyed in the body, not
    // left to TearDown.
    Model quiet;
    auto* empty = new LineArray();
    empty->setName("Empty");
    quiet.addArray(empty);
    thread.reset(new SplCalcThread(&quiet, false, nullptr));
    thread->addProgressListener(&listener);
    JournalItem item(SplCalcItem::orderSurface, "surface", journal);
    thread->addItem(&item);
    post();
    listener.waitForCount("finished failed", 1);
    // The build itself went through; "finished failed" comes from there being nothing that sounds.
    // The two flags keep these cases apart.
    EXPECT_TRUE(thread->modelBuilt);
    EXPECT_TRUE(thread->sourcesSilent);
    thread->removeProgressListener(&listener);
    // Destroying the thread ends its worker, so the count below is final and cannot miss a late
    // line.
    thread.reset();
    EXPECT_EQ(journal.count("calculate surface"), 0);
}

TEST_F(SplCalcThreadWorkerTest, AGroupTheEngineCannotSteerIsLeftOutAndNamedAndTheRestIsCalculated)
{
    auto* floor = new QuadSurface();
    floor->setCorners(Plane3D({5000, -8000, 0}, {5000, 8000, 0}, {30000, 8000, 0}, {30000, -8000, 0}));
    model.venue()->addSurface(floor);
    // A steerable product whose engine model is a plain cabinet's, without the kit a
    // steered column is built from.
    auto* group = new LineArrayGroup();
    group->setName("Columns");
    model.addArray(group);
    auto* column = new LineArray(group);
    ASSERT_TRUE(group->addColumn(column));
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(column->addItemForProduct(QStringLiteral("SYNTHV"), i, false, false));
    ASSERT_TRUE(group->hasSteerableItem());
    JournalItem item(SplCalcItem::orderSpotMeasure, "mic", journal);
    thread->addItem(&item);

    post();
    // Accepts either ending, so a failed build is reported by the assertion below instead of
    // leaving the test waiting for "finished ok".
    listener.waitFor([](const std::vector<std::string>& lines) {
        return std::any_of(lines.begin(), lines.end(), [](const std::string& line) { return line.rfind("finished", 0) == 0; });
    });
    const std::vector<std::string> lines = course(listener.snapshot());
    // The message must come exactly once for the whole group, although its column holds two boxes.
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "error Columns is left out of the calculation: the engine model \"SYNTHV Main\" carries no "
                         "steering data."),
              1)
        << ::testing::PrintToString(lines);
    ASSERT_EQ(lines.back(), "finished ok");
    journal.waitForCount("publish mic", 1);
    // The plain array stands alone in the engine model.
    const CGLObject& engine = thread->modelInterface()->acousticModel();
    ASSERT_NE(engine.m_pRoot, nullptr);
    EXPECT_EQ(engine.m_pRoot->m_pThisModel->Curves().size(), 1u);
}

TEST(SplCalcThreadSwitchedOffTest, SnapshotsAreDroppedAtEachWake)
{
    // Written before the thread is constructed, since the flag is checked right after
    // construction. It is set back once the thread is gone, so that later tests calculate again.
    testing::setSetting("enableCalculations", false);
    Model model;
    RecordingListener listener;
    {
        SplCalcThread thread(&model, false, nullptr);
        EXPECT_FALSE(thread.calculationsEnabled);
        thread.addProgressListener(&listener);
        thread.timerEvent(nullptr);
        // Waiting here keeps the first wake apart from the next two posts. Those may share one
        // wake, so only a second "progress 1.0 " can be relied on.
        listener.waitForCount("progress 1.0 ", 1);
        thread.timerEvent(nullptr);
        thread.timerEvent(nullptr);
        listener.waitForCount("progress 1.0 ", 2);
        // Every wake empties the queue, however many were posted before it.
        listener.waitFor([&](const std::vector<std::string>&) { return thread.queuedSnapshots() == 0; });
        thread.removeProgressListener(&listener);
    }
    testing::setSetting("enableCalculations", true);
    const std::vector<std::string> lines = listener.snapshot();
    ASSERT_GE(lines.size(), 4u);
    // Only the first four lines are compared, because the third post may or may not have caused a
    // wake of its own with another pair.
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 4),
              (std::vector<std::string>{"progress 0.0 ", "progress 1.0 ", "progress 0.0 ", "progress 1.0 "}));
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "started"), 0);
}

TEST_F(SplCalcThreadWorkerTest, ItemsRunInKeyOrderAndPublishAfterThePass)
{
    std::vector<std::unique_ptr<JournalItem>> items;
    // Added out of order on purpose. The keys must run as 1, 3, 5, 5, 10; the two items with key 5
    // keep the order in which they were added, and "off" is passed over. No item publishes until
    // the last one has calculated.
    for (const auto& [key, label] : std::vector<std::pair<int, std::string>>{
             {10, "map"}, {5, "surface-a"}, {1, "mic"}, {5, "surface-b"}, {3, "curve"}, {3, "off"}}) {
        items.push_back(std::make_unique<JournalItem>(key, label, journal));
        items.back()->enabled = label != "off";
        thread->addItem(items.back().get());
    }
    post();
    journal.waitForCount("publish map", 1);
    EXPECT_EQ(journal.snapshot(), (std::vector<std::string>{"calculate mic", "calculate curve", "calculate surface-a",
                                                            "calculate surface-b", "calculate map", "publish mic",
                                                            "publish curve", "publish surface-a", "publish surface-b",
                                                            "publish map"}));
    // The loop takes in the disabled item too: its count must be 1 although it writes neither a
    // calculate nor a publish line.
    for (const auto& item : items)
        EXPECT_EQ(item->applications, 1) << item->label;
    // The items die with this body, so the thread goes first, while they are still alive.
    thread.reset();
}

TEST_F(SplCalcThreadWorkerTest, InterruptedPassPublishesNothing)
{
    JournalItem mic(SplCalcItem::orderSpotMeasure, "mic", journal);
    JournalItem map(SplCalcItem::orderSplMap, "map", journal);
    // Newer work arrives while the first item runs.
    mic.duringCalculate = [](JournalItem& self) { self.owner()->restartRequested = true; };
    thread->addItem(&mic);
    thread->addItem(&map);
    post();
    journal.waitForCount("calculate mic", 1);
    // No event loop here: the timer of the notices must not post another pass.
    while (thread->calculatingItems)
        std::this_thread::yield();
    // Only after the pass has ended and the worker has stopped does the journal prove that "map"
    // was not calculated and "mic" not published. Read earlier, it might just be incomplete.
    thread->setRunning(false);
    EXPECT_EQ(journal.snapshot(), std::vector<std::string>{"calculate mic"});
}

TEST(SplCalcItemRemovalTest, ItemDestroyedDuringAPassStopsItAndLeavesEveryThread)
{
    CoverageProducts::addAll();
    Model model;
    LineArray* first = addArrayOf(model, "First", "SYNTH");
    RecordingListener journal;
    SplCalcThreadManager manager;
    manager.setModel(&model);
    manager.addCalcThread({first}, QString());
    ASSERT_EQ(manager.calcThreads().size(), 2u);
    SplCalcThread* current = manager.currentCalcThread();

    // Declared before the item whose callback refers to it, so that it outlives the item.
    testing::Gate inMic;
    JournalItem mic(SplCalcItem::orderSpotMeasure, "mic", journal);
    mic.duringCalculate = [&inMic](JournalItem& self) {
        inMic.open();
        // Keeps the pass inside "mic" until the deletion below asks for a restart. If deleting an
        // item did not do so, the test would hang here.
        while (!self.owner()->restartRequested)
            std::this_thread::yield();
    };
    auto* map = new JournalItem(SplCalcItem::orderSplMap, "map", journal);
    current->addItem(&mic);
    current->addItem(map);
    // The data is set on both threads, though the item was added only to the current one: its
    // deletion has to clear every thread.
    for (SplCalcThread* thread : manager.calcThreads())
        thread->setItemData(map, std::make_shared<testing::CountingRecord>());

    current->timerEvent(nullptr);
    inMic.waitOpen();
    // Keeps the address for the lookup alone; nothing here reads through it after the delete.
    const SplCalcItem* gone = map;
    delete map;
    for (SplCalcThread* thread : manager.calcThreads())
        EXPECT_EQ(thread->itemData(const_cast<SplCalcItem*>(gone)), nullptr);
    EXPECT_EQ(current->items(), std::vector<SplCalcItem*>{&mic});
    EXPECT_EQ(journal.snapshot(), std::vector<std::string>{"calculate mic"});
    // Detaches the manager while the model and the remaining item still exist.
    manager.setModel(nullptr);
}

TEST(SplCalcItemRequestTest, RequestLeavesDisabledItemsAndBuildingThreadsAlone)
{
    Model model;
    RecordingListener journal;
    struct Case
    {
        bool enabled;
        bool building;
        bool restarts;
    };
    // Only an enabled item on a thread that is not building sets the restart flag. A disabled item
    // has nothing to calculate, and during a build a restart would cancel that build.
    for (const Case& test : {Case{true, false, true}, Case{false, false, false}, Case{true, true, false}}) {
        SplCalcThread thread(&model, false, nullptr);
        // A running worker could change either flag between setting and checking it.
        thread.setRunning(false);
        JournalItem item(SplCalcItem::orderSurface, "surface", journal);
        thread.addItem(&item);
        item.enabled = test.enabled;
        thread.restartRequested = false;
        thread.buildingModel = test.building;
        item.requestCalculation();
        EXPECT_EQ(thread.restartRequested, test.restarts) << test.enabled << test.building;
        thread.buildingModel = false;
    }
}

TEST(SplCalcThreadLifetimeTest, RemovedDocumentDetachesTheThreadAndStopsItsWorker)
{
    auto model = std::make_unique<Model>();
    SplCalcThread thread(model.get(), false, nullptr);
    ASSERT_TRUE(thread.isRunning());
    // The document goes before its thread here. The thread must drop its pointer and end the
    // worker by itself, since nothing else tells it to.
    model.reset();
    EXPECT_EQ(thread.model(), nullptr);
    EXPECT_FALSE(thread.isRunning());
}

TEST(SplCalcThreadLifetimeTest, SleepingWorkerEndsOnItsWakeNotOnTheTimeout)
{
    Model model;
    // Captures messages from before the thread exists until after its destructor, which is where a
    // stop that ran into the timeout would give its warning.
    testing::MessageCapture messages;
    {
        SplCalcThread thread(&model, false, nullptr);
        ASSERT_TRUE(thread.isRunning());
    }
    EXPECT_TRUE(messages.lines.filter(QStringLiteral("did not stop")).isEmpty()) << messages.lines.join('\n').toStdString();
}

// Qt's message handler is a plain function that cannot capture, so the gate reaches it through
// this pointer. It is null outside the one test that uses it.
testing::Gate* stuckRelease = nullptr;

void releaseOnStopWarning(QtMsgType, const QMessageLogContext&, const QString& message)
{
    if (message.contains(QStringLiteral("did not stop")) && stuckRelease)
        stuckRelease->open();
}

// The steps depend on each other: the item blocks, the destructor's short wait runs out, its
// warning opens the gate, and only then can the worker end. If the destructor gave up instead of
// waiting on, the item would read members that are gone.
TEST(SplCalcThreadLifetimeTest, DestructorWaitsForAWorkerThatDoesNotPoll)
{
    CoverageProducts::addAll();
    Model model;
    addArrayOf(model, "First", "SYNTH");
    RecordingListener journal;
    testing::Gate inside;
    testing::Gate release;
    JournalItem stuck(SplCalcItem::orderSplMap, "stuck", journal);
    std::atomic<float> readAfterRelease{0.0f};
    float displayed = 0.0f;
    stuck.duringCalculate = [&](JournalItem& self) {
        inside.open();
        release.waitOpen();
        // Still the owner's members: they must be alive.
        readAfterRelease = self.owner()->displayFrequency.load();
        self.owner()->modelInterface()->clearPointCache();
    };

    // Short, so that the warning comes soon; the longer wait is set again after the test.
    SplCalcThread::setStopWait(50);
    stuckRelease = &release;
    // The pointer is set before the handler goes in and cleared after it comes out, so the handler
    // finds the gate whenever the warning can arrive.
    const QtMessageHandler previous = qInstallMessageHandler(releaseOnStopWarning);
    {
        SplCalcThread thread(&model, false, nullptr);
        // Copied while the thread lives, for comparison with what the worker reads during
        // destruction.
        displayed = thread.displayFrequency;
        thread.addItem(&stuck);
        thread.timerEvent(nullptr);
        inside.waitOpen();
    }
    qInstallMessageHandler(previous);
    stuckRelease = nullptr;
    SplCalcThread::setStopWait(30000);

    EXPECT_TRUE(release.isOpen()) << "the stop said that it waits on";
    EXPECT_EQ(readAfterRelease, displayed);
    EXPECT_EQ(stuck.owner(), nullptr);
    // The item finished its calculation but was not published, because the stop interrupted the
    // pass.
    EXPECT_EQ(journal.snapshot(), std::vector<std::string>{"calculate stuck"});
}

} // namespace
} // namespace zok
