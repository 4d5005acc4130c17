#pragma once

#include "mandolin/MandolinRing.h"

#include <cstdint>

struct MandolinContext;
struct MandolinMsg;
struct PortDesc;

enum {
    MANDOLIN_NESTED_PENDING_MS = 3000
};

// The main loop's receive step of a MANDOLIN-framed port.
uint32_t MANDOLIN_ProcessPortRx(PortDesc* port, MandolinContext* context, RingBuffer* ring);
// One parsed message: logged, its port's reply wait closed, NESTED ones
// routed by node, the rest dispatched.
void MANDOLIN_ProcessRxMsg(PortDesc* port, MandolinContext* context);

// The receive log's lines: every message received, and a refused parameter
// write that the current-state push did not send.
void MANDOLIN_LogRx(PortDesc* port, const MandolinMsg* message);
void MANDOLIN_LogParameterNack(PortDesc* port, const MandolinMsg* message);
// The id of the request a NESTED message carries.
uint8_t MANDOLIN_NestedInnerId(const MandolinMsg* message);

// Requests that the Dante module sent to the DSP and whose answers are
// still awaited.
uint32_t MANDOLIN_NestedPendingCount(void);
void MANDOLIN_NestedPendingClear(void);
