/*
 * Drives an SplCalcThreadManager through changes of its current thread, its thread list, its model
 * and its settings. A switch has to end the old worker first and then hand its items and the
 * design view's listener to the new thread; the tests check the result from both sides and count
 * the signals sent. The main thread stands at index 0 and survives changes of the document, while
 * added ones follow it, one for each distinct set of arrays. Two tests let a real worker run, and
 * their order of steps matters for that reason.
 */
#include "acoustics/calc/tests/CalcFixtures.h"

#include "acoustics/DesignViewLink.h"
#include "acoustics/SplCalcThreadManager.h"

#include <gtest/gtest.h>

namespace zok {
namespace {

using testing::addArrayOf;
using testing::CountingRecord;
using testing::CoverageProducts;
using testing::Gate;
using testing::JournalItem;
using testing::RecordingListener;

// The design view's part in the switch: a listener and the thread it follows.
class FakeView : public DesignViewLink
{
public:
    SplCalcThread::ProgressListener* splProgressListener() override { return &listener; }
    SplCalcThread* splCalcThread() const override { return thread; }
    // The manager reports here which thread the view now follows, and the tests read it back from
    // the field.
    void recordSplCalcThread(SplCalcThread* followed) override { thread = followed; }

    RecordingListener listener;
    SplCalcThread* thread = nullptr;
};

class SplModelSwitchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CoverageProducts::addAll();
        left = addArrayOf(model, "Left", "SYNTH");
        right = addArrayOf(model, "Right", "SYNTH");
        manager.setModel(&model);
        main = manager.calcThreads()[0];
        // Connected after the model is set, so that the signals of the set-up are not counted.
        QObject::connect(&manager, &SplCalcThreadManager::currentCalcThreadChanged, [this] { ++currentChanges; });
        QObject::connect(&manager, &SplCalcThreadManager::calcThreadsChanged, [this] { ++listChanges; });
    }
    // The view and the journal are declared after the manager and are destroyed before it, so the
    // manager has to let go of them while they still exist.
    void TearDown() override
    {
        manager.setDesignView(nullptr);
        manager.setModel(nullptr);
    }

    Model model;
    SplCalcThreadManager manager;
    FakeView view;
    SplCalcThread* main = nullptr;
    LineArray* left = nullptr;
    LineArray* right = nullptr;
    int currentChanges = 0;
    int listChanges = 0;
    RecordingListener journal;
};

TEST_F(SplModelSwitchTest, SwitchStopsTheOldWorkerAndMovesItemsAndTheViewListener)
{
    manager.setDesignView(&view);
    EXPECT_EQ(view.thread, main);
    JournalItem mic(SplCalcItem::orderSpotMeasure, "mic", journal);
    JournalItem first(SplCalcItem::orderSurface, "first", journal);
    JournalItem second(SplCalcItem::orderSurface, "second", journal);
    for (JournalItem* item : {&first, &second, &mic})
        main->addItem(item);

    manager.addCalcThread({left}, "");
    SplCalcThread* single = manager.calcThreads()[1];
    // Adding a thread may have sent signals, so counting starts here. Choosing the thread that is
    // already current returns false and sends none.
    currentChanges = 0;
    EXPECT_FALSE(manager.setCurrentCalcThread(main));
    EXPECT_EQ(currentChanges, 0);

    EXPECT_TRUE(manager.setCurrentCalcThread(single));
    EXPECT_EQ(currentChanges, 1);
    // When the switch returns, the old worker has been told to give up its calculation and to
    // stop, and it has in fact ended.
    EXPECT_FALSE(main->running);
    EXPECT_TRUE(main->restartRequested);
    EXPECT_TRUE(main->stopRequested);
    EXPECT_FALSE(main->isRunning());
    EXPECT_TRUE(single->isRunning());
    EXPECT_TRUE(main->items().empty());
    // The microphone was added last but has the lowest key, so it leads; the surfaces keep their
    // order.
    EXPECT_EQ(single->items(), (std::vector<SplCalcItem*>{&mic, &first, &second}));
    EXPECT_EQ(first.owner(), single);

    EXPECT_EQ(view.thread, single);
    // Both threads announce a start. The listener has moved, so the old thread's call goes unheard
    // and the new one's is counted once.
    main->notifyCalculationStarted();
    EXPECT_EQ(view.listener.count("started"), 0);
    single->notifyCalculationStarted();
    EXPECT_EQ(view.listener.count("started"), 1);

    // Removing the only array of the current SPL model hands everything back.
    listChanges = 0;
    // The thread for this array goes away with it, so its pointer is not used after this line.
    // Items, view and current thread return to the main thread, and the list signal is sent once.
    model.removeArray(left);
    ASSERT_EQ(manager.calcThreads().size(), 1u);
    EXPECT_EQ(manager.currentCalcThread(), main);
    EXPECT_EQ(listChanges, 1);
    EXPECT_EQ(main->items(), (std::vector<SplCalcItem*>{&mic, &first, &second}));
    EXPECT_EQ(view.thread, main);

    // A null thread is refused, so there is a current thread at all times after the model is set.
    EXPECT_FALSE(manager.setCurrentCalcThread(nullptr));
    for (JournalItem* item : {&first, &second, &mic})
        item->unregister();
}

TEST_F(SplModelSwitchTest, NewDocumentLeavesOnlyTheMainModelWithoutRecords)
{
    manager.addCalcThread({left, right}, "");
    manager.setCurrentCalcThread(manager.calcThreads()[1]);
    JournalItem item(SplCalcItem::orderSurface, "surface", journal);
    // The record is filed on the main thread without registering the item, so only the change of
    // document can clear it.
    main->setItemData(&item, std::make_shared<CountingRecord>());
    Model other;
    listChanges = 0;
    manager.setModel(&other);
    ASSERT_EQ(manager.calcThreads().size(), 1u);
    // The main thread object is kept and given the new model, so pointers to it stay valid across
    // documents.
    EXPECT_EQ(manager.currentCalcThread(), main);
    EXPECT_EQ(main->itemDataCount(), 0u);
    EXPECT_EQ(main->model(), &other);
    EXPECT_EQ(listChanges, 1);
}

TEST_F(SplModelSwitchTest, NamesFollowSingleArraysAndTheSoloSetIsNoticed)
{
    listChanges = 0;
    // For a single array the given name is ignored in favour of the array's own; a thread with
    // several arrays keeps the name it was given.
    manager.addCalcThread({left}, "Given");
    SplCalcThread* single = manager.calcThreads()[1];
    EXPECT_EQ(single->name(), "Left");
    EXPECT_EQ(listChanges, 1);
    manager.addCalcThread({left, right}, "Both");
    // The order of the arrays does not matter: right and left is the same selection as left and
    // right. Two repeated selections therefore leave three threads, the main one included.
    manager.addCalcThread({right, left}, "");
    manager.addCalcThread({left}, "");
    EXPECT_EQ(manager.calcThreads().size(), 3u);
    EXPECT_EQ(listChanges, 2) << "a repeated selection emits nothing";

    left->setName("Stage left");
    EXPECT_EQ(single->name(), "Stage left");
    EXPECT_EQ(manager.calcThreads()[2]->name(), "Both");
    EXPECT_EQ(listChanges, 3);
    // Setting the name it already has changes nothing and sends no signal.
    left->setName("Stage left");
    EXPECT_EQ(listChanges, 3);

    model.soloArray(right);
    EXPECT_EQ(listChanges, 4);
    model.unsoloArray(right);
    EXPECT_EQ(listChanges, 5);
}

TEST_F(SplModelSwitchTest, SettingsReachEveryModelAndSnapshotsStartWithDefaults)
{
    manager.addCalcThread({left}, "");
    SweepSettings sweep;
    sweep.pointsPerOctave = 12;
    SmoothingSettings smoothing;
    smoothing.smoothingOctaves = 0.75;
    manager.setCalculationSettings(sweep);
    // The sweep settings have just raised this flag. Without clearing it, the check that smoothing
    // asks for no rebuild would fail.
    main->rebuildRequested = false;
    manager.setSmoothingSettings(smoothing);
    for (SplCalcThread* thread : manager.calcThreads()) {
        EXPECT_EQ(thread->sweepSettings.pointsPerOctave, 12);
        EXPECT_EQ(thread->smoothingSettings.smoothingOctaves, 0.75);
    }
    EXPECT_FALSE(main->rebuildRequested) << "smoothing is taken by the next calculation";

    Model snapshot(model);
    // The copy takes over the threads but not the settings, so it starts with the default 48
    // points instead of 12.
    SplCalcThreadManager copy(&snapshot, manager);
    EXPECT_EQ(copy.calculationSettings().pointsPerOctave, 48);
    EXPECT_EQ(copy.calcThreads()[1]->sweepSettings.pointsPerOctave, 48);
    // Assigning the copy back does not bring its defaults along: the manager and its threads keep
    // 12 points and 0.75 octaves.
    manager.assign(copy, &model);
    EXPECT_EQ(manager.calculationSettings().pointsPerOctave, 12);
    EXPECT_EQ(manager.smoothingSettings().smoothingOctaves, 0.75);
    EXPECT_EQ(manager.calcThreads()[1]->sweepSettings.pointsPerOctave, 12);
}

// Notes the end of a calculation without a lock, so that the test's polling
// orders nothing between the threads.
class FinishFlag : public SplCalcThread::ProgressListener
{
public:
    void progress(float, const std::string&) override {}
    void calculationStarted() override {}
    void calculationFinished(bool) override { finished.store(true, std::memory_order_relaxed); }
    void calculationError(const QString&) override {}

    std::atomic<bool> finished{false};
};

TEST_F(SplModelSwitchTest, SmoothingSetWhileTheWorkerBuildsIsTakenWhole)
{
    // The GUI sets the record while the worker copies it for its build: under
    // ThreadSanitizer an unguarded read shows here.
    FinishFlag flag;
    main->addProgressListener(&flag);
    SweepSettings sweep;
    // The smoothing record decides over the width only when a sweep is applied, so the sweep is
    // switched on.
    sweep.sweepApplied = true;
    manager.setCalculationSettings(sweep);
    main->timerEvent(nullptr);
    SmoothingSettings smoothing;
    for (int round = 0; !flag.finished.load(std::memory_order_relaxed); ++round) {
        // Alternates between 0.5 on even rounds and 0.75 on odd ones, so that each write really
        // changes the value while the worker may be reading.
        smoothing.smoothingOctaves = 0.5 + (round % 2) * 0.25;
        manager.setSmoothingSettings(smoothing);
    }
    // The worker is stopped before the listener is removed and the record read, so neither can
    // collide with it.
    main->setRunning(false);
    main->removeProgressListener(&flag);
    EXPECT_EQ(main->smoothingSettings.smoothingOctaves, smoothing.smoothingOctaves);
}

TEST_F(SplModelSwitchTest, ListOperationsOfTheDock)
{
    manager.addCalcThread({left}, "");
    manager.addCalcThread({right}, "");
    SplCalcThread* first = manager.calcThreads()[1];
    SplCalcThread* second = manager.calcThreads()[2];
    // Removing a thread from the list does not delete it. The object stays usable and can be
    // inserted again; a second removal finds nothing and returns false.
    EXPECT_TRUE(manager.removeCalcThreadFromList(second));
    EXPECT_FALSE(manager.removeCalcThreadFromList(second));
    manager.insertCalcThreadAt(1, second);
    EXPECT_EQ(manager.calcThreads(), (std::vector<SplCalcThread*>{main, second, first}));

    // Taken out by the dock: the array it alone held is no longer followed.
    ASSERT_TRUE(manager.removeCalcThreadFromList(second));
    manager.releaseArrayListeners(second);
    const auto& heard = right->listeners();
    // The cast gives the address of the manager's listener part, which is what the array's list
    // holds and may differ from the address of the manager itself.
    EXPECT_EQ(std::count(heard.begin(), heard.end(), static_cast<node::BaseNode::Listener*>(&manager)), 0);
    delete second;
    // An index of -1 is accepted, and the list does not reject a thread it already holds: two
    // entries become three.
    manager.insertCalcThreadAt(-1, manager.calcThreads()[1]);
    EXPECT_EQ(manager.calcThreads().size(), 3u);
    manager.removeCalcThreadFromList(first);
    manager.keepFirstCalcThread();
    EXPECT_EQ(manager.calcThreads(), std::vector<SplCalcThread*>{main});
}

// A Qt message handler is a plain function and cannot capture anything, so the test hands it its
// objects through these globals.
testing::Gate* switchRelease = nullptr;
std::atomic<SplCalcThread*> ownerAtStopWarning{nullptr};
JournalItem* switchItem = nullptr;

void noteOwnerOnStopWarning(QtMsgType, const QMessageLogContext&, const QString& message)
{
    if (!message.contains(QStringLiteral("did not stop")) || !switchRelease)
        return;
    // The owner has to be noted before the gate opens, because from then on the worker can finish
    // and the switch can move the item.
    ownerAtStopWarning = switchItem->owner();
    switchRelease->open();
}

TEST_F(SplModelSwitchTest, ItemsMoveOnlyOnceTheOldWorkerHasEnded)
{
    manager.addCalcThread({left}, "");
    SplCalcThread* single = manager.calcThreads()[1];
    Gate inside;
    Gate release;
    std::atomic<SplCalcThread*> ownerAfterRelease{nullptr};
    JournalItem stuck(SplCalcItem::orderSplMap, "stuck", journal);
    // Runs on the worker. It reads the owner after the gate has opened, when an item moved too
    // early would already name the new thread; the result is atomic because the test thread reads
    // it.
    stuck.duringCalculate = [&](JournalItem& self) {
        inside.open();
        release.waitOpen();
        ownerAfterRelease = self.owner();
    };
    main->addItem(&stuck);
    main->timerEvent(nullptr);
    inside.waitOpen();

    // With a wait of 20 ms the warning comes soon. It must come, since the switch blocks until the
    // worker ends and the handler alone opens the gate the worker waits at.
    SplCalcThread::setStopWait(20);
    switchRelease = &release;
    switchItem = &stuck;
    // Installed after both globals are set, since the handler checks only the gate before it uses
    // the item.
    const QtMessageHandler previous = qInstallMessageHandler(noteOwnerOnStopWarning);
    EXPECT_TRUE(manager.setCurrentCalcThread(single));
    // The handler goes first and then the pointers, so that no later message reaches the gate or
    // the item of this test.
    qInstallMessageHandler(previous);
    switchRelease = nullptr;
    switchItem = nullptr;
    // The wait is shared by all threads, so it is set to a long value again for the tests that
    // follow.
    SplCalcThread::setStopWait(30000);

    EXPECT_TRUE(release.isOpen()) << "the stop outlasted its wait";
    EXPECT_EQ(ownerAtStopWarning.load(), main);
    EXPECT_EQ(ownerAfterRelease.load(), main) << "the item stayed with the worker that computed it";
    EXPECT_EQ(stuck.owner(), single);
    EXPECT_EQ(single->items(), std::vector<SplCalcItem*>{&stuck});
    stuck.unregister();
}

} // namespace
} // namespace zok
