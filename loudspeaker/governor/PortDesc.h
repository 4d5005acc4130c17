#pragma once

#include "governor/DspUpgrade.h"
#include "mandolin/CMWrap.h"
#include "mandolin/MandolinMsg.h"
#include "mandolin/MandolinRing.h"

#include <cstdint>
#include <pthread.h>

// One link over which the governor exchanges MANDOLIN messages, with its
// receive rings, its queues, the buffer that the link's thread sends from,
// the wait for the reply to its last request, and the ping timer.

enum PortFraming {
    PORTDESC_FRAMING_MANDOLIN = 1,
    PORTDESC_FRAMING_CMWRAP = 2
};

enum {
    PORTDESC_CMWRAP_RING_BYTES = 32880,
    PORTDESC_METERING_RING_BYTES = 8256,
    PORTDESC_MANDOLIN_RING_BYTES = 32864,
    PORTDESC_SAVED_PAYLOAD_BYTES = 8192,
    PORTDESC_REPLY_TIMEOUT_MS = 2000,
    PORTDESC_TIMEOUTS_TO_FAIL = 6,
    PORTDESC_PING_PERIOD_MS = 5000,
    PORTDESC_PING_RETRY_MS = 2500,
    PORTDESC_PARAMETER_LIST_MAX = 300,
    // The most meter numbers a build holds per port.
    PORTDESC_METER_NUMBERS_MAX = 156,
    // A queued message whose id carries this bit is completed when it is
    // taken out to be sent, and the bit cleared.
    PORTDESC_COMPLETE_AT_SENDING = 0x80
};

// The buffer that the link's thread sends from; its storage lies outside the
// descriptor.
struct TxMsgBuffer {
    bool bTxMsgBufferEmpty;
    uint8_t* base;
    uint32_t size;
    uint8_t* writePointer;
    uint8_t* readPointer;
};

// The parameter store's current-state upload to the peer on this port.
// Every field is signed; timers are in milliseconds.
struct PortStateUpload {
    // -1 idle, 0 start, 2 value block out, 3 next values, 4 end event out,
    // 5 finish, 6 abort notice out, 7 after the abort notice.
    int32_t state;
    // 1 when a message was queued, 2 once the port has transmitted it.
    int32_t txMark;
    int32_t tries;
    int32_t retryDelay;
    // Counts down to the next state; -1 off.
    int32_t stepDelay;
    int32_t pending;
    // Messages of an upload that was started again, still queued ahead of
    // the new upload's; the port drops them when it takes them.
    int32_t earlier;
    int32_t lastKind;
    int32_t target;
    int32_t first;
    int32_t count;
    int32_t startTick;
    int32_t endTick;
    int32_t elapsed;
    // 1 aborted, 2 cancelled.
    int32_t reason;
    // Where the upload's messages go back to: the NESTED node and the
    // client words of the request that asked for it.
    int32_t node;
    int32_t client[2];
};

// Kept by the queuing side, taken down by the transmit service.
struct PortQueueCounts {
    uint32_t requests;
    uint32_t requestsHigh;
    uint32_t expectingReply;
    uint32_t expectingReplyHigh;
    uint32_t replies;
    uint32_t repliesHigh;
};

// The parameter numbers that a peer addresses by one list id.
struct PortParameterList {
    int32_t id;
    uint32_t count;
    uint32_t numbers[PORTDESC_PARAMETER_LIST_MAX];
};

// The DSP values kept for a reporting port, indexed by meter number (the
// build's count of them), and the port's metering subscription.
struct PortMetering {
    uint32_t current[PORTDESC_METER_NUMBERS_MAX + 1];
    uint32_t reported[PORTDESC_METER_NUMBERS_MAX + 1];
    int32_t rate;
    int32_t listId;
    uint32_t flags;
    uint32_t enable;
    int32_t countdown;
    float decayStep;
    uint32_t lastReportTick;
    uint32_t lastPollTick;
    uint32_t batchEnd;
};

// What the governor knows of the peer on the other end of a port; the
// connected mark is set once the governor has sent it CONNECT.
struct PortPeer {
    uint32_t connected;
    uint32_t hardware[2];
    uint32_t maxMessageWords;
    uint32_t softwareVersion;
};

// Where a request forwarded from a port to others stands on each port it
// reached.
enum PortForwardState {
    PORTDESC_FORWARD_IDLE = 0,
    PORTDESC_FORWARD_SENT = 1,
    PORTDESC_FORWARD_DONE = 2,
    PORTDESC_FORWARD_RETRY = 3
};

// A test traffic generator on the port: a stream of numbered messages.
// Times in milliseconds; an interval of 0 or less is off.
struct TestGenRecord {
    int32_t timeLeft;
    int32_t interval;
    int32_t sent;
    int32_t limit;
    int32_t counter;
    int32_t wordCount;
    int32_t noAnswer;
};

struct PortDesc {
    uint32_t active;
    uint32_t framing;
    int32_t keepAlive;
    uint32_t transmitFailed;
    uint32_t portType;
    uint32_t portIndex;
    // The longest message the port's peer takes, in bytes and in payload
    // words ((bytes - 20) / 4); 0 in a build that sets no limit.
    uint32_t maxMessageBytes;
    uint32_t maxMessageWords;
    // Set by the link thread after it appends, taken by the main loop.
    uint32_t receivePending;
    CMWrapRing cmwrapRx;
    CMWrapRing cmwrapTx;
    CMWrapRing metering;
    uint8_t ringToggle;
    RingBuffer mandolinRx;
    RingBuffer requestFifo;
    RingBuffer replyFifo;
    PortQueueCounts counts;
    uint32_t awaitingReply;
    int32_t replyTimeout;
    uint32_t timeoutsInRow;
    uint32_t sentAt;
    uint8_t awaitedId;
    MandolinMsg savedRequest;
    uint32_t savedPayload[PORTDESC_SAVED_PAYLOAD_BYTES / 4 + 1];
    // The state of the forwarded request on this port, written by the main
    // loop only; on the port it came from, that request, to send again.
    uint32_t forwardState;
    uint32_t forwardNode;
    MandolinMsg forwardRequest;
    uint32_t forwardPayload[PORTDESC_SAVED_PAYLOAD_BYTES / 4 + 1];
    TxMsgBuffer bTxMsgBuffer;
    pthread_mutex_t transmitMutex;
    // Written once bytes are queued in the buffer, for a link thread that
    // waits for them; -1 when none waits.
    int txWake;
    uint8_t sequence;
    int32_t pingTimer;
    uint32_t testQueued;
    TestGenRecord testGen;
    PortStateUpload stateUpload;
    PortParameterList parameterList;
    PortMetering meters;
    PortPeer peer;
    UpsmRecord dspUpgrade;
    uint8_t cmwrapRxBytes[PORTDESC_CMWRAP_RING_BYTES];
    uint8_t cmwrapTxBytes[PORTDESC_CMWRAP_RING_BYTES];
    uint8_t meteringBytes[PORTDESC_METERING_RING_BYTES];
    uint8_t mandolinRxBytes[PORTDESC_MANDOLIN_RING_BYTES];
    uint8_t requestBytes[PORTDESC_MANDOLIN_RING_BYTES];
    uint8_t replyBytes[PORTDESC_MANDOLIN_RING_BYTES];
};

extern PortDesc g_PortBrooklyn;
extern PortDesc g_PortSharc1;
extern PortDesc g_PortSharc2;
extern PortDesc g_PortSharc3;
extern PortDesc g_PortSocket0;
extern PortDesc g_PortSocket1;

void PortDesc_Init(PortDesc* port, uint32_t framing, uint32_t portType, uint32_t portIndex, uint32_t active,
                   int32_t keepAlive, uint8_t* txBuffer, uint32_t txBufferSize);
// The port of that type and index among the build's ports (Brooklyn, the
// DSP ports, the sockets), or none.
PortDesc* PORTDESC_FindPort(uint32_t portType, uint32_t portIndex);

// The build's DSP ports: DSP index i (0 for DSP 1) has the port Sharc i+1.
uint32_t PORTDESC_DspCount(void);
// None for an index the build has no DSP for.
PortDesc* PORTDESC_DspPort(uint32_t dspIndex);
// The DSP index of one of the build's DSP ports, else -1.
int PORTDESC_DspIndex(const PortDesc* port);

// A request forwarded from the port in a forwarding mode reaches, besides
// the port itself in modes 0, 2 and 4, the enabled DSP ports (not in modes
// 3 and 4) and the enabled socket ports other than itself (not in mode 0).
// The state goes to every port the mode reaches.
void PORTDESC_SetForwardState(PortDesc* port, int mode, uint32_t state);
// Keeps a request forwarded from the port, unnumbered, with the NESTED node
// it goes to (0 none), for a retry.
void PORTDESC_KeepForwardRequest(PortDesc* port, const MandolinMsg* request, uint32_t node);
// Sends the kept request again on the reached socket ports whose state asks
// for a retry and, when one DSP port's does, on every reached DSP port;
// each such port is marked sent first.
void PORTDESC_RetryForwardPorts(PortDesc* port, int mode);
// True when every reached port is done.
bool PORTDESC_ForwardDone(PortDesc* port, int mode);

// The link thread's side of the transmit buffer. Peek copies at most max
// bytes from the read pointer and leaves them there; release moves the read
// pointer on once they are sent (never past the write pointer) and, when
// everything is sent, marks the buffer empty; take does both.
uint32_t PORTDESC_TxBufferPeek(PortDesc* port, uint8_t* destination, uint32_t max);
void PORTDESC_TxBufferRelease(PortDesc* port, uint32_t count);
uint32_t PORTDESC_TxBufferTake(PortDesc* port, uint8_t* destination, uint32_t max);

// The link thread's side of the receive ring of the port's framing: delivery
// appends the whole count and marks the port's receive pending, or returns 0
// and appends nothing when the ring has no room for it.
uint32_t PORTDESC_RxSpace(PortDesc* port);
int PORTDESC_RxDeliver(PortDesc* port, const uint8_t* bytes, uint32_t count);

// The main loop's transmit step and its two framings' halves.
void PORTDESC_ServiceTxMsg(PortDesc* port);
void PORTDESC_ServiceTxMsgMandolin(PortDesc* port);
void PORTDESC_ServiceTxMsgCMWrap(PortDesc* port, uint8_t ringToggle);
void PORTDESC_TxTimeoutProcessMSec(PortDesc* port, int elapsedMs);
void BROOKLYN_PingProcessMSec(PortDesc* port, int elapsedMs);
int PORTDESC_TxTimeoutNextDueMs(PortDesc* port);
// Due on every pass while a queued message waits for the link's buffer.
int PORTDESC_TxNextDueMs(PortDesc* port);
int BROOKLYN_PingNextDueMs(PortDesc* port);
