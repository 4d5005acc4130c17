#pragma once

#include <cstdint>

struct PortDesc;

// Loads a port with numbered test messages (id 63) to check a link under
// traffic. Each port carries one generator; the main loop serves them.

enum {
    TESTGEN_MSG_ID = 63,
    // While test messages wait on the port, the next try comes this soon.
    TESTGEN_CONGESTED_RETRY_MS = 5,
    // Payload words after the first; the message keeps within its limit.
    TESTGEN_WORDS_MAX = 2047,
    TESTGEN_COUNTER_MASK = 0xFFFF
};

// Clears the sending context shared by all generators; returns the value.
int TESTGEN_Init(int value);
// Arms a port's generator. Word counts beyond the message's room are cut.
void TESTGEN_Setup(PortDesc* port, int32_t intervalMs, int32_t wordCount, int32_t counter, int32_t limit,
                   int32_t noAnswer);
// Sends the next message when it is due. Returns the messages sent so far,
// or -1 when the port has no generator running.
int TESTGEN_ProcessMSec(PortDesc* port, int elapsedMs);
int TESTGEN_NextDueMs(PortDesc* port);
