#pragma once

#include "governor/IrdaManager.h"
#include "mandolin/MandolinMsg.h"
#include "mandolin/MandolinRing.h"

#include <cstdint>

// The display build's infra-red link manager over the shared controller's
// two ports (0 towards the cabinet above, 1 towards the one below): per port
// a receive and a transmit ring of whole messages between the main loop and
// the pump thread, sending now or after a delay, the answers to the
// neighbours' requests, the echo and self tests, and the neighbour
// bookkeeping the array function runs on. Everything but the pump thread
// runs on the main-loop thread.

enum {
    IRDADSP_PORTS = 2,
    IRDADSP_TOP = 0,
    IRDADSP_BOTTOM = 1,
    IRDADSP_RING_BYTES = 1024,
    // What one pump round reads of a port at most.
    IRDADSP_READ_BYTES = 1222,
    // The longest message the pump hands to a UART.
    IRDADSP_LINK_BYTES_MAX = 309,
    IRDADSP_PUMP_PAUSE_US = 50000,
    IRDADSP_DELAYED_BYTES = 320,
    IRDADSP_TEST_BYTES_MAX = 1200,
    // The longest echo answer sent with its data, in bytes.
    IRDADSP_ECHO_ANSWER_BYTES_MAX = 1236,
    IRDADSP_REQUEST_WORDS = 5,
    IRDADSP_ANSWER_WORDS = 8,
    IRDADSP_RECORD_WORDS = 9,
    IRDADSP_RECORD_BYTES = 16,
    // Free bytes a port's ring must have before a request or a record.
    IRDADSP_REQUEST_ROOM = 32,
    IRDADSP_RECORD_ROOM = 48,
    IRDADSP_REPLY_WAIT_MS = 3000,
    IRDADSP_ECHO_WAIT_MS = 10000,
    IRDADSP_SELFTEST_WAIT_MS = 2000,
    IRDADSP_SELFTEST_BYTES = 8,
    // The largest message a receive ring can deliver.
    IRDADSP_RX_PAYLOAD_WORDS = (IRDADSP_RING_BYTES - 1) / 4 - 3 + 1,
    IRDADSP_TEST_WORDS = IRDADSP_REQUEST_WORDS + IRDADSP_TEST_BYTES_MAX / 4 + 1,
    IRDADSP_NEIGHBOUR_PORT_FIELD = 0x0F000000,
    IRDADSP_NEIGHBOUR_PORT_SHIFT = 24
};

// Word 1 of a Velmaric record's message, beside the shared requests.
enum : uint32_t { CUSTOM_IRDA_VELMARIC = 11 };

enum IrdaDisplayWord {
    IRDADSP_WORD_SUBID = 0,
    IRDADSP_WORD_REQUEST = 1,
    IRDADSP_WORD_PORT = 2,
    IRDADSP_WORD_HARDWARE0 = 3,
    IRDADSP_WORD_HARDWARE1 = 4,
    IRDADSP_WORD_DATA = 5,
    IRDADSP_WORD_ANSWER_DATA = 8
};

enum IrdaDisplayTestReason : uint8_t {
    IRDADSP_TEST_NONE = 0,
    IRDADSP_TEST_ECHO = 1,
    IRDADSP_TEST_SELF = 3
};

enum IrdaDisplayTestResult : uint8_t {
    IRDADSP_RESULT_FAILED = 0,
    IRDADSP_RESULT_PASSED = 1,
    IRDADSP_RESULT_PENDING = 2
};

struct IrdaPortState {
    uint8_t sequence;
    uint32_t beaconStart;
    uint32_t beaconInterval;
    uint32_t lastReceive;
    uint32_t lastTransmit;
    uint8_t present;
    uint8_t compatibility;
    uint32_t neighbour[2];
    uint32_t infoCount;
    uint8_t waitReply;
    uint32_t waitStart;
    uint32_t waitLength;
    uint32_t waitSubId;
    uint8_t waitSequence;
};

struct IrdaDelayedSlot {
    uint8_t busy;
    MandolinMsg message;
    uint32_t payload[(IRDADSP_DELAYED_BYTES - MANDOLIN_HEADER_BYTES) / 4];
    uint8_t sequence;
    int32_t countdown;
    uint8_t replyWanted;
};

// An echo or self test of a port: the request sent and its wait.
struct IrdaPortTest {
    uint32_t payload[IRDADSP_TEST_WORDS];
    uint32_t byteLength;
    uint8_t waiting;
    uint8_t reason;
    uint8_t result;
    int32_t waitTime;
};

// The 16 bytes of a Velmaric message's words 5 to 8, in memory order; the
// counters are four bits wide and wrap.
enum VelmaricRecordKind : uint8_t {
    VELMARIC_RECORD_POSITION = 0,
    VELMARIC_RECORD_CHECK = 1,
    VELMARIC_RECORD_SYNC = 2
};
struct VelmaricLinkRecord {
    uint8_t format;
    uint8_t kind;
    uint8_t phase;
    uint8_t applied;
    uint8_t position;
    uint8_t cabinets;
    uint8_t below;
    uint8_t above;
    uint8_t agreement;
    uint8_t count;
    uint8_t input;
    uint8_t preset;
    uint8_t voicing;
    uint8_t earHeight;
    uint16_t baseHeight;
    uint16_t start;
    uint16_t end;
};
void Velmaric_PackRecord(const VelmaricLinkRecord& record, uint8_t bytes[IRDADSP_RECORD_BYTES]);
VelmaricLinkRecord Velmaric_UnpackRecord(const uint8_t bytes[IRDADSP_RECORD_BYTES]);

extern IrdaPortState irdamgr_PortState[IRDADSP_PORTS];
extern IrdaDelayedSlot irdamgr_DelayedSlot[IRDADSP_PORTS];
extern IrdaPortTest irdamgr_PortTest[IRDADSP_PORTS];
extern RingBuffer irdamgr_RxRing[IRDADSP_PORTS];
extern RingBuffer irdamgr_TxRing[IRDADSP_PORTS];

// Both ports' rings empty, no neighbour there, the beacons from now.
void irdamgr_PortsReset(void);
// One round of the pump thread, without its pause.
void IRDAMGR_RunRound(void);
// The pump thread's body: rounds until the run flag is cleared.
void* IRDAMGR_Run(void* argument);
// Finishes, serialises and appends the message with the sequence number:
// 1, or 0 when it does not fit or the port is out of range. A wanted reply
// opens the port's reply wait, for a hardware-information request to a
// neighbour that is there.
int IRDAMGR_SendMsg(int port, MandolinMsg* message, uint8_t sequence, int replyWanted);
// A Velmaric record as the port's next message, now or after the delay.
int irdamgr_SendVelmaricMsg(int port, const uint8_t* record, uint32_t delayMs);
// The hardware-information request of the array function's beacon.
void irdamgr_SendHardwareInfoRequest(int port);
// A request of this cabinet on the port: sub id 10, the request, the port
// and the own identifier.
void irdamgr_BuildRequest(MandolinMsg* message, uint32_t* payload, uint32_t request, int port, uint16_t words);
// The free space of the port's transmit ring, with the line the array
// function prints when it is below what it needs.
bool irdamgr_CheckPortFifoSpace(int port, uint32_t needed);
// The request itself as its answer, flags bit 0 set and this cabinet's port
// and identifier in words 2 to 4.
void irdamgr_AnswerWithRequest(int port, const MandolinMsg* request);
int IRDAMGR_EchoToPort(int port, const uint8_t* bytes, uint32_t byteLength);
int IRDAMGR_SendSelfToPort(int port, const uint8_t* bytes, uint32_t byteLength);
// The waits and delayed sends of the millisecond service.
void irdamgr_ProcessMSecReplyWaits(void);
void irdamgr_ProcessMSecSendMsgDelay(int elapsedMs);

// The neighbour information a message carries (words 3 and 4, the sender's
// port), under the manager's lock.
void irdamgr_SetNeighborInfo(int port, uint32_t word3, uint32_t word4, uint32_t senderPort);
// The mask of the neighbours that are there: 1 top, 2 bottom.
int irdamgr_NeighbourMask(void);
// A Velmaric message accepted on the port.
void irdamgr_ProcessVelmaricMsg(int port, const MandolinMsg* message);
// When the array function's phase machine next has work, in ms from now.
int64_t irdamgr_VelmaricNextDueMs(void);
// Starts synchronising the settings just taken with the neighbours.
void irdamgr_StartSync(void);
enum : uint8_t { VELMARIC_RECORD_FORMAT = 1 };
// A record of the kind carrying this cabinet's applied flag and settings.
VelmaricLinkRecord irdamgr_SettingsRecord(uint8_t kind);
// The record with the format and this cabinet's phase, sent on the port.
int irdamgr_SendOwnRecord(int port, VelmaricLinkRecord record, uint32_t delayMs);
// A record for the cabinet above is sent at once while it was heard lately,
// a little later when something went up in the last second, else after 2 s.
uint32_t irdamgr_UpwardDelay(void);

// The settings entry points of the front-panel menu.
uint8_t IRDAMGR_GetVelmaricState(void);
int IRDAMGR_SetVelmaricSettings(uint8_t preset, uint8_t voicing, uint8_t input, float baseHeight, float start,
                                float end, uint8_t earHeight);
int IRDAMGR_SetVelmaricPreset(uint8_t preset);
int IRDAMGR_SetVelmaricInput(uint8_t input);
int IRDAMGR_ClearVelmaricSettings(void);
int IRDAMGR_GetVelmaricSettings(uint8_t* preset, uint8_t* voicing, uint8_t* input, float* baseHeight, float* start,
                                float* end, uint8_t* earHeight);
