/*
 * Sends system events, application events and test requests to the governor as raw message bytes
 * and checks what leaves on either link. The messages enter through fromDante or fromDsp, and the
 * Traffic that comes back holds the bytes sent to each side together with the printed text. Some
 * effects never appear in an answer, so the tests also read the global ports, the LED event table,
 * the update owner and the parameter store. Steps inside a test build on each other through that
 * global state, so their order matters. The snapshot tests compare files under root_ byte for byte
 * with an image built here.
 */
#include "governor/CMWrapPort.h"
#include "governor/Crc32.h"
#include "governor/IndicatorLed.h"
#include "governor/ManufacturingTest.h"
#include "governor/ParamSnapshots.h"
#include "governor/tests/LinkedPorts.h"

#include <algorithm>
#include <cstring>

namespace {

using EventsTest = LinkedPorts;

// Flags of 0 mark a request. The same builder also gives the expected bytes of a request passed on
// to the DSP, where only the sequence number differs from the one received.
Bytes systemEvent(uint8_t sequence, std::vector<uint32_t> words)
{
    return mandolinBytes(sequence, MANDOLIN_MSG_TRIGGER_SYSTEM_EVENT, 0, words);
}

Bytes applicationEvent(uint8_t sequence, std::vector<uint32_t> words)
{
    return mandolinBytes(sequence, MANDOLIN_MSG_TRIGGER_APPLICATION_EVENT, 0, words);
}

TEST_F(EventsTest, SystemEventsWithoutActionAreAcknowledgedAndUnknownOnesRefused)
{
    // Flags and answer are kept apart because an acknowledgement carries just the event id, while
    // a refusal carries the id and then an error code.
    struct Case {
        std::vector<uint32_t> request;
        uint8_t flags;
        std::vector<uint32_t> answer;
    };
    // The answers spell the ids as plain numbers, which also pins the values of the constants:
    // connect is 0, lock 2, unlock 3. The argument of the request is not echoed, so {2, 1} is
    // answered by {2}. A request with no words has no id to repeat and is answered with 0.
    const Case cases[] = {
        {{MANDOLIN_SE_CONNECT, 0}, ack, {0}},
        {{MANDOLIN_SE_LOCK_CHANGES, 1}, ack, {2}},
        {{MANDOLIN_SE_UNLOCK_CHANGES, 1}, ack, {3}},
        {{5}, nack, {5, MANDOLIN_ERROR_UNIMPLEMENTED_MSGID}},
        {{7}, nack, {7, MANDOLIN_ERROR_UNIMPLEMENTED_MSGID}},
        {{11}, nack, {11, MANDOLIN_ERROR_UNIMPLEMENTED_MSGID}},
        {{}, nack, {0, MANDOLIN_ERROR_INVALID_DATA}},
    };
    for (const Case& c : cases) {
        Traffic sent = fromDante(systemEvent(4, c.request));
        // This has to be an ASSERT: with nothing sent, the index on the next line would read past
        // the end of the vector.
        ASSERT_EQ(sent.dante.size(), 1u);
        EXPECT_EQ(sent.dante[0], toClient(4, MANDOLIN_MSG_TRIGGER_SYSTEM_EVENT, c.flags, c.answer))
            << (c.request.empty() ? -1 : int(c.request[0]));
        EXPECT_TRUE(sent.dsp.empty());
    }
}

TEST_F(EventsTest, IdentifyLightsTheLedAndGoesOnToTheDspUnderItsOwnNumber)
{
    // Two numberings meet here. The client's 0x40 comes back in the answer to the client, while
    // the request passed to the DSP carries that link's own number, 1.
    Traffic sent = fromDante(systemEvent(0x40, {MANDOLIN_SE_IDENTIFY, 3000}));
    EXPECT_TRUE(contains(sent.printed, "ILM_SetLEDEvent = type 01, state (On), timeout=3000\n")) << sent.printed;
    EXPECT_EQ(ILM_Event(ILM_EVENT_IDENTIFY)->state, uint32_t(ILM_STATE_ON));
    EXPECT_EQ(ILM_Event(ILM_EVENT_IDENTIFY)->timeoutMs, 3000);
    ASSERT_EQ(sent.dsp.size(), 1u);
    EXPECT_EQ(sent.dsp[0], systemEvent(1, {MANDOLIN_SE_IDENTIFY, 3000}));
    ASSERT_EQ(sent.dante.size(), 1u);
    EXPECT_EQ(sent.dante[0], toClient(0x40, MANDOLIN_MSG_TRIGGER_SYSTEM_EVENT, ack, {MANDOLIN_SE_IDENTIFY}));

    // The DSP acknowledges number 1 before the second Identify is sent. This ends the wait for
    // that reply, so the next request can leave at once, as number 2.
    feed(&g_PortSharc1, mandolinBytes(1, MANDOLIN_MSG_TRIGGER_SYSTEM_EVENT, ack, {MANDOLIN_SE_IDENTIFY}));
    // Without a timeout word the event means off: the state goes to ILM_STATE_OFF and the timeout
    // to -1, and the DSP receives the same one-word form.
    sent = fromDante(systemEvent(0x41, {MANDOLIN_SE_IDENTIFY}));
    EXPECT_EQ(ILM_Event(ILM_EVENT_IDENTIFY)->state, uint32_t(ILM_STATE_OFF));
    EXPECT_EQ(ILM_Event(ILM_EVENT_IDENTIFY)->timeoutMs, -1);
    ASSERT_EQ(sent.dsp.size(), 1u);
    EXPECT_EQ(sent.dsp[0], systemEvent(2, {MANDOLIN_SE_IDENTIFY}));
}

TEST_F(EventsTest, IdentifyStaysHereWhenItComesFromTheDspOrTheDspIsUpgrading)
{
    Traffic sent = fromDsp(systemEvent(0x50, {MANDOLIN_SE_IDENTIFY, 100}));
    // Exactly one message may go to the DSP, the acknowledgement under its own number 0x50. An
    // Identify handed back to its sender would show up as a second one.
    ASSERT_EQ(sent.dsp.size(), 1u);
    EXPECT_EQ(sent.dsp[0], mandolinBytes(0x50, MANDOLIN_MSG_TRIGGER_SYSTEM_EVENT, ack, {MANDOLIN_SE_IDENTIFY}));

    // During a DSP upgrade the client still gets its acknowledgement, but nothing may be put on
    // the DSP link.
    g_PortSharc1.dspUpgrade.active = 1;
    sent = fromDante(systemEvent(0x51, {MANDOLIN_SE_IDENTIFY, 100}));
    EXPECT_TRUE(sent.dsp.empty());
    ASSERT_EQ(sent.dante.size(), 1u);
    EXPECT_EQ(sent.dante[0], toClient(0x51, MANDOLIN_MSG_TRIGGER_SYSTEM_EVENT, ack, {MANDOLIN_SE_IDENTIFY}));
}

TEST_F(EventsTest, IdentifyIsRefusedAsBusyWhileTheDspQueueCannotTakeIt)
{
    // An outstanding reply keeps the queue from being sent, so the filler stays in it. The filler
    // leaves 16 bytes free, and the printed text gives 20 as the length of the message, so it is 4
    // bytes short.
    g_PortSharc1.awaitingReply = 1;
    RingBuffer* queue = &g_PortSharc1.requestFifo;
    Bytes filler(RingBuffer_Space(queue) - 16);
    RingBuffer_Put(queue, filler.data(), uint32_t(filler.size()));
    Traffic sent = fromDante(systemEvent(0x42, {MANDOLIN_SE_IDENTIFY, 500}));
    ASSERT_EQ(sent.dante.size(), 1u);
    EXPECT_EQ(sent.dante[0], toClient(0x42, MANDOLIN_MSG_TRIGGER_SYSTEM_EVENT, nack,
                                      {MANDOLIN_SE_IDENTIFY, MANDOLIN_ERROR_BUSY}));
    EXPECT_TRUE(
        contains(sent.printed, "Sharc Tx Fifo does not have enough in it to pass on Set, msglen=20, space=16\n"))
        << sent.printed;
    // The space is still 16, so the refused message left no partial bytes behind in the queue.
    EXPECT_EQ(RingBuffer_Space(queue), 16u);
}

TEST_F(EventsTest, SyncCurrentStateRestartsThePushToTheRequesterAtItsAddress)
{
    // Both uploads have to be idle at -1 first, otherwise finding 0 later would not show that the
    // event started them.
    ASSERT_EQ(g_PortBrooklyn.stateUpload.state, -1);
    ASSERT_EQ(g_PortSharc1.stateUpload.state, -1);
    // The second word picks the port whose upload restarts: 1 is the Dante side and 0, further
    // down, the DSP, although both requests come from Dante.
    fromDante(systemEvent(2, {MANDOLIN_SE_SYNC_CURRENT_STATE, 1}));
    EXPECT_EQ(g_PortBrooklyn.stateUpload.state, 0);
    // The 64-bit client address is stored as two words, low half first.
    EXPECT_EQ(uint32_t(g_PortBrooklyn.stateUpload.client[0]), uint32_t(client));
    EXPECT_EQ(uint32_t(g_PortBrooklyn.stateUpload.client[1]), uint32_t(client >> 32));
    EXPECT_EQ(g_PortSharc1.stateUpload.state, -1);

    fromDante(systemEvent(3, {MANDOLIN_SE_SYNC_CURRENT_STATE, 0}));
    EXPECT_EQ(g_PortSharc1.stateUpload.state, 0);
}

TEST_F(EventsTest, UpdateIsOpenedAndEndedByItsOwner)
{
    Traffic sent = fromDante(systemEvent(2, {MANDOLIN_SE_BEGIN_UPDATE}));
    ASSERT_EQ(sent.dante.size(), 1u);
    EXPECT_EQ(sent.dante[0], toClient(2, MANDOLIN_MSG_TRIGGER_SYSTEM_EVENT, ack, {MANDOLIN_SE_BEGIN_UPDATE}));
    // The owner is the port that the request came in on, and this is what the next two requests
    // from the DSP are measured against.
    EXPECT_EQ(UPM_OwnerGet(), &g_PortBrooklyn);

    // A port that does not own the update can neither end it nor have its files processed. Both
    // refusals must leave the ownership alone, or the owner's own end request below would fail.
    sent = fromDsp(systemEvent(0x60, {MANDOLIN_SE_END_UPDATE}));
    ASSERT_EQ(sent.dsp.size(), 1u);
    EXPECT_EQ(sent.dsp[0], mandolinBytes(0x60, MANDOLIN_MSG_TRIGGER_SYSTEM_EVENT, nack,
                                         {MANDOLIN_SE_END_UPDATE, MANDOLIN_ERROR}));
    sent = fromDsp(systemEvent(0x61, {MANDOLIN_SE_PROCESS_FILES}));
    ASSERT_EQ(sent.dsp.size(), 1u);
    EXPECT_EQ(sent.dsp[0], mandolinBytes(0x61, MANDOLIN_MSG_TRIGGER_SYSTEM_EVENT, nack,
                                         {MANDOLIN_SE_PROCESS_FILES, MANDOLIN_ERROR}));

    sent = fromDante(systemEvent(3, {MANDOLIN_SE_END_UPDATE}));
    ASSERT_EQ(sent.dante.size(), 1u);
    EXPECT_EQ(sent.dante[0], toClient(3, MANDOLIN_MSG_TRIGGER_SYSTEM_EVENT, ack, {MANDOLIN_SE_END_UPDATE}));
    EXPECT_EQ(UPM_OwnerGet(), nullptr);
}

TEST_F(EventsTest, ProcessFilesWithoutUpgradeReportsTheDspUpgradeOrRefuses)
{
    Traffic sent = fromDante(systemEvent(2, {MANDOLIN_SE_PROCESS_FILES}));
    ASSERT_EQ(sent.dante.size(), 1u);
    EXPECT_EQ(sent.dante[0], toClient(2, MANDOLIN_MSG_TRIGGER_SYSTEM_EVENT, nack,
                                      {MANDOLIN_SE_PROCESS_FILES, MANDOLIN_ERROR}));

    // No update is open here either, yet the same request is now acknowledged, because a running
    // DSP upgrade has something to report: the id, then 2, then the progress of 40.
    g_PortSharc1.dspUpgrade.active = 1;
    g_PortSharc1.dspUpgrade.progress = 40;
    sent = fromDante(systemEvent(3, {MANDOLIN_SE_PROCESS_FILES}));
    ASSERT_EQ(sent.dante.size(), 1u);
    EXPECT_EQ(sent.dante[0], toClient(3, MANDOLIN_MSG_TRIGGER_SYSTEM_EVENT, ack, {MANDOLIN_SE_PROCESS_FILES, 2, 40}));
}

// Builds the expected file image: a header of four words (4, 0, the number of values, their CRC)
// followed by the values in the byte order of the machine. CRC32_Compute is given the count in
// words, not bytes. For 100 values the image has 16 + 400 = 416 bytes.
std::string snapshotFile(const std::vector<uint32_t>& values)
{
    uint32_t header[4] = {4, 0, uint32_t(values.size()), CRC32_Compute(values.data(), uint32_t(values.size()))};
    std::string bytes(reinterpret_cast<const char*>(header), sizeof header);
    bytes.append(reinterpret_cast<const char*>(values.data()), 4 * values.size());
    return bytes;
}

// Parameters are numbered from 1 up to and including prm_SnapshotFileWords(), so element 0 of the
// result is parameter 1. The order matches that of the values in a snapshot file.
std::vector<uint32_t> currentParameters()
{
    std::vector<uint32_t> values;
    for (uint32_t n = 1; n <= prm_SnapshotFileWords(); ++n)
        values.push_back(PRM_GetTargetParameter(PRM_TARGET_SNAPSHOT, n));
    return values;
}

TEST_F(EventsTest, StoredSnapshotIsWrittenWithItsHeaderAndLoadsBack)
{
    PRM_SetTargetParameter(PRM_TARGET_SNAPSHOT, 1, 3);
    PRM_SetTargetParameter(PRM_TARGET_SNAPSHOT, 3049, 0x41200000);
    // Taken before the store, so that it can serve both as the expected file content and as the
    // state to return to.
    const std::vector<uint32_t> stored = currentParameters();
    Traffic sent = fromDante(applicationEvent(2, {MANDOLIN_AE_STORE_SNAPSHOT, 2}));
    ASSERT_EQ(sent.dante.size(), 1u);
    EXPECT_EQ(sent.dante[0], toClient(2, MANDOLIN_MSG_TRIGGER_APPLICATION_EVENT, ack, {MANDOLIN_AE_STORE_SNAPSHOT}));
    EXPECT_EQ(root_.read(std::string(snapshotFolder) + "Snapshot2.dat"), snapshotFile(stored));

    // Both parameters are moved away from their stored values, otherwise the load would have
    // nothing to restore and the comparison would pass anyway.
    PRM_SetTargetParameter(PRM_TARGET_SNAPSHOT, 1, 4);
    PRM_SetTargetParameter(PRM_TARGET_SNAPSHOT, 3049, 0);
    // A load restarts the push of the state to the DSP, to Dante and to the socket port marked
    // active here. The other socket port has to stay at -1.
    g_PortSocket1.active = 1;
    sent = fromDante(applicationEvent(3, {MANDOLIN_AE_LOAD_SNAPSHOT, 2}));
    ASSERT_EQ(sent.dante.size(), 1u);
    EXPECT_EQ(sent.dante[0], toClient(3, MANDOLIN_MSG_TRIGGER_APPLICATION_EVENT, ack, {MANDOLIN_AE_LOAD_SNAPSHOT}));
    EXPECT_TRUE(contains(sent.printed, "Handling Load Event\n"));
    EXPECT_EQ(currentParameters(), stored);
    EXPECT_TRUE(PRM_StateChanged());
    EXPECT_EQ(g_PortSharc1.stateUpload.state, 0);
    EXPECT_EQ(g_PortBrooklyn.stateUpload.state, 0);
    EXPECT_EQ(g_PortSocket1.stateUpload.state, 0);
    EXPECT_EQ(g_PortSocket0.stateUpload.state, -1);
}

TEST_F(EventsTest, DamagedOrMissingSnapshotLeavesTheStateAsItWas)
{
    std::vector<uint32_t> values(prm_SnapshotFileWords(), 7);
    std::string damaged = snapshotFile(values);
    // Byte 100 lies behind the 16-byte header, in value (100 - 16) / 4 = 21 counted from 0. One
    // flipped bit there makes the values disagree with the CRC in the header.
    damaged[100] ^= 1;
    root_.write(std::string(snapshotFolder) + "Snapshot3.dat", damaged);
    // This file carries a CRC that fits its 100 values, so its wrong number of values is what
    // gives it away.
    std::string shortFile = snapshotFile(std::vector<uint32_t>(100, 7));
    root_.write(std::string(snapshotFolder) + "Snapshot4.dat", shortFile);
    const std::vector<uint32_t> before = currentParameters();
    // Snapshot 3 is damaged, 4 is too short and 5 was never written. All three get the same error
    // and the same printed verdict.
    for (uint32_t snapshot : {3u, 4u, 5u}) {
        Traffic sent = fromDante(applicationEvent(2, {MANDOLIN_AE_LOAD_SNAPSHOT, snapshot}));
        ASSERT_EQ(sent.dante.size(), 1u);
        EXPECT_EQ(sent.dante[0], toClient(2, MANDOLIN_MSG_TRIGGER_APPLICATION_EVENT, nack,
                                          {MANDOLIN_AE_LOAD_SNAPSHOT, MANDOLIN_ERROR}))
            << snapshot;
        EXPECT_TRUE(contains(sent.printed, "end NOT VALID")) << snapshot;
    }
    // Compared after all three attempts, so a load that copied values before checking them would
    // be caught here.
    EXPECT_EQ(currentParameters(), before);
}

TEST_F(EventsTest, FactoryDefaultsAreSnapshotZeroAndCannotBeStoredAsASnapshot)
{
    // Parameter 2 becomes part of the factory state as 9 and is set to 1 before the load, so
    // getting 9 back shows that the values came from the file.
    PRM_SetTargetParameter(PRM_TARGET_SNAPSHOT, 2, 9);
    const std::vector<uint32_t> factory = currentParameters();
    ASSERT_EQ(PRM_MakeFactorySnapshot(), 1);
    EXPECT_EQ(root_.read(std::string(snapshotFolder) + "Snapshot0.dat"), snapshotFile(factory));

    // Number 0 is reserved for the factory state: a client may load it but not store over it. The
    // later load also shows that the refused store left the file intact.
    Traffic sent = fromDante(applicationEvent(2, {MANDOLIN_AE_STORE_SNAPSHOT, 0}));
    ASSERT_EQ(sent.dante.size(), 1u);
    EXPECT_EQ(sent.dante[0], toClient(2, MANDOLIN_MSG_TRIGGER_APPLICATION_EVENT, nack,
                                      {MANDOLIN_AE_STORE_SNAPSHOT, MANDOLIN_ERROR}));

    PRM_SetTargetParameter(PRM_TARGET_SNAPSHOT, 2, 1);
    sent = fromDante(applicationEvent(3, {MANDOLIN_AE_LOAD_SNAPSHOT, 0}));
    ASSERT_EQ(sent.dante.size(), 1u);
    EXPECT_EQ(sent.dante[0], toClient(3, MANDOLIN_MSG_TRIGGER_APPLICATION_EVENT, ack, {MANDOLIN_AE_LOAD_SNAPSHOT}));
    EXPECT_EQ(currentParameters(), factory);
}

TEST_F(EventsTest, TextFactoryDefaultsOnlyHaveToBePresent)
{
    // The start-up on a fresh root wrote the factory snapshot; without it only the text form can serve.
    std::filesystem::remove(root_.at(std::string(snapshotFolder) + "Snapshot0.dat"));
    const std::vector<uint32_t> before = currentParameters();
    // With neither form of the defaults present the load has to fail. This shows that the success
    // further down is owed to the text file alone.
    Traffic sent = fromDante(applicationEvent(2, {MANDOLIN_AE_LOAD_SNAPSHOT, 0}));
    ASSERT_EQ(sent.dante.size(), 1u);
    EXPECT_EQ(sent.dante[0], toClient(2, MANDOLIN_MSG_TRIGGER_APPLICATION_EVENT, nack,
                                      {MANDOLIN_AE_LOAD_SNAPSHOT, MANDOLIN_ERROR}));

    root_.write("/home/user/LoskGovernorApp/Current/FactoryDefault.txt", "Gain 0\n");
    sent = fromDante(applicationEvent(3, {MANDOLIN_AE_LOAD_SNAPSHOT, 0}));
    ASSERT_EQ(sent.dante.size(), 1u);
    EXPECT_EQ(sent.dante[0], toClient(3, MANDOLIN_MSG_TRIGGER_APPLICATION_EVENT, ack, {MANDOLIN_AE_LOAD_SNAPSHOT}));
    EXPECT_TRUE(contains(sent.printed, "PRM_FactoryDefaultsRead: success: 1\n")) << sent.printed;
    // The line in the text file changes no parameter: success here means that the file was found,
    // not that values were taken from it.
    EXPECT_EQ(currentParameters(), before);
}

TEST_F(EventsTest, ApplicationEventsOtherThanSnapshotsAreAcknowledgedOrRefused)
{
    struct Case {
        std::vector<uint32_t> request;
        uint8_t flags;
        std::vector<uint32_t> answer;
    };
    // Deleting a snapshot and the show events are acknowledged with the bare id. Load and store
    // need a snapshot number as second word and are refused as invalid data without one, which is
    // a different code from that of an unknown id such as 8 or 10.
    const Case cases[] = {
        {{MANDOLIN_AE_DELETE_SNAPSHOT, 2}, ack, {3}},
        {{MANDOLIN_AE_PUSH_SHOW}, ack, {6}},
        {{MANDOLIN_AE_PULL_SHOW}, ack, {7}},
        {{MANDOLIN_AE_NAME_SHOW}, ack, {9}},
        {{8}, nack, {8, MANDOLIN_ERROR_UNIMPLEMENTED_MSGID}},
        {{10}, nack, {10, MANDOLIN_ERROR_UNIMPLEMENTED_MSGID}},
        {{MANDOLIN_AE_LOAD_SNAPSHOT}, nack, {1, MANDOLIN_ERROR_INVALID_DATA}},
        {{MANDOLIN_AE_STORE_SNAPSHOT}, nack, {2, MANDOLIN_ERROR_INVALID_DATA}},
        {{}, nack, {0, MANDOLIN_ERROR_INVALID_DATA}},
    };
    for (const Case& c : cases) {
        Traffic sent = fromDante(applicationEvent(4, c.request));
        ASSERT_EQ(sent.dante.size(), 1u);
        EXPECT_EQ(sent.dante[0], toClient(4, MANDOLIN_MSG_TRIGGER_APPLICATION_EVENT, c.flags, c.answer))
            << (c.request.empty() ? -1 : int(c.request[0]));
    }
}

TEST_F(EventsTest, TestRequestsOutsideTheTableAreRefusedWhateverTheirLength)
{
    struct Case {
        std::vector<uint32_t> request;
        uint32_t code;
    };
    // The id is judged before the length: 0x54 with two extra words is still reported as
    // unimplemented. Only a request without any word, and so without an id, is a length mismatch.
    const Case cases[] = {
        {{0x40}, MANDOLIN_ERROR_UNIMPLEMENTED_MSGID},
        {{0x54, 1, 2}, MANDOLIN_ERROR_UNIMPLEMENTED_MSGID},
        {{200}, MANDOLIN_ERROR_UNIMPLEMENTED_MSGID},
        {{}, MANDOLIN_ERROR_LENGTH_MISMATCH},
    };
    for (const Case& c : cases) {
        Traffic sent = fromDsp(mandolinBytes(0x70, MANDOLIN_MSG_TEST, 0, c.request));
        ASSERT_EQ(sent.dsp.size(), 1u);
        // The refusal repeats the test id, or 0 when the request carried none.
        uint32_t testId = c.request.empty() ? 0 : c.request[0];
        EXPECT_EQ(sent.dsp[0], mandolinBytes(0x70, MANDOLIN_MSG_TEST, nack, {testId, c.code}))
            << (c.request.empty() ? -1 : int(c.request[0]));
    }
}

} // namespace
