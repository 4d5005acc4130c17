/*
 * Checks which curves the analyzer computes, when it keeps them and what it publishes. A test
 * builds the analyzer with makeAnalyzer(), lets pass() run calculate() on a worker thread, then
 * calls settle() so that the event loop can bring the finished map to the receiver. FieldThread
 * answers each level question from a formula and counts it, so thread.calls tells computed curves
 * from kept ones: a full curve costs 124 questions. A change to a microphone or a setting acts on
 * the record directly, without a pass.
 */
#include "results/tests/SpectrumFixture.h"

#include "acoustics/bridge/GLModelInterface.h"
#include "gui/SonoplexisStatusBar.h"
#include "testing/TestSupport.h"

#include <QLabel>
#include <QProgressBar>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace zok::testing {

// Stands where the window stands: it receives the analyzer's results.
class ResultReceiver : public QWidget
{
    Q_OBJECT

public slots:
    void plotFrequencyResponses(FreqResponseMap responses, std::vector<float> frequencies)
    {
        maps.push_back(responses);
        // thread() is the thread the receiver lives on, so the entry is true only if the slot ran
        // there and not on the worker.
        onGuiThread.push_back(QThread::currentThread() == thread());
        axisSizes.push_back(int(frequencies.size()));
    }

public:
    std::vector<FreqResponseMap> maps;
    std::vector<bool> onGuiThread;
    std::vector<int> axisSizes;
};

namespace {

// Counts the microphones whose curve has a level for every frequency; an entry with emptied gains
// stays in the map but is not counted.
int completeEntries(const FreqResponseMap& map)
{
    int complete = 0;
    for (const SpectrumData& entry : map)
        complete += entry.gains.size() == size_t(SpectrumAnalyzer::frequencyCount) ? 1 : 0;
    return complete;
}

class Analyzer : public ::testing::Test, public SpectrumDocument
{
protected:
    void SetUp() override
    {
        // A hidden receiver makes calculate() return false without asking for a level, so it has
        // to be shown before a pass.
        receiver.show();
        first = addMicrophone(QStringLiteral("A"), Point3D(1000.0f, 2000.0f, 1200.0f));
        second = addMicrophone(QStringLiteral("B"), Point3D(-3000.0f, 500.0f, 1200.0f));
    }
    // Ends the analyzer while the receiver, thread and venue it was given still exist.
    void TearDown() override { analyzer.reset(); }

    void makeAnalyzer(SonoplexisStatusBar* bar = nullptr)
    {
        analyzer = std::make_unique<SpectrumAnalyzer>(&receiver, model.venue(), bar, nullptr);
        thread.addItem(analyzer.get());
        // Drops what reached the receiver during set-up, so that tests count only later maps.
        receiver.maps.clear();
        receiver.onGuiThread.clear();
    }
    // One pass as the worker runs it, on a thread of its own.
    bool pass()
    {
        // Adding an item or changing a setting may leave a request behind, and a pass that sees
        // one gives up.
        thread.restartRequested = false;
        bool done = false;
        std::thread worker([&] { done = analyzer->calculate(); });
        // After the join, done can be read here. The join also blocks this thread, so a result
        // posted to the receiver waits until settle() runs the event loop.
        worker.join();
        return done;
    }
    // Counts the maps since the last clear, not new ones: a test that already received one waits
    // for two.
    bool settle(size_t maps)
    {
        return runEventLoopUntil([&] { return receiver.maps.size() >= maps; }, 3000);
    }

    ResultReceiver receiver;
    FieldThread thread;
    std::unique_ptr<SpectrumAnalyzer> analyzer;
    SpotMeasure* first = nullptr;
    SpotMeasure* second = nullptr;
};

TEST(SpectrumAxis, HoldsTwelfthOctavesAround1kHz)
{
    const std::vector<float>& axis = SpectrumAnalyzer::axis();
    ASSERT_EQ(axis.size(), 124u);
    // The steps are a fortieth of a decade: 1000 * 10^((i - 68) / 40) gives 19.9526 for i = 0 and
    // 23713.737 for i = 123.
    EXPECT_NEAR(axis[0], 19.9526f, 1e-4f);
    EXPECT_EQ(axis[68], 1000.0f);
    EXPECT_NEAR(axis[123], 23713.737f, 2e-3f);
    EXPECT_TRUE(std::is_sorted(axis.begin(), axis.end()));
}

TEST(SpectrumRecord, InvalidateFlags)
{
    struct Case
    {
        int flags;
        bool valid;
        bool microphonesChanged;
        bool levelsKept;
    };
    // The flags are separate codes, not bits. 3 empties the levels but does not report changed
    // microphones as 2 does, and 4 leaves the record valid.
    const Case cases[] = {
        {1, false, false, true},
        {2, false, true, true},
        {3, false, false, false},
        {4, true, false, true},
    };
    for (const Case& c : cases) {
        SpectrumAnalyzerData record;
        record.valid = true;
        SpectrumData entry;
        entry.gains.assign(124, 1.0f);
        // A value of its own shows that the index survives even when the levels are dropped.
        entry.index = 5;
        record.responses.insert(nullptr, entry);
        record.invalidate(c.flags);
        EXPECT_EQ(record.valid, c.valid) << c.flags;
        EXPECT_EQ(record.microphonesChanged, c.microphonesChanged) << c.flags;
        EXPECT_EQ(record.responses.first().gains.empty(), !c.levelsKept) << c.flags;
        EXPECT_EQ(record.responses.first().index, 5) << c.flags;
    }
}

TEST_F(Analyzer, TwoMicrophonesGetCompleteCurvesOnTheGuiThread)
{
    makeAnalyzer();
    EXPECT_TRUE(pass());
    ASSERT_TRUE(settle(1));
    const FreqResponseMap& map = receiver.maps.back();
    ASSERT_EQ(map.size(), 2);
    EXPECT_EQ(completeEntries(map), 2);
    EXPECT_TRUE(receiver.onGuiThread.back());
    EXPECT_EQ(receiver.axisSizes.back(), 124);
    // Two microphones times 124 frequencies, with no question asked twice.
    EXPECT_EQ(thread.calls, 248);
    EXPECT_EQ(thread.lastType, GLModelInterface::bandRaw);
    EXPECT_TRUE(thread.lastSmooth);
    // Lowest, 1 kHz and highest point. B lies at (-3, 0.5, 1.2) m, so 1 kHz gives 100 - 10 *
    // log10(11.69) - 1, about 88.32 dB. Exact equality holds because expected() takes the same
    // steps in double before it rounds to float.
    for (int k : {0, 68, 123})
        EXPECT_EQ(map.value(second).gains[size_t(k)], FieldThread::expected(second->position(), SpectrumAnalyzer::axis()[size_t(k)]));
    EXPECT_EQ(map.value(first).index, 0);
    EXPECT_EQ(map.value(second).index, 1);
    EXPECT_TRUE(analyzer->data()->valid);
    // A valid record is not computed again.
    EXPECT_FALSE(pass());
    EXPECT_EQ(thread.calls, 248);
}

TEST_F(Analyzer, AMovedMicrophoneAloneIsComputedAgain)
{
    makeAnalyzer();
    pass();
    ASSERT_TRUE(settle(1));
    receiver.maps.clear();
    first->setPosition(Point3D(1500.0f, 2000.0f, 1200.0f));
    // At once, so that the window drops the curve that is no longer complete.
    ASSERT_EQ(receiver.maps.size(), 1u);
    EXPECT_TRUE(receiver.maps.back().value(first).gains.empty());
    EXPECT_EQ(receiver.maps.back().value(second).gains.size(), 124u);
    const int before = thread.calls;
    EXPECT_TRUE(pass());
    EXPECT_EQ(thread.calls - before, 124);
    // The first map is the one sent by the move itself, the second comes from the pass.
    ASSERT_TRUE(settle(2));
    EXPECT_EQ(completeEntries(receiver.maps.back()), 2);
    EXPECT_EQ(receiver.maps.back().value(first).gains[0],
              FieldThread::expected(first->position(), SpectrumAnalyzer::axis()[0]));
}

TEST_F(Analyzer, DisplayOnlyAndPlainNoticesAreIgnored)
{
    makeAnalyzer();
    pass();
    ASSERT_TRUE(settle(1));
    receiver.maps.clear();
    first->notifyChangedFlags(node::BaseNode::Notice::DisplayOnly, std::string());
    first->notifyChanged(true, false);
    // No event loop is needed before this check, since a real move publishes its map within the
    // call.
    EXPECT_TRUE(receiver.maps.empty());
    EXPECT_TRUE(analyzer->data()->valid);
    EXPECT_EQ(completeEntries(analyzer->responses()), 2);
}

TEST_F(Analyzer, AMicrophoneThatOnlyChangesItsPlaceKeepsItsCurve)
{
    makeAnalyzer();
    pass();
    ASSERT_TRUE(settle(1));
    model.venue()->removeSpotMeasure(first);
    const FreqResponseMap map = analyzer->responses();
    ASSERT_EQ(map.size(), 1);
    // B moves up from index 1 to 0 while its levels stay.
    EXPECT_EQ(map.value(second).index, 0);
    EXPECT_EQ(map.value(second).gains.size(), 124u);
    const int before = thread.calls;
    // The pass does run and succeeds, yet asks nothing, because the one remaining curve is already
    // complete.
    EXPECT_TRUE(pass());
    EXPECT_EQ(thread.calls, before);
}

TEST_F(Analyzer, WithoutMicrophonesAPassPublishesAnEmptyMap)
{
    model.venue()->removeSpotMeasure(first);
    model.venue()->removeSpotMeasure(second);
    makeAnalyzer();
    EXPECT_TRUE(pass());
    ASSERT_TRUE(settle(1));
    EXPECT_TRUE(receiver.maps.back().isEmpty());
    EXPECT_EQ(thread.calls, 0);
}

TEST_F(Analyzer, OffOrHiddenComputesNothingAndSwitchingOffEmptiesEveryCurve)
{
    makeAnalyzer();
    receiver.hide();
    EXPECT_FALSE(pass());
    EXPECT_EQ(thread.calls, 0);
    receiver.show();
    pass();
    ASSERT_TRUE(settle(1));
    receiver.maps.clear();

    WorkspaceSettings::instance()->settings->setValue(QStringLiteral("enableAM"), false);
    // The test delivers the notice itself, so the new setting takes effect before the next line.
    analyzer->changeListenerCallback(WorkspaceSettings::instance());
    ASSERT_FALSE(receiver.maps.empty());
    // Both microphones keep their entries; only the levels are gone.
    EXPECT_EQ(receiver.maps.back().size(), 2);
    EXPECT_EQ(completeEntries(receiver.maps.back()), 0);
    EXPECT_FALSE(analyzer->data()->valid);
    const int before = thread.calls;
    EXPECT_FALSE(pass());
    EXPECT_EQ(thread.calls, before);

    WorkspaceSettings::instance()->settings->setValue(QStringLiteral("enableAM"), true);
    analyzer->changeListenerCallback(WorkspaceSettings::instance());
    // Has to be checked before pass(), which clears the request.
    EXPECT_TRUE(thread.restartRequested);
    EXPECT_TRUE(pass());
    EXPECT_EQ(thread.calls - before, 248);
}

TEST_F(Analyzer, AnOvertakenPassEndsItsTaskAndPublishesNothing)
{
    SonoplexisStatusBar bar;
    makeAnalyzer(&bar);
    // The request arrives from inside the 30th question, thus in the middle of the first curve.
    thread.during = [this](int call) {
        if (call == 30)
            thread.restartRequested = true;
    };
    EXPECT_FALSE(pass());
    // Only an upper bound: how many questions still follow the request is left open.
    EXPECT_LT(thread.calls, 248);
    EXPECT_FALSE(analyzer->data()->valid);
    EXPECT_EQ(completeEntries(analyzer->responses()), 0);
    // Gives a map that was posted by mistake the time to arrive.
    runEventLoopFor(100);
    EXPECT_TRUE(receiver.maps.empty());
    QLabel* label = bar.findChild<QLabel*>();
    EXPECT_TRUE(runEventLoopUntil([&] { return !label || label->text().isEmpty(); }, 3000));
    EXPECT_TRUE(bar.findChild<QProgressBar*>()->isHidden());

    thread.during = nullptr;
    // The abandoned pass leaves nothing behind that hinders the next one.
    EXPECT_TRUE(pass());
    ASSERT_TRUE(settle(1));
    EXPECT_EQ(completeEntries(receiver.maps.back()), 2);
}

TEST_F(Analyzer, ANewOwnerWithAValidRecordKeepsItsCurves)
{
    makeAnalyzer();
    pass();
    ASSERT_TRUE(settle(1));
    FieldThread other;
    thread.removeItem(analyzer.get());
    other.addItem(analyzer.get());
    // The record belongs to the thread, not to the analyzer: the new owner has no valid one yet,
    // though both microphones are already listed.
    EXPECT_FALSE(analyzer->data()->valid);
    EXPECT_EQ(analyzer->responses().size(), 2);
    thread.removeItem(analyzer.get());
    other.removeItem(analyzer.get());
    thread.addItem(analyzer.get());
    // Back at the first thread, the analyzer finds its old record with both curves, without a
    // pass.
    EXPECT_TRUE(analyzer->data()->valid);
    EXPECT_EQ(completeEntries(analyzer->responses()), 2);
    // other is destroyed at the end of the test while the analyzer lives until TearDown(), so its
    // data for the analyzer is set to null first.
    other.setItemData(analyzer.get(), nullptr);
}

} // namespace
} // namespace zok::testing

#include "SpectrumAnalyzerTest.moc"
