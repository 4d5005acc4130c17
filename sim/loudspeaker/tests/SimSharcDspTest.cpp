#include "sim/loudspeaker/SimFrames.h"
#include "sim/loudspeaker/SimSharcDsp.h"

#include <gtest/gtest.h>

#include <memory>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const size_t answerHeaderBytes = 8;
const size_t messageHeaderBytes = 8;
const uint32_t answerRoom = 200;

class SimSharcDspTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/sim-sharc-XXXXXX";
        root_ = mkdtemp(pattern);
        dsp_ = std::make_unique<sim::SimSharcDsp>(root_);
    }
    void TearDown() override
    {
        dsp_.reset();
        std::system(("rm -rf '" + root_ + "'").c_str());
    }

    // One governor packet with the request, then the read that takes the
    // answer; the answer's payload words.
    std::vector<uint32_t> ask(const std::vector<uint32_t>& words, uint8_t id = 112)
    {
        std::vector<uint8_t> message = sim::SimMandolinMessage(5, id, 0, words);
        std::vector<uint8_t> packet = {'G', 'O', 'V', 1, uint8_t(message.size() >> 8), uint8_t(message.size()),
                                       uint8_t(answerRoom >> 8), uint8_t(answerRoom), 0, 0};
        uint16_t sum = 0;
        for (uint8_t byte : packet)
            sum = uint16_t(sum + byte);
        sum = uint16_t(~sum);
        packet.push_back(uint8_t(sum >> 8));
        packet.push_back(uint8_t(sum));
        packet.insert(packet.end(), message.begin(), message.end());
        dsp_->transfer(packet, 0);
        return answer();
    }

    // The payload words of what the DSP says in the next read.
    std::vector<uint32_t> answer()
    {
        const std::vector<uint8_t> read = dsp_->transfer(std::vector<uint8_t>(answerRoom, 0), 0);
        EXPECT_EQ(read[0], 'D');
        const size_t length = size_t(read[4]) << 8 | read[5];
        if (length < messageHeaderBytes)
            return {};
        const uint8_t* reply = read.data() + answerHeaderBytes;
        const size_t count = size_t(reply[2]) << 8 | reply[3];
        std::vector<uint32_t> payload;
        for (size_t i = 0; i < count; ++i) {
            const uint8_t* at = reply + messageHeaderBytes + 4 * i;
            payload.push_back(uint32_t(at[0]) << 24 | uint32_t(at[1]) << 16 | uint32_t(at[2]) << 8 | at[3]);
        }
        return payload;
    }

    std::string root_;
    std::unique_ptr<sim::SimSharcDsp> dsp_;
};

TEST_F(SimSharcDspTest, DiagnosticRequestsAreAnsweredWithTheBlocksSet)
{
    // Only acknowledged: no channel blocks.
    EXPECT_LE(ask({11, 1, 0}).size(), 2u);
    const std::vector<uint32_t> blocks = {1, 0, 40u << 16, 8u << 16, 2, 0, 41u << 16, 8u << 16,
                                          3, 1u << 4, 95u << 16, 8u << 16};
    dsp_->setDiagnosticBlocks(blocks);
    std::vector<uint32_t> expected = {11, 1};
    expected.insert(expected.end(), blocks.begin(), blocks.end());
    EXPECT_EQ(ask({11, 1, 0}), expected);
    // Another custom request is still only acknowledged.
    EXPECT_LE(ask({12, 1, 0, 0}).size(), 2u);
}

// The second DSP answers what is nested for its own node (4) alone, and
// names that node in its software information.
TEST_F(SimSharcDspTest, SecondDspAnswersItsOwnNode)
{
    dsp_ = std::make_unique<sim::SimSharcDsp>(root_, 2);
    const uint32_t getSoftwareInfo = 4;
    EXPECT_TRUE(ask({getSoftwareInfo << 16 | 3}, 113).empty());
    std::vector<uint32_t> words = ask({getSoftwareInfo << 16 | 4}, 113);
    ASSERT_GE(words.size(), 2u);
    EXPECT_EQ(words[0], getSoftwareInfo << 16 | 4);
    EXPECT_EQ(words[1], 4u);
}

// The PC's sweep reaches the DSP nested for its node: a calibration's short
// start, status and stop, and the recording from the file folder, its bytes
// in their order on the wire.
TEST_F(SimSharcDspTest, ANestedSweepIsAnsweredNestedAndServesTheFoldersRecording)
{
    const uint32_t custom = 112u << 16 | 3;
    EXPECT_EQ(ask({custom, 7, 1, 2, 0, 64, 0}, 113), (std::vector<uint32_t>{custom, 7, 1, 1}));
    EXPECT_EQ(ask({custom, 7, 2}, 113), (std::vector<uint32_t>{custom, 7, 2, 1, 100}));
    EXPECT_EQ(ask({custom, 7, 8}, 113), (std::vector<uint32_t>{custom, 7, 8, 1, 100}));
    EXPECT_EQ(ask({custom, 7, 3}, 113), (std::vector<uint32_t>{custom, 7, 3}));
    EXPECT_EQ(dsp_->sweep().starts(), 1u);

    {
        std::FILE* file = std::fopen((root_ + "/MicInput.dat").c_str(), "wb");
        ASSERT_TRUE(file);
        const unsigned char bytes[] = {1, 2, 3, 4, 5, 6};
        std::fwrite(bytes, 1, sizeof bytes, file);
        std::fclose(file);
    }
    dsp_->sweep().setFileFolder(root_);
    const uint32_t open = 10u << 16 | 3;
    // "MicInput.dat" high byte first after the mode word.
    EXPECT_EQ(ask({open, 0, 0x4D696349, 0x6E707574, 0x2E646174, 0}, 113),
              (std::vector<uint32_t>{open, 1, sim::SimDspSweep::FILE_ID}));
    const uint32_t info = 9u << 16 | 3;
    EXPECT_EQ(ask({info, 2, sim::SimDspSweep::FILE_ID}, 113),
              (std::vector<uint32_t>{info, 2, sim::SimDspSweep::FILE_ID, 6, 1, 0}));
    const uint32_t get = 12u << 16 | 3;
    EXPECT_EQ(ask({get, sim::SimDspSweep::FILE_ID, 6, 4, 1024}, 113),
              (std::vector<uint32_t>{get, sim::SimDspSweep::FILE_ID, 6, 4, 2, 0x05060000}));
    // A request nested for another node is not the DSP's.
    EXPECT_TRUE(ask({112u << 16 | 4, 7, 8}, 113).empty());
    EXPECT_EQ(ask({custom, 7, 7, 2, 0, 64, 5}, 113), (std::vector<uint32_t>{custom, 7, 7, 1}));
    std::FILE* starts = std::fopen((root_ + "/starts.txt").c_str(), "r");
    ASSERT_TRUE(starts);
    char line[64] = {};
    EXPECT_TRUE(std::fgets(line, sizeof line, starts));
    std::fclose(starts);
    EXPECT_STREQ(line, "7 7 2 0 64 5\n") << "the starts before the folder was set are not its";
}

} // namespace
