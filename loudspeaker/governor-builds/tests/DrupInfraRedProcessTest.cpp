#include "governor-builds/tests/InfraRedProcess.h"

// Two subwoofer-line governors as processes, A's bottom window facing B's
// top one through sockets, asked as the PC asks through A's Dante module.

namespace {

using namespace irtest;

class DrupNeighbours : public FacingPair {
protected:
    DrupNeighbours() : FacingPair(DRUP_GOVERNOR_APP, sim::SimLoudspeaker::Board::DRUP) {}
};

TEST_F(DrupNeighbours, AnInterrogationAndAnEchoRunThroughTheFacingWindowAndEndWithoutIt)
{
    const Words interrogate = {irda, REQUEST, 0x02};
    EXPECT_EQ(a_.answer(interrogate), (Words{irda, REQUEST, 2, 10}));
    EXPECT_EQ(a_.answer(interrogate), (Words{irda, REQUEST, 2, 20}));
    EXPECT_EQ(a_.untilDone(interrogate, 10000), (Words{irda, REQUEST, 1})) << a_.printed();

    Words list = a_.answer({irda, LIST_GET});
    ASSERT_EQ(list.size(), 28u) << a_.printed();
    EXPECT_EQ(Words(list.begin() + 2, list.begin() + 4), (Words{0x20030200, 0x00AABB01}));
    EXPECT_EQ(Words(list.begin() + 6, list.begin() + 8), (Words{0x21030200, 0x00AABB02}));
    EXPECT_EQ(list[4 + 16 + 1], 1u);

    const Words echo = {irda, SENDECHO, 1, 0x01020304, 0xA0B0C0D0};
    EXPECT_EQ(a_.answer(echo), (Words{irda, SENDECHO, 2, 10}));
    EXPECT_EQ(a_.answer(echo), (Words{irda, SENDECHO, 2, 50}));
    EXPECT_EQ(a_.untilDone(echo, 10000), (Words{irda, SENDECHO, 1})) << a_.printed();

    // The subwoofer line has no self test.
    Reply refusal = a_.ask({irda, SENDSELFTEST, 1});
    EXPECT_EQ(refusal.flags, MANDOLIN_FLAG_REPLY | MANDOLIN_FLAG_NACK);
    EXPECT_EQ(refusal.words, (Words{irda, MANDOLIN_ERROR_UNIMPLEMENTED_MSGID}));

    // Without the windows' sockets whatever either window sends is lost.
    for (const char* socket : {"/a.ir", "/b.ir"})
        ASSERT_TRUE(std::filesystem::remove(air_.at(socket))) << socket;
    EXPECT_EQ(a_.answer(interrogate), (Words{irda, REQUEST, 2, 10}));
    EXPECT_EQ(a_.untilDone(interrogate, 20000), (Words{irda, REQUEST, 1})) << a_.printed();
    EXPECT_EQ(a_.answer(echo), (Words{irda, SENDECHO, 2, 10}));
    EXPECT_EQ(a_.untilDone(echo, 20000), (Words{irda, SENDECHO, 0})) << a_.printed();
}

} // namespace
