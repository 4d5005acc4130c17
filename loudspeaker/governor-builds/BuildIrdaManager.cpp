/*
 * Carries serialised messages between the per-port FIFOs and the controller, and keeps the clocks
 * for what the main loop sends and awaits. The link thread runs irdamgr_RunCycle: controller bytes
 * go into the receive FIFO and wake the main loop, then at most one message per port leaves the
 * transmit FIFO. On the main loop's side IRDAMGR_ProcessMSec counts down delayed sends, hold-offs
 * and time-outs, and IRDAMGR_NextDueMs tells when the next one is due. IRDAMGR_Init has to run
 * before IRDAMGR_StartThread, because it gives the FIFOs their storage.
 */
#include "governor-builds/BuildIrdaManager.h"

#include "governor-builds/BuildIrdaController.h"
#include "governor/GovernorVariant.h"
#include "governor/Main.h"
#include "governor/MainLoop.h"
#include "governor/MainWake.h"
#include "mandolin/MandolinIds.h"

#include <cstdio>
#include <cstring>
#include <pthread.h>

RingBuffer irdamgr_RxFifo[IRDAMGR_PORTS_MAX];
RingBuffer irdamgr_TxFifo[IRDAMGR_PORTS_MAX];
std::atomic<int32_t> irdamgr_RxHoldOff[IRDAMGR_PORTS_MAX];
IrdamgrDelayedMsg irdamgr_DelayedMsg[IRDAMGR_PORTS_MAX];
uint32_t irdamgr_WaitingReason[IRDAMGR_PORTS_MAX];
uint32_t irdamgr_WaitingResponse[IRDAMGR_PORTS_MAX];
int64_t irdamgr_WaitingTimeout[IRDAMGR_PORTS_MAX];
uint32_t irdamgr_Result[IRDAMGR_PORTS_MAX];
uint32_t irdamgr_EchoLength[IRDAMGR_PORTS_MAX];
uint32_t irdamgr_EchoPayload[IRDAMGR_PORTS_MAX][IRDAMGR_ECHO_WORDS];
int irdamgr_nPortsPresent;
const IrdamgrProfile* irdamgr_profile = &IRDAMGR_PROFILE_DRUP;

namespace {

uint8_t irdamgr_rxStorage[IRDAMGR_PORTS_MAX][IRDAMGR_FIFO_BYTES];
uint8_t irdamgr_txStorage[IRDAMGR_PORTS_MAX][IRDAMGR_FIFO_BYTES];
int irdamgr_delayedStart;
std::atomic<int> irdamgr_bRun;
pthread_t irdamgr_thread;

const char* const irdamgr_positionNames[IRDAMGR_PORTS_MAX] = {"TOP",   "BOTTOM", "LEFT", "RIGHT",
                                                              "FRONT", "BACK",   "TOP2", "BOTTOM2"};

int irdamgr_Ports(void)
{
    return irdamgr_profile->ports;
}

// Asks the controller for no more than the FIFO can take, and reads nothing while the FIFO is
// full. With 1000 bytes free it asks for 422, with 100 free for 100.
void irdamgr_Receive(int port)
{
    RingBuffer* fifo = &irdamgr_RxFifo[port];
    uint32_t space = RingBuffer_Space(fifo);
    if (space == 0)
        return;
    if (space > IRDAMGR_RX_CYCLE_BYTES)
        space = IRDAMGR_RX_CYCLE_BYTES;
    uint8_t bytes[IRDAMGR_RX_CYCLE_BYTES];
    int count = IRCTLR_readMessage(port, bytes, int(space));
    if (count <= 0)
        return;
    // Hold-off and bytes are in place before the signal, so a woken main loop finds both.
    irdamgr_RxHoldOff[port].store(IRDAMGR_HOLD_OFF_MS);
    RingBuffer_Put(fifo, bytes, uint32_t(count));
    MAIN_WakeSignal();
}

// Sends at most one message, and leaves it queued while the controller is short of room or the
// port's hold-off is still running.
void irdamgr_Transmit(int port)
{
    int free = IRCTLR_GetTxFreeSpace(port);
    if (free < 1) {
        std::printf("irdamgr_Run no space in Ctrl %d\n", free);
        return;
    }
    if (irdamgr_RxHoldOff[port].load() != 0)
        return;
    RingBuffer* fifo = &irdamgr_TxFifo[port];
    MandolinReadError error;
    int need = 4 * int(MANDOLIN_ReadFrame(fifo, &error));
    if (need < 1)
        return;
    if (free < need) {
        std::printf("irdamgr_Run has space in Ctrl %d but needs %d for msg\n", free, need);
        return;
    }
    // The limit covers 24 payload words and 3 words around them: an echo of 76 data bytes has 5 +
    // 19 words and makes 108 bytes, while 77 data bytes make 112 and are dropped here.
    if (need > IRDAMGR_LINK_BYTES_MAX) {
        std::printf("irdamgr_Run dumping msg\n");
        RingBuffer_Skip(fifo, uint32_t(need));
        return;
    }
    MandolinMsg message;
    uint32_t payload[IRDAMGR_LINK_WORDS_MAX + 1];
    MANDOLIN_ParseRing(fifo, &message, payload);
    uint8_t bytes[IRDAMGR_LINK_BYTES_MAX];
    uint32_t size = MANDOLIN_Serialize(bytes, &message);
    IRCTLR_sendMessage(port, bytes, int(size));
}

void* irdamgr_Run(void*)
{
    while (irdamgr_bRun.load()) {
        irdamgr_RunCycle();
        sleepMicroseconds(IRDAMGR_RUN_PAUSE_US);
    }
    return nullptr;
}

// The main loop's count-down meets the link thread's reset without a lock:
// a reset between the read and the store is never overwritten.
void irdamgr_CountDownHoldOff(int port, int elapsedMs)
{
    // A failed exchange reloads left, so the step is worked out again: with 30 left and 20
    // elapsed, the store of 10 fails if the link thread has just set 100, and 80 is stored
    // instead.
    int32_t left = irdamgr_RxHoldOff[port].load();
    while (left > 0) {
        int32_t next = left > elapsedMs ? left - elapsedMs : 0;
        if (irdamgr_RxHoldOff[port].compare_exchange_weak(left, next))
            break;
    }
}

// Ends a wait whose time is up but leaves its reason set, so the port counts as taken until a poll
// collects the result. With 2000 ms to go, 1999 elapsed leaves 1 and the wait goes on.
void irdamgr_ProcessMSecTimeouts(int port, int elapsedMs)
{
    if (!irdamgr_WaitingResponse[port] || irdamgr_WaitingTimeout[port] <= 0)
        return;
    irdamgr_WaitingTimeout[port] -= elapsedMs;
    if (irdamgr_WaitingTimeout[port] >= 1)
        return;
    irdamgr_WaitingTimeout[port] = 0;
    irdamgr_WaitingResponse[port] = 0;
    std::printf("IRDAMGR_ProcessMSec: Timeout: PORT:%d REASON:%d\n", port, int(irdamgr_WaitingReason[port]));
    // No answer to an interrogation only means that no neighbour is there.
    if (irdamgr_WaitingReason[port] == IRDAMGR_REASON_ECHO || irdamgr_WaitingReason[port] == IRDAMGR_REASON_SELFTEST)
        irdamgr_Result[port] = IRDAMGR_FAILED;
    else if (irdamgr_WaitingReason[port] == IRDAMGR_REASON_INTERROGATE)
        irdamgr_Result[port] = IRDAMGR_DONE;
}


} // namespace

void IRDAMGR_Init(void)
{
    IRCTLR_StartThreads();
    for (int port = 0; port < irdamgr_Ports(); ++port)
        IRCTLR_init(port);
    // Every slot is reset, also those beyond the profile's ports. No reason and no open wait is
    // what irdamgr_MaskIdle takes for a free port.
    for (int port = 0; port < IRDAMGR_PORTS_MAX; ++port) {
        RingBuffer_Init(&irdamgr_RxFifo[port], IRDAMGR_FIFO_BYTES, irdamgr_rxStorage[port]);
        RingBuffer_Init(&irdamgr_TxFifo[port], IRDAMGR_FIFO_BYTES, irdamgr_txStorage[port]);
        irdamgr_RxHoldOff[port].store(0);
        irdamgr_DelayedMsg[port].pending = 0;
        irdamgr_Result[port] = IRDAMGR_FAILED;
        irdamgr_WaitingTimeout[port] = 0;
        irdamgr_WaitingReason[port] = IRDAMGR_REASON_NONE;
        irdamgr_WaitingResponse[port] = 0;
        irdamgr_EchoLength[port] = 0;
    }
    irdamgr_delayedStart = 0;
    irdamgr_Lock();
    irdamgr_NeighborClear();
    irdamgr_Unlock();
    if (irdamgr_profile->texts->chipTest)
        std::printf("%s", irdamgr_profile->texts->chipTest);
    irdamgr_nPortsPresent = 0;
    for (int port = 0; port < irdamgr_Ports(); ++port) {
        char name[16];
        IRDAMGR_PositionName(name, port);
        bool passed = IRCTLR_ScratchPadTest(port);
        // A port that fails is logged and not counted, yet the loops over the ports still serve
        // it.
        irdamgr_nPortsPresent += passed ? 1 : 0;
        std::printf("IRDAMGR_Init: Port %d-%s %s\n", port, name, passed ? "PASSED" : "FAILED");
    }
}

void IRDAMGR_MainStartThreads(void)
{
    IRDAMGR_StartThread();
}

void IRDAMGR_StartThread(void)
{
    // Set before the thread exists, since irdamgr_Run tests it first and would return at once.
    // Back at 0 after a failed create, it keeps IRDAMGR_StopThread from joining a thread that
    // never ran.
    irdamgr_bRun.store(1);
    if (pthread_create(&irdamgr_thread, nullptr, irdamgr_Run, nullptr) != 0)
        irdamgr_bRun.store(0);
}

void IRDAMGR_StopThread(void)
{
    // The exchange makes a second stop do nothing. The join can last for the running cycle and its
    // 50 ms pause.
    if (irdamgr_bRun.exchange(0))
        pthread_join(irdamgr_thread, nullptr);
}

// Every port is read before any is written, so a hold-off set in this cycle already keeps that
// port from transmitting.
void irdamgr_RunCycle(void)
{
    for (int port = 0; port < irdamgr_Ports(); ++port)
        irdamgr_Receive(port);
    for (int port = 0; port < irdamgr_Ports(); ++port)
        irdamgr_Transmit(port);
}

// Takes the smallest of all running times: a delayed send in 300 ms, a hold-off of 100 and a
// time-out of 2000 give 100. With nothing running, MAIN_DUE_NEVER is passed on.
int IRDAMGR_NextDueMs(void)
{
    int64_t earliest = MAIN_DUE_NEVER;
    for (int port = 0; port < irdamgr_Ports(); ++port) {
        const IrdamgrDelayedMsg* slot = &irdamgr_DelayedMsg[port];
        if (slot->pending && slot->remaining < earliest)
            earliest = slot->remaining;
        // The receive thread sets the hold-off and signals the loop.
        int32_t holdOff = irdamgr_RxHoldOff[port].load();
        if (holdOff > 0 && holdOff < earliest)
            earliest = holdOff;
        if (irdamgr_WaitingResponse[port] && irdamgr_WaitingTimeout[port] > 0
            && irdamgr_WaitingTimeout[port] < earliest)
            earliest = irdamgr_WaitingTimeout[port];
    }
    return MAIN_DueAfter(earliest);
}

void IRDAMGR_ProcessRxPorts(void)
{
    for (int port = 0; port < irdamgr_Ports(); ++port)
        IRDAMGR_ProcessRxMessage(port);
}

// The scan's start moves on one port each tick, so no port keeps the first turn. With ports 0 and
// 1 both due and the start at 0, port 0 is queued, port 1 is set to 1 ms, and the next tick begins
// at port 1.
void irdamgr_ProcessMSecSendMsgDelay(int elapsedMs)
{
    bool released = false;
    for (int i = 0; i < irdamgr_Ports(); ++i) {
        int port = (irdamgr_delayedStart + i) % irdamgr_Ports();
        IrdamgrDelayedMsg* slot = &irdamgr_DelayedMsg[port];
        if (!slot->pending)
            continue;
        if (slot->remaining - elapsedMs > 0) {
            slot->remaining -= elapsedMs;
            continue;
        }
        // One message a tick: the others go on the ticks after.
        if (released) {
            slot->remaining = 1;
            continue;
        }
        slot->remaining = 0;
        std::printf("irdamgr_ProcessMSecSendMsgDelay: message ready, port=%d, id=0x%2.2x, sequence=0x%2.2x, "
                    "mstime=%d\n",
                    port, slot->msg.id, slot->msg.sequence, int(MAIN_TickGet()));
        irdamgr_Queue(port, &slot->msg, slot->sequence);
        slot->pending = 0;
        released = true;
    }
    irdamgr_delayedStart = (irdamgr_delayedStart + 1) % irdamgr_Ports();
}

void IRDAMGR_ProcessMSec(int elapsedMs)
{
    irdamgr_ProcessMSecSendMsgDelay(elapsedMs);
    for (int port = 0; port < irdamgr_Ports(); ++port) {
        irdamgr_CountDownHoldOff(port, elapsedMs);
        irdamgr_ProcessMSecTimeouts(port, elapsedMs);
    }
}

int IRDAMGR_Close(int value)
{
    IRCTLR_CancelThreads();
    return value;
}

int IRDAMGR_TestPortRegister(int port)
{
    return IRCTLR_ScratchPadTest(port) ? 1 : 0;
}

// Copies without a length, so text needs room for at least 10 bytes, the size of Not Found with
// its terminator.
int IRDAMGR_PositionName(char* text, int position)
{
    bool known = position >= 0 && position < irdamgr_Ports();
    std::strcpy(text, known ? irdamgr_positionNames[position] : "Not Found");
    return known ? 1 : 0;
}

// Eight ports give 0xFF, four give 0x0F.
uint32_t irdamgr_PortsMask(void)
{
    return (1u << irdamgr_Ports()) - 1;
}

// The message points into payload, which has to live until the message is queued or copied. The
// length counts payload words and may exceed the five written here; the caller then fills in the
// rest.
void irdamgr_BuildRequest(MandolinMsg* message, uint32_t* payload, uint32_t irda, int port, uint16_t length)
{
    uint32_t identity[2];
    MAIN_HardwareIdentityGet(identity);
    payload[IRDAMGR_WORD_CUSTOM] = MANDOLIN_CUSTOM_IRDA;
    payload[IRDAMGR_WORD_IRDA] = irda;
    payload[IRDAMGR_WORD_POSITION] = uint32_t(port);
    payload[IRDAMGR_WORD_HARDWARE0] = identity[0];
    payload[IRDAMGR_WORD_HARDWARE1] = identity[1];
    *message = MandolinMsg{};
    message->id = MANDOLIN_MSG_CUSTOM;
    message->length = length;
    message->payload = payload;
}

int irdamgr_Queue(int port, MandolinMsg* message, uint8_t sequence)
{
    MANDOLIN_FinalizeHeader(message, sequence);
    return MANDOLIN_SerializeToRing(&irdamgr_TxFifo[port], message);
}
