/*
 * Starts whole governor processes on simulated boards and judges them by their bus writes, their
 * printed lines and their answers to commands. A command is sent again to follow its progress: the
 * third word of the answer is 2 with a percentage while it runs, then 1 for success or 0 for
 * failure. The tests go from one unit's chip set-up, through a mirror at its window, to two units
 * that see each other.
 */
#include "governor-builds/tests/InfraRedProcess.h"

#include <algorithm>

// Platform governors as processes: the UART chips each model programs, the
// self test against a mirror in front of a window, and two units of the two
// models, A's bottom window facing B's top one through sockets.

namespace {

using namespace irtest;
using Board = sim::SimLoudspeaker::Board;

// Counts hits that do not overlap, since the search goes on behind the end of the last one: "aa"
// is found once in "aaa". The piece must not be empty, or the search would never move on.
size_t count(const std::string& text, const std::string& piece)
{
    size_t found = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size()))
        ++found;
    return found;
}

struct ModelPorts {
    const char* model;
    // Each port's chip and channel offset, port 0 first.
    std::vector<std::pair<uint8_t, uint8_t>> channels;
    // Chips that belong to the other model; the test wants no line control write to them.
    std::vector<uint8_t> unused;
};

class YubPortsByModel : public testing::TestWithParam<ModelPorts> {};

// The two rows mirror each other: the chips one model uses are the other's unused ones. The
// channel order differs too, as port 0 is at offset 2 on model 1 and at offset 0 on model 2.
INSTANTIATE_TEST_SUITE_P(Models, YubPortsByModel,
                         testing::Values(ModelPorts{"1", {{0x4C, 2}, {0x4C, 0}, {0x4D, 2}, {0x4D, 0}}, {0x48, 0x49}},
                                         ModelPorts{"2", {{0x48, 0}, {0x48, 2}, {0x49, 2}, {0x49, 0}}, {0x4C, 0x4D}}),
                         [](const testing::TestParamInfo<ModelPorts>& info) {
                             return std::string("Model") + info.param.model;
                         });

TEST_P(YubPortsByModel, EachModelSetsUpItsOwnChipsAtTheTablesChannelsWithEightPortThreads)
{
    InfraRedLoudspeaker unit(YUB_GOVERNOR_APP, Board::YUB, "02.00.00.aa.bb.01", GetParam().model);
    ASSERT_TRUE(unit.start());
    const auto writes = unit.hardware().bus().writes();
    // A register number is shifted left by 3 to leave the low bits for the channel offset:
    // register 3 at offset 2 goes out as 26.
    const uint8_t lcr = 3 * 8;
    const uint8_t mcr = 4 * 8;
    for (size_t port = 0; port < GetParam().channels.size(); ++port) {
        const auto [chip, offset] = GetParam().channels[port];
        // The set-up opens the enhanced registers first and ends in IrDA mode.
        const sim::SimI2cBus::RegisterWrite enhanced{chip, uint8_t(lcr + offset), 0xBF};
        const sim::SimI2cBus::RegisterWrite irdaMode{chip, uint8_t(mcr + offset), 0x40};
        // Both writes are looked for anywhere in the record, so their order is not checked here.
        EXPECT_NE(std::find(writes.begin(), writes.end(), enhanced), writes.end()) << port;
        EXPECT_NE(std::find(writes.begin(), writes.end(), irdaMode), writes.end()) << port;
        char name[4][8] = {"TOP", "BOTTOM", "LEFT", "RIGHT"};
        EXPECT_NE(unit.printed().find("IRDAMGR_Init: Port " + std::to_string(port) + "-" + name[port] + " PASSED\n"),
                  std::string::npos)
            << unit.printed();
    }
    // Each port's two threads, each saying it started.
    for (int port = 0; port < 4; ++port) {
        // The threads print in their own time, so their lines are waited for and not looked up
        // just once.
        EXPECT_TRUE(unit.waitFor("Tx Consumer #" + std::to_string(port) + " started.\n")) << port;
        EXPECT_TRUE(unit.waitFor("\tRx Producer #" + std::to_string(port) + " started.\n")) << port;
    }
    for (uint8_t chip : GetParam().unused)
        EXPECT_TRUE(unit.hardware().bus().writesTo(chip, lcr).empty()) << int(chip);
    // Counted after all eight start lines were seen, so a fifth thread of either kind that has
    // started by now shows up here.
    EXPECT_EQ(count(unit.printed(), "Tx Consumer #"), 4u) << unit.printed();
    EXPECT_EQ(count(unit.printed(), "\tRx Producer #"), 4u) << unit.printed();
    EXPECT_EQ(unit.printed().find("Tx Consumer #4"), std::string::npos);
}

TEST(YubMirror, TheSelfTestPassesAgainstAMirrorAndFailsWithTheWindowOpen)
{
    InfraRedLoudspeaker unit(YUB_GOVERNOR_APP, Board::YUB, "02.00.00.aa.bb.01");
    // Window 1 belongs to port 1, the port the self test below names.
    sim::SimInfraRedReflect(unit.hardware().window(1));
    ASSERT_TRUE(unit.start());
    const Words selfTest = {irda, SENDSELFTEST, 1};
    EXPECT_EQ(unit.answer(selfTest), (Words{irda, SENDSELFTEST, 2, 10}));
    EXPECT_EQ(unit.untilDone(selfTest, 10000), (Words{irda, SENDSELFTEST, 1})) << unit.printed();
    // The test data are the bytes 01 to 08, each compared and printed as in "7: 08 with 08", which
    // gives eight matches.
    EXPECT_EQ(count(unit.printed(), " with 0"), 8u) << unit.printed();
    EXPECT_NE(unit.printed().find("IRDAMGR_ProcessRxMessage: 7: 08 with 08\nIRDAMGR_ProcessRxMessage: success\n"),
              std::string::npos)
        << unit.printed();

    // Without the mirror nothing comes back, so the same command starts afresh at 10 percent and
    // ends by its time-out. Reason 3 in the printed line is the self test's.
    sim::SimInfraRedOpen(unit.hardware().window(1));
    EXPECT_EQ(unit.answer(selfTest), (Words{irda, SENDSELFTEST, 2, 10}));
    EXPECT_EQ(unit.untilDone(selfTest, 10000), (Words{irda, SENDSELFTEST, 0})) << unit.printed();
    EXPECT_NE(unit.printed().find("IRDAMGR_ProcessMSec: Timeout: PORT:1 REASON:3\n"), std::string::npos)
        << unit.printed();

    // A port the build does not have.
    EXPECT_EQ(unit.answer({irda, SENDSELFTEST, 4}), (Words{irda, SENDSELFTEST, 0}));
}

class YubNeighbours : public FacingPair {
protected:
    // A is model 1 and B model 2, so the facing ports sit on different chips: A's port 1 on 0x4C
    // and B's port 0 on 0x48.
    YubNeighbours() : FacingPair(YUB_GOVERNOR_APP, sim::SimLoudspeaker::Board::YUB, "1", "2") {}
};

TEST_F(YubNeighbours, AnInterrogationAndAnEchoRunThroughTheFacingWindows)
{
    // The mask has one bit for each port: 0x02 is bit 1, so only port 1 is asked.
    const Words interrogate = {irda, REQUEST, 0x02};
    EXPECT_EQ(a_.answer(interrogate), (Words{irda, REQUEST, 2, 10}));
    EXPECT_EQ(a_.answer(interrogate), (Words{irda, REQUEST, 2, 20}));
    EXPECT_EQ(a_.untilDone(interrogate, 10000), (Words{irda, REQUEST, 1})) << a_.printed();

    // The hardware id, then four entries and their change counts: B, a
    // model 2 unit of product code 6, on BOTTOM from its TOP.
    Words list = a_.answer({irda, LIST_GET});
    // Two command words, two of hardware id, four entries of two words and four counts make 2 + 2
    // + 8 + 4 = 16.
    ASSERT_EQ(list.size(), 16u) << a_.printed();
    EXPECT_EQ(Words(list.begin() + 2, list.begin() + 4), (Words{0x20020200, 0x00AABB01}));
    // The entry of port n starts at word 4 + 2n, so port 1's is at word 6.
    EXPECT_EQ(Words(list.begin() + 6, list.begin() + 8), (Words{0x21060200, 0x00AABB02}));
    // Only port 1 has seen a change, and just one.
    EXPECT_EQ(Words(list.begin() + 12, list.end()), (Words{0, 1, 0, 0}));

    const Words echo = {irda, SENDECHO, 1, 0x01020304, 0xA0B0C0D0};
    EXPECT_EQ(a_.answer(echo), (Words{irda, SENDECHO, 2, 10}));
    EXPECT_EQ(a_.answer(echo), (Words{irda, SENDECHO, 2, 50}));
    EXPECT_EQ(a_.untilDone(echo, 10000), (Words{irda, SENDECHO, 1})) << a_.printed();
    EXPECT_NE(a_.printed().find("IRDAMGR_SendEcho:port 1 now TRUE, waiting 10000 msec\n"), std::string::npos);

    // B takes A's self test for none of its own.
    const Words selfTest = {irda, SENDSELFTEST, 1};
    EXPECT_EQ(a_.answer(selfTest), (Words{irda, SENDSELFTEST, 2, 10}));
    EXPECT_EQ(a_.untilDone(selfTest, 10000), (Words{irda, SENDSELFTEST, 0})) << a_.printed();
}

} // namespace
