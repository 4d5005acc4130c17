/*
 * Runs the microphones' SPL calculation on a thread whose level is a plain function of the point,
 * and checks what the items and their microphones hold afterwards. A pass computes the points that
 * positions() still lists, the results are recorded in data(), and the GUI thread's event loop
 * brings them to the items. A test that starts its own std::thread therefore has to run events
 * before it looks, while after a successful calculate() the values can be read at once. Moves,
 * removals, settings and a change of thread decide which points wait again.
 */
#include "SpotMeasureTestSupport.h"

#include "testing/Gate.h"
#include "testing/TestSupport.h"

#include <QLabel>
#include <QSet>
#include <QSignalSpy>

#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <limits>
#include <thread>

namespace zok::testing {
namespace {

using Notice = node::BaseNode::Notice;

class SpotMeasureCalc : public SpotMeasureTest
{
protected:
    // A level that rises by 1 dB a metre along x, from 80 dB at the origin.
    void slopeField()
    {
        // The field is asked in metres while positions are in millimetres: a microphone at x =
        // 2000 gives 80 + 2 = 82 dB.
        thread.field = [](double x, double, double) { return 80.0 + x; };
    }
};

TEST_F(SpotMeasureCalc, AValueIsShownOnceAndKeptQuietlyInTheMicrophoneAndZeroIsNone)
{
    DesignViewSpotMeasure* item = addItem({1000, 0, 0});
    SpotMeasure* microphone = item->spotMeasure();
    NoticeTrace trace(microphone);
    EXPECT_FALSE(item->isSplValid());

    // The level is 0 already, so this changes nothing and sends no notice.
    item->setSpl(0.0f);
    EXPECT_FALSE(item->isSplValid()) << "0 dB is the value of no value";
    EXPECT_TRUE(trace.entries().empty());

    item->setSpl(93.5f);
    EXPECT_TRUE(item->isSplValid());
    EXPECT_EQ(microphone->splValue(), 93.5f);
    ASSERT_EQ(trace.entries().size(), 1u);
    EXPECT_EQ(trace.entries()[0].flags, Notice::DisplayOnly) << "for display: no undo step, no recompute, no edit";
    item->setSpl(93.5f);
    EXPECT_EQ(trace.entries().size(), 1u) << "the same value sends nothing";

    // From 93.5 to 0 is a change and sends the second notice; the repeated clear below finds 0 and
    // leaves the count at two.
    item->clearSpl();
    EXPECT_FALSE(item->isSplValid());
    EXPECT_EQ(item->spl(), 0.0f);
    EXPECT_EQ(microphone->splValue(), 0.0f);
    EXPECT_EQ(trace.entries().size(), 2u);
    item->clearSpl();
    EXPECT_FALSE(item->isSplValid());
    EXPECT_EQ(trace.entries().size(), 2u);
}

TEST_F(SpotMeasureCalc, TwoMicrophonesInOnePlaceShareOneValueAndAnotherModelAsksAgain)
{
    slopeField();
    DesignViewSpotMeasure* first = addItem({2000, 0, 0});
    DesignViewSpotMeasure* second = addItem({2000, 0, 0});
    ASSERT_TRUE(calculate());
    // Results are kept by place and not by microphone, so two microphones at 2 m need one entry,
    // and both read 82 dB from it.
    EXPECT_EQ(calc->data()->results.size(), 1u);
    EXPECT_FLOAT_EQ(first->spl(), 82.0f);
    EXPECT_FLOAT_EQ(second->spl(), 82.0f);
    EXPECT_TRUE(calc->data()->valid);
    EXPECT_TRUE(calc->positions().isEmpty()) << "nothing left to compute";
    float low = 0.0f, high = 0.0f;
    // A single level is still a range, with both ends at 82.
    ASSERT_TRUE(calc->getSplRange(low, high));
    EXPECT_FLOAT_EQ(low, 82.0f);
    EXPECT_FLOAT_EQ(high, 82.0f);

    // Another SPL model, and back: one result for two items is no record to reuse.
    FieldThread other;
    // The other thread has no results for these points, so both microphones wait there and their
    // values are taken off the display.
    thread.removeItem(calc);
    other.addItem(calc);
    EXPECT_EQ(calc->positions().size(), 2);
    EXPECT_FALSE(first->isSplValid());
    // Reset so that the check below sees only the request made by the return to the first thread.
    thread.restartRequested = false;
    other.removeItem(calc);
    thread.addItem(calc);
    // The record stays marked valid although it is not reused, so valid alone does not tell that
    // nothing waits; positions() does.
    EXPECT_TRUE(calc->data()->valid);
    EXPECT_EQ(calc->positions().size(), 2) << "a new pass is asked for";
    EXPECT_TRUE(thread.restartRequested);
    EXPECT_FALSE(first->isSplValid());
}

// Unlike two microphones in one place, two places give two results for two items, so the record
// fits and is shown again.
TEST_F(SpotMeasureCalc, AModelSwitchBackShowsTheStoredValuesWithoutAPass)
{
    slopeField();
    DesignViewSpotMeasure* first = addItem({2000, 0, 0});
    DesignViewSpotMeasure* second = addItem({5000, 0, 0});
    ASSERT_TRUE(calculate());
    FieldThread other;
    thread.removeItem(calc);
    other.addItem(calc);
    EXPECT_FALSE(second->isSplValid());
    // Counted before the return, so a single field call made by it would show.
    const int calls = thread.calls;
    other.removeItem(calc);
    thread.addItem(calc);
    EXPECT_TRUE(calc->positions().isEmpty());
    EXPECT_FLOAT_EQ(first->spl(), 82.0f);
    EXPECT_FLOAT_EQ(second->spl(), 85.0f);
    EXPECT_EQ(thread.calls, calls);
}

TEST_F(SpotMeasureCalc, ALevelBelowZeroIsNeverShownAndNoNumberIsStoredAsZero)
{
    DesignViewSpotMeasure* item = addItem({2000, 0, 0});
    thread.field = [](double, double, double) { return -3.0; };
    ASSERT_TRUE(calculate());
    EXPECT_FALSE(item->isSplValid());
    EXPECT_EQ(item->spl(), 0.0f);
    // The record keeps the computed -3; only the display holds it back, so record and item differ
    // here.
    EXPECT_FLOAT_EQ(calc->data()->results.begin()->second, -3.0f);

    // The move makes the point wait again; without it the second pass would have nothing to ask
    // the field.
    item->spotMeasure()->setPosition({3000, 0, 0});
    thread.field = [](double, double, double) { return std::numeric_limits<double>::quiet_NaN(); };
    ASSERT_TRUE(calculate());
    ASSERT_EQ(calc->data()->results.size(), 1u);
    EXPECT_EQ(calc->data()->results.begin()->second, 0.0f);
    EXPECT_FALSE(item->isSplValid());
}

TEST_F(SpotMeasureCalc, EachComputedPointRaisesTheCountOfTheProgressText)
{
    for (float x : {1000.0f, 2000.0f, 3000.0f, 4000.0f})
        addItem({x, 0, 0});
    Gate reached, release;
    // The pass stops inside the first field call: reached opens when it gets there, and it goes on
    // once release is opened.
    thread.holdAt(1, reached, release);
    // The task's first text, before any point is counted.
    bool calculated = false;
    std::thread pass([&] {
        // With one worker the points run one after another, so only the first is under way at the
        // hold. OpenMP keeps this number per calling thread, which is why it is set inside the new
        // thread.
        omp_set_num_threads(1);
        // Adding the microphones asked for a pass, and a pass that finds this flag set takes
        // itself for superseded and gives up.
        thread.restartRequested = false;
        calculated = calc->calculate();
    });
    reached.waitOpen();
    auto* label = bar.findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    // The text reaches the label through the GUI thread's events, so it can lag behind the held
    // pass.
    EXPECT_TRUE(runEventLoopUntil([label] { return !label->text().isEmpty(); }, 3000));
    EXPECT_EQ(label->text(), QStringLiteral("Calculating SPL values for microphones (1/4)"));
    release.open();
    pass.join();
    // Takes the hold off so that the second pass runs straight through; done after the join, when
    // the pass no longer calls the hook.
    thread.onCall = nullptr;
    EXPECT_TRUE(calculated);

    // A worker a point: each reports the count before its own.
    calc->invalidate();
    const int before = bar.recordedTexts().size();
    std::thread parallel([&] {
        omp_set_num_threads(4);
        thread.restartRequested = false;
        calculated = calc->calculate();
    });
    parallel.join();
    EXPECT_TRUE(calculated);
    const QStringList texts = bar.recordedTexts().mid(before);
    // Compared as a set because four workers report in no fixed order. That there are also just
    // four texts shows that none came twice.
    const QSet<QString> counts(texts.begin(), texts.end());
    EXPECT_EQ(counts, (QSet<QString>{"Calculating SPL values for microphones (1/4)",
                                     "Calculating SPL values for microphones (2/4)",
                                     "Calculating SPL values for microphones (3/4)",
                                     "Calculating SPL values for microphones (4/4)"}));
    EXPECT_EQ(texts.size(), 4);
}

TEST_F(SpotMeasureCalc, ASupersededPassSkipsTheRestReportsFalseAndEndsItsTask)
{
    std::vector<DesignViewSpotMeasure*> items;
    for (float x : {1000.0f, 2000.0f, 3000.0f, 4000.0f})
        items.push_back(addItem({x, 0, 0}));
    Gate reached, release;
    thread.holdAt(1, reached, release);
    QSignalSpy progress(&bar, &SonoplexisStatusBar::updateProgressSignal);
    // Starts as true so that the false below can only come from the pass.
    bool calculated = true;
    std::thread pass([&] {
        omp_set_num_threads(1);
        thread.restartRequested = false;
        calculated = calc->calculate();
    });
    reached.waitOpen();
    // New work for the thread: the pass is out of date.
    thread.restartRequested = true;
    // Released only after the flag is set, so the pass finds it as soon as the first point is done
    // and never asks for the other three: one call in all.
    release.open();
    pass.join();
    thread.onCall = nullptr;
    EXPECT_FALSE(calculated);
    EXPECT_EQ(thread.calls, 1);
    // A last signal with the value 0 marks the end of the task.
    ASSERT_TRUE(runEventLoopUntil([&] { return !progress.isEmpty() && progress.last().at(0).toUInt() == 0u; }, 3000))
        << "the progress task ended";
    // Runs what is still queued, so that values wrongly delivered by the broken-off pass would
    // show in the checks below.
    runEventLoopFor(0);
    EXPECT_FALSE(calc->data()->valid);
    for (DesignViewSpotMeasure* item : items)
        EXPECT_FALSE(item->isSplValid());
    EXPECT_EQ(calc->positions().size(), 4) << "still to compute";
}

TEST_F(SpotMeasureCalc, TheValuesReachTheItemsOnTheGuiThread)
{
    slopeField();
    DesignViewSpotMeasure* item = addItem({2000, 0, 0});
    NoticeTrace trace(item->spotMeasure());
    std::thread pass([&] {
        thread.restartRequested = false;
        calc->calculate();
    });
    pass.join();
    EXPECT_FALSE(item->isSplValid()) << "not before the GUI thread runs its events";
    ASSERT_TRUE(runEventLoopUntil([&] { return item->isSplValid(); }, 3000));
    EXPECT_FLOAT_EQ(item->spl(), 82.0f);
    const std::vector<NoticeTrace::Entry> entries = trace.entries();
    // One notice, sent from the GUI thread although the level was computed on another.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].thread, QThread::currentThread());

    // Moved while the values are on their way: the move empties the record, and what
    // the pass did not deliver is computed by the next one, nothing lost.
    DesignViewSpotMeasure* other = addItem({5000, 0, 0});
    std::thread later([&] {
        thread.restartRequested = false;
        calc->calculate();
    });
    later.join();
    // The pass is over but its values still wait in the event queue, so this move comes between
    // computing and delivery.
    item->spotMeasure()->setPosition({3000, 0, 0});
    // valid turns true once the delivery has run, even though both points still lack a value, so
    // it can be waited for.
    ASSERT_TRUE(runEventLoopUntil([&] { return calc->data()->valid; }, 3000));
    EXPECT_FALSE(item->isSplValid());
    EXPECT_EQ(calc->positions().size(), 2);
    // The next pass computes both: 80 + 3 = 83 dB at the new place and 80 + 5 = 85 dB for the
    // other.
    ASSERT_TRUE(calculate());
    EXPECT_FLOAT_EQ(item->spl(), 83.0f);
    EXPECT_FLOAT_EQ(other->spl(), 85.0f);
}

TEST_F(SpotMeasureCalc, AMovedMicrophoneAloneLosesItsValueAndARemovedOneLeaves)
{
    slopeField();
    DesignViewSpotMeasure* first = addItem({2000, 0, 0});
    DesignViewSpotMeasure* second = addItem({5000, 0, 0});
    ASSERT_TRUE(calculate());
    thread.restartRequested = false;
    first->spotMeasure()->setPosition({3000, 0, 0});
    EXPECT_FALSE(first->isSplValid());
    EXPECT_TRUE(second->isSplValid());
    EXPECT_TRUE(thread.restartRequested) << "a pass is asked for";
    EXPECT_FALSE(calc->data()->valid);
    // Only the moved point waits, with its new position; the other keeps its 85 dB and is not
    // computed again.
    const QMap<SpotMeasure*, Point3D> waiting = calc->positions();
    ASSERT_EQ(waiting.size(), 1);
    EXPECT_EQ(waiting.value(first->spotMeasure()), Point3D(3000, 0, 0));
    ASSERT_TRUE(calculate());
    EXPECT_FLOAT_EQ(first->spl(), 83.0f);
    EXPECT_FLOAT_EQ(second->spl(), 85.0f);

    // The item outlives its microphone: it drops the pointer but stays in the view, so it can
    // still be asked here.
    venue->removeSpotMeasure(second->spotMeasure());
    EXPECT_EQ(second->spotMeasure(), nullptr) << "the item let go of it";
    EXPECT_EQ(second->modelNode(), nullptr);
    EXPECT_EQ(calc->microphones(), QList<SpotMeasure*>{first->spotMeasure()});
    EXPECT_TRUE(calc->isEnabled());
    venue->removeSpotMeasure(first->spotMeasure());
    EXPECT_FALSE(calc->isEnabled()) << "no microphones, nothing to compute";
}

TEST_F(SpotMeasureCalc, MicrophonesOnlyKeepsTheValuesAndBothOffClearsThemUntilOneComesBack)
{
    slopeField();
    DesignViewSpotMeasure* item = addItem({2000, 0, 0});
    ASSERT_TRUE(calculate());
    // Switched on before the general display goes off, so that both are never off together, which
    // would clear the value.
    setSetting("showSPLmiconly", true);
    setSetting("showSPL", false);
    EXPECT_TRUE(item->isSplValid());
    EXPECT_TRUE(calc->showsSpl());
    EXPECT_FALSE(calc->suppressed);

    setSetting("showSPLmiconly", false);
    EXPECT_FALSE(item->isSplValid());
    EXPECT_TRUE(calc->suppressed);
    EXPECT_TRUE(item->toolTipText().isEmpty());
    EXPECT_FALSE(calculate()) << "suppressed, the pass computes nothing";
    // The point stays listed while suppressed, so the pass after switching back on knows what to
    // compute.
    EXPECT_EQ(calc->positions().size(), 1);

    thread.restartRequested = false;
    setSetting("showSPL", true);
    EXPECT_FALSE(calc->suppressed);
    EXPECT_TRUE(thread.restartRequested);
    ASSERT_TRUE(calculate());
    EXPECT_FLOAT_EQ(item->spl(), 82.0f);
}

TEST_F(SpotMeasureCalc, AMicrophoneAtAPointThatIsNoNumberIsNeverAsked)
{
    DesignViewSpotMeasure* item = addItem({2000, 0, 0});
    // The microphone itself refuses a position that is no number and keeps its last one, so the
    // calculation never sees it.
    item->spotMeasure()->setPosition({std::numeric_limits<float>::quiet_NaN(), 0, 0});
    EXPECT_EQ(item->spotMeasure()->position(), Point3D(2000, 0, 0));
    std::vector<Point3D> asked;
    thread.field = [&](double x, double y, double z) {
        asked.emplace_back(float(x), float(y), float(z));
        return 90.0;
    };
    ASSERT_TRUE(calculate());
    // One microphone, one call, which is also why the list needs no lock although a pass fills it.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(std::isfinite(asked[0].x));
}

} // namespace
} // namespace zok::testing
