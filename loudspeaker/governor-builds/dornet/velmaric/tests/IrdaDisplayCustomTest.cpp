/*
 * Drives the CUSTOM infra-red commands through the Brooklyn port and checks the reply flags and
 * words. The fixture brings that link up after the harness has started the infra-red manager, and
 * its helper wraps each request in a frame, runs loop passes and picks the matching reply out of
 * the drained bytes. Replies are then compared with the live port states, so the tests follow the
 * manager's own view of its neighbours.
 */
#include "governor-builds/dornet/velmaric/tests/IrdaDisplayHarness.h"

#include "governor-builds/dornet/DornetBuild.h"
#include "mandolin/CMWrap.h"

// The infra-red commands of CUSTOM as the PC sends them through the Dante
// module, answered by the display build's link manager.

namespace {

class IrdaDisplayCustom : public IrdaDisplayHarness {
protected:
    void SetUp() override
    {
        IrdaDisplayHarness::SetUp();
        DORNET_SetLinkUp(DORNET_LINK_BROOKLYN, true);
    }

    // The answer to an IRDA request: its flags and words.
    std::pair<uint8_t, std::vector<uint32_t>> irda(std::vector<uint32_t> words)
    {
        // The custom identifier goes in front, so callers give just the command and its arguments;
        // the replies compared below begin with the same word, 10.
        words.insert(words.begin(), MANDOLIN_CUSTOM_IRDA);
        feed(&g_PortBrooklyn, sim::SimCMWrapFrame(CMWRAP_FLAG_REQUEST, 0x55,
                                                  sim::SimMandolinMessage(sequence_, MANDOLIN_MSG_CUSTOM, 0, words)));
        Bytes out;
        printed_ += printedBy([&] {
            for (int i = 0; i < 8; ++i) {
                PLAT_ClockAdvanceUs(1000);
                DORNET_LoopPass();
                Bytes more = drain(&g_PortBrooklyn);
                out.insert(out.end(), more.begin(), more.end());
                g_PortBrooklyn.awaitingReply = 0;
            }
        });
        int bad = 0;
        for (const Bytes& bytes : sim::SimCMWrapMessages(out, &bad)) {
            std::vector<uint32_t> payload(MANDOLIN_MAX_PAYLOAD_WORDS + 1);
            MandolinMsg message{};
            const uint8_t* at = bytes.data();
            uint16_t remaining = uint16_t(bytes.size());
            // The drained bytes may hold other messages, so a reply counts only when it is a
            // CUSTOM message with the reply flag and this request's sequence.
            if (MANDOLIN_ParseBuffer(&at, &remaining, &message, payload.data()) && message.id == MANDOLIN_MSG_CUSTOM
                && message.sequence == sequence_ && (message.flags & MANDOLIN_FLAG_REPLY)) {
                ++sequence_;
                return {message.flags, std::vector<uint32_t>(payload.begin(), payload.begin() + message.length)};
            }
        }
        // The sequence moves on without an answer too, so a late reply cannot pass for the next
        // one. Flags 0 and no words then fail the caller's comparison.
        ++sequence_;
        return {0, {}};
    }

    uint8_t sequence_ = 1;
};

TEST_F(IrdaDisplayCustom, TheNeighbourTableHasFourSlotsOfWhichTheTwoPortsFillTheFirst)
{
    meetNeighbours(3);
    uint32_t identity[2];
    MAIN_HardwareIdentityGet(identity);
    const IrdaPortState& top = irdamgr_PortState[IRDADSP_TOP];
    const IrdaPortState& bottom = irdamgr_PortState[IRDADSP_BOTTOM];
    ASSERT_NE(top.neighbour[0], 0u);
    ASSERT_NE(bottom.neighbour[0], 0u);
    // Sixteen words: 10 and the command, two of own identity, four slots of two words, and four
    // counts, one for each slot.
    const std::vector<uint32_t> expected = {10,
                                            2,
                                            identity[0],
                                            identity[1],
                                            top.neighbour[0],
                                            top.neighbour[1],
                                            bottom.neighbour[0],
                                            bottom.neighbour[1],
                                            0,
                                            0,
                                            0,
                                            0,
                                            top.infoCount,
                                            bottom.infoCount,
                                            0,
                                            0};
    EXPECT_EQ(irda({2}).second, expected);

    // The reset forgets both neighbours.
    EXPECT_EQ(irda({1}).second, (std::vector<uint32_t>{10, 1}));
    // The port states are held by reference, so the checks below read them as they are after the
    // reset, while the expected list still has the earlier values.
    const std::vector<uint32_t> forgotten = irda({2}).second;
    ASSERT_EQ(forgotten.size(), 16u);
    EXPECT_NE(forgotten[4], expected[4]);
    EXPECT_EQ(forgotten[4], top.neighbour[0]);
    EXPECT_EQ(forgotten[6], bottom.neighbour[0]);
    EXPECT_EQ(std::vector<uint32_t>(forgotten.begin() + 8, forgotten.begin() + 12), std::vector<uint32_t>(4, 0));
}

TEST_F(IrdaDisplayCustom, NeighbourCommandsStayBusyTheSelfTestPassesAtAMirrorAndOthersAreRefused)
{
    EXPECT_EQ(irda({3, 1, 0, 100}).second, (std::vector<uint32_t>{10, 3, 2, 0}));
    EXPECT_EQ(irda({4, 3}).second, (std::vector<uint32_t>{10, 4, 2, 0}));

    // The mirror has to stand before the first request, which starts the test. The same request
    // 200 ms later reads the result.
    sim::SimInfraRedReflect(hardware_->window(0));
    const auto started = irda({9, 0});
    ASSERT_EQ(started.second.size(), 4u);
    EXPECT_EQ(started.second[2], uint32_t(IRDAMGR_RUNNING));
    advance(200);
    EXPECT_EQ(irda({9, 0}).second, (std::vector<uint32_t>{10, 9, 1}));

    // The refusal carries the error in the place where the other replies repeat the command.
    for (uint32_t command : {5u, 7u, 8u, 11u}) {
        const auto refused = irda({command});
        EXPECT_EQ(refused.first, MANDOLIN_FLAG_REPLY | MANDOLIN_FLAG_NACK) << command;
        EXPECT_EQ(refused.second, (std::vector<uint32_t>{10, MANDOLIN_ERROR_UNIMPLEMENTED_MSGID})) << command;
    }
}

} // namespace
