/*
 * Moves messages between the main loop and the two infra-red UARTs. A sender fills a message with
 * irdamgr_BuildRequest, and IRDAMGR_SendMsg puts it into the port's transmit ring. The pump thread
 * later hands it to the UART, and carries received bytes the other way into the receive ring. Of
 * the state kept here the pump touches only the rings and the run flag; port states, delayed slots
 * and tests belong to the main loop. IRDAMGR_Init has to run before the pump starts, because it
 * sets up the rings. The millisecond functions end waits and release delayed messages, and
 * IRDAMGR_NextDueMs tells when they next have work.
 */
#include "governor-builds/dornet/velmaric/IrdaDisplay.h"

#include "governor-builds/BuildIrdaController.h"
#include "governor-builds/dornet/panel/Panel.h"
#include "governor-builds/dornet/velmaric/VelmaricManager.h"
#include "governor/GovernorVariant.h"
#include "governor/Main.h"
#include "governor/MainLoop.h"
#include "governor/MainWake.h"
#include "mandolin/MandolinIds.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <pthread.h>

IrdaPortState irdamgr_PortState[IRDADSP_PORTS];
IrdaDelayedSlot irdamgr_DelayedSlot[IRDADSP_PORTS];
IrdaPortTest irdamgr_PortTest[IRDADSP_PORTS];
RingBuffer irdamgr_RxRing[IRDADSP_PORTS];
RingBuffer irdamgr_TxRing[IRDADSP_PORTS];
// The number of ports whose controller passed the scratch-pad test in IRDAMGR_Init, 0 to 2.
// Neighbours do not count here; they are in the port states.
int irdamgr_nPortsPresent;

namespace {

const char* const irdaDisplay_portNames[IRDADSP_PORTS] = {"TOP", "BOTTOM"};
const uint32_t irdaDisplay_beaconFirstMs = 500;
const double irdaDisplay_beaconSpanMs = 5000.0;

uint8_t irdaDisplay_rxStorage[IRDADSP_PORTS][IRDADSP_RING_BYTES];
uint8_t irdaDisplay_txStorage[IRDADSP_PORTS][IRDADSP_RING_BYTES];
// Set before the pump thread is created and cleared to end it. It also tells IRDAMGR_StopThread
// whether there is a thread to join.
std::atomic<int> irdaDisplay_run;
pthread_t irdaDisplay_thread;

bool irdaDisplay_InRange(int port)
{
    return port >= 0 && port < IRDADSP_PORTS;
}

void irdaDisplay_Receive(int port)
{
    RingBuffer* ring = &irdamgr_RxRing[port];
    // Reading no more than the ring can take keeps RingBuffer_Put from ever being offered too
    // much. With a full ring nothing is read from the controller in this round.
    const uint32_t space = std::min<uint32_t>(RingBuffer_Space(ring), IRDADSP_READ_BYTES);
    if (space == 0)
        return;
    uint8_t bytes[IRDADSP_READ_BYTES];
    const int count = IRCTLR_readMessage(port, bytes, int(space));
    if (count <= 0)
        return;
    RingBuffer_Put(ring, bytes, uint32_t(count));
    MAIN_WakeSignal();
}

// One message of the port's ring to its UART, if one is complete and fits.
void irdaDisplay_Transmit(int port)
{
    const int space = IRCTLR_GetTxFreeSpace(port);
    // Without room the ring is left untouched, so the message is tried again in the next round.
    if (space < 1) {
        std::printf("IRDAMGR_Run no space in Ctrl %d\n", space);
        return;
    }
    RingBuffer* ring = &irdamgr_TxRing[port];
    MandolinReadError error;
    // MANDOLIN_ReadFrame gives the length in words and leaves the message in the ring: 7 words
    // make 28 bytes. The message leaves the ring only through the skip or the parse further down.
    const int length = 4 * int(MANDOLIN_ReadFrame(ring, &error));
    if (length < 1)
        return;
    if (length > space) {
        std::printf("IRDAMGR_Run has space in Ctrl %d but needs %d for msg\n", space, length);
        return;
    }
    if (length > IRDADSP_LINK_BYTES_MAX) {
        // A message over the link limit could never be sent and would block those behind it, so it
        // is taken out of the ring unsent.
        RingBuffer_Skip(ring, uint32_t(length));
        std::printf("IRDAMGR_Run dumping msg. %d is bigger than %d\n", length, int(IRDADSP_LINK_BYTES_MAX));
        return;
    }
    MandolinMsg message;
    // The length is a multiple of 4 and at most 309, so at most 308 bytes or 77 words, which is
    // just the size of this array.
    uint32_t payload[IRDADSP_LINK_BYTES_MAX / 4];
    MANDOLIN_ParseRing(ring, &message, payload);
    uint8_t bytes[IRDADSP_LINK_BYTES_MAX];
    const uint32_t size = MANDOLIN_Serialize(bytes, &message);
    IRCTLR_sendMessage(port, bytes, int(size));
}


void irdaDisplay_ForgetNeighbours(void)
{
    for (int port = 0; port < IRDADSP_PORTS; ++port) {
        // A port without neighbour information is passed over, so irdamgr_SetNeighborInfo is
        // called only where there is something to clear.
        if (irdamgr_PortState[port].infoCount != 0)
            irdamgr_SetNeighborInfo(port, 0, 0, 0);
    }
    UI_ShowNeighbourLinks(0, 1);
}

// A reply wait is opened only towards a neighbour that is there: a request
// into an empty window would otherwise hold back the array function's
// phases for the whole wait.
void irdaDisplay_OpenReplyWait(int port, const MandolinMsg* message, uint8_t sequence)
{
    IrdaPortState* state = &irdamgr_PortState[port];
    // A wait that is already open keeps its start and its sequence number; a second request does
    // not extend it. The length test comes before the payload access because word 1 exists only in
    // messages of two words or more.
    if (state->waitReply || !state->present || message->length <= IRDADSP_WORD_REQUEST
        || message->payload[IRDADSP_WORD_REQUEST] != CUSTOM_IRDA_SENDHARDWAREINFO)
        return;
    state->waitReply = 1;
    state->waitStart = MAIN_TickGet();
    state->waitLength = IRDADSP_REPLY_WAIT_MS;
    state->waitSequence = sequence;
    state->waitSubId = message->payload[IRDADSP_WORD_REQUEST];
}

int irdaDisplay_Append(int port, MandolinMsg* message, uint8_t sequence)
{
    MANDOLIN_FinalizeHeader(message, sequence);
    const uint32_t length = MANDOLIN_MsgSize(message);
    const uint32_t space = RingBuffer_Space(&irdamgr_TxRing[port]);
    // The whole size is compared with the space before anything is written, so a message that does
    // not fit leaves the ring as it was.
    if (length > space) {
        std::printf("IRDAMGR_SendMsg %d > nTxFifoSpace (%d)\n", int(length), int(space));
        return 0;
    }
    return MANDOLIN_SerializeToRing(&irdamgr_TxRing[port], message);
}

// What sets the echo test and the self test apart.
struct IrdaDisplayTest {
    uint8_t reason;
    int32_t waitMs;
    // The four texts are printf formats and must match their arguments: notWaiting takes the port,
    // waiting the port and the milliseconds, done and otherReason the position as a mask, 1 for
    // port 0 and 2 for port 1.
    const char* notWaiting;
    const char* waiting;
    const char* done;
    const char* otherReason;
};

// One step of a test that the caller polls. The first call sends the request and reports 10
// percent; calls during the wait report 50. Once waiting has been cleared, by a result or by the
// timeout, the next call returns the outcome and frees the port. A call after that starts a new
// test, so polling has to stop at the first answer other than IRDAMGR_RUNNING.
template <typename Send>
int irdaDisplay_RunTest(const IrdaDisplayTest& test, uint32_t* progress, int32_t port, Send send)
{
    *progress = 0;
    if (port < 0 || port > 1) {
        std::printf("IRDAMGR_SendEcho: FAIL: port %d not in range\n", int(port));
        return IRDAMGR_FAILED;
    }
    IrdaPortTest* state = &irdamgr_PortTest[port];
    if (!state->waiting && state->reason == IRDADSP_TEST_NONE) {
        std::printf(test.notWaiting, int(port));
        state->reason = test.reason;
        state->result = IRDADSP_RESULT_PENDING;
        // A request that could not be queued gives the port back at once; a reason left standing
        // would keep the other kind of test out.
        if (!send(port)) {
            state->waiting = 0;
            state->reason = IRDADSP_TEST_NONE;
            return IRDAMGR_FAILED;
        }
        state->waiting = 1;
        state->waitTime = test.waitMs;
        std::printf(test.waiting, int(port), int(test.waitMs));
        *progress = 10;
        return IRDAMGR_RUNNING;
    }
    // The port is held by the other kind of test. That test goes on undisturbed and only this
    // caller fails.
    if (state->reason != test.reason && state->reason != IRDADSP_TEST_NONE) {
        std::printf(test.otherReason, 1 << port);
        return IRDAMGR_FAILED;
    }
    if (state->waiting) {
        *progress = 50;
        return IRDAMGR_RUNNING;
    }
    std::printf(test.done, 1 << port);
    // The reason is cleared for a failed test as well as a passed one, since either outcome is
    // reported just once.
    state->reason = IRDADSP_TEST_NONE;
    if (state->result != IRDADSP_RESULT_PASSED)
        return IRDAMGR_FAILED;
    *progress = 100;
    return IRDAMGR_DONE;
}

int irdaDisplay_TestToPort(const char* sender, uint32_t request, int port, const uint8_t* bytes,
                           uint32_t byteLength)
{
    if (!irdaDisplay_InRange(port)) {
        std::printf("IRDAMGR_SendMsg PORT %d > MAX (%d)\n", port, int(IRDADSP_PORTS));
        return 0;
    }
    const uint32_t length = std::min<uint32_t>(byteLength, IRDADSP_TEST_BYTES_MAX);
    // Rounds up to whole words: 5 bytes take 2 words, and the 8 bytes of the self test also take
    // 2.
    const uint32_t dataWords = (length + 3) / 4;
    // The 8 words beside the data are the 5 request words and 12 bytes more, the same surplus as
    // in IRDADSP_REQUEST_ROOM (32 for 20 payload bytes) and IRDADSP_RECORD_ROOM (48 for 36). The
    // self test so needs (2 + 8) * 4 = 40 bytes.
    if (RingBuffer_Space(&irdamgr_TxRing[port]) < (dataWords + 8) * 4) {
        std::printf(" NOT ENOUGH SPACE\n");
        return 0;
    }
    std::printf("%s nPort=%d, bytelength=%d, payloadwords=%d\n", sender, port, int(length),
                int(dataWords + IRDADSP_REQUEST_WORDS));
    IrdaPortTest* test = &irdamgr_PortTest[port];
    MandolinMsg message;
    // The request is built in the port's test state and not on the stack, so the data sent stays
    // there after the return.
    irdamgr_BuildRequest(&message, test->payload, request, port, uint16_t(IRDADSP_REQUEST_WORDS + dataWords));
    // The data in memory order, the rest of the last word 0.
    std::memset(test->payload + IRDADSP_WORD_DATA, 0, 4 * dataWords);
    if (length > 0)
        std::memcpy(test->payload + IRDADSP_WORD_DATA, bytes, length);
    test->byteLength = length;
    // Sequence number 0 leaves the port's own counter alone, and no reply wait is opened because
    // the test keeps its own waiting time.
    const int sent = IRDAMGR_SendMsg(port, &message, 0, 0);
    std::printf("%s %d %s\n", sender, port, sent ? "true" : "fail");
    return sent;
}

const UIVelmaricMenuLink irdaDisplay_menuLink = {IRDAMGR_GetVelmaricState, IRDAMGR_GetVelmaricSettings,
                                                 IRDAMGR_SetVelmaricSettings, IRDAMGR_SetVelmaricPreset,
                                                 IRDAMGR_ClearVelmaricSettings};

const uint8_t irdaDisplay_selfTestData[IRDADSP_SELFTEST_BYTES] = {1, 2, 3, 4, 5, 6, 7, 8};

} // namespace

void IRDAMGR_Init(void)
{
    // The board is chosen ahead of the first controller call.
    irctlr_board = &IRCTLR_BOARD_DORNET;
    UI_SetVelmaricStatusRefresh(IRDAMGR_UpdateStatusScreen);
    UI_SetVelmaricMenuLink(&irdaDisplay_menuLink);
    IRCTLR_StartThreads();
    for (int port = 0; port < IRDADSP_PORTS; ++port)
        IRCTLR_init(port);
    // The reset does not touch infoCount or the neighbour identifiers, which is why the neighbours
    // are forgotten in a separate step after it.
    irdamgr_PortsReset();
    irdaDisplay_ForgetNeighbours();
    std::printf("IRDAMGR_Init: Results for IRDA chip test\n");
    VelmaricArrayState* array = IRDAMGR_VelmaricArray();
    array->chipsPassed = 0;
    for (int port = 0; port < IRDADSP_PORTS; ++port) {
        const bool passed = IRCTLR_ScratchPadTest(port);
        std::printf("IRDAMGR_Init: Port %d-%s %s\n", port, irdaDisplay_portNames[port], passed ? "PASSED" : "FAILED");
        array->chipsPassed += passed ? 1 : 0;
    }
    irdamgr_nPortsPresent = int(array->chipsPassed);
    irdamgr_SetPhase(VELMARIC_PHASE_NEIGHBOURS);
    array->discoveryWindow = 15000;
    array->foundCount = 1;
    array->settings.input = VELMARIC_NO_INPUT;
}

// The rings are set up again without a lock, so no pump round may be running meanwhile. Sequence
// counters and neighbour information keep their values.
void irdamgr_PortsReset(void)
{
    const uint32_t now = MAIN_TickGet();
    for (int port = 0; port < IRDADSP_PORTS; ++port) {
        RingBuffer_Init(&irdamgr_RxRing[port], IRDADSP_RING_BYTES, irdaDisplay_rxStorage[port]);
        RingBuffer_Init(&irdamgr_TxRing[port], IRDADSP_RING_BYTES, irdaDisplay_txStorage[port]);
        IrdaPortState* state = &irdamgr_PortState[port];
        state->beaconStart = now;
        // A draw below 2^31 gives 500 to just under 5500 ms; 1073741824, for example, is half the
        // range and gives 500 + 2500 = 3000. Cabinets with different draws therefore do not send
        // their beacons in step.
        state->beaconInterval =
            irdaDisplay_beaconFirstMs + uint32_t(double(irda_rand()) / 2147483648.0 * irdaDisplay_beaconSpanMs);
        // A delayed message still in the slot is dropped.
        irdamgr_DelayedSlot[port].busy = 0;
        state->present = 0;
        state->lastReceive = 0;
        state->lastTransmit = 0;
        state->waitReply = 0;
        irdamgr_PortTest[port] = IrdaPortTest{};
    }
}

void IRDAMGR_StartThread(void)
{
    // The flag has to be set before the thread exists: IRDAMGR_Run tests it first and would return
    // at once on 0. If the creation fails it goes back to 0, so that IRDAMGR_StopThread does not
    // join a thread that was never made.
    irdaDisplay_run.store(1);
    if (pthread_create(&irdaDisplay_thread, nullptr, IRDAMGR_Run, nullptr) != 0)
        irdaDisplay_run.store(0);
}

void IRDAMGR_MainStartThreads(void)
{
    IRDAMGR_StartThread();
}

void IRDAMGR_StopThread(void)
{
    // The exchange lets only the call that finds the flag set do the join; a repeated stop does
    // nothing. The join can last for the rest of a round and its 50 ms pause.
    if (irdaDisplay_run.exchange(0))
        pthread_join(irdaDisplay_thread, nullptr);
}

void* IRDAMGR_Run(void*)
{
    while (irdaDisplay_run.load()) {
        IRDAMGR_RunRound();
        sleepMicroseconds(IRDADSP_PUMP_PAUSE_US);
    }
    return nullptr;
}

// Each round sends at most one message per port, so with the pause a port gets no more than about
// 20 messages a second.
void IRDAMGR_RunRound(void)
{
    for (int port = 0; port < IRDADSP_PORTS; ++port)
        irdaDisplay_Receive(port);
    // A UART without room waits for the next round, after the round's pause.
    for (int port = 0; port < IRDADSP_PORTS; ++port)
        irdaDisplay_Transmit(port);
}

// Ends the controller's threads only; the pump is stopped by IRDAMGR_StopThread. The value is
// handed back unchanged.
int IRDAMGR_Close(int value)
{
    IRCTLR_CancelThreads();
    return value;
}

int IRDAMGR_TestPortRegister(int port)
{
    return IRCTLR_ScratchPadTest(port) ? 1 : 0;
}

// Writes the first five payload words, so the array must hold at least that many; data from word 5
// on is the caller's to fill. The message only points to the payload, which must stay alive until
// the message has been sent. All other header fields are cleared, so flags have to be set after
// this call.
void irdamgr_BuildRequest(MandolinMsg* message, uint32_t* payload, uint32_t request, int port, uint16_t words)
{
    uint32_t identity[2];
    MAIN_HardwareIdentityGet(identity);
    payload[IRDADSP_WORD_SUBID] = MANDOLIN_CUSTOM_IRDA;
    payload[IRDADSP_WORD_REQUEST] = request;
    payload[IRDADSP_WORD_PORT] = uint32_t(port);
    payload[IRDADSP_WORD_HARDWARE0] = identity[0];
    payload[IRDADSP_WORD_HARDWARE1] = identity[1];
    *message = MandolinMsg{};
    message->id = MANDOLIN_MSG_CUSTOM;
    message->length = words;
    message->payload = payload;
}

int IRDAMGR_SendMsg(int port, MandolinMsg* message, uint8_t sequence, int replyWanted)
{
    if (!irdaDisplay_InRange(port)) {
        std::printf("IRDAMGR_SendMsg PORT %d > MAX (%d)\n", port, int(IRDADSP_PORTS));
        return 0;
    }
    // The wait and the transmit time follow only a successful append. A result of 1 means that the
    // message is in the ring, not that it has left the UART.
    if (!irdaDisplay_Append(port, message, sequence))
        return 0;
    if (replyWanted)
        irdaDisplay_OpenReplyWait(port, message, sequence);
    irdamgr_PortState[port].lastTransmit = MAIN_TickGet();
    return 1;
}

bool irdamgr_CheckPortFifoSpace(int port, uint32_t needed)
{
    const uint32_t space = RingBuffer_Space(&irdamgr_TxRing[port]);
    if (space >= needed)
        return true;
    std::printf("irdamgr_CheckPortFifoSpace FAILED PORT=%d nTxFifoSpace=%d length=%d, needed=%d\n", port, int(space),
                int(space), int(needed));
    return false;
}

void irdamgr_SendHardwareInfoRequest(int port)
{
    if (!irdamgr_CheckPortFifoSpace(port, IRDADSP_REQUEST_ROOM))
        return;
    MandolinMsg message;
    uint32_t payload[IRDADSP_REQUEST_WORDS + 1];
    irdamgr_BuildRequest(&message, payload, CUSTOM_IRDA_SENDHARDWAREINFO, port, IRDADSP_REQUEST_WORDS);
    // The number is taken only after the room check, and wraps from 255 to 0.
    IRDAMGR_SendMsg(port, &message, ++irdamgr_PortState[port].sequence, 1);
}

void irdamgr_AnswerWithRequest(int port, const MandolinMsg* request)
{
    // The 32 bytes cover a bare five-word request. A longer answer is measured again in
    // IRDAMGR_SendMsg and dropped there if it does not fit.
    if (!irdamgr_CheckPortFifoSpace(port, IRDADSP_REQUEST_ROOM))
        return;
    uint32_t payload[IRDADSP_RX_PAYLOAD_WORDS + 1];
    std::memcpy(payload, request->payload, 4 * size_t(request->length));
    MandolinMsg answer;
    // Words 0 to 4 are written over the copy, with the request word put back as it was, while data
    // from word 5 on goes back unchanged. The id is set afterwards because irdamgr_BuildRequest
    // puts in its own.
    irdamgr_BuildRequest(&answer, payload, payload[IRDADSP_WORD_REQUEST], port, request->length);
    answer.id = request->id;
    answer.flags = uint8_t(request->flags | MANDOLIN_FLAG_REPLY);
    // The answer carries the request's sequence number, the one an asker keeps in waitSequence,
    // and does not advance this port's counter.
    IRDAMGR_SendMsg(port, &answer, request->sequence, 0);
}

int irdamgr_SendVelmaricMsg(int port, const uint8_t* record, uint32_t delayMs)
{
    if (!irdaDisplay_InRange(port)) {
        std::printf("IRDAMGR_SendMsg PORT %d > MAX (%d)\n", port, int(IRDADSP_PORTS));
        return 0;
    }
    if (!irdamgr_CheckPortFifoSpace(port, IRDADSP_RECORD_ROOM))
        return 0;
    // The number is fixed now even for a delayed record, so one sent at once in the meantime
    // overtakes it with a higher number: 7 may wait in the slot while 8 goes out.
    const uint8_t sequence = ++irdamgr_PortState[port].sequence;
    uint32_t payload[IRDADSP_RECORD_WORDS + 1];
    MandolinMsg message;
    irdamgr_BuildRequest(&message, payload, CUSTOM_IRDA_VELMARIC, port, IRDADSP_RECORD_WORDS);
    message.flags = MANDOLIN_FLAG_NO_REPLY;
    std::memcpy(payload + IRDADSP_WORD_DATA, record, IRDADSP_RECORD_BYTES);
    if (delayMs == 0)
        return IRDAMGR_SendMsg(port, &message, sequence, 0);
    IrdaDelayedSlot* slot = &irdamgr_DelayedSlot[port];
    // Each port holds one delayed message. A second one is refused, not swapped in, and its
    // sequence number is used up.
    if (slot->busy)
        return 0;
    slot->message = message;
    // The copied message still points to the local payload, which ends with this function, so it
    // is turned to the slot's own copy.
    slot->message.payload = slot->payload;
    std::memcpy(slot->payload, payload, sizeof payload);
    slot->sequence = sequence;
    slot->countdown = int32_t(delayMs);
    slot->replyWanted = 0;
    slot->busy = 1;
    // For a delayed record 1 means accepted; the send itself can still fail when the delay ends.
    return 1;
}

void irdamgr_ProcessMSecReplyWaits(void)
{
    const uint32_t now = MAIN_TickGet();
    for (IrdaPortState& state : irdamgr_PortState) {
        // The unsigned difference stays right when the tick wraps: from 4294967000 to 704 it gives
        // 1000. The wait ends only when more than its length has passed, so a 3000 ms wait is
        // closed at 3001.
        if (state.waitReply && now - state.waitStart > state.waitLength)
            state.waitReply = 0;
    }
}

void irdamgr_ProcessMSecSendMsgDelay(int elapsedMs)
{
    for (int port = 0; port < IRDADSP_PORTS; ++port) {
        IrdaDelayedSlot* slot = &irdamgr_DelayedSlot[port];
        // While the port waits for a reply the countdown stands still, so a delayed message goes
        // out later by the time spent waiting.
        if (!slot->busy || irdamgr_PortState[port].waitReply)
            continue;
        slot->countdown -= elapsedMs;
        if (slot->countdown > 0)
            continue;
        slot->countdown = 0;
        // The slot is freed before the send, so a message that fails is reported and dropped, not
        // tried again.
        slot->busy = 0;
        if (!IRDAMGR_SendMsg(port, &slot->message, slot->sequence, slot->replyWanted))
            std::printf("IRDAMGR_ProcessMSecSendMsgDelay: ERROR DID NOT SEND DELAYED MESSAGE on port %d\n", port);
    }
    for (IrdaPortTest& test : irdamgr_PortTest) {
        if (!test.waiting || test.waitTime <= 0)
            continue;
        test.waitTime -= elapsedMs;
        if (test.waitTime > 0)
            continue;
        test.waitTime = 0;
        // Only the wait and the result change here. The reason stays, so that the next poll in
        // irdaDisplay_RunTest reports the failure and then frees the port.
        test.waiting = 0;
        test.result = IRDADSP_RESULT_FAILED;
    }
}

int IRDAMGR_NextDueMs(void)
{
    int64_t earliest = irdamgr_VelmaricNextDueMs();
    const uint32_t now = MAIN_TickGet();
    for (int port = 0; port < IRDADSP_PORTS; ++port) {
        if (irdamgr_DelayedSlot[port].busy)
            earliest = std::min<int64_t>(earliest, irdamgr_DelayedSlot[port].countdown);
        const IrdaPortState& state = irdamgr_PortState[port];
        // The extra 1 matches the strict comparison in irdamgr_ProcessMSecReplyWaits: 1200 ms into
        // a 3000 ms wait, 1801 remain. In 64 bits an overdue wait turns negative and does not
        // wrap.
        if (state.waitReply)
            earliest = std::min<int64_t>(earliest, int64_t(state.waitLength) + 1 - int64_t(now - state.waitStart));
        if (irdamgr_PortTest[port].waiting)
            earliest = std::min<int64_t>(earliest, irdamgr_PortTest[port].waitTime);
        // What the pump has handed over is read on the next pass.
        if (RingBuffer_Used(&irdamgr_RxRing[port]) != 0)
            earliest = MAIN_DUE_NOW;
    }
    return MAIN_DueAfter(earliest);
}

int IRDAMGR_EchoToPort(int port, const uint8_t* bytes, uint32_t byteLength)
{
    return irdaDisplay_TestToPort("IRDAMGR_EchoToPort", CUSTOM_IRDA_ECHO, port, bytes, byteLength);
}

int IRDAMGR_SendSelfToPort(int port, const uint8_t* bytes, uint32_t byteLength)
{
    return irdaDisplay_TestToPort("IRDAMGR_SendSelfToPort", CUSTOM_IRDA_SELFTEST, port, bytes, byteLength);
}

// To be polled until it stops returning IRDAMGR_RUNNING. The bytes are used only by the call that
// starts the test; those beyond IRDADSP_TEST_BYTES_MAX are cut off.
int IRDAMGR_SendEcho(uint32_t* percent, int32_t port, const uint8_t* bytes, uint32_t byteLength)
{
    const IrdaDisplayTest echo = {IRDADSP_TEST_ECHO,
                                  IRDADSP_ECHO_WAIT_MS,
                                  "IRDAMGR_SendEcho:port %d Not waiting\n",
                                  "IRDAMGR_SendEcho:port %d now TRUE, waiting %d msec\n",
                                  "IRDAMGR_SendEcho: pos %d waiting done\n",
                                  "IRDAMGR_SendEcho:FAIL: pos %d waiting reason\n"};
    return irdaDisplay_RunTest(echo, percent, port,
                               [bytes, byteLength](int to) { return IRDAMGR_EchoToPort(to, bytes, byteLength); });
}

int IRDAMGR_SendSelfTest(uint32_t* percent, int32_t port)
{
    const IrdaDisplayTest self = {IRDADSP_TEST_SELF,
                                  IRDADSP_SELFTEST_WAIT_MS,
                                  "IRDAMGR_SendSelfTest:port %d Not waiting\n",
                                  "IRDAMGR_SendSelfTest:port %d now TRUE, waiting %d msec\n",
                                  "IRDAMGR_SendSelfTest: pos %d waiting done\n",
                                  "IRDAMGR_SendSelfTest:FAIL: pos %d waiting reason\n"};
    return irdaDisplay_RunTest(self, percent, port, [](int to) {
        return IRDAMGR_SendSelfToPort(to, irdaDisplay_selfTestData, IRDADSP_SELFTEST_BYTES);
    });
}

void IRDAMGR_NeighborListReset(void)
{
    irdaDisplay_ForgetNeighbours();
}

int IRDAMGR_NeighborListGet(uint32_t* word0, uint32_t* word1, uint32_t* counts, int n)
{
    // A negative count gives 0 entries and a large one 2; the three arrays must hold that many.
    // Entry i belongs to port i, and a port without information keeps its place with a count of 0.
    const int entries = std::clamp(n, 0, int(IRDADSP_PORTS));
    // The lock is the one irdamgr_SetNeighborInfo works under, so both identifier words and the
    // count of an entry belong together.
    irdamgr_Lock();
    for (int i = 0; i < entries; ++i) {
        word0[i] = irdamgr_PortState[i].neighbour[0];
        word1[i] = irdamgr_PortState[i].neighbour[1];
        counts[i] = irdamgr_PortState[i].infoCount;
    }
    irdamgr_Unlock();
    return entries;
}

// The network commands that hand neighbour information out are not served
// by this build: they stay busy.
int IRDAMGR_NeigborTransmit(uint32_t*, uint32_t, uint32_t, uint32_t)
{
    return IRDAMGR_RUNNING;
}

int IRDAMGR_NeigborRequest(uint32_t*, uint32_t, uint32_t, uint32_t)
{
    return IRDAMGR_RUNNING;
}
