/*
 * Feeds the microphone sweep's state machine with hand-made answers from DSP1 and checks which it
 * takes, what it stores and where it goes next. A run moves from start to done, file open, file
 * information, file data and close, and the helpers bring it to the state a test needs by giving
 * the earlier answers in that order. The machine, its pass records and its channel statuses are
 * globals, so a test with several cases calls SetUp() again to begin each from a fresh run.
 */
#include "governor/MicSweep.h"
#include "governor/tests/PortHarness.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The handle DSP1 gives in its file-open answer. Later information and chunks count only if they
// carry it.
const uint32_t fileId = 0x51;
const char sweepFolder[] = "/home/user/LoskGovernorApp/MicSweep/";

// DSP1's answers handed to the sweep as the receive path does, each for a
// machine brought to the state where it counts.
class MicSweepAnswersTest : public PortHarness {
protected:
    // Leaves the machine in MICSWEEP_STATE_DSP_START with a single sweep of channel 3 under way,
    // waiting for DSP1's start answer.
    void SetUp() override
    {
        PortHarness::SetUp();
        root_.makeFolder(sweepFolder);
        printedBy([] {
            MICSWEEP_Init();
            MICSWEEP_GovSingleStart(3, -6.0f, 2000, 0, 10);
        });
    }
    // Returns what the sweep returns: 1 if it took the message as its own, even one that ends the
    // run, and 0 if the message is left for others.
    int answer(uint8_t id, std::vector<uint32_t> words, uint8_t flags = MANDOLIN_FLAG_REPLY)
    {
        MandolinMsg message{};
        message.id = id;
        message.flags = flags;
        // Taken before the extra word is added, so that word is not part of the message. It gives
        // an empty payload a valid address too.
        message.length = uint16_t(words.size());
        words.push_back(0);
        // Must follow the push_back, which may move the vector's storage.
        message.payload = words.data();
        int consumed = 0;
        printed_ += printedBy([&] { consumed = micsweep_ProcessReply(&g_PortSharc1, &message); });
        return consumed;
    }
    // Started, done and opened: the file's length is asked for next.
    void toFileInfo()
    {
        answer(MANDOLIN_MSG_CUSTOM, {MANDOLIN_CUSTOM_MICSWEEP, 7, 1});
        answer(MANDOLIN_MSG_CUSTOM, {MANDOLIN_CUSTOM_MICSWEEP, 8, 1});
        answer(MANDOLIN_MSG_FILE_OPEN, {1, fileId});
        ASSERT_EQ(micsweep_State(), MICSWEEP_STATE_DSP_FILE_GET_INFO);
    }
    // One answer further than toFileInfo(): the length given here is the file length against which
    // later chunks are judged.
    void toFileData(uint32_t length)
    {
        toFileInfo();
        answer(MANDOLIN_MSG_GET_INFO, {MANDOLIN_GI_FILE, fileId, length, 0x1234});
        ASSERT_EQ(micsweep_State(), MICSWEEP_STATE_DSP_FILE_GET_DATA);
    }
    // One pass of DSP1: started, done, and its file of the record read in
    // the chunks asked for.
    void pass(const std::vector<uint32_t>& record)
    {
        // Lengths and offsets in the messages are in bytes, while the record is held in words;
        // hence the factor 4 here and the divisions below, which need a chunk size that is a
        // multiple of four.
        const uint32_t length = uint32_t(4 * record.size());
        answer(MANDOLIN_MSG_CUSTOM, {MANDOLIN_CUSTOM_MICSWEEP, 7, 1});
        answer(MANDOLIN_MSG_CUSTOM, {MANDOLIN_CUSTOM_MICSWEEP, 8, 1});
        answer(MANDOLIN_MSG_FILE_OPEN, {1, fileId});
        answer(MANDOLIN_MSG_GET_INFO, {MANDOLIN_GI_FILE, fileId, length, 0});
        for (uint32_t offset = 0; offset < length; offset += MICSWEEP_CHUNK_BYTES) {
            // The last chunk is cut to what is left of the file, so it may be shorter than the
            // others.
            const uint32_t count = std::min<uint32_t>(MICSWEEP_CHUNK_BYTES, length - offset);
            std::vector<uint32_t> data = {fileId, length, offset, count};
            data.insert(data.end(), record.begin() + offset / 4, record.begin() + (offset + count) / 4);
            answer(MANDOLIN_MSG_GET_FILE, data);
        }
        // The chunk that reaches the end does not finish the file. An empty one at offset equal to
        // length does.
        answer(MANDOLIN_MSG_GET_FILE, chunk(length, length, 0, 0));
    }
    // A loud sweep of channel 3 whose magnitudes are moved by the given dB.
    static std::vector<uint32_t> record(float shift)
    {
        // The header: channel, number of points, burst length and level, matching the run that was
        // started. Three words follow for each point, the first rising 100, 150, 200 and so on.
        std::vector<uint32_t> words = {3, MICSWEEP_LIMIT_POINTS, 2000, floatWord(-6.0f)};
        for (uint32_t j = 0; j < MICSWEEP_LIMIT_POINTS; ++j) {
            words.push_back(floatWord(100.0f + 50.0f * float(j)));
            words.push_back(floatWord(-20.0f + shift));
            words.push_back(floatWord(0.0f));
        }
        return words;
    }
    // Copies the bits and does not convert the number: -6.0f becomes 0xC0C00000.
    static uint32_t floatWord(float value)
    {
        uint32_t word;
        std::memcpy(&word, &value, sizeof word);
        return word;
    }
    // The count is what the header claims in bytes and words is what the message really carries,
    // so a test can make the two disagree.
    static std::vector<uint32_t> chunk(uint32_t length, uint32_t offset, uint32_t count, uint32_t words,
                                       uint32_t fill = 0xA5A5A5A5u)
    {
        std::vector<uint32_t> message = {fileId, length, offset, count};
        message.insert(message.end(), words, fill);
        return message;
    }
    std::string printed_;
};

TEST_F(MicSweepAnswersTest, FileInfoOfAnotherFileOrOfAnOversizedOneEndsTheMachine)
{
    struct Case {
        std::vector<uint32_t> words;
        int state;
    };
    // A wrong or zero file ID and a length one byte over the limit end the machine. Information
    // cut off before the length does not: the read goes on without it. All five are taken as the
    // sweep's own.
    const Case cases[] = {
        {{MANDOLIN_GI_FILE, fileId, 1492, 0}, MICSWEEP_STATE_DSP_FILE_GET_DATA},
        {{MANDOLIN_GI_FILE, 0x99, 1492, 0}, MICSWEEP_STATE_NONE},
        {{MANDOLIN_GI_FILE, 0, 1492, 0}, MICSWEEP_STATE_NONE},
        {{MANDOLIN_GI_FILE, fileId, MICSWEEP_DSP_FILE_BYTES_MAX + 1, 0}, MICSWEEP_STATE_NONE},
        {{MANDOLIN_GI_FILE, fileId}, MICSWEEP_STATE_DSP_FILE_GET_DATA},
    };
    for (const Case& c : cases) {
        SetUp();
        toFileInfo();
        EXPECT_EQ(answer(MANDOLIN_MSG_GET_INFO, c.words), 1);
        EXPECT_EQ(micsweep_State(), c.state) << c.words.size() << " " << c.words[1];
    }
    // Information of another kind is not the sweep's.
    EXPECT_EQ(answer(MANDOLIN_MSG_GET_INFO, {MANDOLIN_GI_LIST, 0}), 0);
}

TEST_F(MicSweepAnswersTest, ChunksAreStoredOnlyWithinTheChunkAskedForAndThePassRecord)
{
    // Longer than one pass record, so the read is bound to run past the end of the record.
    toFileData(7000);
    // A marker in the record that lies directly behind the one being filled; any write past the
    // end of the first would change it.
    micsweep_msDataPass[1].nChannel = 77;
    uint8_t* record = reinterpret_cast<uint8_t*>(&micsweep_msDataPass[0]);
    std::memset(record, 0, sizeof(MicSweepRecord));
    // An answer longer than the chunk asked for gives only that chunk, and
    // one at another place gives nothing.
    const uint32_t* words = reinterpret_cast<const uint32_t*>(record);
    // The index of the first word behind one chunk. The first answer carries 250 words, and only
    // those below this index may arrive.
    const uint32_t chunkWords = MICSWEEP_CHUNK_BYTES / 4;
    EXPECT_EQ(answer(MANDOLIN_MSG_GET_FILE, chunk(7000, 0, 1000, 250, 1)), 1);
    EXPECT_EQ(words[chunkWords - 1], 1u);
    EXPECT_EQ(words[chunkWords], 0u);
    EXPECT_EQ(answer(MANDOLIN_MSG_GET_FILE, chunk(7000, 4000, 400, 100, 0x11111111u)), 1);
    EXPECT_EQ(words[1000], 0u);
    EXPECT_EQ(words[chunkWords], 0u);

    // The read goes on at the place asked for; what lies past the record is
    // not stored.
    for (uint32_t offset = 2 * MICSWEEP_CHUNK_BYTES; offset < 7000; offset += MICSWEEP_CHUNK_BYTES)
        EXPECT_EQ(answer(MANDOLIN_MSG_GET_FILE, chunk(7000, offset, 400, 100, 0x22222222u)), 1);
    // Every byte of the fill is 0x22, so this shows that the record was filled up to its last
    // byte, and the marker below that nothing went further.
    EXPECT_EQ(record[sizeof(MicSweepRecord) - 1], 0x22);
    EXPECT_EQ(micsweep_msDataPass[1].nChannel, 77);
    EXPECT_EQ(micsweep_State(), MICSWEEP_STATE_DSP_FILE_GET_DATA);
    // An offset at or past the file's end, however far, ends the file.
    EXPECT_EQ(answer(MANDOLIN_MSG_GET_FILE, chunk(7000, 0xFFFFFFF0u, 400, 100, 0x33333333u)), 1);
    EXPECT_EQ(micsweep_msDataPass[1].nChannel, 77);
    EXPECT_EQ(micsweep_State(), MICSWEEP_STATE_DSP_FILE_CLOSE);
}

TEST_F(MicSweepAnswersTest, AChunkCarriesNoMoreThanItsWordsAndMustMoveTheReadOn)
{
    toFileData(400);
    std::memset(&micsweep_msDataPass[0], 0, sizeof(MicSweepRecord));
    // It claims 400 bytes and carries 8.
    EXPECT_EQ(answer(MANDOLIN_MSG_GET_FILE, chunk(400, 0, 400, 2)), 1);
    // The eight bytes carried fill the first two words. The burst length is the third and stays 0,
    // although the header claimed the whole file.
    EXPECT_EQ(uint32_t(micsweep_msDataPass[0].nChannel), 0xA5A5A5A5u);
    EXPECT_EQ(micsweep_msDataPass[0].nBurstLength, 0);
    EXPECT_TRUE(contains(printed_, "uiByteDataLength=400\n")) << printed_;

    // Another file's chunk and a cut one are not looked at.
    EXPECT_EQ(answer(MANDOLIN_MSG_GET_FILE, {0x52, 400, 8, 8, 1, 2}), 1);
    EXPECT_EQ(answer(MANDOLIN_MSG_GET_FILE, {fileId, 400}), 1);
    EXPECT_EQ(micsweep_State(), MICSWEEP_STATE_DSP_FILE_GET_DATA);

    // Offset 8 is where the read stands after the eight bytes received. An empty chunk before the
    // end of the file would have the same place asked for again without end, so the machine stops.
    EXPECT_EQ(answer(MANDOLIN_MSG_GET_FILE, chunk(400, 8, 0, 0)), 1);
    EXPECT_EQ(micsweep_State(), MICSWEEP_STATE_NONE);
}

TEST_F(MicSweepAnswersTest, ACompleteFileWithACountBeyondARecordFailsThePass)
{
    struct Case {
        int32_t count;
        int state;
    };
    // The count is signed in the record and travels as a word, so -1 arrives as 0xFFFFFFFF. 512 is
    // accepted even though this file of 16 bytes holds only the header.
    for (const Case& c : {Case{600, MICSWEEP_STATE_NONE}, Case{-1, MICSWEEP_STATE_NONE},
                          Case{512, MICSWEEP_STATE_DSP_FILE_CLOSE}}) {
        SetUp();
        toFileData(16);
        EXPECT_EQ(answer(MANDOLIN_MSG_GET_FILE, {fileId, 16, 0, 16, 3, uint32_t(c.count), 2000, 0}), 1);
        EXPECT_EQ(answer(MANDOLIN_MSG_GET_FILE, chunk(16, 16, 0, 0)), 1);
        EXPECT_EQ(micsweep_State(), c.state) << c.count;
    }
}

TEST_F(MicSweepAnswersTest, RefusalsNestedAnswersAndRequestsAreNotTheSweeps)
{
    const uint8_t refusal = MANDOLIN_FLAG_REPLY | MANDOLIN_FLAG_NACK;
    EXPECT_EQ(answer(MANDOLIN_MSG_CUSTOM, {MANDOLIN_CUSTOM_MICSWEEP, 7, 1}, refusal), 0);
    EXPECT_EQ(answer(MANDOLIN_MSG_CUSTOM, {MANDOLIN_CUSTOM_MICSWEEP, 7, 1}, 0), 0);
    EXPECT_EQ(answer(MANDOLIN_MSG_NESTED, {MANDOLIN_CUSTOM_MICSWEEP, 7, 1}), 0);
    EXPECT_EQ(answer(MANDOLIN_MSG_CUSTOM, {MANDOLIN_CUSTOM_MICSWEEP, 12}), 0);
    EXPECT_EQ(answer(MANDOLIN_MSG_CUSTOM, {MANDOLIN_CUSTOM_TILTSENSOR, 1}), 0);
    // None of the five answers above was taken, and none moved the machine from its start.
    EXPECT_EQ(micsweep_State(), MICSWEEP_STATE_DSP_START);
    // A start refused by the DSP ends the run.
    EXPECT_EQ(answer(MANDOLIN_MSG_CUSTOM, {MANDOLIN_CUSTOM_MICSWEEP, 7, uint32_t(-1)}), 1);
    EXPECT_EQ(micsweep_State(), MICSWEEP_STATE_NONE);
    EXPECT_FALSE(MICSWEEP_Running());
    // Statuses are indexed by channel number minus one, so channel 3 is at 2. It still reads as
    // running after the refused start.
    EXPECT_EQ(micsweep_channelStatus[2].nStatus, MICSWEEP_CHANNEL_RUNNING);
    // With the run over, even a good start answer is no longer the sweep's.
    EXPECT_EQ(answer(MANDOLIN_MSG_CUSTOM, {MANDOLIN_CUSTOM_MICSWEEP, 7, 1}), 0);
}

// Passes that disagree make no reference, and the files of the channel's
// last good calibration are left as they were, on the repeat as well.
TEST_F(MicSweepAnswersTest, ACalibrationWhosePassesDisagreeTwiceWritesNoFiles)
{
    // Replaces the single sweep from SetUp() with a calibration of the same channel, which takes
    // three passes for each attempt.
    printedBy([] { MICSWEEP_GovCalibrateStart(3, -6.0f, 2000, 0, 10); });
    for (int attempt = 1; attempt <= 2; ++attempt) {
        pass(record(0.0f));
        // The middle pass lies 30 dB above the other two, at 10 against -20.
        pass(record(30.0f));
        pass(record(0.0f));
        ASSERT_EQ(micsweep_State(), MICSWEEP_STATE_DSP_FILE_CLOSE) << printed_;
        // The close is answered only after the third pass. After the first attempt this leads into
        // the repeat, and after the second the channel is marked as failed.
        answer(MANDOLIN_MSG_FILE_CLOSE, {1});
    }
    EXPECT_EQ(micsweep_State(), MICSWEEP_STATE_NONE);
    EXPECT_EQ(micsweep_channelStatus[2].nStatus, MICSWEEP_CHANNEL_FAILED);
    EXPECT_EQ(micsweep_channelStatus[2].nPercent, 100);
    EXPECT_EQ(micsweep_channelStatus[2].nAttempt, 2);
    // SetUp() made only the folder, so an empty read means that neither attempt wrote a pass file,
    // the reference or the text file.
    for (const char* name : {"MicSweepPlot03_01.dat", "MicSweepPlot03_02.dat", "MicSweepPlot03_03.dat",
                             "MicSweepPlot03_Ref.dat", "MicSweepPlot03.txt"})
        EXPECT_EQ(root_.read(std::string(sweepFolder) + name), "") << name;
}

} // namespace
