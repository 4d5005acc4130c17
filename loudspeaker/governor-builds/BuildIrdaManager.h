#pragma once

#include "governor/IrdaManager.h"
#include "mandolin/MandolinMsg.h"

#include <atomic>
#include <cstdint>

// The product builds' neighbour manager over the newer controller: per port
// a receive and a transmit FIFO of serialised messages, the link thread
// between them and the controller's rings, and on the main loop the
// handling of received link messages, delayed sends, time-outs and the
// PC's requests. One core for every build; the build's profile gives the
// number of ports, which sender positions face a port, the log texts and
// whether the self test is there.

enum {
    IRDAMGR_PORTS_MAX = 8,
    IRDAMGR_FIFO_BYTES = 1024,
    IRDAMGR_REQUEST_WORDS = 5,
    IRDAMGR_REPLY_WORDS = 8,
    // A serialised five-word request.
    IRDAMGR_REQUEST_BYTES = 4 * (IRDAMGR_REQUEST_WORDS + 3),
    // A delayed slot's store, header included: 17 payload words and the check.
    IRDAMGR_DELAYED_BYTES = 80,
    IRDAMGR_ECHO_BYTES_MAX = 400,
    IRDAMGR_ECHO_WORDS = IRDAMGR_REQUEST_WORDS + IRDAMGR_ECHO_BYTES_MAX / 4 + 1,
    // An echo request of this many words or more is refused.
    IRDAMGR_ECHO_REFUSED_WORDS = 106,
    // The longest message the link thread hands to the controller.
    IRDAMGR_LINK_BYTES_MAX = 108,
    IRDAMGR_LINK_WORDS_MAX = IRDAMGR_LINK_BYTES_MAX / 4 - 3,
    // The longest message a receive FIFO can deliver, so that whatever a
    // foreign sender puts together fits the buffer it is parsed into.
    IRDAMGR_RX_PAYLOAD_WORDS = (IRDAMGR_FIFO_BYTES - 1) / 4 - 3 + 1,
    IRDAMGR_RX_CYCLE_BYTES = 422,
    IRDAMGR_RUN_PAUSE_US = 50000,
    IRDAMGR_HOLD_OFF_MS = 100,
    IRDAMGR_ECHO_TIMEOUT_MS = 10000,
    IRDAMGR_SELFTEST_TIMEOUT_MS = 2000,
    IRDAMGR_SELFTEST_BYTES = 8,
    IRDAMGR_INTERROGATE_EXTRA_MS = 10000,
    // Bits 24 to 27 of an entry's word 0: the sender's position + 1.
    IRDAMGR_POSITION_FIELD = 0x0F000000,
    IRDAMGR_POSITION_SHIFT = 24
};

enum IrdamgrPayloadWord {
    IRDAMGR_WORD_CUSTOM = 0,
    IRDAMGR_WORD_IRDA = 1,
    IRDAMGR_WORD_POSITION = 2,
    IRDAMGR_WORD_HARDWARE0 = 3,
    IRDAMGR_WORD_HARDWARE1 = 4,
    IRDAMGR_WORD_DATA = 5,
    IRDAMGR_WORD_REQUEST_POSITION = 5,
    IRDAMGR_WORD_REQUEST_HARDWARE0 = 6,
    IRDAMGR_WORD_REQUEST_HARDWARE1 = 7,
    IRDAMGR_WORD_REPLY_DATA = 8
};

enum IrdamgrReason {
    IRDAMGR_REASON_NONE = 0,
    IRDAMGR_REASON_ECHO = 1,
    IRDAMGR_REASON_INTERROGATE = 2,
    IRDAMGR_REASON_SELFTEST = 3
};

// What the receive side prints of a handled message; none prints nothing.
struct IrdamgrTexts {
    const char* echoRequest;
    const char* announcement;
    const char* interrogation;
    const char* echoReply;
    const char* interrogationReply;
    // The echo test's line for the wait it opens (port, time-out).
    const char* echoWaiting;
    // The start-up's line before the ports' scratch-pad tests.
    const char* chipTest;
};

struct IrdamgrProfile {
    int ports;
    // Whether a sender at the position can face the receiving port.
    bool (*faces)(int port, uint32_t senderPosition);
    const IrdamgrTexts* texts;
    // A reflected self-test message is weighed, and the PC may ask for the
    // test; without it the cabinet's own messages are dropped unseen.
    bool selfTest;
};

extern const IrdamgrProfile IRDAMGR_PROFILE_DRUP;
extern const IrdamgrProfile IRDAMGR_PROFILE_YUB;
// The running program's, chosen before the manager starts.
extern const IrdamgrProfile* irdamgr_profile;

struct IrdamgrDelayedMsg {
    int pending;
    MandolinMsg msg;
    uint32_t payload[(IRDAMGR_DELAYED_BYTES - MANDOLIN_HEADER_BYTES) / 4];
    uint8_t sequence;
    // In 64 bits: a window's end near the top of the 32-bit range.
    int64_t remaining;
};

struct IrdamgrNeighbor {
    uint32_t word0;
    uint32_t word1;
    uint32_t changes;
};

extern RingBuffer irdamgr_RxFifo[IRDAMGR_PORTS_MAX];
extern RingBuffer irdamgr_TxFifo[IRDAMGR_PORTS_MAX];
// Set by the link thread, counted down by the main loop.
extern std::atomic<int32_t> irdamgr_RxHoldOff[IRDAMGR_PORTS_MAX];
extern IrdamgrDelayedMsg irdamgr_DelayedMsg[IRDAMGR_PORTS_MAX];
extern IrdamgrNeighbor irdamgr_NeighborList[IRDAMGR_PORTS_MAX];
extern int irdamgr_NeighborListChanged;
extern uint32_t irdamgr_WaitingReason[IRDAMGR_PORTS_MAX];
extern uint32_t irdamgr_WaitingResponse[IRDAMGR_PORTS_MAX];
extern int64_t irdamgr_WaitingTimeout[IRDAMGR_PORTS_MAX];
extern uint32_t irdamgr_Result[IRDAMGR_PORTS_MAX];
extern uint32_t irdamgr_EchoLength[IRDAMGR_PORTS_MAX];
extern uint32_t irdamgr_EchoPayload[IRDAMGR_PORTS_MAX][IRDAMGR_ECHO_WORDS];

// One cycle of the link thread, without its pause.
void irdamgr_RunCycle(void);
void irdamgr_ProcessMSecSendMsgDelay(int elapsedMs);
// The mask of every port of the build.
uint32_t irdamgr_PortsMask(void);
// A request of the link protocol from the port: sub id, the port, the own
// hardware id.
void irdamgr_BuildRequest(MandolinMsg* message, uint32_t* payload, uint32_t irda, int port, uint16_t length);
// Stamps, serialises and appends the whole message; 0 when it does not fit.
int irdamgr_Queue(int port, MandolinMsg* message, uint8_t sequence);
// The entry update of a received message; the caller holds the lock.
void irdamgr_NeighborUpdate(int port, const uint32_t* words);
void irdamgr_NeighborClear(void);

int irdamgr_MaskIdle(uint32_t mask);
int irdamgr_MaskReasonIs(uint32_t mask, uint32_t reason);
int irdamgr_MaskDone(uint32_t mask);
int irdamgr_MaskCollect(uint32_t mask, uint32_t* percent);
int irdamgr_BroadCastHardwareInfo(uint32_t mask, uint32_t startMs, uint32_t endMs);
int irdamgr_BroadCastInterrogate(uint32_t mask, uint32_t startMs, uint32_t endMs);
int irdamgr_EchoToPort(int port, const uint8_t* bytes, uint32_t byteLength);
int irdamgr_SendSelfToPort(int port, const uint8_t* bytes, uint32_t byteLength);
