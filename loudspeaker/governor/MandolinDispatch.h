#pragma once

#include <cstdint>

struct MandolinContext;
struct PortDesc;

enum {
    MANDOLIN_KEEP_ALIVE_MS = 600000
};

// Refreshes the port's keep-alive, makes the first-contact requests, and
// turns the handler's result into an acknowledgement, a refusal or silence.
// Returns 1 when a handler passed the message on itself, else 0.
int MANDOLIN_handle_MSG(PortDesc* port, MandolinContext* context);
// The error line of a refused or dropped message in the port's log; the
// tail follows the message's name.
void MANDOLIN_LogRxError(PortDesc* port, uint8_t id, uint8_t sequence, int32_t code, uint32_t subId,
                         const char* tail);

// A handler's result: 0 acknowledge, -1 acknowledge after the handler passed
// the message on itself, -2 no further reply, a positive code a refusal.
typedef int32_t (*MandolinHandler)(PortDesc* port, MandolinContext* context);
