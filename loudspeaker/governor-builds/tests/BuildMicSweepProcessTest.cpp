/*
 * Runs the governor program of each product build against its simulated board and drives the
 * microphone sweep as a PC would, with custom requests through the module. A test first loads the
 * simulated DSP with records or faults, then starts a run and polls the status words until the run
 * has ended. It then checks three traces of the run: the commands the DSPs received, the files
 * under the governor's folder and the printed log. Tests for every line take their channel count,
 * program and folder from a Line; the others cover what one build does alone.
 */
#include "governor/tests/ModuleRequests.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

// The product builds' microphone sweep as processes: the PC's requests
// through the simulated Dante module, the board's simulated DSPs answering
// the sweep, the plot files on the governor's disk.

namespace {

typedef sim::SimSharcDsp::Message Message;
typedef std::vector<uint32_t> Words;
using Board = sim::SimLoudspeaker::Board;

// A record is four words and three more per point, 16 + 12 * 123 = 1492 bytes; the expected chunk
// offsets rest on this.
const uint32_t points = 123;
const uint32_t burst = 1600;
// Status byte of a channel that no run has touched yet.
const uint32_t statusPending = 0xFF;

// What differs between the builds. The folder ends in a slash because file names are appended
// directly, and channels is both the number of status entries and the highest channel a start
// accepts.
struct Line {
    Board board;
    const char* program;
    const char* folder;
    const char* product;
    uint32_t channels;
};

// Fixtures keep a reference to these, so they must outlive the tests.
const Line drup = {Board::DRUP, DRUP_GOVERNOR_APP, "/home/user/DrupGovernorApp/MicSweep/", "DRUP", 2};
const Line yub = {Board::YUB, YUB_GOVERNOR_APP, "/home/user/YubGovernorApp/MicSweep/", "MIRT", 22};

uint32_t floatWord(float value)
{
    uint32_t word;
    std::memcpy(&word, &value, sizeof word);
    return word;
}

// A DSP's "MicSweep.dat" of one pass: a loud sweep from 100 Hz whose
// magnitudes are moved by the given dB.
Words dspRecord(uint32_t channel, float shift, float level = -6.0f)
{
    // The header holds channel, point count, burst length and level; each point then adds
    // frequency, magnitude and phase.
    Words words = {channel, points, burst, floatWord(level)};
    for (uint32_t j = 0; j < points; ++j) {
        words.push_back(floatWord(100.0f + 50.0f * float(j)));
        // Only the magnitude takes the shift. Frequencies and phases are the same in each record,
        // so passes agree or disagree by the shift alone.
        words.push_back(floatWord(-20.0f + shift));
        words.push_back(floatWord(float(j % 7)));
    }
    return words;
}

// Packs a channel's status word as the governor reports it, one byte each: entry(1, 2, 20, 1) is
// 0x01021401. Status 2 is in progress, 1 passed, 0 failed.
uint32_t entry(uint32_t channel, uint32_t status, uint32_t percent, uint32_t attempt)
{
    return channel << 24 | (status & 0xFF) << 16 | percent << 8 | attempt;
}

class BuildMicSweepProcess : public ModuleRequestsTest {
protected:
    explicit BuildMicSweepProcess(const Line& line) : ModuleRequestsTest(line.board), line_(line) {}

    void SetUp() override
    {
        ModuleRequestsTest::SetUp();
        startGovernor({}, line_.program);
    }

    sim::SimDspSweep& sweep(int dsp = 1) { return loudspeaker_.dsp(dsp).sweep(); }
    // The DSP that serves the build's runs.
    sim::SimDspSweep& servingSweep() { return sweep(line_.board == Board::YUB ? 2 : 1); }

    // The answer echoes two words, then gives the run's state and its percentage, then one entry
    // per channel, so channel c is at index 4 + c - 1.
    Words status() { return custom({MANDOLIN_CUSTOM_MICSWEEP, 2}); }
    // The status answer once the run is no longer in progress.
    Words finished(int timeoutMs = 30000)
    {
        // After a time-out this still holds the last answer, perhaps a short one or one in
        // progress, so callers check its size and state. Call it only after a start was answered:
        // the state is 0 before the first run, which would end the wait at once.
        Words answer;
        waitFor(timeoutMs, [&] {
            answer = status();
            return answer.size() > 2 && answer[2] != 2;
        });
        return answer;
    }
    // Command 1 calibrates and 4 runs a test sweep; channel 0 stands for all channels. The
    // answer's third word is 1 for an accepted start and 0 for a refused one.
    Words start(uint32_t command, uint32_t channel, float level = -6.0f)
    {
        return custom({MANDOLIN_CUSTOM_MICSWEEP, command, channel, floatWord(level), burst});
    }

    // Requests only, without the DSP's replies, and counted since the board started, so a second
    // run adds to the first.
    std::vector<Message> sent(uint8_t id, int dsp = 1)
    {
        std::vector<Message> found;
        for (const Message& message : loudspeaker_.dsp(dsp).received()) {
            if (message.id == id && !(message.flags & MANDOLIN_FLAG_REPLY))
                found.push_back(message);
        }
        return found;
    }
    // The sweep commands (start 7, stop 9) a DSP was sent, in order.
    std::vector<Words> sweepCommands(int dsp = 1)
    {
        std::vector<Words> commands;
        for (const Message& message : sent(MANDOLIN_MSG_CUSTOM, dsp)) {
            // The size check comes before words[1] is read. Other custom requests share the
            // message id and are dropped here.
            if (message.words.size() >= 2 && message.words[0] == MANDOLIN_CUSTOM_MICSWEEP
                && (message.words[1] == 7 || message.words[1] == 9))
                commands.push_back(message.words);
        }
        return commands;
    }
    // The tests take an empty string to mean that the file was not written.
    std::string file(const std::string& name) const { return root_.read(std::string(line_.folder) + name); }

    const Line& line_;
};

class BuildMicSweepEveryLine : public BuildMicSweepProcess, public testing::WithParamInterface<const Line*> {
protected:
    // GetParam() is static, so it can be read while the first base class is still being
    // constructed.
    BuildMicSweepEveryLine() : BuildMicSweepProcess(*GetParam()) {}
};

TEST_P(BuildMicSweepEveryLine, TheStatusCarriesOneWordPerChannelOfTheBuild)
{
    Words answer = status();
    ASSERT_EQ(answer.size(), 4 + line_.channels);
    EXPECT_EQ(Words(answer.begin(), answer.begin() + 4), (Words{MANDOLIN_CUSTOM_MICSWEEP, 2, 0, 0}));
    // Written out as a number so that the byte order of entry() is checked too: channel 1,
    // pending, 0 percent, attempt 0.
    EXPECT_EQ(answer[4], 0x01FF0000u);
    EXPECT_EQ(answer.back(), entry(line_.channels, statusPending, 0, 0));
}

// Channel and level as a whole number go to the DSP, in five words; the
// words after the burst length are not read.
TEST_P(BuildMicSweepEveryLine, AStartTakesThreeOperandsAndSendsTheLevelAsAWholeNumber)
{
    // With no DSP answering, each start times out and is followed by a stop, which makes the
    // command list below predictable.
    sweep(1).setStartSilent(true);
    sweep(2).setStartSilent(true);
    EXPECT_EQ(custom({MANDOLIN_CUSTOM_MICSWEEP, 1, 1, floatWord(6.7f), burst, 4, 12}),
              (Words{MANDOLIN_CUSTOM_MICSWEEP, 1, 1}));
    EXPECT_EQ(start(4, line_.channels, -3.5f), (Words{MANDOLIN_CUSTOM_MICSWEEP, 4, 1}));
    // One channel beyond the last, 3 or 23, is refused, and the expected list has no command for
    // it.
    EXPECT_EQ(start(4, line_.channels + 1), (Words{MANDOLIN_CUSTOM_MICSWEEP, 4, 0}));
    // Levels are cut toward zero: 6.7 becomes 6.0, which is 0x40C00000, and -3.5 becomes -3.0,
    // where rounding down would give -4.0.
    const std::vector<Words> expected = {
        {MANDOLIN_CUSTOM_MICSWEEP, 7, 1, 0x40C00000u, burst},
        {MANDOLIN_CUSTOM_MICSWEEP, 9},
        {MANDOLIN_CUSTOM_MICSWEEP, 7, line_.channels, floatWord(-3.0f), burst},
        {MANDOLIN_CUSTOM_MICSWEEP, 9},
    };
    // The platform build sends the same commands to both DSPs.
    for (int dsp = 1; dsp <= (line_.board == Board::YUB ? 2 : 1); ++dsp) {
        // Each start waits out the silent DSP's time-out in the governor's own time.
        waitFor(30000, [&] { return sweepCommands(dsp).size() >= expected.size(); });
        EXPECT_EQ(sweepCommands(dsp), expected) << "DSP " << dsp << "\n" << governor_->printed();
    }
}

// Each pass waits on the DSP, which holds it until the test has seen the
// channel's progress.
TEST_P(BuildMicSweepEveryLine, ATestSweepRunsThreePassesAndFetchesEachFileInChunksOf400Bytes)
{
    // Shifts this small count as agreeing, so the run ends at its first attempt.
    servingSweep().setRecords({dspRecord(1, 0.0f), dspRecord(1, 0.3f), dspRecord(1, -0.2f)});
    servingSweep().setHoldEachStart(true);
    EXPECT_EQ(start(4, 1), (Words{MANDOLIN_CUSTOM_MICSWEEP, 4, 1}));
    // The channel stands at 20, 40 and 60 percent during its three passes. Without the hold, a
    // pass could end between two polls and its percentage go unseen.
    for (uint32_t percent : {20u, 40u, 60u}) {
        Words answer;
        EXPECT_TRUE(waitFor(10000, [&] {
            answer = status();
            return answer.size() > 4 && answer[4] == entry(1, 2, percent, 1);
        })) << percent << " " << (answer.size() > 4 ? answer[4] : 0) << "\n" << governor_->printed();
        servingSweep().release();
    }
    Words answer = finished();
    ASSERT_EQ(answer.size(), 4 + line_.channels) << governor_->printed();
    EXPECT_EQ(answer[2], 1u) << governor_->printed();
    EXPECT_EQ(answer[3], 100u);
    EXPECT_EQ(answer[4], entry(1, 1, 100, 1));

    const int serving = line_.board == Board::YUB ? 2 : 1;
    std::vector<Message> opens = sent(MANDOLIN_MSG_FILE_OPEN, serving);
    ASSERT_EQ(opens.size(), 3u);
    EXPECT_EQ(textIn(opens[0].words, 1), "MicSweep.dat");
    std::vector<Message> chunks = sent(MANDOLIN_MSG_GET_FILE, serving);
    // Four chunks of the 1492 bytes and the one that finds the end, per pass.
    ASSERT_EQ(chunks.size(), 3u * 5u);
    for (size_t i = 0; i < chunks.size(); ++i) {
        ASSERT_EQ(chunks[i].words.size(), 4u);
        EXPECT_EQ(chunks[i].words[1], 16u + 12u * points);
        // Offsets run 0, 400, 800, 1200 and then 1492, as 4 * 400 = 1600 is cut to the file's
        // size.
        EXPECT_EQ(chunks[i].words[2], std::min(uint32_t(400 * (i % 5)), 16u + 12u * points));
        EXPECT_EQ(chunks[i].words[3], 400u);
    }
    // A test sweep writes no plot file.
    EXPECT_EQ(file("MicSweepPlot01.txt"), "");
    EXPECT_EQ(file("MicSweepPlot01_01.dat"), "");
}

// A start the DSP never answers and a result file that cannot be opened end
// the run with the channel failed, so that the status does not stay in
// progress.
TEST_P(BuildMicSweepEveryLine, ARunThatCannotGoOnFailsItsChannel)
{
    struct Case {
        const char* name;
        void (*prepare)(sim::SimDspSweep&);
    };
    const Case cases[] = {
        {"silent start", [](sim::SimDspSweep& dsp) { dsp.setStartSilent(true); }},
        {"failing file open", [](sim::SimDspSweep& dsp) { dsp.setFileOpenFails(true); }},
    };
    for (const Case& c : cases) {
        for (int dsp = 1; dsp <= 2; ++dsp) {
            // The faults of the case before are cleared first; otherwise the silent start would
            // still be set and the file open never reached.
            sweep(dsp).setStartSilent(false);
            sweep(dsp).setFileOpenFails(false);
            c.prepare(sweep(dsp));
        }
        // The second case starts right after a failed run, so this also shows that a failure does
        // not block the next start.
        EXPECT_EQ(start(1, 1), (Words{MANDOLIN_CUSTOM_MICSWEEP, 1, 1})) << c.name;
        Words answer = finished(10000);
        ASSERT_EQ(answer.size(), 4 + line_.channels) << c.name << "\n" << governor_->printed();
        // A failed run still ends at 100 percent, and the attempt stays 1: these failures are not
        // retried.
        EXPECT_EQ(Words(answer.begin() + 2, answer.begin() + 5), (Words{0, 100, entry(1, 0, 100, 1)})) << c.name;
        EXPECT_EQ(custom({MANDOLIN_CUSTOM_MICSWEEP, 5}), (Words{MANDOLIN_CUSTOM_MICSWEEP, 5, 0})) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(ProductBuilds, BuildMicSweepEveryLine, testing::Values(&drup, &yub),
                         [](const testing::TestParamInfo<const Line*>& info) {
                             // The product name becomes part of the test's name, so it may hold
                             // only letters, digits and underscores.
                             return std::string(info.param->product);
                         });

class DrupMicSweepProcess : public BuildMicSweepProcess {
protected:
    DrupMicSweepProcess() : BuildMicSweepProcess(drup) {}
};

TEST_F(DrupMicSweepProcess, ACalibrationOfAllChannelsSweepsOneThenTwoAndKeepsEachReference)
{
    // Three records per channel, used in order. The passes of channel 1 lie up to 0.9 dB apart and
    // still agree at the first attempt.
    sweep().setRecords({dspRecord(1, 0.0f), dspRecord(1, 0.6f), dspRecord(1, -0.3f), dspRecord(2, 0.0f),
                        dspRecord(2, 0.2f), dspRecord(2, 0.1f)});
    EXPECT_EQ(start(1, 0), (Words{MANDOLIN_CUSTOM_MICSWEEP, 1, 1}));
    Words answer = finished();
    ASSERT_EQ(answer.size(), 6u) << governor_->printed();
    EXPECT_EQ(answer, (Words{MANDOLIN_CUSTOM_MICSWEEP, 2, 1, 100, entry(1, 1, 100, 1), entry(2, 1, 100, 1)}))
        << governor_->printed();
    std::vector<Words> commands = sweepCommands();
    // Three starts per channel and no stop: a run that succeeds sends no command 9.
    ASSERT_EQ(commands.size(), 6u);
    for (size_t i = 0; i < commands.size(); ++i)
        EXPECT_EQ(commands[i][2], i < 3 ? 1u : 2u);
    EXPECT_TRUE(governor_->waitFor("micsweep_StateDoNext: nState=7(dspstop)\n", 2000)) << governor_->printed();
    EXPECT_NE(governor_->printed().find("MICSWEEP_GovCalibrateStart: Test for all channels\n"), std::string::npos);

    for (const char* name : {"MicSweepPlot01_Ref.dat", "MicSweepPlot02_Ref.dat", "MicSweepPlot01_03.dat"}) {
        const std::string bytes = file(name);
        // A pass file and a reference file have the same size, 16 bytes more than the DSP's
        // 1492-byte record.
        ASSERT_EQ(bytes.size(), 1508u) << name;
        EXPECT_EQ(bytes.substr(0, 8), "MICSDRUP") << name;
    }
    EXPECT_NE(file("MicSweepPlot02.txt").find("freqRef,magRef,phaseRef"), std::string::npos);
}

// Passes that never agree are measured five times; the channel then fails
// and keeps no reference, its text and pass files written all the same.
TEST_F(DrupMicSweepProcess, PassesThatNeverAgreeGiveFiveAttemptsAndNoReference)
{
    std::vector<Words> records;
    for (int attempt = 0; attempt < 5; ++attempt) {
        records.push_back(dspRecord(2, 0.0f));
        // The middle pass is 30 dB off the other two in each attempt, so none of the five can
        // succeed.
        records.push_back(dspRecord(2, 30.0f));
        records.push_back(dspRecord(2, 0.0f));
    }
    sweep().setRecords(records);
    sweep().setHoldEachStart(true);
    EXPECT_EQ(start(1, 2), (Words{MANDOLIN_CUSTOM_MICSWEEP, 1, 1}));
    for (uint32_t attempt = 1; attempt <= 5; ++attempt) {
        // The percentage starts again at 20 with each attempt; only the lowest byte of the entry
        // tells the attempts apart.
        for (uint32_t percent : {20u, 40u, 60u}) {
            Words answer;
            EXPECT_TRUE(waitFor(10000, [&] {
                answer = status();
                return answer.size() == 6 && answer[5] == entry(2, 2, percent, attempt);
            })) << attempt << " " << percent;
            sweep().release();
        }
    }
    Words answer = finished();
    ASSERT_EQ(answer.size(), 6u) << governor_->printed();
    EXPECT_EQ(answer[2], 0u);
    EXPECT_EQ(answer[5], entry(2, 0, 100, 5));
    // Five attempts of three passes each, and no sixth attempt.
    EXPECT_EQ(sweep().starts(), 15u);
    EXPECT_EQ(file("MicSweepPlot02_Ref.dat"), "");
    EXPECT_EQ(file("MicSweepPlot02_02.dat").size(), 1508u);
    const std::string text = file("MicSweepPlot02.txt");
    // The heading has columns for the three passes only, since there is no reference to set beside
    // them.
    EXPECT_NE(text.find("num,\tfreq1,mag1,phase1,\tfreq2,mag2,phase2,\tfreq3,mag3,phase3\n"), std::string::npos)
        << text;
    EXPECT_EQ(text.find("freqRef"), std::string::npos);
}

TEST_F(DrupMicSweepProcess, ATestSweepOffItsStoredReferencePassesWithItsAgreeingPasses)
{
    // The calibration uses the first three records. The fourth, 10 dB higher, is left for the test
    // sweep, whose passes agree with each other but not with the stored reference.
    sweep().setRecords({dspRecord(2, 0.0f), dspRecord(2, 0.2f), dspRecord(2, 0.1f), dspRecord(2, 10.0f)});
    start(1, 2);
    ASSERT_EQ(finished()[2], 1u) << governor_->printed();
    const std::string reference = file("MicSweepPlot02_Ref.dat");
    // Marks the end of the log so far, so the search below finds only lines of the second run.
    const size_t before = governor_->printed().size();
    EXPECT_EQ(start(4, 2), (Words{MANDOLIN_CUSTOM_MICSWEEP, 4, 1}));
    Words answer = finished();
    ASSERT_EQ(answer.size(), 6u);
    EXPECT_EQ(answer[2], 1u) << governor_->printed();
    EXPECT_EQ(answer[5], entry(2, 1, 100, 1));
    // The comparison is only logged, and nothing is written.
    EXPECT_NE(governor_->printed().find("micsweep_ScoreData: Fail Mag/Phase,  70 > 14\n", before), std::string::npos)
        << governor_->printed().substr(before);
    EXPECT_EQ(file("MicSweepPlot02_Ref.dat"), reference);
}

class YubMicSweepProcess : public BuildMicSweepProcess {
protected:
    YubMicSweepProcess() : BuildMicSweepProcess(yub) {}
};

// Whichever DSP accepts the start, the result files come from DSP 2.
TEST_F(YubMicSweepProcess, AStartAcceptedByTheFirstDspIsFetchedFromTheSecond)
{
    // DSP 2 leaves the start unanswered but still counts it and holds the record, so DSP 1 alone
    // accepts the run.
    sweep(2).setStartSilent(true);
    sweep(2).setRecords({dspRecord(5, 0.0f)});
    EXPECT_EQ(start(4, 5), (Words{MANDOLIN_CUSTOM_MICSWEEP, 4, 1}));
    Words answer = finished();
    ASSERT_EQ(answer.size(), 26u) << governor_->printed();
    EXPECT_EQ(answer[2], 1u) << governor_->printed();
    EXPECT_EQ(answer[4 + 4], entry(5, 1, 100, 1));
    // Each of the three passes is started on both DSPs, whichever of them answers.
    EXPECT_EQ(sweep(1).starts(), 3u);
    EXPECT_EQ(sweep(2).starts(), 3u);
    EXPECT_TRUE(sent(MANDOLIN_MSG_FILE_OPEN, 1).empty());
    EXPECT_TRUE(sent(MANDOLIN_MSG_GET_FILE, 1).empty());
    EXPECT_EQ(sent(MANDOLIN_MSG_FILE_OPEN, 2).size(), 3u);
    // The platform's sweep writes none of the subwoofer line's lines.
    EXPECT_EQ(governor_->printed().find("micsweep_ScoreData"), std::string::npos);
    EXPECT_EQ(governor_->printed().find("micsweep_CreateReferenceData"), std::string::npos);
}

// One DSP accepting and the other refusing ends the run failed.
TEST_F(YubMicSweepProcess, ARefusalAfterAnAcceptanceFailsTheChannel)
{
    // DSP 1 keeps its default and accepts, so the refusal of DSP 2 alone decides the result.
    sweep(2).setStartAnswer(-1);
    EXPECT_EQ(start(1, 3), (Words{MANDOLIN_CUSTOM_MICSWEEP, 1, 1}));
    Words answer = finished(10000);
    ASSERT_EQ(answer.size(), 26u) << governor_->printed();
    EXPECT_EQ(answer[2], 0u);
    // Attempt 1 shows that the refusal ends the run at once, without another try.
    EXPECT_EQ(answer[4 + 2], entry(3, 0, 100, 1));
}

} // namespace
