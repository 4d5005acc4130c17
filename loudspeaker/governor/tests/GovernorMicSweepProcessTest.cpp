/*
 * Drives the microphone sweep of a governor process from the client's side, with a simulated DSP
 * that hands out prepared sweep records. A request goes through the module, the governor starts
 * the sweep on the DSP and fetches its file in chunks, and the result is stored in the sweep
 * folder. The tests look at all three ends: the status answers, the messages the DSP received and
 * the files on disk. Records are set before the governor starts, and a run must have finished
 * before the next is requested.
 */
#include "governor/tests/ModuleRequests.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

typedef sim::SimSharcDsp::Message Message;

const char folder[] = "/home/user/LoskGovernorApp/MicSweep/";
const uint32_t points = 123;
const float level = -6.0f;
const uint32_t burst = 1500;

uint32_t floatWord(float value)
{
    uint32_t word;
    std::memcpy(&word, &value, sizeof word);
    return word;
}

float floatAt(const std::string& bytes, size_t offset)
{
    // The offset and the three bytes after it must lie inside the string, so the tests assert a
    // file's size before reading from it. The bytes are taken in the host's order.
    float value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

int32_t intAt(const std::string& bytes, size_t offset)
{
    int32_t value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// DSP1's "MicSweep.dat" of one pass: a loud sweep whose magnitudes are
// moved by the given dB.
std::vector<uint32_t> dspRecord(uint32_t channel, float shift, uint32_t count = points)
{
    // Four header words, then three words per point. With 123 points that is 4 + 369 = 373 words,
    // or 1492 bytes. The count in the header comes from the same argument as the loop, so a record
    // is consistent unless a test alters it afterwards.
    std::vector<uint32_t> words = {channel, count, burst, floatWord(level)};
    for (uint32_t j = 0; j < count; ++j) {
        words.push_back(floatWord(100.0f + 50.0f * float(j)));
        words.push_back(floatWord(-20.0f + shift));
        words.push_back(floatWord(float(j % 7)));
    }
    return words;
}

class GovernorMicSweepProcessTest : public ModuleRequestsTest {
protected:
    void SetUp() override
    {
        ModuleRequestsTest::SetUp();
        root_.makeFolder(folder);
    }
    // The status answer once the run is no longer in progress.
    std::vector<uint32_t> finished(int timeoutMs = 20000)
    {
        std::vector<uint32_t> status;
        // A 2 in the third word means still running. When the time runs out the last answer is
        // returned with that 2 in it, so callers check the size before they index the words and
        // then compare the state.
        waitFor(timeoutMs, [&] {
            status = custom({MANDOLIN_CUSTOM_MICSWEEP, 2});
            return status.size() == 18 && status[2] != 2;
        });
        return status;
    }
    std::vector<Message> sent(uint8_t id)
    {
        std::vector<Message> found;
        for (const Message& message : loudspeaker_.dsp().received()) {
            if (message.id == id)
                found.push_back(message);
        }
        return found;
    }
    std::vector<Message> sweepStarts()
    {
        std::vector<Message> starts;
        for (const Message& message : sent(MANDOLIN_MSG_CUSTOM)) {
            // The length is tested first because a CUSTOM message may have fewer than two words.
            // Command 7 is the one that starts a sweep on the DSP.
            if (message.words.size() >= 2 && message.words[0] == MANDOLIN_CUSTOM_MICSWEEP && message.words[1] == 7)
                starts.push_back(message);
        }
        return starts;
    }
    static uint32_t entry(uint32_t channel, uint32_t state, uint32_t percent, uint32_t attempt)
    {
        // One status word per channel, found at index 4 + channel - 1. For example entry(3, 1,
        // 100, 1) is 0x03016401. Only the state is masked, so percent and attempt must stay below
        // 256 or they spill into the neighbouring field.
        return channel << 24 | (state & 0xFF) << 16 | percent << 8 | attempt;
    }
    std::string file(const std::string& name) const { return root_.read(std::string(folder) + name); }
};

TEST_F(GovernorMicSweepProcessTest, ACalibrationOfOneChannelStoresThreePassesAndTheirMean)
{
    // The three passes have magnitudes of -20, -19.4 and -20.3 dB, different enough to tell from a
    // stored file which pass it came from.
    loudspeaker_.dsp().sweep().setRecords({dspRecord(3, 0.0f), dspRecord(3, 0.6f), dspRecord(3, -0.3f)});
    startGovernor();
    EXPECT_EQ(custom({MANDOLIN_CUSTOM_MICSWEEP, 1, 3, floatWord(level), burst, 4, 12}),
              (std::vector<uint32_t>{MANDOLIN_CUSTOM_MICSWEEP, 1, 1}));
    std::vector<uint32_t> status = finished();
    ASSERT_EQ(status.size(), 18u) << governor_->printed();
    EXPECT_EQ(status[2], 1u) << governor_->printed();
    EXPECT_EQ(status[3], 100u);
    EXPECT_EQ(status[4 + 2], entry(3, 1, 100, 1));
    // A channel outside the request keeps state 0xFF with no progress and no attempt.
    EXPECT_EQ(status[4 + 0], entry(1, 0xFF, 0, 0));

    std::vector<Message> starts = sweepStarts();
    ASSERT_EQ(starts.size(), 3u);
    // The DSP gets the client's channel, level, burst and last two values unchanged; command 7
    // replaces command 1.
    for (const Message& start : starts)
        EXPECT_EQ(start.words, (std::vector<uint32_t>{MANDOLIN_CUSTOM_MICSWEEP, 7, 3, floatWord(level), burst, 4, 12}));
    EXPECT_EQ(sent(MANDOLIN_MSG_FILE_OPEN).size(), 3u);
    std::vector<Message> chunks = sent(MANDOLIN_MSG_GET_FILE);
    // Four chunks of the 1492 bytes and the one that finds the end, per pass.
    EXPECT_EQ(chunks.size(), 3u * 5u);
    for (const Message& chunk : chunks) {
        ASSERT_EQ(chunk.words.size(), 4u);
        // The file length is 16 + 12 * 123 = 1492 bytes. Requests of 400 bytes yield 400, 400, 400
        // and 292, and the fifth finds nothing left.
        EXPECT_EQ(chunk.words[1], 16u + 12u * points);
        EXPECT_EQ(chunk.words[3], 400u);
    }
    EXPECT_EQ(sent(MANDOLIN_MSG_FILE_CLOSE).size(), 1u);

    for (const char* name : {"MicSweepPlot03_01.dat", "MicSweepPlot03_02.dat", "MicSweepPlot03_03.dat",
                             "MicSweepPlot03_Ref.dat"}) {
        const std::string bytes = file(name);
        // The stored header takes 32 bytes where the DSP's takes 16, while a point keeps its 12
        // bytes: 32 + 1476 = 1508. The assertion also guards the reads at fixed offsets below.
        ASSERT_EQ(bytes.size(), 32u + 12u * points) << name;
        EXPECT_EQ(bytes.substr(0, 8), "MICSLOSK") << name;
        EXPECT_EQ(intAt(bytes, 8), 0) << name;
        EXPECT_EQ(intAt(bytes, 16), 3) << name;
        EXPECT_EQ(intAt(bytes, 20), int32_t(points)) << name;
        EXPECT_EQ(intAt(bytes, 24), int32_t(burst)) << name;
        EXPECT_EQ(floatAt(bytes, 28), level) << name;
    }
    // Skips the header and the first float of point 0 to reach its magnitude, -20 + 0.6.
    EXPECT_FLOAT_EQ(floatAt(file("MicSweepPlot03_02.dat"), 32 + 4), -19.4f);
    // Point 50 has its magnitude at byte 32 + 600 + 4 = 636. The reference is the plain mean of
    // the dB values, -59.7 / 3 = -19.9, not a mean of linear amplitudes.
    EXPECT_FLOAT_EQ(floatAt(file("MicSweepPlot03_Ref.dat"), 32 + 12 * 50 + 4), (-20.0f - 19.4f - 20.3f) / 3.0f);

    const std::string text = file("MicSweepPlot03.txt");
    size_t header = text.find("num,");
    ASSERT_NE(header, std::string::npos) << text;
    // Steps past the header line to the first row, which must carry number 1 and twelve commas.
    size_t line = text.find('\n', header) + 1;
    std::string first = text.substr(line, text.find('\n', line) - line);
    EXPECT_EQ(std::count(first.begin(), first.end(), ','), 12) << first;
    EXPECT_EQ(first.substr(0, 3), "1,\t") << first;
}

TEST_F(GovernorMicSweepProcessTest, ASingleRunWithoutAReferenceFailsAfterOneMoreMeasurement)
{
    loudspeaker_.dsp().sweep().setRecords({dspRecord(5, 0.0f)});
    startGovernor();
    EXPECT_EQ(custom({MANDOLIN_CUSTOM_MICSWEEP, 4, 5, floatWord(level), burst}),
              (std::vector<uint32_t>{MANDOLIN_CUSTOM_MICSWEEP, 4, 1}));
    std::vector<uint32_t> status = finished();
    ASSERT_EQ(status.size(), 18u) << governor_->printed();
    EXPECT_EQ(status[2], 0u);
    EXPECT_EQ(status[3], 100u);
    // State 0 at 100 percent on attempt 2: the failed comparison led to one repeated measurement,
    // and the failure of that one ended the run.
    EXPECT_EQ(status[4 + 4], entry(5, 0, 100, 2));
    EXPECT_EQ(custom({MANDOLIN_CUSTOM_MICSWEEP, 5}), (std::vector<uint32_t>{MANDOLIN_CUSTOM_MICSWEEP, 5, 0}));
    EXPECT_EQ(sweepStarts().size(), 2u);
    const char missing[] = "Could not Open Reference file to compare new plots to\n";
    ASSERT_TRUE(governor_->waitFor(missing, 2000)) << governor_->printed();
    size_t first = governor_->printed().find(missing);
    // Searching from one past the first match keeps the same line from being found again, so this
    // needs a second comparison to have been tried.
    EXPECT_TRUE(governor_->waitFor(missing, 2000, first + 1));
    // The pass itself is kept, but no reference is made of it.
    EXPECT_EQ(file("MicSweepPlot05_01.dat").size(), 32u + 12u * points);
    EXPECT_EQ(file("MicSweepPlot05_Ref.dat"), "");
}

TEST_F(GovernorMicSweepProcessTest, ASingleRunPassesAgainstTheStoredReference)
{
    // The first three records feed the calibration, whose mean is -19.9 dB; the fourth, at -19 dB,
    // feeds the single run. It lies 0.9 dB above the reference at every point, and the expected
    // score is still 0.
    loudspeaker_.dsp().sweep().setRecords({dspRecord(9, 0.0f), dspRecord(9, 0.2f), dspRecord(9, 0.1f),
                                           dspRecord(9, 1.0f)});
    startGovernor();
    custom({MANDOLIN_CUSTOM_MICSWEEP, 1, 9, floatWord(level), burst});
    // The single run compares against the reference that this calibration stores, so the
    // calibration has to end, and pass, first.
    std::vector<uint32_t> calibrated = finished();
    ASSERT_EQ(calibrated.size(), 18u);
    ASSERT_EQ(calibrated[2], 1u) << governor_->printed();
    custom({MANDOLIN_CUSTOM_MICSWEEP, 4, 9, floatWord(level), burst});
    std::vector<uint32_t> single = finished();
    ASSERT_EQ(single.size(), 18u);
    EXPECT_EQ(single[2], 1u) << governor_->printed();
    EXPECT_EQ(single[4 + 8], entry(9, 1, 100, 1));
    EXPECT_TRUE(
        governor_->waitFor("micsweep_StateResult: Comparing new plots against Ref PASS Score=0.000000\n", 2000));
}

// A DSP file longer than a record, whose count lies beyond one: what falls
// past the record is not stored and the pass fails, leaving nothing written.
TEST_F(GovernorMicSweepProcessTest, ADspFileBeyondARecordIsReadButNotStoredAndItsCountFailsThePass)
{
    // 512 points is the largest count accepted, which makes 16 + 12 * 512 = 6160 bytes. The header
    // then claims 600 points, and filler words stretch the file to 7000 bytes.
    std::vector<uint32_t> record = dspRecord(4, 0.0f, 512);
    record[1] = 600;
    record.resize(7000 / 4, 0xA5A5A5A5u);
    loudspeaker_.dsp().sweep().setRecords({record});
    startGovernor();
    EXPECT_EQ(custom({MANDOLIN_CUSTOM_MICSWEEP, 4, 4, floatWord(level), burst}),
              (std::vector<uint32_t>{MANDOLIN_CUSTOM_MICSWEEP, 4, 1}));
    EXPECT_TRUE(governor_->waitFor("micsweep_ProcessReplyFileGet: ERROR nCount=600 above 512\n", 10000))
        << governor_->printed();
    std::vector<Message> chunks = sent(MANDOLIN_MSG_GET_FILE);
    ASSERT_FALSE(chunks.empty());
    // The last request starts at 7000, so the governor read on to the end of the file although the
    // record was full at 6160.
    EXPECT_EQ(chunks.back().words[2], 7000u);
    // Asked directly instead of through finished(), because the entry expected here is still in
    // state 2, at 20 percent of the first attempt.
    std::vector<uint32_t> status = custom({MANDOLIN_CUSTOM_MICSWEEP, 2});
    ASSERT_EQ(status.size(), 18u);
    EXPECT_EQ(status[4 + 3], entry(4, 2, 20, 1));
    EXPECT_EQ(file("MicSweepPlot04_01.dat"), "");
    EXPECT_EQ(file("MicSweepPlot04.txt"), "");
}

} // namespace
