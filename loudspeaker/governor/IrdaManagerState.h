#pragma once

#include "governor/IrdaManager.h"
#include "mandolin/MandolinMsg.h"

#include <cstdint>

// What the manager's files share: the queues, the delayed slots, the wait
// state and the test data. The queues are the only state the manager's
// thread touches; the rest belongs to the main loop.

enum {
    IRDAMGR_REQUEST_WORDS = 5,
    IRDAMGR_ANSWER_WORDS = 8,
    // A delayed slot's message store, header included.
    IRDAMGR_DELAYED_BYTES = 80,
    IRDAMGR_TEST_WORDS = 106,
    IRDAMGR_TEST_BYTES_MAX = 400,
    // The longest echo request answered with its data.
    IRDAMGR_ECHO_WORDS_MAX = 105,
    // The longest frame the thread hands to a UART ring.
    IRDAMGR_FRAME_BYTES_MAX = 109,
    IRDAMGR_RX_PASS_BYTES = 422,
    IRDAMGR_RUN_SLEEP_US = 50000,
    IRDAMGR_ECHO_TIMEOUT_MS = 10000,
    IRDAMGR_SELFTEST_TIMEOUT_MS = 2000,
    IRDAMGR_INTERROGATE_EXTRA_MS = 10000,
    IRDAMGR_SELFTEST_BYTES = 8,
    // Bits 24 to 27 of an entry's word 0: the sender's position + 1.
    IRDAMGR_POSITION_FIELD = 0x0F000000,
    IRDAMGR_POSITION_SHIFT = 24
};

enum IrdaPayloadWord {
    IRDAMGR_WORD_SUBID = 0,
    IRDAMGR_WORD_COMMAND = 1,
    IRDAMGR_WORD_PORT = 2,
    IRDAMGR_WORD_HARDWARE0 = 3,
    IRDAMGR_WORD_HARDWARE1 = 4,
    IRDAMGR_WORD_DATA = 5,
    IRDAMGR_WORD_REQUEST_PORT = 5,
    IRDAMGR_WORD_REQUEST_HARDWARE0 = 6,
    IRDAMGR_WORD_REQUEST_HARDWARE1 = 7,
    IRDAMGR_WORD_ANSWER_DATA = 8
};

enum IrdaWaitingReason {
    IRDAMGR_REASON_NONE = 0,
    IRDAMGR_REASON_ECHO = 1,
    IRDAMGR_REASON_INTERROGATE = 2,
    IRDAMGR_REASON_SELFTEST = 3
};

struct IrdaDelayedMsg {
    int pending;
    MandolinMsg msg;
    uint32_t payload[(IRDAMGR_DELAYED_BYTES - MANDOLIN_HEADER_BYTES) / 4];
    uint8_t sequence;
    int32_t msLeft;
};

struct IrdaTestData {
    uint32_t words[IRDAMGR_TEST_WORDS];
    uint32_t byteLength;
};

struct IrdaNeighbor {
    uint32_t word0;
    uint32_t word1;
    uint32_t changes;
};

extern RingBuffer irdamgr_RxQueue[IRDAMGR_PORTS];
extern RingBuffer irdamgr_TxQueue[IRDAMGR_PORTS];
extern IrdaDelayedMsg irdamgr_DelayedMsg[IRDAMGR_PORTS];
extern uint32_t irdamgr_WaitingReason[IRDAMGR_PORTS];
extern uint32_t irdamgr_WaitingResponse[IRDAMGR_PORTS];
extern int32_t irdamgr_WaitTimeout[IRDAMGR_PORTS];
extern uint32_t irdamgr_WaitResult[IRDAMGR_PORTS];
extern IrdaTestData irdamgr_TestData[IRDAMGR_PORTS];
extern IrdaNeighbor irdamgr_Neighbors[IRDAMGR_PORTS];
extern int irdamgr_NeighborChanged;

int irdamgr_SendMsg(int port, MandolinMsg* message, uint8_t sequence);
int irdamgr_SendMsgChecked(int port, MandolinMsg* message, uint8_t sequence);
int irdamgr_SendMsgDelay(int port, const MandolinMsg* message, uint8_t sequence, uint32_t delayMs);
int irdamgr_BroadCastHardwareInfo(uint32_t mask, uint32_t startMs, uint32_t endMs);
int irdamgr_BroadCastInterrogate(uint32_t mask, uint32_t startMs, uint32_t endMs);
int irdamgr_IsIdle(uint32_t mask);
int irdamgr_IsWaitingFor(uint32_t mask, uint32_t reason);
int irdamgr_IsDone(uint32_t mask);
int irdamgr_CollectResult(uint32_t mask, uint32_t* percent);
const char* irdamgr_ReasonName(uint32_t reason);
const char* irdamgr_CommandName(uint32_t command);
// Table entry clearing and the step-4 update; the callers hold the mutex.
void irdamgr_NeighborClear(void);
void irdamgr_NeighborUpdate(int port, uint32_t word0, uint32_t word1, uint32_t position);
