#pragma once

#include "mandolin/MandolinRing.h"

#include <cstdint>

struct MandolinContext;
struct PortDesc;

enum {
    MANDOLIN_NESTED_PENDING_MS = 3000
};

// The main loop's receive step of a MANDOLIN-framed port.
uint32_t MANDOLIN_ProcessPortRx(PortDesc* port, MandolinContext* context, RingBuffer* ring);
// One parsed message: logged, its port's reply wait closed, NESTED ones
// routed by node, the rest dispatched.
void MANDOLIN_ProcessRxMsg(PortDesc* port, MandolinContext* context);

// Requests that the Dante module sent to the DSP and whose answers are
// still awaited.
uint32_t MANDOLIN_NestedPendingCount(void);
void MANDOLIN_NestedPendingClear(void);
