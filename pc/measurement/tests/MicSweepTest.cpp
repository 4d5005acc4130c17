/*
 * Checks which messages a microphone sweep sends, how it paces its polls and what it tells the
 * worker. Most tests run the sweep on their own thread against a scripted link, which takes one
 * prepared answer per message. Messages, pauses and reports go into one shared transcript, so a
 * single list comparison proves their order across the three sources. The last tests run the sweep
 * through real device specifics on a second thread, while the test plays the loudspeaker and
 * answers the queued frames by their sequence numbers.
 */
#include "devices/dante/DanteDeviceSpecificsLosk.h"
#include "devices/dante/tests/products/ProductFixture.h"
#include "measurement/MicSweep.h"
#include "service/services/ReplyMsgUserData.h"

#include <gtest/gtest.h>

#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

#include <array>
#include <atomic>
#include <cstring>
#include <deque>
#include <memory>
#include <thread>

namespace zok {
namespace {

using producttest::SentFrame;

// Gives the bit pattern of a float, not its rounded value, because the level travels as a 32-bit
// word: -21.0f becomes 0xC1A80000. Copying the bytes avoids reading a float through an integer
// pointer, which the language leaves undefined.
uint32_t floatBits(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// What happened during a sweep, in order: each message sent ("7,5": its
// first two words), each pause between polls and each report to the worker.
class Transcript
{
public:
    // Takes the lock because the specifics tests add lines from the sweep's thread while the test
    // thread is reading.
    void add(const QString& line)
    {
        QMutexLocker lock(&mutex);
        lines << line;
    }
    // The copy is made under the lock, so a caller can search or compare it while the sweep goes
    // on adding lines.
    QStringList taken()
    {
        QMutexLocker lock(&mutex);
        return lines;
    }

private:
    QMutex mutex;
    QStringList lines;
};

// Writes the sweep's reports into the transcript instead of passing them on. It keeps a reference,
// so the transcript has to outlive the worker.
class RecordingWorker : public DanteThreadItem
{
public:
    explicit RecordingWorker(Transcript& transcript) : transcript(transcript) {}

    void reportStepProgress(quint8 step, quint8 phase, quint8 value, bool valueValid) override
    {
        transcript.add(QStringLiteral("report %1,%2,%3,%4").arg(step).arg(phase).arg(value).arg(int(valueValid)));
    }

private:
    Transcript& transcript;
};

// Notes the pause and returns at once, so the flow tests check the polling rhythm without waiting
// for it.
class TimedSweep : public CMicSweep
{
public:
    TimedSweep(MicSweepLink* link, Transcript& transcript) : CMicSweep(link), transcript(transcript) {}

protected:
    void pauseBetweenPolls(int milliseconds) override { transcript.add(QStringLiteral("pause %1").arg(milliseconds)); }

private:
    Transcript& transcript;
};

// The reply record as the scripted link knows it: the sweep gets it from newReplyRecord and
// registers it with the worker, sendRequest fills it, and readSweepStatus reads it back.
struct ScriptedRecord : ReplyMsgUserData
{
    MicSweepStatus status;
};

// How the loudspeaker answers one message.
struct Answer
{
    // The defaults describe success: answered, no error, state 1, which ends a poll as finished. A
    // plain Answer() therefore lets a start, a poll or a stop pass.
    bool replied = true;
    int error = 0;
    int state = 1;
    int progress = 0;
    // When there are records, they are relayed in place of the progress value. The four bytes
    // become the four numbers of a report; a first byte of 0 comes out as channel 1 in the test
    // that sweeps channel 1.
    std::vector<std::array<quint8, 4>> records;
    // The user cancels while this message is on its way.
    bool cancel = false;
};

// A loudspeaker that answers from the test's script: the starts and polls in
// order (answered and finished once the script runs out), and the stop.
class ScriptedLink : public MicSweepLink
{
public:
    struct Sent
    {
        std::vector<uint32_t> words;
        quint8 sequence = 0;
        int timeoutMs = 0;
    };

    explicit ScriptedLink(Transcript& transcript) : transcript(transcript) {}

    // Runs from 1 to 255 and round again without giving 0: a counter of 254 yields 255, and 255 %
    // 255 + 1 yields 1.
    quint8 nextSequence() override
    {
        counter = counter % 255 + 1;
        return quint8(counter);
    }

    // Logs the message before looking for an answer, so one that gets no reply still shows in the
    // transcript. The reply goes out by two ways: the error through status, the sweep state
    // through the record registered with the worker.
    bool sendRequest(DanteThreadItem* worker, const MandolinMsg* message, int& status, int timeoutMs,
                     MandolinMsg*) override
    {
        // The payload words are copied, so the tests can examine them after the sweep has ended.
        // Reading words 0 and 1 with at() below requires a payload of at least two words.
        Sent sent{{message->payload, message->payload + message->length}, message->sequence, timeoutMs};
        EXPECT_EQ(message->id, MANDOLIN_ID_CUSTOM);
        transcript.add(QStringLiteral("%1,%2").arg(sent.words.at(0)).arg(sent.words.at(1)));
        messages.push_back(sent);
        auto* record = dynamic_cast<ScriptedRecord*>(worker->replyUserData());
        EXPECT_NE(record, nullptr) << "the sweep's own record is registered while it runs";
        const uint32_t command = sent.words[1];
        Answer answer;
        // Commands 1, 2 and 3 are start, poll and stop of a calibration; 4, 5 and 6 are the same
        // for a test. Anything that is neither a start nor a stop takes its answer from the polls.
        std::deque<Answer>* script = command == 1 || command == 4 ? &starts : command == 3 || command == 6 ? &stops
                                                                                                             : &polls;
        // An empty queue leaves the default answer, so a test scripts just the messages that
        // should go differently.
        if (!script->empty()) {
            answer = script->front();
            script->pop_front();
        }
        // The cancel comes before the reply check, so it takes effect for an unanswered message
        // too, and an answered one still delivers its status and record.
        if (answer.cancel)
            worker->cancel();
        if (!answer.replied)
            return false;
        status = answer.error;
        // The whole status is replaced, so no channel records of an earlier poll linger. The check
        // for null matters because the failed expectation above does not end the function.
        if (record)
            record->status = MicSweepStatus{answer.state, answer.progress, answer.records};
        return true;
    }

    std::unique_ptr<ReplyMsgUserData> newReplyRecord() override { return std::make_unique<ScriptedRecord>(); }

    // The unchecked cast is valid because the records passed in come from newReplyRecord, which
    // creates just this type.
    MicSweepStatus readSweepStatus(const ReplyMsgUserData& record) const override
    {
        return static_cast<const ScriptedRecord&>(record).status;
    }
    MicSweepFileReply readFileReply(const ReplyMsgUserData&) const override { return {}; }
    int driverCount(int) const override { return 0; }
    QString productName() const override { return QString(); }
    bool sendFile(const QByteArray&, const QString&, DanteThreadItem*) override { return false; }

    // The queues and the list of messages belong to the link and outlast a single sweep. A test
    // that sweeps several times has to clear or refill them itself.
    std::deque<Answer> starts;
    std::deque<Answer> polls;
    std::deque<Answer> stops;
    std::vector<Sent> messages;
    unsigned counter = 0;

private:
    Transcript& transcript;
};

// State 2 means still busy: the sweep relays the records, or the progress if there are none, then
// pauses and polls again.
Answer running(int progress, std::vector<std::array<quint8, 4>> records = {})
{
    Answer answer;
    answer.state = 2;
    answer.progress = progress;
    answer.records = std::move(records);
    return answer;
}

// Makes sendRequest return false with the status and the record left as they were.
Answer unanswered()
{
    Answer answer;
    answer.replied = false;
    return answer;
}

// The arguments stand in the order in which the start message carries them after its command word.
CMeasurementParam channel(int number, double level = -21.0, int burst = 2000, int offset = 0, int repeats = 10)
{
    CMeasurementParam parameter;
    parameter.channel = number;
    parameter.levelDb = level;
    parameter.burstLength = burst;
    parameter.signalOffset = offset;
    parameter.repeatCount = repeats;
    return parameter;
}

// A sweep against the scripted link, run on the test's thread.
class MicSweepFlow : public ::testing::Test
{
protected:
    // The sweep's answer; the record registered before is back afterwards.
    bool sweep(std::vector<CMeasurementParam> channels, bool calibrate = false)
    {
        CMeasurementParams parameters;
        parameters.params = std::move(channels);
        parameters.calibrate = calibrate;
        parameters.worker = &worker;
        // A new sweep is made for each call, while the link, the worker and the transcript carry
        // on from the previous one.
        TimedSweep sweep(&link, transcript);
        const bool result = sweep.doSweep(&parameters);
        // The sweep swaps in its own reply record and has to put the former one back on success
        // and failure alike.
        EXPECT_EQ(worker.replyUserData(), &before);
        return result;
    }

    // Declared first because the worker and the link are built with a reference to it.
    Transcript transcript;
    RecordingWorker worker{transcript};
    ScriptedLink link{transcript};
    ReplyMsgUserData before;

    // Registering a real record makes a restored one distinguishable from one merely reset to
    // null.
    void SetUp() override { worker.setReplyUserData(&before); }
};

// Covers neither worker nor channel, a worker alone, a channel alone and a null pointer. All are
// turned down before the link is used, so the sweep stays invalid with status 0.
TEST_F(MicSweepFlow, WithoutAWorkerOrAParameterNothingIsSent)
{
    CMeasurementParams parameters;
    CMicSweep sweep(&link);
    EXPECT_FALSE(sweep.doSweep(&parameters));
    parameters.worker = &worker;
    EXPECT_FALSE(sweep.doSweep(&parameters));
    parameters.worker = nullptr;
    parameters.params.push_back(channel(1));
    EXPECT_FALSE(sweep.doSweep(&parameters));
    EXPECT_FALSE(sweep.doSweep(nullptr));
    EXPECT_TRUE(link.messages.empty());
    EXPECT_FALSE(sweep.isValid());
    EXPECT_EQ(sweep.status(), 0);
}

TEST_F(MicSweepFlow, EveryCommandCarriesItsWordsAndAFreshSequenceNumber)
{
    for (const bool calibrate : {false, true}) {
        SCOPED_TRACE(calibrate);
        link.messages.clear();
        // Set just below the wrap, so that the three messages of one sweep show it: 255, 1, 2.
        link.counter = 254;
        ASSERT_TRUE(sweep({channel(3, -26.5, 1500, 2, 7)}, calibrate));
        // The poll and the stop follow from the start: 1, 2, 3 for a calibration and 4, 5, 6 for a
        // test.
        const uint32_t start = calibrate ? 1 : 4;
        ASSERT_EQ(link.messages.size(), 3u);
        EXPECT_EQ(link.messages[0].words,
                  (std::vector<uint32_t>{7, start, 3, floatBits(-26.5f), 1500, 2, 7}));
        EXPECT_EQ(link.messages[1].words, (std::vector<uint32_t>{7, start + 1}));
        EXPECT_EQ(link.messages[2].words, (std::vector<uint32_t>{7, start + 2}));
        std::vector<int> sequences;
        for (const ScriptedLink::Sent& sent : link.messages) {
            sequences.push_back(sent.sequence);
            EXPECT_EQ(sent.timeoutMs, 5000);
        }
        EXPECT_EQ(sequences, (std::vector<int>{255, 1, 2}));
    }
}

// Nothing is scripted, so the first poll gets the default answer, finished. The report says 100
// although the answer's own progress is 0.
TEST_F(MicSweepFlow, AChannelFinishedAtTheFirstPollIsReportedOnceWithoutAPause)
{
    EXPECT_TRUE(sweep({channel(5)}));
    EXPECT_EQ(transcript.taken(), (QStringList{"7,4", "7,5", "report 5,1,100,1", "7,6"}));
}

// The first answer carries records, so its progress of 30 gets no report of its own. The third has
// none and yields 80 for channel 1. The script is then used up, so the fourth poll finds the
// channel finished.
TEST_F(MicSweepFlow, RunningAnswersRelayTheChannelRecordsOrTheProgressThenPause)
{
    link.polls = {running(30, {{{1, 2, 30, 1}}, {{2, 255, 0, 0}}}), running(60, {{{0, 2, 60, 1}}}), running(80)};
    EXPECT_TRUE(sweep({channel(1)}, true));
    EXPECT_EQ(transcript.taken(), (QStringList{"7,1", "7,2", "report 1,2,30,1", "report 2,255,0,0", "pause 500",
                                               "7,2", "report 1,2,60,1", "pause 500", "7,2", "report 1,2,80,1",
                                               "pause 500", "7,2", "report 1,1,100,1", "7,3"}));
}

// No answer, an error and states 0 and 7 count as misses, which lead to another poll without a
// pause. The error counts although its state says finished. With the two good answers in between,
// the fourth miss is the sixth poll: channel 2 is reported as 0,255, channel 4 still runs, and the
// sweep returns true.
TEST_F(MicSweepFlow, TheFourthMissFailsTheChannelAndGoodAnswersDoNotForgiveMisses)
{
    Answer refused;
    refused.error = 3;
    Answer failed;
    failed.state = 0;
    Answer unknown;
    unknown.state = 7;
    link.polls = {unanswered(), running(10), refused, failed, running(20), unknown};
    EXPECT_TRUE(sweep({channel(2), channel(4)}));
    EXPECT_EQ(transcript.taken(),
              (QStringList{"7,4", "7,5", "7,5", "report 2,2,10,1", "pause 500", "7,5", "7,5", "7,5",
                           "report 2,2,20,1", "pause 500", "7,5", "report 2,0,255,1", "7,4", "7,5",
                           "report 4,1,100,1", "7,6"}));
}

TEST_F(MicSweepFlow, AStartThatFailsEndsTheSweepWithoutAStopAndTheEarlierReportsStand)
{
    Answer refused;
    refused.error = 1;
    for (const Answer& second : {unanswered(), refused}) {
        // The first start passes and the second takes the failure under test. Both entries are
        // used up in a round, so the queue is filled again, while the transcript keeps the lines
        // of both rounds.
        link.starts = {Answer(), second};
        link.messages.clear();
        EXPECT_FALSE(sweep({channel(1), channel(2), channel(3)}));
        ASSERT_EQ(link.messages.size(), 3u);
        EXPECT_EQ(link.messages.back().words[2], 2u);
    }
    EXPECT_EQ(transcript.taken(),
              (QStringList{"7,4", "7,5", "report 1,1,100,1", "7,4", "7,4", "7,5", "report 1,1,100,1", "7,4"}));
}

// The cancelling answer is itself a running one, so its report and pause still follow. Channels 2
// and 3 are then started but not polled, and with every message answered the sweep counts as
// passed.
TEST_F(MicSweepFlow, ACancelWhilePollingStillStartsTheRestWithoutPollingAndStops)
{
    Answer cancelling = running(40);
    cancelling.cancel = true;
    link.polls = {running(20), cancelling};
    EXPECT_TRUE(sweep({channel(1), channel(2), channel(3)}));
    EXPECT_EQ(transcript.taken(), (QStringList{"7,4", "7,5", "report 1,2,20,1", "pause 500", "7,5",
                                               "report 1,2,40,1", "pause 500", "7,4", "7,4", "7,6"}));
    // The transcript shows just the first two words, so the channel numbers are taken from the
    // third word of the messages.
    std::vector<uint32_t> started;
    for (const ScriptedLink::Sent& sent : link.messages) {
        if (sent.words[1] == 4)
            started.push_back(sent.words[2]);
    }
    EXPECT_EQ(started, (std::vector<uint32_t>{1, 2, 3}));
}

// The stop's reply decides the result as well: the channel's report of success stands, yet doSweep
// returns false.
TEST_F(MicSweepFlow, AnUnansweredStopFailsTheSweepThoughEveryChannelPassed)
{
    link.stops = {unanswered()};
    EXPECT_FALSE(sweep({channel(1)}));
    EXPECT_EQ(transcript.taken(), (QStringList{"7,4", "7,5", "report 1,1,100,1", "7,6"}));
}

// This builder's start has six words, with plain integers after the channel, where the sweep above
// sends seven with the level as a float.
TEST(MicSweepMessages, TheShortStartAndTheSequenceNumbers)
{
    uint32_t words[7] = {};
    MandolinMsg message{};
    message.payload = words;
    IMicSweep::buildSweepStart(true, &message, 9, 2, 11, 12, 13);
    EXPECT_EQ(std::vector<uint32_t>(words, words + message.length), (std::vector<uint32_t>{7, 1, 2, 11, 12, 13}));
    EXPECT_EQ(message.id, MANDOLIN_ID_CUSTOM);
    EXPECT_EQ(message.sequence, 9);
    EXPECT_EQ(message.sync, MANDOLIN_SYNC);
    // Without calibration this start uses command 7, not the 4 seen in the flow tests.
    IMicSweep::buildSweepStart(false, &message, 10, 4, 0, 0, 0);
    EXPECT_EQ(words[1], 7u);
    // A message without a payload buffer keeps its length of 0. For the null message that follows,
    // surviving the call is the whole check.
    MandolinMsg bare{};
    IMicSweep::buildSweepStart(false, &bare, 1, 1, 1, 1, 1);
    EXPECT_EQ(bare.length, 0);
    IMicSweep::buildSweepStart(false, nullptr, 1, 1, 1, 1, 1);

    // The specifics' counter hands out 1 after 255, and never 0 again.
    DanteDeviceSpecificsLosk losk;
    // The sweep takes its numbers from the specifics' counter, so a number drawn by one is gone
    // for the other: 1 for the sweep, then 2 for the specifics.
    CMicSweep sweep(&losk);
    EXPECT_EQ(sweep.kind(), IMicSweep::DriverKind);
    EXPECT_EQ(sweep.sampleRate(), 48000u);
    // Draws numbers until the counter stands at its last value, wherever it began.
    while (sweep.nextSequence() != 255) {
    }
    EXPECT_EQ(sweep.nextSequence(), 1);
    EXPECT_EQ(losk.nextSequence(), 2);
    // Without a link there is no counter to ask, and the answer is 0, which the counter itself
    // does not hand out.
    EXPECT_EQ(CMicSweep(nullptr).nextSequence(), 0);
    EXPECT_EQ(CMicSweepDrup(&losk).kind(), IMicSweep::DrupKind);
    EXPECT_EQ(CMicSweepXfer(&losk).kind(), IMicSweep::RecordedKind);
}

// The sweep through a Losk's own specifics, on a worker thread of its own;
// the test answers as the loudspeaker.
class MicSweepSpecifics : public producttest::ProductFixture<DanteDeviceSpecificsLosk>
{
protected:
    // The thread works on members, not locals, because it goes on using the parameters and the
    // sweep after this method has returned.
    void start(std::vector<CMeasurementParam> channels)
    {
        parameters.params = std::move(channels);
        parameters.worker = &worker;
        worker.setReplyUserData(&before);
        sweep = std::make_unique<CMicSweep>(specifics);
        thread = std::thread([this] {
            // The result is stored before the flag is set and is read after the join, so it needs
            // no lock of its own.
            result = sweep->doSweep(&parameters);
            done = true;
        });
    }
    // Keeps the event loop running while the sweep finishes, for up to 15 seconds, and joins
    // afterwards. Reading the result before the join would race with the thread.
    bool finish()
    {
        zok::testing::runEventLoopUntil([&] { return done.load(); }, 15000);
        thread.join();
        EXPECT_EQ(worker.replyUserData(), &before);
        return result;
    }
    // A failed ASSERT leaves the test before finish(), with the thread still running, and
    // destroying a joinable std::thread ends the program. The cancel shortens the sweep's waits,
    // and the join comes before the base class takes down the specifics that the sweep uses.
    void TearDown() override
    {
        worker.cancel();
        if (thread.joinable())
            thread.join();
        ProductFixture::TearDown();
    }

    // The count is the total of frames sent since the test began, so successive calls pass 1, 2,
    // 3. The reply carries the newest frame's sequence number to match the request. The returned
    // reference is to a member that the next call overwrites.
    const SentFrame& answer(size_t count, const std::vector<uint32_t>& words)
    {
        const std::vector<SentFrame> frames = sentWhenQueued(count);
        EXPECT_EQ(frames.size(), count);
        last = frames.empty() ? SentFrame() : frames.back();
        receive(MANDOLIN_ID_CUSTOM, last.sequence, words);
        return last;
    }

    // Waits up to 5 seconds for exactly this line and returns false if it does not come.
    bool reported(const QString& line)
    {
        return zok::testing::runEventLoopUntil([&] { return transcript.taken().contains(line); }, 5000);
    }

    Transcript transcript;
    RecordingWorker worker{transcript};
    ReplyMsgUserData before;
    CMeasurementParams parameters;
    std::unique_ptr<CMicSweep> sweep;
    std::thread thread;
    // Atomic because the test thread polls it while the sweep's thread sets it.
    std::atomic<bool> done{false};
    bool result = false;
    SentFrame last;
};

TEST_F(MicSweepSpecifics, AStatusReplyRelaysTheChannelRecordsTheReplyRecordHolds)
{
    start({channel(1)});
    EXPECT_EQ(answer(1, {7, 4, 1}).payload, (std::vector<uint32_t>{7, 4, 1, floatBits(-21.0f), 2000, 0, 10}));
    // Twenty-two channel words, each number, status, percent and attempt
    // from the top byte down.
    std::vector<uint32_t> status = {7, 5, 2, 35};
    // For channel 1 the word is 0x01020B01 and is reported as 1,2,11,1. The overall progress of 35
    // gets no report, since channel records are present.
    for (uint32_t number = 1; number <= 22; ++number)
        status.push_back(number << 24 | 2u << 16 | (10u + number) << 8 | 1u);
    answer(2, status);
    // Channel 21 is the last one relayed: the reply holds 22 words but the record has room for 21,
    // so channel 22 does not appear.
    ASSERT_TRUE(reported(QStringLiteral("report 21,2,31,1")));
    answer(3, {7, 5, 1});
    answer(4, {7, 6, 1});
    EXPECT_TRUE(finish());
    QStringList expected;
    for (int number = 1; number <= 21; ++number)
        expected << QStringLiteral("report %1,2,%2,1").arg(number).arg(10 + number);
    expected << QStringLiteral("report 1,1,100,1");
    EXPECT_EQ(transcript.taken(), expected);
    EXPECT_EQ(last.payload, (std::vector<uint32_t>{7, 6}));
}

TEST_F(MicSweepSpecifics, ACancelStillStopsTheGovernorThoughTheWaitsEndAtOnce)
{
    start({channel(1), channel(2)});
    answer(1, {7, 4, 1});
    answer(2, {7, 5, 2, 40});
    ASSERT_TRUE(reported(QStringLiteral("report 1,2,40,1")));
    worker.cancel();
    // With the scripted link a cancelled sweep passes because its messages are still answered.
    // Here nobody answers after the cancel, so the sweep fails, though the second start and the
    // stop still go out.
    EXPECT_FALSE(finish());
    // Each frame is reduced to its command and, for a start, its channel; polls and stops have no
    // third word and get 0. With five frames, the one at index 2 is the additional poll, which is
    // dropped before comparing.
    std::vector<std::vector<uint32_t>> commands;
    for (const SentFrame& frame : sent())
        commands.push_back({frame.payload.at(1), frame.payload.size() > 2 ? frame.payload[2] : 0u});
    // A poll may have gone out before the cancel came.
    if (commands.size() == 5)
        commands.erase(commands.begin() + 2);
    EXPECT_EQ(commands, (std::vector<std::vector<uint32_t>>{{4, 1}, {5, 0}, {4, 2}, {6, 0}}));
}

} // namespace
} // namespace zok
