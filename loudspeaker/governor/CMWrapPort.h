#pragma once

#include "mandolin/CMWrap.h"
#include "mandolin/MandolinMsg.h"

#include <cstdint>

struct MandolinContext;
struct PortDesc;

// The frame being handled: replies take their client's address from here.
struct CMWrapRxContext {
    uint32_t address1;
    uint32_t address2;
    uint32_t portType;
    uint32_t portIndex;
    MandolinMsg* message;
};

enum {
    CMWRAP_KEEP_ALIVE_MS = 600000,
    CMWRAP_PAYLOAD_BYTES = 4 * CMWRAP_MAX_PAYLOAD_WORDS
};

extern CMWrapRxContext g_CMWrapRxContext;

// The main loop's receive step of a CMWrap port.
void CMWrap_ProcessPortRx(PortDesc* port, MandolinContext* context, CMWrapRing* ring);
// Wraps the sender's finished message and queues the frame: 1 when queued
// or the port is not active, 0 when there was no message, the port is not a
// CMWrap port, the message is longer than a frame holds, or the queue had no
// room.
int CMWrap_handle_MSG_send(PortDesc* port, CMWrapRxContext* sender, bool reply, bool request, bool metering);
