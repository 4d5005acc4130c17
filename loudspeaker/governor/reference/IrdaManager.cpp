#include "governor/IrdaManager.h"

#include "governor/GovernorVariant.h"
#include "governor/IrdaController.h"
#include "governor/IrdaManagerState.h"
#include "governor/Main.h"
#include "governor/MainLoop.h"
#include "governor/MainWake.h"
#include "mandolin/MandolinIds.h"
#include "mandolin/MandolinMsgOps.h"
#include "platform/PlatClock.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pthread.h>

RingBuffer irdamgr_RxQueue[IRDAMGR_PORTS];
RingBuffer irdamgr_TxQueue[IRDAMGR_PORTS];
IrdaDelayedMsg irdamgr_DelayedMsg[IRDAMGR_PORTS];
uint32_t irdamgr_WaitingReason[IRDAMGR_PORTS];
uint32_t irdamgr_WaitingResponse[IRDAMGR_PORTS];
int32_t irdamgr_WaitTimeout[IRDAMGR_PORTS];
uint32_t irdamgr_WaitResult[IRDAMGR_PORTS];
IrdaTestData irdamgr_TestData[IRDAMGR_PORTS];
int irdamgr_nPortsPresent;

namespace {

// A frame in the transmit queue is at most one queue long; the staging
// buffer of a pass holds the longest frame a UART ring takes.
uint8_t irdamgr_rxStorage[IRDAMGR_PORTS][IRDAMGR_QUEUE_BYTES];
uint8_t irdamgr_txStorage[IRDAMGR_PORTS][IRDAMGR_QUEUE_BYTES];
std::atomic<int> irdamgr_bRun;
pthread_t irdamgr_thread;
// Posted when a frame is queued to send, when the controller has received
// bytes and when the thread is to stop.
PlatSemaphore irdamgr_workSignal;
int irdamgr_firstDelayedPort;

const uint8_t irdamgr_selfTestPattern[IRDAMGR_SELFTEST_BYTES] = {1, 2, 3, 4, 5, 6, 7, 8};
const char* const irdamgr_positionNames[IRDAMGR_POSITIONS] = {"TOP",   "BOTTOM", "LEFT", "RIGHT",
                                                               "FRONT", "BACK",   "TOP2", "BOTTOM2"};

bool irdamgr_PortInRange(int port)
{
    return port >= 0 && port < IRDAMGR_PORTS;
}

// The bytes of the whole frame at the head of a transmit queue, or 0 while
// the main loop is still writing it. Only the manager's own frames are
// queued there, so the head is always a frame's start.
uint32_t irdamgr_QueuedFrameBytes(RingBuffer* queue)
{
    uint32_t used = RingBuffer_Used(queue);
    if (used < MANDOLIN_HEADER_BYTES)
        return 0;
    uint32_t length = (uint32_t(RingBuffer_Peek(queue, 2)) << 8) | RingBuffer_Peek(queue, 3);
    uint32_t size = length == 0 ? uint32_t(MANDOLIN_HEADER_BYTES) : 4 * (length + 3);
    return used >= size ? size : 0;
}

void irdamgr_TransmitPort(int port)
{
    int space = IRCTLR_GetTxSpace(port);
    RingBuffer* queue = &irdamgr_TxQueue[port];
    if (space <= 0) {
        std::printf("irdamgr_Run: no space in port=%d, Ctrl length=%d\n", port, int(RingBuffer_Used(queue)));
        return;
    }
    uint32_t size = irdamgr_QueuedFrameBytes(queue);
    if (size == 0)
        return;
    if (size > uint32_t(space)) {
        std::printf("irdamgr_Run has space in Ctrl %d but needs %d for msg\n", space, int(size));
        return;
    }
    if (size > IRDAMGR_FRAME_BYTES_MAX) {
        std::printf("irdamgr_Run dumping msg\n");
        RingBuffer_Skip(queue, size);
        return;
    }
    uint8_t frame[IRDAMGR_FRAME_BYTES_MAX];
    for (uint32_t i = 0; i < size; ++i)
        frame[i] = RingBuffer_Peek(queue, i);
    IRCTLR_WriteTx(port, frame, int(size));
    RingBuffer_Skip(queue, size);
}

// Frames for a window whose chip is not fitted can never leave. Left in
// the queue they would fill it, and then every broadcast naming that window
// would fail on the windows that work too. Whole frames only, so that the
// queue's head stays at a frame's start.
void irdamgr_DiscardPort(int port)
{
    RingBuffer* queue = &irdamgr_TxQueue[port];
    for (uint32_t size = irdamgr_QueuedFrameBytes(queue); size != 0; size = irdamgr_QueuedFrameBytes(queue))
        RingBuffer_Skip(queue, size);
}

void irdamgr_ReceivePort(int port)
{
    RingBuffer* queue = &irdamgr_RxQueue[port];
    uint32_t room = RingBuffer_Space(queue);
    if (room > IRDAMGR_RX_PASS_BYTES)
        room = IRDAMGR_RX_PASS_BYTES;
    if (room == 0)
        return;
    uint8_t bytes[IRDAMGR_RX_PASS_BYTES];
    int count = IRCTLR_ReadRx(port, bytes, int(room));
    if (count > 0) {
        RingBuffer_Put(queue, bytes, uint32_t(count));
        MAIN_WakeSignal();
    }
}

void irdamgr_SignalWork(void)
{
    sem_post(&irdamgr_workSignal.semaphore);
}

// A whole frame waits to leave, or received bytes wait in the controller.
bool irdamgr_WorkWaiting(void)
{
    for (int port = 0; port < IRDAMGR_PORTS; ++port) {
        if (irdamgr_QueuedFrameBytes(&irdamgr_TxQueue[port]) != 0)
            return true;
        if (irctlr_bPortPresent[port].load() && IRCTLR_RxWaiting(port) > 0)
            return true;
    }
    return false;
}

// With nothing to move the thread sleeps until there is, instead of passing
// over empty queues; a pass still follows the last by the full pause.
void irdamgr_AwaitWork(void)
{
    while (irdamgr_bRun.load() && !irdamgr_WorkWaiting())
        PLAT_SemaphoreAwait(&irdamgr_workSignal.semaphore);
}

void* irdamgr_Run(void*)
{
    while (irdamgr_bRun.load()) {
        irdamgr_RunPass();
        sleepMicroseconds(IRDAMGR_RUN_SLEEP_US);
        irdamgr_AwaitWork();
    }
    return nullptr;
}

// A request of the IRDA link protocol: word 2 the port it leaves from,
// words 3 and 4 the cabinet's identity.
void irdamgr_BuildRequest(MandolinMsg* message, uint32_t* payload, uint32_t command, int port, uint16_t length)
{
    uint32_t identity[2];
    MAIN_HardwareIdentityGet(identity);
    payload[IRDAMGR_WORD_SUBID] = MANDOLIN_CUSTOM_IRDA;
    payload[IRDAMGR_WORD_COMMAND] = command;
    payload[IRDAMGR_WORD_PORT] = uint32_t(port);
    payload[IRDAMGR_WORD_HARDWARE0] = identity[0];
    payload[IRDAMGR_WORD_HARDWARE1] = identity[1];
    *message = MandolinMsg{};
    message->id = MANDOLIN_MSG_CUSTOM;
    message->length = length;
    message->payload = payload;
}

// Both broadcasts: every port of the mask must have room for one request,
// or none is sent.
int irdamgr_BroadCast(uint32_t command, uint32_t mask, uint32_t startMs, uint32_t endMs)
{
    const uint32_t frameBytes = 4 * (IRDAMGR_REQUEST_WORDS + 3);
    for (int port = 0; port < IRDAMGR_PORTS; ++port) {
        if (!(mask & IRDAMGR_PositionBit(port)))
            continue;
        uint32_t space = RingBuffer_Space(&irdamgr_TxQueue[port]);
        if (space < frameBytes) {
            if (command == CUSTOM_IRDA_SENDHARDWAREINFO)
                std::printf("irdamgr_BroadCastHardwareInfo FAILED PORT=%d nTxFifoSpace=%d length=%d\n", port,
                            int(space), int(frameBytes));
            return 0;
        }
    }
    if (endMs < startMs)
        endMs = startMs;
    int served = 1;
    for (int port = 0; port < IRDAMGR_PORTS; ++port) {
        if (!(mask & IRDAMGR_PositionBit(port)))
            continue;
        MandolinMsg message;
        uint32_t payload[IRDAMGR_REQUEST_WORDS + 1] = {};
        irdamgr_BuildRequest(&message, payload, command, port, IRDAMGR_REQUEST_WORDS);
        if (startMs != 0 || endMs != 0) {
            double r = double(std::rand()) / 2147483647.0;
            uint32_t delayMs = uint32_t(double(startMs) + r * double(endMs - startMs));
            if (!irdamgr_SendMsgDelay(port, &message, 0, delayMs))
                served = 0;
        } else {
            irdamgr_DelayedMsg[port].pending = 0;
            if (!irdamgr_SendMsg(port, &message, 0))
                served = 0;
        }
    }
    return served;
}

// Starts an exchange of one kind on the ports of the mask.
void irdamgr_StartWait(uint32_t mask, uint32_t reason)
{
    for (int port = 0; port < IRDAMGR_PORTS; ++port) {
        if (mask & IRDAMGR_PositionBit(port)) {
            irdamgr_WaitingReason[port] = reason;
            irdamgr_WaitResult[port] = IRDAMGR_RUNNING;
        }
    }
}

void irdamgr_ArmWait(uint32_t mask, int32_t timeoutMs)
{
    for (int port = 0; port < IRDAMGR_PORTS; ++port) {
        if (mask & IRDAMGR_PositionBit(port)) {
            irdamgr_WaitTimeout[port] = timeoutMs;
            irdamgr_WaitingResponse[port] = 1;
        }
    }
}

void irdamgr_ClearWait(uint32_t mask)
{
    for (int port = 0; port < IRDAMGR_PORTS; ++port) {
        if (mask & IRDAMGR_PositionBit(port)) {
            irdamgr_WaitingResponse[port] = 0;
            irdamgr_WaitingReason[port] = IRDAMGR_REASON_NONE;
        }
    }
}

// The echo and self-test message in the port's test data, which the answer
// is compared with.
int irdamgr_TestToPort(int port, uint32_t command, const uint8_t* bytes, uint32_t byteLength)
{
    if (byteLength > IRDAMGR_TEST_BYTES_MAX)
        byteLength = IRDAMGR_TEST_BYTES_MAX;
    uint32_t dataWords = (byteLength + 3) / 4;
    uint32_t payloadWords = IRDAMGR_REQUEST_WORDS + dataWords;
    if (RingBuffer_Space(&irdamgr_TxQueue[port]) < (dataWords + IRDAMGR_ANSWER_WORDS) * 4)
        return 0;
    IrdaTestData* test = &irdamgr_TestData[port];
    MandolinMsg message;
    irdamgr_BuildRequest(&message, test->words, command, port, uint16_t(payloadWords));
    MANDOLIN_PackBytes(test->words + IRDAMGR_WORD_DATA, bytes, byteLength);
    test->byteLength = byteLength;
    return irdamgr_SendMsg(port, &message, 0);
}

int irdamgr_EchoToPort(int port, const uint8_t* bytes, uint32_t byteLength)
{
    uint32_t capped = byteLength > IRDAMGR_TEST_BYTES_MAX ? uint32_t(IRDAMGR_TEST_BYTES_MAX) : byteLength;
    std::printf("irdamgr_EchoToPort nPort=%d, bytelength=%d, payloadwords=%d\n", port, int(capped),
                int(IRDAMGR_REQUEST_WORDS + (capped + 3) / 4));
    int sent = irdamgr_TestToPort(port, CUSTOM_IRDA_ECHO, bytes, capped);
    std::printf("irdamgr_EchoToPort %d %s\n", port, sent ? "success" : "fail");
    return sent;
}

int irdamgr_SendSelfToPort(int port)
{
    int sent = irdamgr_TestToPort(port, CUSTOM_IRDA_SELFTEST, irdamgr_selfTestPattern, IRDAMGR_SELFTEST_BYTES);
    std::printf("irdamgr_SendSelfToPort %d %s\n", port, sent ? "success" : "fail");
    return sent;
}

struct IrdaTestTexts {
    const char* notWaiting;
    const char* nowTrue;
    const char* notInRange;
    const char* waitingReason;
    const char* waitingDone;
};

const IrdaTestTexts irdamgr_echoTexts = {
    "IRDAMGR_SendEcho:port %d Not waiting\n", "IRDAMGR_SendEcho:port %d now TRUE, waiting %d msec\n",
    "IRDAMGR_SendEcho: FAIL: port %d not in range\n", "IRDAMGR_SendEcho:FAIL: pos %d waiting reason\n",
    "IRDAMGR_SendEcho: pos %d waiting done\n"};
const IrdaTestTexts irdamgr_selfTestTexts = {
    "IRDAMGR_SendSelfTest:port %d Not waiting\n", "IRDAMGR_SendSelfTest:port %d now TRUE, waiting %d msec\n",
    "IRDAMGR_SendSelfTest: FAIL: port %d not in range\n", "IRDAMGR_SendSelfTest:FAIL: pos %d waiting reason\n",
    "IRDAMGR_SendSelfTest: pos %d waiting done\n"};

// The echo and the self test differ only in what they send and how long
// they wait.
template <typename Send>
int irdamgr_LinkTest(uint32_t* percent, int32_t port, uint32_t reason, int32_t timeoutMs, const IrdaTestTexts& texts,
                     Send send)
{
    if (!irdamgr_PortInRange(port)) {
        std::printf(texts.notInRange, int(port));
        return IRDAMGR_FAILED;
    }
    uint32_t mask = IRDAMGR_PositionBit(port);
    if (irdamgr_IsIdle(mask)) {
        std::printf(texts.notWaiting, int(port));
        irdamgr_StartWait(mask, reason);
        if (!send(port)) {
            irdamgr_ClearWait(mask);
            return IRDAMGR_FAILED;
        }
        irdamgr_ArmWait(mask, timeoutMs);
        std::printf(texts.nowTrue, int(port), int(timeoutMs));
        *percent = 10;
        return IRDAMGR_RUNNING;
    }
    if (irdamgr_IsWaitingFor(mask, reason)) {
        if (irdamgr_IsDone(mask)) {
            std::printf(texts.waitingDone, int(port));
            return irdamgr_CollectResult(mask, percent);
        }
        *percent = 50;
        return IRDAMGR_RUNNING;
    }
    std::printf(texts.waitingReason, int(port));
    return IRDAMGR_FAILED;
}

void irdamgr_ProcessMSecSendMsgDelay(int elapsedMs)
{
    bool sent = false;
    for (int i = 0; i < IRDAMGR_PORTS; ++i) {
        int port = (irdamgr_firstDelayedPort + i) % IRDAMGR_PORTS;
        IrdaDelayedMsg* slot = &irdamgr_DelayedMsg[port];
        if (!slot->pending)
            continue;
        slot->msLeft -= elapsedMs;
        if (slot->msLeft > 0)
            continue;
        // One message per tick: the link thread takes one frame per port
        // and pass, and the sends stay spread as the window meant.
        if (sent) {
            slot->msLeft = 1;
            continue;
        }
        std::printf("irdamgr_ProcessMSecSendMsgDelay: message ready, port=%d, id=0x%2.2x, sequence=0x%2.2x, "
                    "mstime=%d\n",
                    port, slot->msg.id, slot->sequence, int(MAIN_TickGet()));
        slot->pending = 0;
        irdamgr_SendMsg(port, &slot->msg, slot->sequence);
        sent = true;
    }
    irdamgr_firstDelayedPort = (irdamgr_firstDelayedPort + 1) % IRDAMGR_PORTS;
}

void irdamgr_ProcessMSecTimeouts(int elapsedMs)
{
    for (int port = 0; port < IRDAMGR_PORTS; ++port) {
        if (!irdamgr_WaitingResponse[port] || irdamgr_WaitTimeout[port] <= 0)
            continue;
        irdamgr_WaitTimeout[port] -= elapsedMs;
        if (irdamgr_WaitTimeout[port] > 0)
            continue;
        irdamgr_WaitTimeout[port] = 0;
        irdamgr_WaitingResponse[port] = 0;
        std::printf("IRDAMGR_ProcessMSec: Timeout: PORT:%d REASON:%d\n", port, int(irdamgr_WaitingReason[port]));
        // No answer to an interrogation only means that no neighbour is
        // there; the link tests fail.
        irdamgr_WaitResult[port] =
            irdamgr_WaitingReason[port] == IRDAMGR_REASON_INTERROGATE ? IRDAMGR_DONE : IRDAMGR_FAILED;
    }
}

} // namespace

void IRDAMGR_Init(void)
{
    IRCTLR_InitPorts();
    for (int port = 0; port < IRDAMGR_PORTS; ++port) {
        RingBuffer_Init(&irdamgr_RxQueue[port], IRDAMGR_QUEUE_BYTES, irdamgr_rxStorage[port]);
        RingBuffer_Init(&irdamgr_TxQueue[port], IRDAMGR_QUEUE_BYTES, irdamgr_txStorage[port]);
        irdamgr_DelayedMsg[port].pending = 0;
        irdamgr_DelayedMsg[port].msLeft = 0;
        irdamgr_WaitingReason[port] = IRDAMGR_REASON_NONE;
        irdamgr_WaitingResponse[port] = 0;
        irdamgr_WaitTimeout[port] = 0;
        irdamgr_WaitResult[port] = IRDAMGR_FAILED;
        irdamgr_TestData[port].byteLength = 0;
    }
    irdamgr_firstDelayedPort = 0;
    irdamgr_Lock();
    irdamgr_NeighborClear();
    irdamgr_Unlock();
    std::printf("IRDAMGR_Init: Results for IRDA chip present\n");
    irdamgr_nPortsPresent = 0;
    for (int port = 0; port < IRDAMGR_PORTS; ++port) {
        bool present = irctlr_bPortPresent[port].load() != 0;
        irdamgr_nPortsPresent += present ? 1 : 0;
        std::printf("IRDAMGR_Init: Port %d-%s %s\n", port, irdamgr_positionNames[port], present ? "PASSED" : "FAILED");
    }
}

void IRDAMGR_StartThread(void)
{
    IRCTLR_SetReceiveNotify(irdamgr_SignalWork);
    irdamgr_bRun.store(1);
    if (pthread_create(&irdamgr_thread, nullptr, irdamgr_Run, nullptr) != 0)
        irdamgr_bRun.store(0);
}

void IRDAMGR_MainStartThreads(void)
{
    IRCTLR_StartThreads();
    IRDAMGR_StartThread();
}

void IRDAMGR_StopThread(void)
{
    if (irdamgr_bRun.exchange(0)) {
        irdamgr_SignalWork();
        pthread_join(irdamgr_thread, nullptr);
    }
}

void irdamgr_RunPass(void)
{
    for (int port = 0; port < IRDAMGR_PORTS; ++port) {
        if (irctlr_bPortPresent[port].load())
            irdamgr_TransmitPort(port);
        else
            irdamgr_DiscardPort(port);
    }
    for (int port = 0; port < IRDAMGR_PORTS; ++port) {
        if (irctlr_bPortPresent[port].load())
            irdamgr_ReceivePort(port);
    }
}

void IRDAMGR_ProcessRxPorts(void)
{
    for (int port = 0; port < IRDAMGR_PORTS; ++port)
        IRDAMGR_ProcessRxMessage(port);
}

int IRDAMGR_NextDueMs(void)
{
    int64_t earliest = MAIN_DUE_NEVER;
    for (int port = 0; port < IRDAMGR_PORTS; ++port) {
        if (irdamgr_DelayedMsg[port].pending && irdamgr_DelayedMsg[port].msLeft < earliest)
            earliest = irdamgr_DelayedMsg[port].msLeft;
        if (irdamgr_WaitingResponse[port] && irdamgr_WaitTimeout[port] > 0 && irdamgr_WaitTimeout[port] < earliest)
            earliest = irdamgr_WaitTimeout[port];
    }
    return MAIN_DueAfter(earliest);
}

void IRDAMGR_ProcessMSec(int elapsedMs)
{
    irdamgr_ProcessMSecSendMsgDelay(elapsedMs);
    irdamgr_ProcessMSecTimeouts(elapsedMs);
}

int IRDAMGR_Close(int value)
{
    return value;
}

int irdamgr_SendMsg(int port, MandolinMsg* message, uint8_t sequence)
{
    if (message->id == MANDOLIN_MSG_CUSTOM && message->length > 2
        && message->payload[IRDAMGR_WORD_SUBID] == MANDOLIN_CUSTOM_IRDA) {
        const char* kind = (message->flags & MANDOLIN_FLAG_REPLY) ? "REPLY" : "";
        const char* name = irdamgr_CommandName(message->payload[IRDAMGR_WORD_COMMAND]);
        if (name)
            std::printf("irdamgr_SendMsg: PORT=%d,msg=%s %s\n", port, name, kind);
        else
            std::printf("irdamgr_SendMsg: PORT=%d,msg=CUSTOM_IRDA UNKNOWN %s\n", port, kind);
    }
    MANDOLIN_FinalizeHeader(message, sequence);
    const int queued = MANDOLIN_SerializeToRing(&irdamgr_TxQueue[port], message);
    irdamgr_SignalWork();
    return queued;
}

int irdamgr_SendMsgChecked(int port, MandolinMsg* message, uint8_t sequence)
{
    return irdamgr_PortInRange(port) ? irdamgr_SendMsg(port, message, sequence) : 0;
}

int irdamgr_SendMsgDelay(int port, const MandolinMsg* message, uint8_t sequence, uint32_t delayMs)
{
    IrdaDelayedMsg* slot = &irdamgr_DelayedMsg[port];
    slot->msg.payload = slot->payload;
    if (MANDOLIN_CopyMsg(&slot->msg, message, IRDAMGR_DELAYED_BYTES) == 0)
        return 0;
    slot->sequence = sequence;
    slot->msLeft = int32_t(delayMs);
    slot->pending = 1;
    std::printf("irdamgr_SendMsgDelay: port%d, id=0x%2.2x, sequence=0x%2.2x, delaytime=%d,mstick=%d\n", port,
                message->id, sequence, int(delayMs), int(MAIN_TickGet()));
    return 1;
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

int irdamgr_IsIdle(uint32_t mask)
{
    for (int port = 0; port < IRDAMGR_PORTS; ++port) {
        if ((mask & IRDAMGR_PositionBit(port))
            && (irdamgr_WaitingReason[port] != IRDAMGR_REASON_NONE || irdamgr_WaitingResponse[port]))
            return 0;
    }
    return 1;
}

int irdamgr_IsWaitingFor(uint32_t mask, uint32_t reason)
{
    for (int port = 0; port < IRDAMGR_PORTS; ++port) {
        if ((mask & IRDAMGR_PositionBit(port)) && irdamgr_WaitingReason[port] != IRDAMGR_REASON_NONE
            && irdamgr_WaitingReason[port] != reason)
            return 0;
    }
    return 1;
}

int irdamgr_IsDone(uint32_t mask)
{
    for (int port = 0; port < IRDAMGR_PORTS; ++port) {
        if ((mask & IRDAMGR_PositionBit(port)) && irdamgr_WaitingResponse[port])
            return 0;
    }
    return 1;
}

int irdamgr_CollectResult(uint32_t mask, uint32_t* percent)
{
    int all = 1;
    for (int port = 0; port < IRDAMGR_PORTS; ++port) {
        if (!(mask & IRDAMGR_PositionBit(port)))
            continue;
        irdamgr_WaitingReason[port] = IRDAMGR_REASON_NONE;
        if (irdamgr_WaitResult[port] != IRDAMGR_DONE)
            all = 0;
    }
    if (!all)
        return IRDAMGR_FAILED;
    *percent = 100;
    return IRDAMGR_DONE;
}

const char* irdamgr_ReasonName(uint32_t reason)
{
    switch (reason) {
    case IRDAMGR_REASON_NONE:
        return "None";
    case IRDAMGR_REASON_ECHO:
        return "Echo";
    case IRDAMGR_REASON_INTERROGATE:
        return "Interrogate";
    default:
        return "Unknown";
    }
}

const char* irdamgr_CommandName(uint32_t command)
{
    static const char* const names[] = {nullptr,
                                        "CUSTOM_IRDA_NEIGHBOR_LIST_RESET",
                                        "CUSTOM_IRDA_NEIGHBOR_LIST_GET",
                                        "CUSTOM_IRDA_NEIGHBORTRANSMIT_HARDWAREINFO",
                                        "CUSTOM_IRDA_NEIGHBORREQUEST_HARDWAREINFO",
                                        "CUSTOM_IRDA_INTERROGATE_NEIGHBOR",
                                        "CUSTOM_IRDA_SENDECHO",
                                        "CUSTOM_IRDA_ECHO",
                                        "CUSTOM_IRDA_SENDHARDWAREINFO",
                                        "CUSTOM_IRDA_SENDSELFTEST",
                                        "CUSTOM_IRDA_SELFTEST"};
    return command < sizeof names / sizeof names[0] ? names[command] : nullptr;
}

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
    if (irdamgr_IsIdle(mask)) {
        std::printf("IRDAMGR_NeigborRequest not waiting.\n");
        irdamgr_StartWait(mask, IRDAMGR_REASON_INTERROGATE);
        if (!irdamgr_BroadCastInterrogate(mask, startMs, endMs)) {
            irdamgr_ClearWait(mask);
            return IRDAMGR_FAILED;
        }
        irdamgr_ArmWait(mask, int32_t(endMs + IRDAMGR_INTERROGATE_EXTRA_MS));
        *percent = 10;
        return IRDAMGR_RUNNING;
    }
    if (!irdamgr_IsWaitingFor(mask, IRDAMGR_REASON_INTERROGATE)) {
        std::printf("IRDAMGR_NeigborRequest waiting for something else.\n");
        return IRDAMGR_FAILED;
    }
    if (irdamgr_IsDone(mask)) {
        int code = irdamgr_CollectResult(mask, percent);
        std::printf("IRDAMGR_NeigborRequest done. Percent = %d, Return Code = %d\n", int(*percent), code);
        return code;
    }
    uint32_t finished = 0;
    for (int port = 0; port < IRDAMGR_PORTS; ++port) {
        if ((mask & IRDAMGR_PositionBit(port)) && irdamgr_WaitResult[port] != IRDAMGR_RUNNING)
            ++finished;
    }
    *percent = 20 + 10 * finished;
    std::printf("IRDAMGR_NeigborRequest, not done. Busy = %d\n", int(*percent));
    return IRDAMGR_RUNNING;
}

int IRDAMGR_SendEcho(uint32_t* percent, int32_t port, const uint8_t* bytes, uint32_t byteLength)
{
    return irdamgr_LinkTest(percent, port, IRDAMGR_REASON_ECHO, IRDAMGR_ECHO_TIMEOUT_MS, irdamgr_echoTexts,
                            [bytes, byteLength](int to) { return irdamgr_EchoToPort(to, bytes, byteLength); });
}

int IRDAMGR_SendSelfTest(uint32_t* percent, int32_t port)
{
    return irdamgr_LinkTest(percent, port, IRDAMGR_REASON_SELFTEST, IRDAMGR_SELFTEST_TIMEOUT_MS,
                            irdamgr_selfTestTexts, [](int to) { return irdamgr_SendSelfToPort(to); });
}

int IRDAMGR_TestPortRegister(int port)
{
    std::printf("IRDAMGR_TestPortRegister: Test Port %d\n", port);
    uint8_t written = uint8_t(std::rand() & 0xFF);
    if (IRCTLR_SetScratchPadRegister(port, written) != 1) {
        std::printf("IRDAMGR_TestPortRegister: IRCTLR_SetScratchPadRegister %d FAIL\n", port);
        return 0;
    }
    uint8_t read = 0;
    if (IRCTLR_GetScratchPadRegister(port, &read) != 1) {
        std::printf("IRDAMGR_TestPortRegister: IRCTLR_GetScratchPadRegister %d FAIL\n", port);
        return 0;
    }
    std::printf("IRDAMGR_TestPortRegister: Set Value %2.2x and Get Value %2.2x\n", written, read);
    return read == written ? 1 : 0;
}

int IRDAMGR_PositionName(char* text, int position)
{
    bool known = position >= 0 && position < IRDAMGR_POSITIONS;
    std::strcpy(text, known ? irdamgr_positionNames[position] : "Not Found");
    return known ? 1 : 0;
}

uint32_t IRDAMGR_PositionBit(int position)
{
    return position >= 0 && position < IRDAMGR_POSITIONS ? 1u << position : 0;
}

int IRDAMGR_PositionInMask(int position, uint32_t mask)
{
    return (IRDAMGR_PositionBit(position) & mask) ? position : -1;
}
