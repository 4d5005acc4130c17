/*
 * Sends announcements, interrogations, echoes and self tests, and follows the last three until
 * they end. A caller polls the same function: the first call claims the ports with a reason,
 * queues the message and opens the wait, later calls report progress, and the call that finds the
 * wait closed collects the result and frees the ports. In between, the receive side or the
 * time-out count-down closes the wait and sets the result. These steps share the per-port reason,
 * response, time-out and result, and a send that fails undoes the claim.
 */
#include "governor-builds/BuildIrdaManager.h"

#include "governor-builds/BuildIrdaController.h"
#include "governor/Main.h"
#include "governor/MandolinCustom.h"
#include "governor/MandolinSend.h"
#include "mandolin/MandolinIds.h"
#include "mandolin/MandolinMsgOps.h"

#include <cstdio>
#include <cstring>

namespace {

bool irdamgr_Selected(uint32_t mask, int port)
{
    return (mask & (1u << port)) != 0;
}

// Mask bits beyond the profile's ports are passed over: 0x30 selects nothing on four ports and
// ports 4 and 5 on eight.
template <typename Each>
void irdamgr_EachSelected(uint32_t mask, Each each)
{
    for (int port = 0; port < irdamgr_profile->ports; ++port) {
        if (irdamgr_Selected(mask, port))
            each(port);
    }
}

// Claims the ports before anything is sent. The wait itself is not open yet, so no reply or
// time-out can end it.
void irdamgr_StartWait(uint32_t mask, uint32_t reason)
{
    irdamgr_EachSelected(mask, [reason](int port) {
        irdamgr_WaitingReason[port] = reason;
        irdamgr_Result[port] = IRDAMGR_RUNNING;
    });
}

// The time-out must be above 0, because irdamgr_ProcessMSecTimeouts leaves a wait with 0 or less
// alone and it would not run out.
void irdamgr_OpenWait(uint32_t mask, int64_t timeoutMs)
{
    irdamgr_EachSelected(mask, [timeoutMs](int port) {
        irdamgr_WaitingTimeout[port] = timeoutMs;
        irdamgr_WaitingResponse[port] = 1;
    });
}

// With the reason back to none, the next call finds the ports idle and starts afresh.
void irdamgr_AbandonWait(uint32_t mask)
{
    irdamgr_EachSelected(mask, [](int port) {
        irdamgr_WaitingResponse[port] = 0;
        irdamgr_WaitingReason[port] = IRDAMGR_REASON_NONE;
    });
}

// The delay of a port within the window, each port drawing its own.
uint32_t irdamgr_Delay(uint32_t startMs, uint32_t endMs)
{
    // From 100 to 300 ms, a share of one half gives 200. The end must not lie before the start,
    // since the unsigned difference would wrap; irdamgr_BroadCast sees to that.
    double share = double(irda_rand()) / 2147483647.0;
    return uint32_t(double(startMs) + share * double(endMs - startMs));
}

// Each port has one slot, so a new message replaces one still pending there. The copy goes into
// the slot's own payload because the caller's message is gone by the time it is sent, and a copy
// that fails leaves the slot empty.
int irdamgr_SendMsgDelay(int port, const MandolinMsg* message, uint32_t delayMs)
{
    IrdamgrDelayedMsg* slot = &irdamgr_DelayedMsg[port];
    slot->pending = 0;
    slot->sequence = 0;
    slot->remaining = delayMs;
    slot->msg.payload = slot->payload;
    if (MANDOLIN_CopyMsg(&slot->msg, message, IRDAMGR_DELAYED_BYTES) == 0)
        return 0;
    std::printf("irdamgr_SendMsgDelay: port%d, id=0x%2.2x, sequence=0x%2.2x, delaytime=%d,mstick=%d\n", port,
                MANDOLIN_MSG_CUSTOM, 0, int(delayMs), int(MAIN_TickGet()));
    slot->pending = 1;
    return 1;
}

// Looks for room on all selected ports before anything is sent, so a full FIFO on one of them
// stops the broadcast for all. A request takes 4 * (5 + 3) = 32 bytes.
int irdamgr_BroadCast(uint32_t irda, uint32_t mask, uint32_t startMs, uint32_t endMs)
{
    for (int port = 0; port < irdamgr_profile->ports; ++port) {
        if (!irdamgr_Selected(mask, port))
            continue;
        uint32_t space = RingBuffer_Space(&irdamgr_TxFifo[port]);
        if (space < IRDAMGR_REQUEST_BYTES) {
            if (irda == CUSTOM_IRDA_SENDHARDWAREINFO)
                std::printf("irdamgr_BroadCastHardwareInfo FAILED PORT=%d nTxFifoSpace=%d length=%d\n", port,
                            int(space), int(IRDAMGR_REQUEST_BYTES));
            return 0;
        }
    }
    int result = 1;
    irdamgr_EachSelected(mask, [&](int port) {
        MandolinMsg message;
        uint32_t payload[IRDAMGR_REQUEST_WORDS + 1];
        irdamgr_BuildRequest(&message, payload, irda, port, IRDAMGR_REQUEST_WORDS);
        // A window of 0 to 0 sends at once and drops the port's pending delayed message.
        if (startMs == 0 && endMs == 0) {
            irdamgr_DelayedMsg[port].pending = 0;
            if (!irdamgr_Queue(port, &message, 0))
                result = 0;
            return;
        }
        // A window of 500 to 200 becomes 500 to 500, a delay of exactly 500 ms.
        uint32_t end = endMs < startMs ? startMs : endMs;
        if (!irdamgr_SendMsgDelay(port, &message, irdamgr_Delay(startMs, end)))
            result = 0;
    });
    return result;
}

// The echo request and the self-test message: the data after the request's
// words, kept to weigh the reply or the reflection against.
int irdamgr_TestToPort(const char* sender, uint32_t irda, int port, const uint8_t* bytes, uint32_t byteLength)
{
    if (port < 0 || port >= irdamgr_profile->ports) {
        std::printf("%s %d %s\n", sender, port, "fail");
        return 0;
    }
    uint32_t length = byteLength > IRDAMGR_ECHO_BYTES_MAX ? uint32_t(IRDAMGR_ECHO_BYTES_MAX) : byteLength;
    uint32_t dataWords = (length + 3) / 4;
    // Five request words and three around the payload come on top of the data: 8 data bytes are 2
    // words and need 40 bytes of room.
    if (RingBuffer_Space(&irdamgr_TxFifo[port]) < (dataWords + 8) * 4)
        return 0;
    std::printf("%s nPort=%d, bytelength=%d, payloadwords=%d\n", sender, port, int(length),
                int(dataWords + IRDAMGR_REQUEST_WORDS));
    // The message is built in the kept copy itself, so the answer is weighed against exactly what
    // was sent. The next test on the port overwrites it.
    uint32_t* payload = irdamgr_EchoPayload[port];
    MandolinMsg message;
    irdamgr_BuildRequest(&message, payload, irda, port, uint16_t(IRDAMGR_REQUEST_WORDS + dataWords));
    // The data in memory order, the rest of the last word 0.
    std::memset(payload + IRDAMGR_WORD_DATA, 0, 4 * dataWords);
    std::memcpy(payload + IRDAMGR_WORD_DATA, bytes, length);
    // Kept in bytes after the cut to 400, so that the padding of the last word stays out of the
    // echo comparison.
    irdamgr_EchoLength[port] = length;
    int queued = irdamgr_Queue(port, &message, 0);
    std::printf("%s %d %s\n", sender, port, queued ? "true" : "fail");
    return queued ? 1 : 0;
}

// What sets the echo test and the self test apart.
struct IrdamgrLinkTest {
    uint32_t reason;
    int64_t timeoutMs;
    const char* notInRange;
    const char* notWaiting;
    // The line for the wait opened (port, time-out), or none.
    const char* waiting;
    const char* otherReason;
    const char* done;
};

// The polled course of both tests on one port: the starting call reports 10 percent, a call during
// the wait 50, and the call after it returns the collected result. That call also frees the port,
// so one more call starts a new test.
template <typename Send>
int irdamgr_RunLinkTest(const IrdamgrLinkTest& test, uint32_t* percent, int32_t port, Send send)
{
    *percent = 0;
    if (port < 0 || port >= irdamgr_profile->ports) {
        std::printf(test.notInRange, int(port));
        return IRDAMGR_FAILED;
    }
    uint32_t mask = 1u << port;
    if (irdamgr_MaskIdle(mask)) {
        std::printf(test.notWaiting, int(port));
        irdamgr_StartWait(mask, test.reason);
        if (!send(port)) {
            irdamgr_AbandonWait(mask);
            return IRDAMGR_FAILED;
        }
        irdamgr_OpenWait(mask, test.timeoutMs);
        if (test.waiting)
            std::printf(test.waiting, int(port), int(test.timeoutMs));
        *percent = 10;
        return IRDAMGR_RUNNING;
    }
    // A port busy with another request is refused, and the wait running there is left as it is.
    if (!irdamgr_MaskReasonIs(mask, test.reason)) {
        std::printf(test.otherReason, int(mask));
        return IRDAMGR_FAILED;
    }
    if (irdamgr_MaskDone(mask)) {
        std::printf(test.done, int(mask));
        return irdamgr_MaskCollect(mask, percent);
    }
    *percent = 50;
    return IRDAMGR_RUNNING;
}

// The count has to be a multiple of 4, because irdamgr_Reflected works out the returned length
// from whole words.
const uint8_t irdamgr_selfTestData[IRDAMGR_SELFTEST_BYTES] = {1, 2, 3, 4, 5, 6, 7, 8};

} // namespace

// A finished test whose result has not been collected still has its reason set and isn't idle. A
// mask without ports counts as idle.
int irdamgr_MaskIdle(uint32_t mask)
{
    for (int port = 0; port < irdamgr_profile->ports; ++port) {
        if (irdamgr_Selected(mask, port)
            && (irdamgr_WaitingReason[port] != IRDAMGR_REASON_NONE || irdamgr_WaitingResponse[port]))
            return 0;
    }
    return 1;
}

// Ports without a reason pass, so a mask may be wider than the one the request was started with.
int irdamgr_MaskReasonIs(uint32_t mask, uint32_t reason)
{
    for (int port = 0; port < irdamgr_profile->ports; ++port) {
        if (irdamgr_Selected(mask, port) && irdamgr_WaitingReason[port] != IRDAMGR_REASON_NONE
            && irdamgr_WaitingReason[port] != reason)
            return 0;
    }
    return 1;
}

int irdamgr_MaskDone(uint32_t mask)
{
    for (int port = 0; port < irdamgr_profile->ports; ++port) {
        if (irdamgr_Selected(mask, port) && irdamgr_WaitingResponse[port])
            return 0;
    }
    return 1;
}

// Frees every selected port, also when one has failed: with port 0 done and port 1 failed it
// returns 0, leaves percent as it was, and both can be used again.
int irdamgr_MaskCollect(uint32_t mask, uint32_t* percent)
{
    int all = 1;
    irdamgr_EachSelected(mask, [&all](int port) {
        irdamgr_WaitingReason[port] = IRDAMGR_REASON_NONE;
        if (irdamgr_Result[port] != IRDAMGR_DONE)
            all = 0;
    });
    if (all)
        *percent = 100;
    return all;
}

int irdamgr_BroadCastHardwareInfo(uint32_t mask, uint32_t startMs, uint32_t endMs)
{
    std::printf("irdamgr_BroadCastHardwareInfo MASK=%4.4x, starttime=%d, endtime=%d\n", mask, int(startMs),
                int(endMs));
    return irdamgr_BroadCast(CUSTOM_IRDA_SENDHARDWAREINFO, mask, startMs, endMs);
}

int irdamgr_BroadCastInterrogate(uint32_t mask, uint32_t startMs, uint32_t endMs)
{
    return irdamgr_BroadCast(CUSTOM_IRDA_INTERROGATE_NEIGHBOR, mask, startMs, endMs);
}

int irdamgr_EchoToPort(int port, const uint8_t* bytes, uint32_t byteLength)
{
    return irdamgr_TestToPort("irdamgr_EchoToPort", CUSTOM_IRDA_ECHO, port, bytes, byteLength);
}

int irdamgr_SendSelfToPort(int port, const uint8_t* bytes, uint32_t byteLength)
{
    return irdamgr_TestToPort("irdamgr_SendSelfToPort", CUSTOM_IRDA_SELFTEST, port, bytes, byteLength);
}

// Finishes in one call and opens no wait; success means that the announcements are queued or
// delayed, not that a neighbour has received them.
int IRDAMGR_NeigborTransmit(uint32_t* percent, uint32_t mask, uint32_t startMs, uint32_t endMs)
{
    std::printf("IRDAMGR_NeigborTransmit POS=%d, starttime=%d, endtime=%d\n", int(mask), int(startMs), int(endMs));
    int success = irdamgr_BroadCastHardwareInfo(mask, startMs, endMs);
    std::printf("IRDAMGR_NeigborTransmit POS=%d SUCCESS=%d\n", int(mask), success);
    *percent = success ? 100 : 0;
    return success ? IRDAMGR_DONE : IRDAMGR_FAILED;
}

int IRDAMGR_NeigborRequest(uint32_t* percent, uint32_t mask, uint32_t startMs, uint32_t endMs)
{
    std::printf("IRDAMGR_NeigborRequest started. MASK=%4.4x, starttime=%d, endtime=%d\n", mask, int(startMs),
                int(endMs));
    *percent = 0;
    // A mask of no port would start anew at every call and never finish.
    if ((mask & irdamgr_PortsMask()) == 0)
        return IRDAMGR_FAILED;
    if (irdamgr_MaskIdle(mask)) {
        std::printf("IRDAMGR_NeigborRequest not waiting.\n");
        irdamgr_StartWait(mask, IRDAMGR_REASON_INTERROGATE);
        if (!irdamgr_BroadCastInterrogate(mask, startMs, endMs)) {
            irdamgr_AbandonWait(mask);
            return IRDAMGR_FAILED;
        }
        // Counts from the end of the window, since a port may draw a delay that long: an end of
        // 3000 gives 13000 ms. The sum is made in 64 bits so that a late end can't wrap.
        irdamgr_OpenWait(mask, int64_t(endMs) + IRDAMGR_INTERROGATE_EXTRA_MS);
        *percent = 10;
        return IRDAMGR_RUNNING;
    }
    if (!irdamgr_MaskReasonIs(mask, IRDAMGR_REASON_INTERROGATE)) {
        std::printf("IRDAMGR_NeigborRequest waiting for something else.\n");
        return IRDAMGR_FAILED;
    }
    if (irdamgr_MaskDone(mask)) {
        int code = irdamgr_MaskCollect(mask, percent);
        std::printf("IRDAMGR_NeigborRequest done. Percent = %d, Return Code = %d\n", int(*percent), code);
        return code;
    }
    // One of three ports finished gives 20 + 10 = 30 percent. At least one port is still running
    // here, so eight ports reach 90 at most.
    uint32_t finished = 0;
    irdamgr_EachSelected(mask, [&finished](int port) {
        if (irdamgr_Result[port] != IRDAMGR_RUNNING)
            ++finished;
    });
    *percent = 20 + 10 * finished;
    std::printf("IRDAMGR_NeigborRequest, not done. Busy = %d\n", int(*percent));
    return IRDAMGR_RUNNING;
}

// The bytes are read by the call that starts the test; later polls rely on the copy kept for the
// port.
int IRDAMGR_SendEcho(uint32_t* percent, int32_t port, const uint8_t* bytes, uint32_t byteLength)
{
    const IrdamgrLinkTest echo = {IRDAMGR_REASON_ECHO,
                                  IRDAMGR_ECHO_TIMEOUT_MS,
                                  "IRDAMGR_SendEcho: FAIL: port %d not in range\n",
                                  "IRDAMGR_SendEcho:port %d Not waiting\n",
                                  irdamgr_profile->texts->echoWaiting,
                                  "IRDAMGR_SendEcho:FAIL: pos %d waiting reason\n",
                                  "IRDAMGR_SendEcho: pos %d waiting done\n"};
    return irdamgr_RunLinkTest(echo, percent, port,
                               [bytes, byteLength](int to) { return irdamgr_EchoToPort(to, bytes, byteLength); });
}

// On a profile without the self test the receive side drops the reflection, and the test ends as
// failed after its 2000 ms.
int IRDAMGR_SendSelfTest(uint32_t* percent, int32_t port)
{
    const IrdamgrLinkTest selfTest = {IRDAMGR_REASON_SELFTEST,
                                      IRDAMGR_SELFTEST_TIMEOUT_MS,
                                      "IRDAMGR_SendSelfTest: FAIL: port %d not in range\n",
                                      "IRDAMGR_SendSelfTest:port %d Not waiting\n",
                                      "IRDAMGR_SendSelfTest:port %d now TRUE, waiting %d msec\n",
                                      "IRDAMGR_SendSelfTest:FAIL: pos %d waiting reason\n",
                                      "IRDAMGR_SendSelfTest: pos %d waiting done\n"};
    return irdamgr_RunLinkTest(selfTest, percent, port, [](int to) {
        return irdamgr_SendSelfToPort(to, irdamgr_selfTestData, IRDAMGR_SELFTEST_BYTES);
    });
}

// The PC's request for the self test, where the build has one.
int32_t MANDOLIN_handle_CUSTOM_IRDA_SENDSELFTEST(MandolinContext* context, uint32_t* words)
{
    if (!irdamgr_profile->selfTest)
        return MANDOLIN_ERROR_UNIMPLEMENTED_MSGID;
    uint32_t percent = 0;
    // Word 2 of the request names the port; irdamgr_RunLinkTest checks its range and answers a bad
    // one with a failure.
    int code = IRDAMGR_SendSelfTest(&percent, int32_t(MANDOLIN_CustomWord(context->message, 2)));
    return MANDOLIN_CustomIrdaAnswer(context, words, code, percent);
}
