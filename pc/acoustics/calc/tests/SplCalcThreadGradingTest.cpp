/*
 * Checks how an SplCalcThread grades the notices it hears: as a request for a rebuild, a request
 * for an update, or nothing at all. The fixture stops the worker and sets the flags by hand; a
 * test then sends a notice through a model node and reads the flags back. Further tests follow the
 * display values and slice position that the thread copies from the venue, and the timer that
 * turns notices into queued snapshots. The flags keep what earlier calls did to them, so settle()
 * has to run between the preparation and the notice under test.
 */
#include "acoustics/calc/tests/CalcFixtures.h"

#include "model/Equalizer.h"
#include "model/LineArrayItem.h"
#include "model/Speaker.h"
#include "model/SplDisplayNode.h"
#include "model/SplPosition.h"
#include "model/SimpleSurface.h"
#include "model/Venue.h"
#include "testing/TestSupport.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace zok {
namespace {

using testing::addArrayOf;
using testing::CoverageProducts;

// Notices that lead nowhere leave these as they are; the grading tests start from a
// thread whose worker is stopped, so that only the GUI side moves them.
struct Flags
{
    // These defaults match the state settle() writes, so a default Flags passes expectUntouched().
    bool rebuild = false;
    bool update = false;
    bool built = true;
    bool ok = true;
    bool restart = false;
};

class SplCalcThreadGradingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CoverageProducts::addAll();
        first = addArrayOf(model, "First", "SYNTH");
        second = addArrayOf(model, "Second", "SYNTH");
        thread = std::make_unique<SplCalcThread>(&model, false, nullptr);
        thread->setRunning(false);
        // Construction already grades a notice of its own, which leaves rebuildRequested set, so
        // the flags are cleared last.
        settle();
    }

    // Everything a notice may move, to a known state.
    void settle(bool building = false)
    {
        // Each flag gets the opposite of what a graded notice would write, so that any write
        // shows. Passing true for building imitates a build in progress although no worker runs.
        thread->rebuildRequested = false;
        thread->updateRequested = false;
        thread->modelBuilt = true;
        thread->warningsReported = true;
        thread->sourcesSilent = true;
        thread->lastCalculationOk = true;
        thread->restartRequested = false;
        thread->buildingModel = building;
    }

    // Copies the flags at one moment. warningsReported and sourcesSilent are not part of the copy,
    // so tests read those from the thread.
    Flags flags() const
    {
        Flags now;
        now.rebuild = thread->rebuildRequested;
        now.update = thread->updateRequested;
        now.built = thread->modelBuilt;
        now.ok = thread->lastCalculationOk;
        now.restart = thread->restartRequested;
        return now;
    }

    // The model is declared before the thread that holds its address, so it is destroyed after it.
    Model model;
    LineArray* first = nullptr;
    LineArray* second = nullptr;
    std::unique_ptr<SplCalcThread> thread;
};

// Means something only when settle() ran before the notice; it compares with that state and not
// with an earlier copy.
void expectUntouched(const Flags& now)
{
    EXPECT_FALSE(now.rebuild);
    EXPECT_FALSE(now.update);
    EXPECT_TRUE(now.built);
    EXPECT_TRUE(now.ok);
    EXPECT_FALSE(now.restart);
}

TEST_F(SplCalcThreadGradingTest, DisplayOnlyAndPlainNoticesChangeNothing)
{
    // Each kind is sent from a speaker deep in the tree and from the model itself. Settling inside
    // the loop keeps the first kind from hiding or causing a failure of the second.
    for (int noticeFlags : {node::BaseNode::Notice::PlainChange, node::BaseNode::Notice::DisplayOnly}) {
        settle();
        first->items().front()->speaker()->notifyChangedFlags(noticeFlags, std::string());
        model.notifyChangedFlags(noticeFlags, std::string());
        expectUntouched(flags());
    }
}

TEST_F(SplCalcThreadGradingTest, SpeakerOfAListedArrayRebuildsAndAnUnlistedArrayIsIgnored)
{
    // The third array is in the model but is not added to the thread. Listing matters only once
    // there is a list: the equalizer test below adds no array, and its notice still counts.
    auto* third = addArrayOf(model, "Third", "SYNTH");
    thread->addArray(first);
    thread->addArray(second);
    settle();

    first->items().front()->speaker()->notifyChanged(false, true);
    const Flags now = flags();
    // A rebuild also withdraws what was known of the old build, namely its warnings and silent
    // sources, and asks a running calculation to start over.
    EXPECT_TRUE(now.rebuild);
    EXPECT_FALSE(now.built);
    EXPECT_FALSE(thread->warningsReported);
    EXPECT_FALSE(thread->sourcesSilent);
    EXPECT_TRUE(now.restart);

    settle();
    // A speaker would raise the rebuild flag and an equalizer the update flag, so one check
    // afterwards covers both grades.
    third->items().front()->speaker()->notifyChanged(false, true);
    third->equalizer()->notifyChanged(false, true);
    expectUntouched(flags());
}

TEST_F(SplCalcThreadGradingTest, SurfaceRebuildsOnlyWhileASteerableArrayIsInTheModel)
{
    auto* surface = new SimpleSurface(model.venue());
    model.venue()->addSurface(surface);
    settle();
    surface->notifyChanged(false, true);
    expectUntouched(flags());

    // The same surface notice is graded differently once this array exists. The settle() after it
    // removes whatever adding the array did to the flags.
    addArrayOf(model, "Steered", "STEER");
    settle();
    surface->notifyChanged(false, true);
    EXPECT_TRUE(flags().rebuild);
    EXPECT_FALSE(flags().built);
}

TEST_F(SplCalcThreadGradingTest, EqualizerChangeRequestsAnUpdate)
{
    first->equalizer()->notifyChanged(false, true);
    const Flags now = flags();
    // An update keeps the built model and marks only the last result as out of date, which is why
    // modelBuilt stays true.
    EXPECT_TRUE(now.update);
    EXPECT_FALSE(now.ok);
    EXPECT_FALSE(now.rebuild);
    EXPECT_TRUE(now.built);
    EXPECT_TRUE(now.restart);
}

TEST_F(SplCalcThreadGradingTest, EqualizerChangeDuringABuildLeavesTheBuildAlone)
{
    settle(true);
    first->equalizer()->notifyChanged(false, true);
    // The request is kept for later, but the build is not interrupted, because the update does not
    // make the model under construction wrong.
    EXPECT_TRUE(thread->updateRequested);
    EXPECT_FALSE(thread->restartRequested);

    settle(true);
    model.notifyChanged(false, true);
    EXPECT_TRUE(thread->restartRequested) << "a rebuild makes the running build give up";
}

TEST_F(SplCalcThreadGradingTest, RestoringAnArchiveSchedulesNothing)
{
    // With this flag set, notices that would otherwise ask for an update or a rebuild are dropped,
    // not postponed.
    thread->restoringArchive = true;
    first->equalizer()->notifyChanged(false, true);
    first->items().front()->speaker()->notifyChanged(false, true);
    model.venue()->notifyChanged(false, true);
    expectUntouched(flags());
}

TEST_F(SplCalcThreadGradingTest, DisplayChangeTakesBandTypeAndFrequency)
{
    SplDisplayNode* display = model.venue()->displayNode();
    // The setters reach the thread by themselves; the checks below come before any explicit
    // notifyChanged().
    display->setBandType(0);
    display->setFrequencyIndex(20);
    const float third = SplDisplayNode::bandFrequencies(0)[20];
    EXPECT_EQ(thread->displayFrequency, third);
    EXPECT_EQ(thread->displayBandType, 0);
    EXPECT_TRUE(thread->restartRequested);

    // The broadband list has one entry, far short of index 20: the frequency stays.
    display->setBandType(3);
    // Index 20 needs at least 21 entries. With a longer list the next checks would no longer
    // exercise the out-of-range case, so the test stops here.
    ASSERT_LT(SplDisplayNode::bandFrequencies(3).size(), 21u);
    display->notifyChanged(false, true);
    EXPECT_EQ(thread->displayFrequency, third);
    EXPECT_EQ(thread->displayBandType, 3);
}

TEST_F(SplCalcThreadGradingTest, NoticeOfAnotherDocumentChangesNothing)
{
    Model other;
    LineArray* stranger = addArrayOf(other, "Stranger", "SYNTH");
    node::BaseNode::Notice notice;
    notice.source = stranger;
    notice.kind = node::BaseNode::Notice::Changed;
    notice.flags = node::BaseNode::Notice::UndoableEdit;
    // The thread does not listen to the other model, so the notice is handed over directly. The
    // second one reports the removal of a model, which must not detach the thread from its own.
    thread->nodeChanged(notice);
    notice.source = &other;
    notice.kind = node::BaseNode::Notice::Removed;
    thread->nodeChanged(notice);
    expectUntouched(flags());
    EXPECT_EQ(thread->model(), &model);
}

class PositionListener : public node::BaseNode::Listener
{
public:
    void nodeChanged(const node::BaseNode::Notice&) override { ++notices; }
    int notices = 0;
};

TEST_F(SplCalcThreadGradingTest, SlicePositionCopiesHeightSilentlyAndAnnouncesMoves)
{
    PositionListener heard;
    thread->splPosition().addListener(&heard);
    SplPosition* venuePosition = model.venue()->splPosition();

    // Only the height differs from the start position. Each later step changes one more value, x
    // to 200, y to -50 and the rotation to 0.5, and adds one notice, so the count reaches 3.
    venuePosition->setPosition(Point3D(0.0f, 0.0f, 1500.0f), 0.0f);
    venuePosition->notifyChanged(false, true);
    EXPECT_EQ(thread->splPosition().position().z, 1500.0f);
    EXPECT_EQ(heard.notices, 0);

    venuePosition->setPosition(Point3D(200.0f, 0.0f, 1500.0f), 0.0f);
    venuePosition->notifyChanged(false, true);
    EXPECT_EQ(heard.notices, 1);
    venuePosition->setPosition(Point3D(200.0f, -50.0f, 1500.0f), 0.0f);
    venuePosition->notifyChanged(false, true);
    EXPECT_EQ(heard.notices, 2);
    venuePosition->setPosition(Point3D(200.0f, -50.0f, 1500.0f), 0.5f);
    venuePosition->notifyChanged(false, true);
    EXPECT_EQ(heard.notices, 3);
    EXPECT_EQ(thread->splPosition().rotXY(), 0.5f);
    // The listener is local to this test and dies before the fixture's thread, so it has to be
    // taken off.
    thread->splPosition().removeListener(&heard);
}

TEST_F(SplCalcThreadGradingTest, SetModelSendsItselfARebuildNotice)
{
    thread->setModel(nullptr);
    // Detaching may move the flags too; settling here leaves the second setModel() as the sole
    // cause of what is checked.
    settle();
    thread->setModel(&model);
    EXPECT_TRUE(thread->rebuildRequested);
    EXPECT_FALSE(thread->modelBuilt);
    EXPECT_TRUE(thread->restartRequested);
    thread->setRunning(false);
}

TEST(SplCalcThreadTimerTest, TwoNoticesAFifthOfASecondApartGiveOneSnapshot)
{
    Model model;
    SplCalcThread thread(&model, false, nullptr);
    // Without a worker the queue keeps every snapshot the timer posts; the flag
    // says running, so that the timer does not keep only the newest.
    thread.setRunning(false);
    thread.running = true;
    thread.clearSnapshotQueue();

    // Far enough from the first notice's 750 ms that a loaded machine cannot
    // overshoot into it, near enough that a timer left running would fire before
    // 712 ms after the second.
    model.notifyChanged(false, true);
    // 200 ms into a 750 ms wait nothing may be queued. A timer that was not restarted would fire
    // 550 ms after the second notice, well below the 712 ms limit, which is 95 % of 750.
    testing::runEventLoopFor(200);
    ASSERT_EQ(thread.queuedSnapshots(), 0);
    // The clock starts before the notice that starts the timer, so that it spans the
    // whole wait; a coarse timer may fire up to 5 % early.
    QElapsedTimer sinceSecond;
    sinceSecond.start();
    model.notifyChanged(false, true);
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return thread.queuedSnapshots() > 0; }, 60000));
    EXPECT_GE(sinceSecond.elapsed(), 712);
    // Longer than another full wait, so a timer that repeats would post a second snapshot here.
    testing::runEventLoopFor(1000);
    EXPECT_EQ(thread.queuedSnapshots(), 1);
}

TEST(SplCalcThreadTimerTest, StoppedThreadKeepsOnlyTheNewestSnapshot)
{
    Model model;
    SplCalcThread thread(&model, false, nullptr);
    thread.setRunning(false);
    // With running false each new snapshot replaces the queued one, so three posts leave one. The
    // handler is called directly and needs no event object.
    for (int posted = 0; posted < 3; ++posted)
        thread.timerEvent(nullptr);
    EXPECT_EQ(thread.queuedSnapshots(), 1);
}

TEST(SplCalcThreadTimerTest, PassiveThreadStartsNoWorkerAndIgnoresItsTimer)
{
    Model model;
    SplCalcThread thread(&model, true, nullptr);
    EXPECT_FALSE(thread.isRunning());
    EXPECT_TRUE(thread.rebuildRequested) << "setModel still grades its own notice";
    thread.timerEvent(nullptr);
    EXPECT_EQ(thread.queuedSnapshots(), 0);
    // Switching off first makes the next call a real change, so that it cannot pass merely because
    // the state was already set.
    thread.setRunning(false);
    thread.setRunning(true);
    EXPECT_FALSE(thread.isRunning());
}

} // namespace
} // namespace zok
