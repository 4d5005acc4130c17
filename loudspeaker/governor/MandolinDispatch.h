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
// The exchange that the Dante module's first message starts: its software
// and hardware information asked for NESTED to it, in requests of the
// governor's own that carry no client.
void MANDOLIN_StartDanteExchange(void);
// Answers the request by its handler's result: an acknowledgement for 0 and
// -1, nothing for -2, a refusal with the error line for a positive code; no
// answer when the request wants none. The sub-id is the request's as it
// arrived. 1 for -1, else 0.
int MANDOLIN_AnswerResult(PortDesc* port, MandolinContext* context, uint32_t subId, int32_t result);
// The error line of a refused or dropped message in the port's log; the
// tail follows the message's name.
void MANDOLIN_LogRxError(PortDesc* port, uint8_t id, uint8_t sequence, int32_t code, uint32_t subId,
                         const char* tail);

// A handler's result: 0 acknowledge, -1 acknowledge after the handler passed
// the message on itself, -2 no further reply, a positive code a refusal.
typedef int32_t (*MandolinHandler)(PortDesc* port, MandolinContext* context);
