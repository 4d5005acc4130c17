/*
 * Checks what the governor does with replies from its two peers, and the bytes of the requests it
 * sends on its own. Replies of the DSP arrive plain through fromDsp, while those of the Dante
 * module are wrapped by danteReply and fed to its port. Their contents end up in the port's peer
 * data, the parameter store, the meters or the MAC address file, and some tests then ask the
 * governor for its own information to see them come out again. While a DSP upgrade is active,
 * certain replies go to the upgrade code instead. The ports are globals, so flags set for one step
 * are cleared before the next one that they would disturb.
 */
#include "governor/DebugLog.h"
#include "governor/GovernorVariant.h"
#include "governor/Main.h"
#include "governor/MandolinReply.h"
#include "governor/MandolinRequests.h"
#include "governor/tests/LinkedPorts.h"

namespace {

const char macFile[] = "/home/user/LoskGovernorApp/MACAddress.txt";

class ReplyTest : public LinkedPorts {
protected:
    // The Dante module answers the governor's NESTED requests to its node.
    static Bytes danteReply(uint8_t sequence, uint8_t id, std::vector<uint32_t> words)
    {
        words.insert(words.begin(), nestedWord(id, MANDOLIN_NODE_BROOKLYN));
        return frame(CMWRAP_FLAG_REPLY, 0, mandolinBytes(sequence, MANDOLIN_MSG_NESTED, ack, words));
    }
};

TEST_F(ReplyTest, DanteHardwareWordsBecomeTheMacAddressAndTheGovernorsIdentity)
{
    // Only the lower half of the first word belongs to the address: 0x1234ABCD and 0x56789012 give
    // ab.cd.56.78.90.12. The peer data keeps the word whole, including 0x1234.
    feed(&g_PortBrooklyn, danteReply(1, MANDOLIN_MSG_GET_HARDWARE_INFO, {0x1234ABCD, 0x56789012}));
    Traffic sent = run();
    EXPECT_TRUE(sent.dante.empty());
    EXPECT_TRUE(contains(sent.printed, "Get hardware info reply message from Brooklyn: 1234ABCD,56789012\n"))
        << sent.printed;
    EXPECT_EQ(root_.read(macFile), "ab.cd.56.78.90.12");
    EXPECT_EQ(PRM_GetTargetParameter(PRM_TARGET_GLOBAL, 5), 0xABCDu);
    EXPECT_EQ(PRM_GetTargetParameter(PRM_TARGET_GLOBAL, 6), 0x56789012u);
    EXPECT_EQ(g_PortBrooklyn.peer.hardware[0], 0x1234ABCDu);

    sent = fromDante(mandolinBytes(5, MANDOLIN_MSG_GET_HARDWARE_INFO, 0));
    ASSERT_EQ(sent.dante.size(), 1u);
    // The governor's identity joins its own upper half, 0x2005, to the address received: 0x2005
    // and 0xABCD make 0x2005ABCD.
    EXPECT_EQ(sent.dante[0], toClient(5, MANDOLIN_MSG_GET_HARDWARE_INFO, ack, {0x2005ABCD, 0x56789012}));

    // The file is removed first, so that its absence afterwards proves that a reply with 0xFFFF in
    // the upper half writes none.
    std::remove(root_.at(macFile).c_str());
    feed(&g_PortBrooklyn, danteReply(2, MANDOLIN_MSG_GET_HARDWARE_INFO, {0xFFFFABCD, 0x56789012}));
    run();
    EXPECT_FALSE(root_.exists(macFile));
}

TEST_F(ReplyTest, PeerSoftwareVersionsReachTheGovernorsSoftwareInfo)
{
    // The version is the third word. Both peers must have replied before the governor is asked,
    // because its answer is put together from what they reported: 0x0203 from the DSP and 0x040506
    // from the Dante module.
    Traffic sent = fromDsp(mandolinBytes(1, MANDOLIN_MSG_GET_SOFTWARE_INFO, ack, {0x01010004, 2, 0x0203}));
    EXPECT_TRUE(sent.dsp.empty());
    feed(&g_PortBrooklyn, danteReply(1, MANDOLIN_MSG_GET_SOFTWARE_INFO, {0x01010004, 6, 0x040506}));
    sent = run();
    EXPECT_TRUE(contains(sent.printed, "Brooklyn Version number received 00040506, file version 00000000\n"))
        << sent.printed;

    sent = fromDante(mandolinBytes(5, MANDOLIN_MSG_GET_SOFTWARE_INFO, 0));
    ASSERT_FALSE(sent.dante.empty());
    EXPECT_EQ(sent.dante[0], toClient(5, MANDOLIN_MSG_GET_SOFTWARE_INFO, ack,
                                      {0x01010004, 2, 0x01000022, 4, MAIN_KernelVersion(), 7, 0x0203, 7, 0, 6,
                                       0x040506, 5, 34}));
}

TEST_F(ReplyTest, UnusableRepliesAreOnlyLogged)
{
    struct Case {
        uint8_t id;
        std::vector<uint32_t> words;
        std::string line;
    };
    // The rows with 0x301 and 0x700 differ from a usable control word in the low bits and in the
    // target. In the last row the numbers run downwards from 1, so the second value would belong
    // to number 0, which is not valid.
    const Case cases[] = {
        {MANDOLIN_MSG_GET_SOFTWARE_INFO, {1}, "MANDOLIN_ERROR_LENGTH_MISMATCH GET_SOFTWARE_INFO REPLY\r\n"},
        {MANDOLIN_MSG_GET_HARDWARE_INFO, {}, "MANDOLIN_ERROR_INVALID_DATA GET_HARDWARE_INFO REPLY\r\n"},
        {MANDOLIN_MSG_GET_APPLICATION_PARAMETER, {1, 0x301}, "MANDOLIN_ERROR_INVALID_FLAGS"},
        {MANDOLIN_MSG_GET_APPLICATION_PARAMETER, {1, 0x700, 5}, "MANDOLIN_ERROR_INVALID_FLAGS"},
        {MANDOLIN_MSG_GET_APPLICATION_PARAMETER, {3050, 0x300, 5}, "MANDOLIN_ERROR_INVALID_ID"},
        {MANDOLIN_MSG_GET_APPLICATION_PARAMETER, {1, 0x800300, 5, 6}, "MANDOLIN_ERROR_INVALID_ID"},
    };
    for (const Case& c : cases) {
        Traffic sent = fromDsp(mandolinBytes(0x11, c.id, ack, c.words));
        EXPECT_TRUE(sent.dsp.empty());
        // The log gives the message number in decimal but the sequence in hexadecimal, so 0x11 is
        // printed as 11.
        EXPECT_TRUE(contains(sent.printed, "Sharc 1 RX: ***Error, port(1:0) msgid=" + std::to_string(c.id)
                                               + ", seq=11, msec=0, " + c.line))
            << sent.printed;
    }

    // A refusal from the DSP is not an unusable reply: it brings neither an answer nor one of the
    // error lines above.
    Traffic sent = fromDsp(mandolinBytes(0x12, MANDOLIN_MSG_SET_APPLICATION_PARAMETER, nack, {12}));
    EXPECT_TRUE(sent.dsp.empty());
    EXPECT_FALSE(contains(sent.printed, "REPLY\r\n")) << sent.printed;
}

TEST_F(ReplyTest, ParameterValuesOfAReplyAreStoredInTheirDirection)
{
    // Values run upwards from the first number, 11 for 5 and 12 for 6, unless bit 0x800000 is set.
    // Then they run downwards, so 21 goes to 5 and 22 to 4.
    fromDsp(mandolinBytes(1, MANDOLIN_MSG_GET_APPLICATION_PARAMETER, ack, {5, 0x300, 11, 12}));
    EXPECT_EQ(PRM_GetTargetParameter(PRM_TARGET_SNAPSHOT, 5), 11u);
    EXPECT_EQ(PRM_GetTargetParameter(PRM_TARGET_SNAPSHOT, 6), 12u);
    fromDsp(mandolinBytes(2, MANDOLIN_MSG_GET_APPLICATION_PARAMETER, ack, {5, 0x800000, 21, 22}));
    EXPECT_EQ(PRM_GetTargetParameter(PRM_TARGET_CURRENT_STATE, 5), 21u);
    EXPECT_EQ(PRM_GetTargetParameter(PRM_TARGET_CURRENT_STATE, 4), 22u);
}

TEST_F(ReplyTest, DspValuesOfAReplyArePackedHalfUnits)
{
    // A value that the reply does not contain, to show that the byte 7F leaves number 7 as it was.
    const uint32_t kept = prm_FloatToWord(9.0f);
    g_PortBrooklyn.meters.current[7] = kept;
    // Lowest byte first, in half units: 02 is 1.0 for number 5 and 01 is 0.5 for 6. 7F uses up
    // number 7 without changing it, but 7E ends the word and uses up none, so the next word goes
    // on at 8 with FE, which is -2 halves or -1.0.
    fromDsp(mandolinBytes(1, MANDOLIN_MSG_GET_APPLICATION_PARAMETER, ack, {5, 0x100, 0x7E7F0102, 0x00007EFE}));
    EXPECT_EQ(g_PortBrooklyn.meters.current[5], prm_FloatToWord(1.0f));
    EXPECT_EQ(g_PortBrooklyn.meters.current[6], prm_FloatToWord(0.5f));
    EXPECT_EQ(g_PortBrooklyn.meters.current[7], kept);
    EXPECT_EQ(g_PortBrooklyn.meters.current[8], prm_FloatToWord(-1.0f));
    EXPECT_TRUE(MANDOLIN_DspValueReplyArrived());
}

TEST_F(ReplyTest, AdvertisementRepliesDisconnectOrAskForTheMessageSize)
{
    // Starts out connected, so that the 0 in the reply has something to clear. The Dante module is
    // also told of the disconnection by an event.
    g_PortBrooklyn.peer.connected = 1;
    feed(&g_PortBrooklyn,
         frame(CMWRAP_FLAG_REPLY, 0, mandolinBytes(1, MANDOLIN_MSG_ADVERTIZE_HARDWARE_INFO, ack, {0})));
    Traffic sent = run();
    EXPECT_EQ(g_PortBrooklyn.peer.connected, 0u);
    ASSERT_EQ(sent.dante.size(), 1u);
    EXPECT_EQ(sent.dante[0], toClient(1, MANDOLIN_MSG_TRIGGER_SYSTEM_EVENT, 0, {MANDOLIN_SE_DISCONNECT, 2}));

    // A 1 in the reply keeps the connection and leads to the next step, the question about the
    // largest message. The DSP's answer to it, 1000 words, is then stored in the peer data.
    sent = fromDsp(mandolinBytes(1, MANDOLIN_MSG_ADVERTIZE_HARDWARE_INFO, ack, {1}));
    ASSERT_EQ(sent.dsp.size(), 1u);
    EXPECT_EQ(sent.dsp[0], mandolinBytes(1, MANDOLIN_MSG_GET_SYSTEM_STATUS, 0, {MANDOLIN_SS_MAX_MSG_WORDS}));

    fromDsp(mandolinBytes(1, MANDOLIN_MSG_GET_SYSTEM_STATUS, ack, {MANDOLIN_SS_MAX_MSG_WORDS, 1000}));
    EXPECT_EQ(g_PortSharc1.peer.maxMessageWords, 1000u);
}

TEST_F(ReplyTest, RunningDspUpgradeTakesOnlyTheBootLoadersReplies)
{
    // From here the one-word software reply, which otherwise logs a length mismatch, is taken by
    // the upgrade code and brings no error line.
    g_PortSharc1.dspUpgrade.active = 1;
    Traffic sent = fromDsp(mandolinBytes(1, MANDOLIN_MSG_GET_SOFTWARE_INFO, ack, {1}));
    EXPECT_FALSE(contains(sent.printed, "REPLY\r\n")) << sent.printed;
    EXPECT_TRUE(contains(sent.printed, "UPSM_handle_REPLY:  start: msg=GET_SOFTWARE_INFO , length =1  payload ok\n"))
        << sent.printed;
    // This reply is long enough to carry a version, but the peer data must stay at 0 because the
    // upgrade code has taken it.
    fromDsp(mandolinBytes(2, MANDOLIN_MSG_GET_SOFTWARE_INFO, ack, {1, 2, 3}));
    EXPECT_EQ(g_PortSharc1.peer.softwareVersion, 0u);
    sent = fromDsp(mandolinBytes(3, MANDOLIN_MSG_CUSTOM, ack, {MANDOLIN_CUSTOM_FLASH_ERASE, 0, 1}));
    EXPECT_TRUE(contains(sent.printed, "UPSM_handle_REPLY: CUSTOM end\n")) << sent.printed;

    // Any other reply of the DSP is the port's as ever.
    sent = fromDsp(mandolinBytes(4, MANDOLIN_MSG_GET_SYSTEM_STATUS, ack, {MANDOLIN_SS_MAX_MSG_WORDS, 1000}));
    EXPECT_EQ(g_PortSharc1.peer.maxMessageWords, 1000u);
    EXPECT_FALSE(contains(sent.printed, "UPSM_handle_REPLY")) << sent.printed;
    // The port is a global, so the upgrade must not stay active when the test ends.
    g_PortSharc1.dspUpgrade.active = 0;
}

TEST_F(ReplyTest, OwnRequestsCarryTheirPayloads)
{
    // The lambdas capture nothing and therefore convert to plain function pointers, which lets one
    // table hold calls with different arguments.
    struct Case {
        int (*send)(PortDesc*);
        Bytes expected;
    };
    // Several requests leave out a trailing word that would be 0: erasing with 0 gives two words,
    // with 8 three. In the verify request the values are cut to 16 bits and the last two share a
    // word: 0x12345 becomes 0x2345, while 6 and 7 become 0x00070006.
    const Case cases[] = {
        {[](PortDesc* p) { return MANDOLIN_SendFlashErase(p, 0x100, 0); },
         mandolinBytes(1, MANDOLIN_MSG_CUSTOM, 0, {4, 0x100})},
        {[](PortDesc* p) { return MANDOLIN_SendFlashErase(p, 0x100, 8); },
         mandolinBytes(1, MANDOLIN_MSG_CUSTOM, 0, {4, 0x100, 8})},
        {[](PortDesc* p) { return MANDOLIN_SendFlashWrite(p, 0x200, 0, nullptr); },
         mandolinBytes(1, MANDOLIN_MSG_CUSTOM, 0, {3, 0x200})},
        {[](PortDesc* p) {
             const uint16_t v[] = {1, 2, 3, 4, 5};
             return MANDOLIN_SendFlashWrite(p, 0x200, 5, v);
         },
         mandolinBytes(1, MANDOLIN_MSG_CUSTOM, 0, {3, 0x200, 5, 0x00010002, 0x00030004})},
        {[](PortDesc* p) { return MANDOLIN_SendFlashVerify(p, 0x300, 0, 0, 0x10000); },
         mandolinBytes(1, MANDOLIN_MSG_CUSTOM, 0, {5, 0x300, 0, 0})},
        {[](PortDesc* p) { return MANDOLIN_SendFlashVerifyPoll(p, 0x300); },
         mandolinBytes(1, MANDOLIN_MSG_CUSTOM, 0, {5, 0x300})},
        {[](PortDesc* p) { return MANDOLIN_SendFlashVerify(p, 0x300, 0x12345, 6, 7); },
         mandolinBytes(1, MANDOLIN_MSG_CUSTOM, 0, {5, 0x300, 0x2345, 0x00070006})},
        {[](PortDesc* p) { return MANDOLIN_SendReboot(p, 2); }, mandolinBytes(1, MANDOLIN_MSG_REBOOT, 0, {2})},
        {[](PortDesc* p) { return MANDOLIN_SendShowEvent(p, true, 0); },
         mandolinBytes(1, MANDOLIN_MSG_TRIGGER_APPLICATION_EVENT, 0, {MANDOLIN_AE_PUSH_SHOW})},
        {[](PortDesc* p) { return MANDOLIN_SendApplicationEvent(p, 5, 9, 0); },
         mandolinBytes(1, MANDOLIN_MSG_TRIGGER_APPLICATION_EVENT, 0, {5, 9})},
        {[](PortDesc* p) { return MANDOLIN_SendLockChanges(p, false, 3, 0); },
         mandolinBytes(1, MANDOLIN_MSG_TRIGGER_SYSTEM_EVENT, 0, {MANDOLIN_SE_UNLOCK_CHANGES, 3})},
        {[](PortDesc* p) { return MANDOLIN_SendAdvertizeHardwareInfo(p); },
         mandolinBytes(1, MANDOLIN_MSG_ADVERTIZE_HARDWARE_INFO, 0, {0x20050000, 0})},
        {[](PortDesc* p) { return BROOKLYN_SendGetSoftwareInfo(p); },
         mandolinBytes(1, MANDOLIN_MSG_GET_SOFTWARE_INFO, 0)},
    };
    // The advertisement carries the hardware identity. With the address set to zero, and the
    // identity derived again after that, it is exactly 0x20050000 and 0.
    const uint32_t noMac[2] = {0, 0};
    MAIN_MACWordsSet(noMac);
    MAIN_HardwareIdentityFromMAC(governor_variant->productCode);
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        // Every expected message has sequence 1, and nothing answers the request before it. Both
        // fields are therefore reset on each pass, or the next request would have the wrong number
        // or stay in the queue.
        g_PortSharc1.sequence = 1;
        g_PortSharc1.awaitingReply = 0;
        EXPECT_EQ(cases[i].send(&g_PortSharc1), 1) << i;
        Traffic sent = run();
        ASSERT_EQ(sent.dsp.size(), 1u) << i;
        EXPECT_EQ(sent.dsp[0], cases[i].expected) << i;
    }
}

TEST_F(ReplyTest, EchoCarriesItsNumberAndACountingBytePattern)
{
    std::string printed = printedBy([] {
        MandolinHandle(&g_PortSharc1);
        g_PortSharc1.awaitingReply = 0;
    });
    Traffic first = run();
    // The first echo is never answered here, so the wait is ended by hand to let the second one
    // out.
    g_PortSharc1.awaitingReply = 0;
    printed += printedBy([] { MandolinHandle(&g_PortSharc1); });
    Traffic second = run();
    ASSERT_EQ(first.dsp.size(), 1u);
    ASSERT_EQ(second.dsp.size(), 1u);
    const Bytes& message = first.dsp[0];
    // The number follows 8 bytes of header and the 4 of the custom command. It is read from the
    // message rather than assumed, and only the step of one to the second echo is fixed.
    uint32_t number = uint32_t(message[12]) << 24 | message[13] << 16 | message[14] << 8 | message[15];
    std::vector<uint32_t> words = {MANDOLIN_CUSTOM_ECHO, number};
    // Each byte is one more than the byte before it, starting at 1: the first word is 0x01020304
    // and the last, for w = 27, is 0x6D6E6F70.
    for (uint32_t w = 0; w < 28; ++w)
        words.push_back(((4 * w + 1) << 24) | ((4 * w + 2) << 16) | ((4 * w + 3) << 8) | (4 * w + 4));
    EXPECT_EQ(message, mandolinBytes(message[1], MANDOLIN_MSG_CUSTOM, 0, words));
    words[1] = number + 1;
    EXPECT_EQ(second.dsp[0], mandolinBytes(second.dsp[0][1], MANDOLIN_MSG_CUSTOM, 0, words));
    char lines[160];
    std::snprintf(lines, sizeof lines,
                  "MandolinHandle: Enqueuing Echo Message with sequence %x\n"
                  "MandolinHandle: Enqueuing Echo Message with sequence %x\n",
                  number, number + 1);
    EXPECT_EQ(printed, lines);
}

TEST_F(ReplyTest, RequestsForTheDanteModuleAreNestedForItsNode)
{
    // For the DSP's port the same function sends a plain GET_SOFTWARE_INFO, as the table of own
    // requests shows. The Dante module's port turns it into a nested message whose only word names
    // the request and the node.
    std::string printed = printedBy([] { BROOKLYN_SendGetSoftwareInfo(&g_PortBrooklyn); });
    Traffic sent = run();
    EXPECT_TRUE(contains(printed, "Sending Get Software Info directed at Brooklyn\n"));
    ASSERT_EQ(sent.dante.size(), 1u);
    EXPECT_EQ(sent.dante[0], toClient(1, MANDOLIN_MSG_NESTED, 0,
                                      {nestedWord(MANDOLIN_MSG_GET_SOFTWARE_INFO, MANDOLIN_NODE_BROOKLYN)}));
}

TEST_F(ReplyTest, RebootIsNotSentToAPortThatCannotTakeIt)
{
    g_PortSharc1.keepAlive = 0;
    std::string printed = printedBy([] { EXPECT_EQ(MANDOLIN_SendReboot(&g_PortSharc1, 1), 0); });
    EXPECT_EQ(printed, "Reboot error, keep alive 0\n");
    // The keep-alive is still 0 here, so the different message shows that the enabled state of the
    // port is checked first.
    g_PortSharc1.active = 0;
    printed = printedBy([] { EXPECT_EQ(MANDOLIN_SendReboot(&g_PortSharc1, 1), 0); });
    EXPECT_EQ(printed, "Reboot error, port not enabled\n");
    // Neither refused call may leave a reboot in the queue, where it could be sent once the port
    // is usable again.
    EXPECT_EQ(RingBuffer_Used(&g_PortSharc1.requestFifo), 0u);
}

} // namespace
