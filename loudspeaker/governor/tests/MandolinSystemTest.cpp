/*
 * Checks the handlers for system messages: ping, software and hardware information, reboot, system
 * state and status, and event notifications. Most tests pass a request in from the Dante module or
 * the DSP and compare the traffic that leaves on both links, since one request can cause an answer
 * to its sender and further messages elsewhere. Socket requests go straight to the handlers
 * instead. Side effects are read from the port structures, the parameter store and files under a
 * temporary root, where commands are recorded. Answers keep the number of their request, while
 * events of the governor count on their own.
 */
#include "governor/GovernorVariant.h"
#include "governor/Main.h"
#include "governor/MandolinDispatch.h"
#include "governor/MandolinSend.h"
#include "governor/MandolinSystem.h"
#include "governor/ParamSnapshots.h"
#include "governor/RecordLog.h"
#include "governor/tests/LinkedPorts.h"

#include "platform/PlatShell.h"

#include <gmock/gmock.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>

namespace {

using SystemTest = LinkedPorts;

TEST_F(SystemTest, PingAnswersAsManyWordsAsItsLowHalfAsks)
{
    struct Case {
        std::vector<uint32_t> request;
        size_t words;
    };
    // Only the low 16 bits count: 0x00070005 asks for 5 words, not 0x70005. An empty request is
    // valid and gets an empty answer. The words sent back are zeros, not an echo of the request.
    const Case cases[] = {{{3}, 3}, {{}, 0}, {{0x00070005}, 5}, {{2000}, 2000}};
    for (const Case& c : cases) {
        Traffic sent = fromDsp(mandolinBytes(0x21, MANDOLIN_MSG_PING, 0, c.request));
        ASSERT_EQ(sent.dsp.size(), 1u) << c.words;
        EXPECT_EQ(sent.dsp[0], mandolinBytes(0x21, MANDOLIN_MSG_PING, ack, std::vector<uint32_t>(c.words, 0)))
            << c.words;
    }
}

// A request of socket port 0, whose link is not served here, handed on
// directly.
struct SocketRequest {
    uint32_t payload[2];
    MandolinMsg message{};
    MandolinContext context{};

    // At most two words may be passed, the size of the payload array. The message and the context
    // point into this object, so it must stay where it was built and must not be copied while they
    // are in use.
    SocketRequest(uint8_t id, std::vector<uint32_t> words)
    {
        std::copy(words.begin(), words.end(), payload);
        message.id = id;
        message.length = uint16_t(words.size());
        message.payload = payload;
        context.portType = MANDOLIN_PORT_SOCKET;
        context.message = &message;
    }
};

// The longest answer is more than a link here carries, so it is read where
// the handler builds it.
TEST_F(SystemTest, PingAnswerStopsAtTheLongestPayload)
{
    // Asks for 65535 words and must be cut to 2048. The handler answers by itself, as its result
    // says, and the shared reply message still holds the length it chose.
    SocketRequest ping(MANDOLIN_MSG_PING, {0xFFFF});
    EXPECT_EQ(MANDOLIN_handle_PING(&g_PortSocket0, &ping.context), MANDOLIN_NO_ERROR_NO_FURTHER_REPLY);
    EXPECT_EQ(MANDOLIN_ReplyMsg.length, 2048);
}

TEST_F(SystemTest, SoftwareInfoBeforeThePeersAnsweredCarriesZeroVersionsAndAsksTheDsp)
{
    Traffic sent = fromDante(mandolinBytes(5, MANDOLIN_MSG_GET_SOFTWARE_INFO, 0));
    ASSERT_EQ(sent.dante.size(), 1u);
    // The third word packs the application version: major 1, minor 0 and build 34 (0x22) give
    // 0x01000022. The same build number returns as the last word. The zeros stand for peers whose
    // versions have not arrived yet.
    EXPECT_EQ(sent.dante[0], toClient(5, MANDOLIN_MSG_GET_SOFTWARE_INFO, ack,
                                      {0x01010004, 2, 0x01000022, 4, MAIN_KernelVersion(), 7, 0, 7, 0, 6, 0, 5, 34}));
    // Answering does not wait for the DSP. The request for its versions goes out alongside, so
    // they can be present in a later answer.
    ASSERT_EQ(sent.dsp.size(), 1u);
    EXPECT_EQ(sent.dsp[0], mandolinBytes(1, MANDOLIN_MSG_GET_SOFTWARE_INFO, 0));

    // This request takes no payload, so a single extra word is refused.
    sent = fromDante(mandolinBytes(6, MANDOLIN_MSG_GET_SOFTWARE_INFO, 0, {1}));
    ASSERT_EQ(sent.dante.size(), 1u);
    EXPECT_EQ(sent.dante[0], toClient(6, MANDOLIN_MSG_GET_SOFTWARE_INFO, nack, {MANDOLIN_ERROR_LENGTH_MISMATCH}));
}

// Another build answers with its own XML version, application version and
// build number, the rest unchanged.
TEST_F(SystemTest, SoftwareInfoCarriesTheRunningBuildsVersions)
{
    GovernorVariant other = GOVERNOR_VARIANT_LOSK;
    other.programName = "OtherGovernorApp";
    other.homeFolder = "/home/user/OtherGovernorApp";
    other.buildDate = "Jan 01, 2030";
    other.major = 2;
    other.minor = 3;
    other.build = 0x45;
    other.xmlVersion = 0x01010009;
    governor_variant = &other;
    Traffic sent = fromDante(mandolinBytes(5, MANDOLIN_MSG_GET_SOFTWARE_INFO, 0));
    // Restored before the first assertion, because a failing ASSERT leaves the function at once
    // and would leave the global pointer aimed at a local that no longer exists.
    governor_variant = &GOVERNOR_VARIANT_LOSK;
    ASSERT_EQ(sent.dante.size(), 1u);
    // Major 2, minor 3 and build 0x45 pack to 0x02030045, and the last word repeats the 0x45.
    EXPECT_EQ(sent.dante[0], toClient(5, MANDOLIN_MSG_GET_SOFTWARE_INFO, ack,
                                      {0x01010009, 2, 0x02030045, 4, MAIN_KernelVersion(), 7, 0, 7, 0, 6, 0, 5, 0x45}));
}

TEST_F(SystemTest, HardwareInfoAndItsAdvertisement)
{
    const uint32_t mac[2] = {0xA1B2, 0xC3D4E5F6};
    // The MAC words must be set before the identity is formed from them. The upper half of the
    // first word is zero here and becomes 0x2005 in the answer, while the low half 0xA1B2 and the
    // second word pass through.
    MAIN_MACWordsSet(mac);
    MAIN_HardwareIdentityFromMAC(governor_variant->productCode);
    struct Case {
        uint8_t id;
        std::vector<uint32_t> request;
        uint8_t flags;
        std::vector<uint32_t> answer;
    };
    // An advertisement with data is acknowledged with the word 1. The two ids refuse a wrong
    // payload with different codes: a length mismatch for the query, invalid data for the empty
    // advertisement.
    const Case cases[] = {
        {MANDOLIN_MSG_GET_HARDWARE_INFO, {}, ack, {0x2005A1B2, 0xC3D4E5F6}},
        {MANDOLIN_MSG_GET_HARDWARE_INFO, {0}, nack, {MANDOLIN_ERROR_LENGTH_MISMATCH}},
        {MANDOLIN_MSG_ADVERTIZE_HARDWARE_INFO, {0x20051111, 2}, ack, {1}},
        {MANDOLIN_MSG_ADVERTIZE_HARDWARE_INFO, {}, nack, {MANDOLIN_ERROR_INVALID_DATA}},
    };
    for (const Case& c : cases) {
        Traffic sent = fromDante(mandolinBytes(9, c.id, 0, c.request));
        ASSERT_EQ(sent.dante.size(), 1u) << int(c.id);
        EXPECT_EQ(sent.dante[0], toClient(9, c.id, c.flags, c.answer)) << int(c.id);
    }
}

// The reboot ends the process, so it runs in a fresh copy of the test
// program, where no thread left by an earlier test can hold a lock across
// the fork. That copy works in a root of its own: on its way out it reports
// the commands it recorded and removes that root.
TEST_F(SystemTest, RebootRunsTheRebootCommandsThroughTheRunner)
{
    // The style is a global flag of the test program, so it is saved here and put back for the
    // tests that follow.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            static const TempRoot* root = &root_;
            root->makeFolder("/var/tmp");
            std::at_quick_exit([] {
                std::cerr << "recorded [" << root->read("/.platform/recorded-commands.txt") << "]" << std::endl;
                std::error_code ignored;
                std::filesystem::remove_all(root->path(), ignored);
            });
            feed(&g_PortBrooklyn, frame(CMWRAP_FLAG_REQUEST, client, mandolinBytes(3, MANDOLIN_MSG_REBOOT, 0, {4})));
            MAIN_LoopPass();
        },
        testing::ExitedWithCode(PLAT_EXIT_REBOOT), testing::HasSubstr("recorded [devmem 0x80056080 32 1\nreboot\n]"));
    GTEST_FLAG_SET(death_test_style, style);

    // An empty reboot request is refused, so it can run in the test process itself.
    Traffic sent = fromDante(mandolinBytes(4, MANDOLIN_MSG_REBOOT, 0));
    ASSERT_EQ(sent.dante.size(), 1u);
    EXPECT_EQ(sent.dante[0], toClient(4, MANDOLIN_MSG_REBOOT, nack, {MANDOLIN_ERROR_INVALID_DATA}));
}

TEST_F(SystemTest, FirstMaxMessageWordsConnectsOnceUntilDisconnected)
{
    const Bytes ask = mandolinBytes(7, MANDOLIN_MSG_GET_SYSTEM_STATUS, 0, {MANDOLIN_SS_MAX_MSG_WORDS});
    const Bytes answer = toClient(7, MANDOLIN_MSG_GET_SYSTEM_STATUS, ack, {MANDOLIN_SS_MAX_MSG_WORDS, 2050});
    Traffic sent = fromDante(ask);
    // The connect event follows the answer, never the other way round, and is numbered 1 as the
    // port's first message of its own.
    ASSERT_EQ(sent.dante.size(), 2u);
    EXPECT_EQ(sent.dante[0], answer);
    EXPECT_EQ(sent.dante[1], toClient(1, MANDOLIN_MSG_TRIGGER_SYSTEM_EVENT, 0, {MANDOLIN_SE_CONNECT, 0}));
    EXPECT_EQ(g_PortBrooklyn.peer.connected, 1u);

    // Plays the peer's acknowledgement of the connect event. The same question asked again must
    // then bring the answer alone, as the peer is already connected.
    feed(&g_PortBrooklyn, frame(CMWRAP_FLAG_REPLY, 0, mandolinBytes(1, MANDOLIN_MSG_TRIGGER_SYSTEM_EVENT, ack, {0})));
    sent = fromDante(ask);
    ASSERT_EQ(sent.dante.size(), 1u);
    EXPECT_EQ(sent.dante[0], answer);

    fromDante(mandolinBytes(8, MANDOLIN_MSG_TRIGGER_SYSTEM_EVENT, 0, {MANDOLIN_SE_DISCONNECT, 0}));
    EXPECT_EQ(g_PortBrooklyn.peer.connected, 0u);
    sent = fromDante(ask);
    ASSERT_EQ(sent.dante.size(), 2u);
    // The event is repeated after the disconnect and numbered 2, because the answers in between
    // took no numbers from the port's count.
    EXPECT_EQ(sent.dante[1], toClient(2, MANDOLIN_MSG_TRIGGER_SYSTEM_EVENT, 0, {MANDOLIN_SE_CONNECT, 0}));
}

TEST_F(SystemTest, PeerAskingDuringAnUpgradeIsToldToDisconnect)
{
    // The update is held by the DSP port while the Dante module asks. The call's output is caught
    // and dropped, as the test does not look at it.
    printedBy([] { UPM_BeginUpdate(&g_PortSharc1); });
    Traffic sent = fromDante(mandolinBytes(7, MANDOLIN_MSG_GET_SYSTEM_STATUS, 0, {MANDOLIN_SS_MAX_MSG_WORDS}));
    // The lock event comes first and the disconnect last. Both carry number 1, so the two do not
    // share one running count. The frame between them is not compared. The peer must not end up
    // connected.
    ASSERT_EQ(sent.dante.size(), 3u);
    EXPECT_EQ(sent.dante[0], toClient(1, MANDOLIN_MSG_TRIGGER_SYSTEM_EVENT, 0, {MANDOLIN_SE_LOCK_CHANGES, 0}));
    EXPECT_EQ(sent.dante[2], toClient(1, MANDOLIN_MSG_TRIGGER_SYSTEM_EVENT, 0, {MANDOLIN_SE_DISCONNECT, 4}));
    EXPECT_EQ(g_PortBrooklyn.peer.connected, 0u);
}

// The lock event goes out as the lock holder would have sent it: to the
// Dante module, never back to the DSP that asked.
TEST_F(SystemTest, PeerAskingWhileChangesAreLockedIsToldOfTheLock)
{
    MAIN_ExclusiveOwnerSet(&g_PortBrooklyn);
    Traffic sent = fromDsp(mandolinBytes(0x22, MANDOLIN_MSG_GET_SYSTEM_STATUS, 0, {MANDOLIN_SS_MAX_MSG_WORDS}));
    ASSERT_EQ(sent.dsp.size(), 1u);
    EXPECT_EQ(sent.dsp[0], mandolinBytes(0x22, MANDOLIN_MSG_GET_SYSTEM_STATUS, ack, {MANDOLIN_SS_MAX_MSG_WORDS, 2050}));
    ASSERT_EQ(sent.dante.size(), 1u);
    // The value 0x300 names the lock holder: port type 3 in the second byte and index 0 in the
    // lowest, the same pair that is printed as port(3:0) for the Dante module.
    EXPECT_EQ(sent.dante[0], toClient(1, MANDOLIN_MSG_TRIGGER_SYSTEM_EVENT, 0, {MANDOLIN_SE_LOCK_CHANGES, 0x300}));
    EXPECT_EQ(g_PortSharc1.peer.connected, 0u);
}

TEST_F(SystemTest, SystemLabelKeepsFifteenWordsAndEndsWithAZeroWord)
{
    // One sub id and 20 label words, 0x41424301 to 0x41424314, all different so that a shifted or
    // misplaced cut would show.
    std::vector<uint32_t> set = {MANDOLIN_SS_SYSTEM_LABEL};
    for (uint32_t i = 0; i < 20; ++i)
        set.push_back(0x41424300u + i + 1);
    Traffic sent = fromDante(mandolinBytes(2, MANDOLIN_MSG_SET_SYSTEM_STATE, 0, set));
    ASSERT_EQ(sent.dante.size(), 1u);
    EXPECT_EQ(sent.dante[0], toClient(2, MANDOLIN_MSG_SET_SYSTEM_STATE, ack, {MANDOLIN_SS_SYSTEM_LABEL}));
    EXPECT_TRUE(PRM_StateChanged());

    // The first 16 entries are the sub id and 15 label words. With the closing zero the answer has
    // 17 words, and label words 16 to 20 are lost.
    std::vector<uint32_t> expected(set.begin(), set.begin() + 16);
    expected.push_back(0);
    sent = fromDante(mandolinBytes(3, MANDOLIN_MSG_GET_SYSTEM_STATUS, 0, {MANDOLIN_SS_SYSTEM_LABEL}));
    ASSERT_EQ(sent.dante.size(), 1u);
    EXPECT_EQ(sent.dante[0], toClient(3, MANDOLIN_MSG_GET_SYSTEM_STATUS, ack, expected));

    std::vector<uint32_t> shortLabel = packed("Stage");
    shortLabel.insert(shortLabel.begin(), MANDOLIN_SS_SYSTEM_LABEL);
    fromDante(mandolinBytes(4, MANDOLIN_MSG_SET_SYSTEM_STATE, 0, shortLabel));
    // The answer ends at the first zero word, so the remains of the longer label stored before
    // must not follow the short one.
    shortLabel.push_back(0);
    sent = fromDante(mandolinBytes(5, MANDOLIN_MSG_GET_SYSTEM_STATUS, 0, {MANDOLIN_SS_SYSTEM_LABEL}));
    ASSERT_EQ(sent.dante.size(), 1u);
    EXPECT_EQ(sent.dante[0], toClient(5, MANDOLIN_MSG_GET_SYSTEM_STATUS, ack, shortLabel));
}

// A label that fills all sixteen words, as a stored state may hold it.
TEST_F(SystemTest, LabelWithoutZeroWordIsAnsweredWithItsLastTopByteCleared)
{
    // Writing the state words directly bypasses the set message, which would have put a zero in
    // the last one. Clearing the top byte turns the last 0x61626364 into 0x00626364, so a reader
    // still finds an end to the text. The stored words give 16 entries after the sub id.
    for (uint32_t i = 0; i < PRM_LABEL_WORDS; ++i)
        prm_StateWordSet(i, 0x61626364);
    Traffic sent = fromDante(mandolinBytes(3, MANDOLIN_MSG_GET_SYSTEM_STATUS, 0, {MANDOLIN_SS_SYSTEM_LABEL}));
    std::vector<uint32_t> expected(17, 0x61626364);
    expected[0] = MANDOLIN_SS_SYSTEM_LABEL;
    expected[16] = 0x00626364;
    ASSERT_EQ(sent.dante.size(), 1u);
    EXPECT_EQ(sent.dante[0], toClient(3, MANDOLIN_MSG_GET_SYSTEM_STATUS, ack, expected));
}

TEST_F(SystemTest, BootCodeIsKeptAndWrittenThroughTheRunner)
{
    Traffic sent = fromDante(mandolinBytes(2, MANDOLIN_MSG_SET_SYSTEM_STATE, 0, {MANDOLIN_SS_BOOT_CODE, 5}));
    ASSERT_EQ(sent.dante.size(), 1u);
    EXPECT_EQ(sent.dante[0], toClient(2, MANDOLIN_MSG_SET_SYSTEM_STATE, ack, {MANDOLIN_SS_BOOT_CODE}));
    // The whole file is compared, so exactly one command may have run for this request.
    EXPECT_EQ(root_.read("/.platform/recorded-commands.txt"), "devmem 0x80056080 32 5\n");
    sent = fromDante(mandolinBytes(3, MANDOLIN_MSG_GET_SYSTEM_STATUS, 0, {MANDOLIN_SS_BOOT_CODE}));
    ASSERT_EQ(sent.dante.size(), 1u);
    EXPECT_EQ(sent.dante[0], toClient(3, MANDOLIN_MSG_GET_SYSTEM_STATUS, ack, {MANDOLIN_SS_BOOT_CODE, 5}));
}

TEST_F(SystemTest, SystemStateRefusals)
{
    struct Case {
        uint8_t id;
        std::vector<uint32_t> request;
        std::vector<uint32_t> answer;
        uint8_t flags;
    };
    // Status and state messages repeat the sub id before an error code and use 0 when the request
    // had none. The boot code takes exactly one value, so both none and two are length mismatches.
    // Unknown sub ids such as 7 and 99 are acknowledged, not refused. RESET and SUBSCRIBE have no
    // sub id in their answers and need at least one word.
    const Case cases[] = {
        {MANDOLIN_MSG_SET_SYSTEM_STATE, {MANDOLIN_SS_BOOT_CODE}, {1, MANDOLIN_ERROR_LENGTH_MISMATCH}, nack},
        {MANDOLIN_MSG_SET_SYSTEM_STATE, {MANDOLIN_SS_BOOT_CODE, 1, 2}, {1, MANDOLIN_ERROR_LENGTH_MISMATCH}, nack},
        {MANDOLIN_MSG_SET_SYSTEM_STATE, {MANDOLIN_SS_MAX_MSG_WORDS, 9}, {2, MANDOLIN_ERROR_INVALID_DATA}, nack},
        {MANDOLIN_MSG_SET_SYSTEM_STATE, {MANDOLIN_SS_SYSTEM_IP_ADDRESS, 9}, {4, MANDOLIN_ERROR_INVALID_DATA}, nack},
        {MANDOLIN_MSG_SET_SYSTEM_STATE, {}, {0, MANDOLIN_ERROR_LENGTH_MISMATCH}, nack},
        {MANDOLIN_MSG_SET_SYSTEM_STATE, {7, 1}, {7}, ack},
        {MANDOLIN_MSG_GET_SYSTEM_STATUS, {}, {0, MANDOLIN_ERROR_LENGTH_MISMATCH}, nack},
        {MANDOLIN_MSG_GET_SYSTEM_STATUS, {99}, {99}, ack},
        {MANDOLIN_MSG_RESET_SYSTEM_STATE, {1}, {}, ack},
        {MANDOLIN_MSG_RESET_SYSTEM_STATE, {}, {MANDOLIN_ERROR_INVALID_DATA}, nack},
        {MANDOLIN_MSG_SUBSCRIBE_SYSTEM_STATE, {1}, {}, ack},
        {MANDOLIN_MSG_SUBSCRIBE_SYSTEM_STATE, {}, {MANDOLIN_ERROR_INVALID_DATA}, nack},
    };
    for (const Case& c : cases) {
        Traffic sent = fromDante(mandolinBytes(6, c.id, 0, c.request));
        ASSERT_EQ(sent.dante.size(), 1u) << int(c.id);
        // An empty request has no sub id to name in the failure text, so -1 is shown for it.
        EXPECT_EQ(sent.dante[0], toClient(6, c.id, c.flags, c.answer))
            << int(c.id) << " " << (c.request.empty() ? -1 : int(c.request[0]));
    }
}

TEST_F(SystemTest, ResyncStateStartsThePushOfTheRequesterAndTheDsp)
{
    // Both pushes must be idle at the start, or the 0 expected at the end would prove nothing.
    ASSERT_EQ(g_PortBrooklyn.stateUpload.state, -1);
    ASSERT_EQ(g_PortSharc1.stateUpload.state, -1);
    // Under sub id 13 the value matters: 1 leaves both pushes at -1, and 0 starts them.
    fromDante(mandolinBytes(2, MANDOLIN_MSG_SET_SYSTEM_STATE, 0, {13, 1}));
    EXPECT_EQ(g_PortBrooklyn.stateUpload.state, -1);
    EXPECT_EQ(g_PortSharc1.stateUpload.state, -1);
    fromDante(mandolinBytes(3, MANDOLIN_MSG_SET_SYSTEM_STATE, 0, {13, 0}));
    EXPECT_EQ(g_PortBrooklyn.stateUpload.state, 0);
    EXPECT_EQ(g_PortSharc1.stateUpload.state, 0);
}

TEST_F(SystemTest, ParameterChecksumIsTheCrcOfTheApplicationParameters)
{
    // Sets the first and the last parameter of the range, so that both ends hold data and a
    // checksum that stops short or starts late does not match.
    PRM_SetTargetParameter(PRM_TARGET_CURRENT_STATE, 1, 3);
    PRM_SetTargetParameter(PRM_TARGET_CURRENT_STATE, 3049, 0x12345678);
    std::vector<uint8_t> bytes;
    // Parameters are numbered from 1. Each goes in with its lowest byte first, so 0x12345678 adds
    // 78 56 34 12, and 3049 of them make 12196 bytes. Another byte order or range gives a
    // different CRC.
    for (uint32_t n = 1; n <= 3049; ++n) {
        uint32_t value = PRM_GetTargetParameter(PRM_TARGET_CURRENT_STATE, n);
        for (int b = 0; b < 4; ++b)
            bytes.push_back(uint8_t(value >> (8 * b)));
    }
    uint32_t crc = uint32_t(crc32(0, bytes.data(), uInt(bytes.size())));
    Traffic sent = fromDante(mandolinBytes(2, MANDOLIN_MSG_GET_SYSTEM_STATUS, 0, {10}));
    ASSERT_EQ(sent.dante.size(), 1u);
    EXPECT_EQ(sent.dante[0], toClient(2, MANDOLIN_MSG_GET_SYSTEM_STATUS, ack, {10, crc}));
}

TEST_F(SystemTest, QueueAndTransferTimeStatusCoverEveryPort)
{
    // Each port gets its own value, so the answer also proves the order: the first DSP, an entry
    // that stays 0, the Dante module, then sockets 0 and 1. Socket 0 was not set and reads 0.
    g_PortSharc1.stateUpload.elapsed = 4;
    g_PortBrooklyn.stateUpload.elapsed = 5;
    g_PortSocket1.stateUpload.elapsed = 6;
    Traffic sent = fromDante(mandolinBytes(2, MANDOLIN_MSG_GET_SYSTEM_STATUS, 0, {11}));
    ASSERT_EQ(sent.dante.size(), 1u);
    EXPECT_EQ(sent.dante[0], toClient(2, MANDOLIN_MSG_GET_SYSTEM_STATUS, ack, {11, 4, 0, 5, 0, 6}));

    const Bytes held = mandolinBytes(1, MANDOLIN_MSG_PING, 0, {1});
    // The message is put into the queue of socket 0, whose link is not served here, so it is still
    // there when the status is taken.
    RingBuffer_Put(&g_PortSocket0.requestFifo, held.data(), uint32_t(held.size()));
    sent = fromDante(mandolinBytes(3, MANDOLIN_MSG_GET_SYSTEM_STATUS, 0, {12}));
    ASSERT_EQ(sent.dante.size(), 1u);
    // Four words per port follow the sub id, starting with type and index: 0x100, 0x300, 0x500 and
    // 0x501, with the second group all zero. The bytes waiting in the request queue appear as the
    // third word of the group for 0x500.
    EXPECT_EQ(sent.dante[0],
              toClient(3, MANDOLIN_MSG_GET_SYSTEM_STATUS, ack,
                       {12, 0x100, 0, 0, 0, 0, 0, 0, 0, 0x300, 0, 0, 0, 0x500, 0, uint32_t(held.size()), 0, 0x501, 0,
                        0, 0}));
}

TEST_F(SystemTest, SavedRecordNotificationFromTheDspWritesTheThreeLogsWithoutAnswer)
{
    Traffic sent = fromDsp(mandolinBytes(0x30, MANDOLIN_MSG_NOTIFY_SYSTEM_EVENT, 0, {11}));
    EXPECT_TRUE(sent.dsp.empty());
    EXPECT_TRUE(contains(sent.printed, "Handling MANDOLIN MSG NOTIFY SYSTEM EVENT message!\n")) << sent.printed;
    EXPECT_TRUE(contains(sent.printed, "SAVING A RECORD: TYPE=7\n")) << sent.printed;
    for (const char* log : {"ErrorLog.dat", "TemperatureLog.dat", "ImpedanceLog.dat"}) {
        std::string written = root_.read(std::string("/home/user/LoskGovernorApp/Log/") + log);
        // A size equal to the header alone means that no record follows it. The byte at offset 4
        // holds the record type 7 that was also printed.
        ASSERT_EQ(written.size(), size_t(RECLOG_HEADER_BYTES)) << log;
        EXPECT_EQ(uint8_t(written[4]), 7) << log;
    }

    // Another event number is accepted without an answer and without saving anything.
    sent = fromDsp(mandolinBytes(0x31, MANDOLIN_MSG_NOTIFY_SYSTEM_EVENT, 0, {3}));
    EXPECT_TRUE(sent.dsp.empty());
    EXPECT_FALSE(contains(sent.printed, "SAVING A RECORD"));

    sent = fromDsp(mandolinBytes(0x32, MANDOLIN_MSG_NOTIFY_SYSTEM_EVENT, 0));
    // An empty notification is the one case here that is answered. The byte at offset 4 of a
    // message holds its flags.
    ASSERT_EQ(sent.dsp.size(), 1u);
    EXPECT_EQ(sent.dsp[0][4], nack);
}

// The refusal of an empty notification shows that an answer would reach
// the socket's queue.
TEST_F(SystemTest, SavedRecordNotificationFromASocketWritesNothing)
{
    // An inactive port drops what it is given without saying so, and the empty queue expected
    // below would then prove nothing.
    g_PortSocket0.active = 1;
    SocketRequest notify(MANDOLIN_MSG_NOTIFY_SYSTEM_EVENT, {11});
    // The event is handled and printed as for the DSP, but from a socket it must neither create
    // the logs nor queue an answer.
    std::string printed = printedBy([&] { MANDOLIN_handle_MSG(&g_PortSocket0, &notify.context); });
    EXPECT_TRUE(contains(printed, "Handling MANDOLIN MSG NOTIFY SYSTEM EVENT message!\n")) << printed;
    EXPECT_FALSE(contains(printed, "SAVING A RECORD"));
    for (const char* log : {"ErrorLog.dat", "TemperatureLog.dat", "ImpedanceLog.dat"})
        EXPECT_FALSE(root_.exists(std::string("/home/user/LoskGovernorApp/Log/") + log)) << log;
    EXPECT_EQ(RingBuffer_Used(&g_PortSocket0.cmwrapTx.ring), 0u);

    SocketRequest empty(MANDOLIN_MSG_NOTIFY_SYSTEM_EVENT, {});
    printedBy([&] { MANDOLIN_handle_MSG(&g_PortSocket0, &empty.context); });
    EXPECT_NE(RingBuffer_Used(&g_PortSocket0.cmwrapTx.ring), 0u);
}

} // namespace
