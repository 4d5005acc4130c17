/*
 * Checks the undo manager from outside, on a live document with three arrays named Left, Right and
 * Fill. An edit is a quiet rename followed by an undoable notice, and the tests then either call
 * redo() to take the snapshot at once or run the event loop until the quiet time has passed. The
 * manager's availability signals are recorded by the fixture, so a test can compare them with the
 * snapshot list, the index and the live array names. Array pointers do not outlast an undo, redo
 * or jump, so they are fetched again by index after each one.
 */
#include "acoustics/undo/UndoRedoManager.h"
#include "model/Drawing.h"
#include "model/LineArray.h"
#include "model/Venue.h"
#include "testing/TestSupport.h"

#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

using zok::AbstractLineArray;
using zok::LineArray;
using zok::Model;
using zok::SplCalcThreadManager;
using zok::UndoRedoManager;
using zok::node::BaseNode;
using Notice = zok::node::BaseNode::Notice;
using zok::testing::runEventLoopFor;
using zok::testing::runEventLoopUntil;

namespace {

// Long enough past the quiet time that a snapshot would have been taken.
constexpr int pastQuietTimeMs = UndoRedoManager::quietTimeMs + 400;
// Waits for a snapshot; only a machine that stalls for this long makes it fail.
constexpr int generousWaitMs = 20000;

// Holds what the latest availability signal carried; each new signal overwrites both fields, so it
// shows the current state and not how often it was announced.
struct Availability
{
    bool available = false;
    QString text;
};

// Counts notices of any kind, undoable or not. The restore test uses it to see that listeners on
// the live objects are still attached and are called once per notice.
class NoticeCounter : public BaseNode::Listener
{
public:
    void nodeChanged(const BaseNode::Notice&) override { ++heard; }
    int heard = 0;
};

// A rename by itself is a quiet change; these tests need an undoable edit whose
// result is easy to read back, so they announce one with the rename's text.
void renameUndoably(AbstractLineArray* array, const std::string& name)
{
    // Sends a notice of its own without the undoable flag, so one call of this helper is two
    // notices to a listener but one change to the manager.
    array->setName(name);
    array->notifyChangedFlags(Notice::UndoableEdit, "change " + name);
}

// Keeps the document, the calculation state and the manager together for each test, and starts
// with a history of exactly one snapshot, position 0, holding Left, Right, Fill.
class UndoRedoManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* name : {"Left", "Right", "Fill"}) {
            auto* array = new LineArray();
            array->setName(name);
            model.addArray(array);
        }
        spl.setModel(&model);
        // Both signals are connected before setDocument() is called below, so what the manager
        // announces for the first snapshot is recorded too.
        QObject::connect(&manager, &UndoRedoManager::undoAvailable, [this](bool available, const QString& text) {
            undoState = {available, text};
        });
        QObject::connect(&manager, &UndoRedoManager::redoAvailable, [this](bool available, const QString& text) {
            redoState = {available, text};
        });
        manager.setDocument(&model, &spl);
    }
    void TearDown() override
    {
        // The manager lets go of the document first, then the calculation state does, while the
        // model and the availability records that the connected lambdas write to still exist.
        manager.setDocument(nullptr, nullptr);
        spl.setModel(nullptr);
    }

    // Arrays are replaced by a restore, so they are looked up every time.
    AbstractLineArray* array(size_t index) const { return model.arrays().at(index); }
    // Copies the names in document order, so a comparison with a list checks the order of the
    // arrays as well as their names.
    std::vector<std::string> names() const
    {
        std::vector<std::string> result;
        for (const AbstractLineArray* each : model.arrays())
            result.push_back(each->name());
        return result;
    }
    // An edit made into a snapshot at once, as an undo or redo command would.
    void editAndFlush(size_t index, const std::string& name)
    {
        // The edit is only collected here. The redo() after it turns it into a snapshot, and as a
        // new snapshot drops everything after the current position, there is nothing left to redo
        // and the live document keeps the edit.
        renameUndoably(array(index), name);
        manager.redo();
    }

    // Members are destroyed in reverse, so the manager goes before the model and the model before
    // the calculation state.
    SplCalcThreadManager spl;
    Model model;
    UndoRedoManager manager;
    Availability undoState;
    Availability redoState;
};

TEST_F(UndoRedoManagerTest, SettingTheDocumentTakesTheFirstSnapshotThatIsNeverUndone)
{
    // The first snapshot is the state undo can return to, not a step, so a single one means that
    // nothing can be undone or redone.
    ASSERT_EQ(manager.snapshots().size(), 1u);
    EXPECT_EQ(manager.index(), 0);
    EXPECT_FALSE(undoState.available);
    EXPECT_FALSE(redoState.available);

    manager.undo();
    manager.redo();
    EXPECT_EQ(manager.snapshots().size(), 1u);
    EXPECT_EQ(names(), (std::vector<std::string>{"Left", "Right", "Fill"}));

    // Setting the same document a second time must not add a second entry to the history.
    manager.setDocument(&model, &spl);
    EXPECT_EQ(manager.snapshots().size(), 1u);
}

TEST_F(UndoRedoManagerTest, DocumentCanBeSetThroughAQueuedCallByName)
{
    // A queued call by name copies its arguments into an event, so both pointer types must be
    // known to Qt's meta-type system and be spelled with their namespace as in the slot's
    // declaration. Otherwise invokeMethod() returns false.
    Model other;
    ASSERT_TRUE(QMetaObject::invokeMethod(&manager, "setDocument", Qt::QueuedConnection, Q_ARG(zok::Model*, &other),
                                          Q_ARG(zok::SplCalcThreadManager*, nullptr)));
    // The fixture's document has three arrays and this one has none, so an empty first snapshot
    // proves that the queued call has arrived.
    ASSERT_TRUE(runEventLoopUntil([&] { return manager.snapshots().front()->document->arrays().empty(); },
                                  generousWaitMs));
    // The local model ends with this test, before TearDown() runs, so the manager is detached from
    // it here.
    manager.setDocument(nullptr, nullptr);
}

TEST_F(UndoRedoManagerTest, EditsWithinTheQuietTimeMakeOneSnapshotAfterIt)
{
    QElapsedTimer clock;
    clock.start();
    std::map<BaseNode*, std::string> descriptions;
    const char* renamed[] = {"Left 2", "Right 2", "Fill 2"};
    qint64 lastEditAt = 0;
    for (size_t i = 0; i < 3; ++i) {
        // Sleeping rather than serving the event loop: a slow machine can then delay
        // the snapshot but never take it between the edits.
        if (i > 0)
            QThread::msleep(200);
        renameUndoably(array(i), renamed[i]);
        lastEditAt = clock.elapsed();
        // Keyed by node address because a Change compares its source first; the first entry of
        // this map therefore belongs to the same node as the first entry of the snapshot's set.
        descriptions[array(i)] = std::string("change ") + renamed[i];
    }

    ASSERT_TRUE(runEventLoopUntil([&] { return manager.snapshots().size() == 2; }, generousWaitMs));
    // JUCE's timer thread charges a restarted timer with the part of its current
    // wait (100 ms, more on a machine slow to wake it) that had already passed. A
    // wait not restarted by the last edit would end 350 ms after it.
    EXPECT_GE(clock.elapsed() - lastEditAt, UndoRedoManager::quietTimeMs - 250);
    // Serves the event loop for a second full quiet time, to show that the timer does not go on
    // taking snapshots once the edits are stored.
    runEventLoopFor(pastQuietTimeMs);
    EXPECT_EQ(manager.snapshots().size(), 2u);

    // The first change record is that of the lowest node address.
    const QString expected = QString::fromStdString(descriptions.begin()->second) + " and 2 other modifications";
    EXPECT_EQ(manager.undoText(), expected);
    EXPECT_TRUE(undoState.available);
    EXPECT_EQ(undoState.text, expected);
}

TEST_F(UndoRedoManagerTest, ChangeTextNamesTheFirstChangeAndCountsTheOthers)
{
    // With a single change the text is its description alone, without a count.
    renameUndoably(array(0), "Only");
    manager.redo();
    EXPECT_EQ(manager.undoText(), "change Only");

    renameUndoably(array(0), "A");
    renameUndoably(array(1), "B");
    manager.redo();
    // Which of the two leads depends on where the arrays were allocated, since changes are ordered
    // by source before description. The quiet notices of the renames are not counted: four notices
    // make two changes, hence one other.
    const QString first = QString::fromStdString(std::min(array(0), array(1)) == array(0) ? "change A" : "change B");
    EXPECT_EQ(manager.undoText(), first + " and 1 other modification");

    // The same change of the same node counts once.
    array(2)->notifyChangedFlags(Notice::UndoableEdit, "move Fill");
    array(2)->notifyChangedFlags(Notice::UndoableEdit, "move Fill");
    manager.redo();
    EXPECT_EQ(manager.undoText(), "move Fill");
    EXPECT_EQ(manager.snapshots().back()->changes.size(), 1u);
}

TEST_F(UndoRedoManagerTest, NoticesWithoutTheUndoableFlagMakeNoSnapshot)
{
    // Each flag is sent from an array and from the document itself, so neither route may start the
    // quiet time. A running timer would show at once that the notice had been collected; the wait
    // below confirms it by the snapshot count.
    const int notUndoable[] = {Notice::PlainChange, Notice::DisplayOnly, Notice::Structural, Notice::DeviceParameter};
    for (int flags : notUndoable) {
        array(0)->notifyChangedFlags(flags, "not undoable");
        model.notifyChangedFlags(flags, "not undoable");
        EXPECT_FALSE(manager.isTimerRunning()) << flags;
    }
    runEventLoopFor(pastQuietTimeMs);
    EXPECT_EQ(manager.snapshots().size(), 1u);
    EXPECT_FALSE(undoState.available);
}

TEST_F(UndoRedoManagerTest, UndoWithinTheQuietTimeFirstKeepsTheEditThenRestoresTheStateBefore)
{
    renameUndoably(array(0), "Moved");
    ASSERT_TRUE(manager.isTimerRunning());
    // The pending edit becomes position 1 first, then the undo steps back to position 0. Without
    // that first step the edit would be lost, and redo would have nothing to return to.
    manager.undo();

    EXPECT_EQ(manager.snapshots().size(), 2u);
    EXPECT_EQ(manager.index(), 0);
    EXPECT_EQ(array(0)->name(), "Left");
    EXPECT_FALSE(undoState.available);
    EXPECT_TRUE(redoState.available);
    // The redo text comes from the snapshot ahead, so it names the change that redo would bring
    // back.
    EXPECT_EQ(redoState.text, "change Moved");

    manager.redo();
    EXPECT_EQ(array(0)->name(), "Moved");
    EXPECT_EQ(manager.index(), 1);
    EXPECT_FALSE(redoState.available);
}

TEST_F(UndoRedoManagerTest, RestoreKeepsTheLiveDocumentAndRecordsNothing)
{
    NoticeCounter onModel;
    NoticeCounter onVenue;
    model.addListener(&onModel);
    model.venue()->addListener(&onVenue);
    zok::Venue* venue = model.venue();
    zok::LinkGroupManager* linkGroups = model.linkGroups();

    editAndFlush(1, "Moved");
    // Clears what the edit itself caused, so that the count below comes from the undo alone.
    onModel.heard = 0;
    manager.undo();

    // Comparing addresses shows that the venue and the link groups were filled in place and not
    // exchanged for new objects, which would leave views holding stale pointers.
    EXPECT_EQ(model.venue(), venue);
    EXPECT_EQ(model.linkGroups(), linkGroups);
    EXPECT_EQ(names(), (std::vector<std::string>{"Left", "Right", "Fill"}));
    // The views heard the arrays go and come back.
    EXPECT_GT(onModel.heard, 0);

    // The notices sent while a snapshot is copied back must not be collected, or every undo would
    // become a new step and drop the redo states.
    EXPECT_FALSE(manager.isTimerRunning());
    runEventLoopFor(pastQuietTimeMs);
    EXPECT_EQ(manager.snapshots().size(), 2u);
    EXPECT_EQ(manager.index(), 0);
    EXPECT_TRUE(redoState.available);

    onModel.heard = 0;
    renameUndoably(array(0), "After");
    // The quiet rename, then the edit.
    EXPECT_EQ(onModel.heard, 2);
    // The manager has to hear edits again after the restore, so recording is paused only while the
    // restore lasts.
    EXPECT_TRUE(manager.isTimerRunning());
    onVenue.heard = 0;
    // Exactly one call means that the restore has neither dropped the venue's listener nor
    // attached it twice.
    model.venue()->notifyChanged(false, true);
    EXPECT_EQ(onVenue.heard, 1);

    // The counters are locals while the model belongs to the fixture and lives longer, so they
    // have to be removed before they go out of scope.
    model.removeListener(&onModel);
    model.venue()->removeListener(&onVenue);
}

TEST_F(UndoRedoManagerTest, DrawingsKeepTheirOrderThroughUndoAndRedo)
{
    zok::Drawings& drawings = model.venue()->drawings();
    // Hides the fixture's names() within this test, and reads the drawings through a reference
    // that has to stay valid across each restore.
    auto names = [&drawings] {
        QStringList result;
        for (const zok::Drawing* drawing : drawings.drawings())
            result.append(drawing->name());
        return result;
    };
    auto add = [&drawings](const char* name) {
        auto* drawing = new zok::Drawing("absent.png", 200, 100);
        drawing->setName(name);
        drawings.addDrawing(drawing);
    };
    for (const char* name : {"Plan", "Section", "Elevation"})
        add(name);
    // Three additions are gathered into position 1. The clearing and the two additions after it
    // become position 2, in which Elevation comes before Plan.
    manager.redo();
    drawings.clear();
    add("Elevation");
    add("Plan");
    manager.redo();

    manager.undo();
    EXPECT_EQ(names(), (QStringList{"Plan", "Section", "Elevation"}));
    EXPECT_EQ(&model.venue()->drawings(), &drawings);
    manager.redo();
    EXPECT_EQ(names(), (QStringList{"Elevation", "Plan"}));
    // Two steps back, from position 2 to 1 and then to 0, where the venue had no drawings yet.
    manager.undo();
    manager.undo();
    EXPECT_TRUE(names().isEmpty());
}

TEST_F(UndoRedoManagerTest, NewEditAfterUndoDropsTheRedoStates)
{
    editAndFlush(0, "One");
    editAndFlush(0, "Two");
    manager.undo();
    ASSERT_TRUE(redoState.available);

    // The history is Left, One, Two with the position at One. The new edit drops Two and takes its
    // place, so the size stays 3 and one undo leads back to One.
    editAndFlush(0, "Other");
    EXPECT_FALSE(redoState.available);
    EXPECT_EQ(manager.snapshots().size(), 3u);
    manager.undo();
    EXPECT_EQ(array(0)->name(), "One");
}

TEST_F(UndoRedoManagerTest, AtMostFiftySnapshotsAreKept)
{
    // The first snapshot and 60 edits would make 61 entries. The oldest 11 go, which are the first
    // snapshot and Name 0 to Name 9, leaving Name 10 to Name 59 at positions 0 to 49.
    for (int i = 0; i < 60; ++i)
        editAndFlush(0, "Name " + std::to_string(i));
    EXPECT_EQ(manager.snapshots().size(), 50u);
    EXPECT_EQ(manager.index(), 49);

    int steps = 0;
    // The limit of 100 only ends the loop if undo should stay available for ever.
    while (undoState.available && steps < 100) {
        manager.undo();
        ++steps;
    }
    EXPECT_EQ(steps, 49);
    EXPECT_EQ(array(0)->name(), "Name 10");
}

TEST_F(UndoRedoManagerTest, SnapshotsCarryTheSplModelsWithoutRunningWorkers)
{
    // Position 0 was taken with one calculation thread. This second one enters the history with
    // the edit that is flushed next, so position 1 holds two.
    spl.addCalcThread({array(0)}, "");
    editAndFlush(0, "Listed");
    for (const auto& snapshot : manager.snapshots()) {
        ASSERT_TRUE(snapshot->splState);
        ASSERT_NE(snapshot->splState->currentCalcThread(), nullptr);
        // Snapshots store calculation models and must not calculate; only the live state has a
        // running thread, as checked after the undo and the redo.
        EXPECT_FALSE(snapshot->splState->currentCalcThread()->isRunning());
    }
    ASSERT_EQ(manager.snapshots().back()->splState->calcThreads().size(), 2u);

    manager.undo();
    EXPECT_EQ(spl.calcThreads().size(), 1u);
    ASSERT_NE(spl.currentCalcThread(), nullptr);
    EXPECT_TRUE(spl.currentCalcThread()->isRunning());

    manager.redo();
    ASSERT_EQ(spl.calcThreads().size(), 2u);
    // The restored thread must refer to the live arrays. The redo has replaced them, so the
    // pointer is looked up afresh and would differ from that of the snapshot's own copy.
    EXPECT_EQ(spl.calcThreads()[1]->arrays(), (std::vector<AbstractLineArray*>{array(0)}));
    EXPECT_TRUE(spl.currentCalcThread()->isRunning());
}

TEST_F(UndoRedoManagerTest, JumpsOutsideTheHistoryDoNothing)
{
    editAndFlush(0, "One");
    editAndFlush(0, "Two");
    editAndFlush(0, "Three");
    manager.jumpTo(0);
    EXPECT_EQ(names().front(), "Left");
    manager.jumpTo(2);
    EXPECT_EQ(names().front(), "Two");

    // Positions run from 0 to 3 and the current one is 2, so the cases are below the start, the
    // current position, one past the end and far outside.
    for (int position : {-1, 2, 4, 99})
        manager.jumpTo(position);
    EXPECT_EQ(manager.index(), 2);
    EXPECT_EQ(names().front(), "Two");

    // The pending edit becomes a snapshot and drops the tail the jump pointed into,
    // so the position no longer exists.
    manager.jumpTo(1);
    // At position 1 with an edit pending, the jump first stores Fresh as position 2 and drops the
    // old 2 and 3. Position 3 was valid when the jump was asked for but has to be checked again
    // after that.
    renameUndoably(array(0), "Fresh");
    manager.jumpTo(3);
    EXPECT_EQ(manager.snapshots().size(), 3u);
    EXPECT_EQ(manager.index(), 2);
    EXPECT_EQ(names().front(), "Fresh");
    EXPECT_FALSE(redoState.available);
}

TEST_F(UndoRedoManagerTest, ReplacingTheDocumentWhileAnEditIsPendingLosesNothing)
{
    renameUndoably(array(0), "Pending");
    Model other;
    // The new document starts its own history with one snapshot. The change collected for the old
    // one must not turn up in it, neither now nor when the quiet time would have ended.
    manager.setDocument(&other, nullptr);
    EXPECT_EQ(manager.snapshots().size(), 1u);
    EXPECT_FALSE(undoState.available);
    runEventLoopFor(pastQuietTimeMs);
    EXPECT_EQ(manager.snapshots().size(), 1u);
    EXPECT_EQ(array(0)->name(), "Pending");
    manager.setDocument(nullptr, nullptr);
}

TEST_F(UndoRedoManagerTest, DestroyedDocumentIsForgottenEvenWithAnEditPending)
{
    auto document = std::make_unique<Model>();
    document->addArray(new LineArray());
    manager.setDocument(document.get(), nullptr);
    renameUndoably(document->arrays().front(), "Pending");
    // Renames an array of the fixture's model, which the manager no longer follows. The redo() in
    // it still stores the edit pending for the new document, so that document has a real history
    // when it is destroyed.
    editAndFlush(0, "Unrelated");
    renameUndoably(document->arrays().front(), "Pending again");

    // The manager has to notice the destruction by itself, as no setDocument() is called here.
    // Afterwards the timer, undo and redo have no document to work on and must do nothing.
    document.reset();
    EXPECT_TRUE(manager.snapshots().empty());
    EXPECT_FALSE(undoState.available);
    EXPECT_FALSE(redoState.available);
    runEventLoopFor(pastQuietTimeMs);
    EXPECT_TRUE(manager.snapshots().empty());
    manager.undo();
    manager.redo();
}

TEST_F(UndoRedoManagerTest, AHeldInteractionIsOneStepHoweverLongItPauses)
{
    renameUndoably(array(2), "Typed");
    manager.beginInteraction();
    EXPECT_EQ(manager.snapshots().size(), 2u) << "the edit before the gesture is a step of its own";
    EXPECT_EQ(manager.undoText(), "change Typed");

    renameUndoably(array(0), "Dragged");
    runEventLoopFor(pastQuietTimeMs);
    renameUndoably(array(1), "Dragged too");
    // Held twice, as by two parties: only the last end takes the step.
    manager.beginInteraction();
    runEventLoopFor(pastQuietTimeMs);
    // Ends one of two holds, so the interaction goes on: no step is taken and no quiet time is
    // started.
    manager.endInteraction();
    EXPECT_FALSE(manager.isTimerRunning());
    manager.undo();
    manager.jumpTo(0);
    EXPECT_EQ(manager.snapshots().size(), 2u) << "nothing is taken or undone while it is held";
    EXPECT_EQ(array(0)->name(), "Dragged");

    manager.endInteraction();
    ASSERT_EQ(manager.snapshots().size(), 3u);
    EXPECT_EQ(manager.snapshots().back()->changes.size(), 2u);
    // A single undo leads from position 2 to position 1, which also shows that the undo and the
    // jump asked for during the hold were dropped and not carried out later.
    manager.undo();
    EXPECT_EQ(names(), (std::vector<std::string>{"Left", "Right", "Typed"}));
    manager.endInteraction();
    EXPECT_EQ(manager.snapshots().size(), 3u) << "an unpaired end";
}

TEST_F(UndoRedoManagerTest, AnInteractionThatChangesNothingOrIsCancelledMakesNoStep)
{
    manager.beginInteraction();
    manager.endInteraction();
    EXPECT_EQ(manager.snapshots().size(), 1u);

    manager.beginInteraction();
    renameUndoably(array(0), "Dragged");
    renameUndoably(array(1), "Dragged too");
    manager.cancelInteraction();
    EXPECT_FALSE(manager.isInteracting());
    EXPECT_EQ(names(), (std::vector<std::string>{"Left", "Right", "Fill"}));
    // The gesture's own end may still arrive after a cancel; it finds nothing held and must not
    // take a step.
    manager.endInteraction();
    runEventLoopFor(pastQuietTimeMs);
    EXPECT_EQ(manager.snapshots().size(), 1u);
    EXPECT_FALSE(undoState.available);

    // Typed edits after it keep the quiet time.
    renameUndoably(array(1), "Typed");
    EXPECT_TRUE(manager.isTimerRunning());
    ASSERT_TRUE(runEventLoopUntil([&] { return manager.snapshots().size() == 2; }, generousWaitMs));
}

} // namespace
