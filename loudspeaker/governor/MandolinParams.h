#pragma once

#include <cstdint>

struct MandolinContext;
struct MandolinMsg;
struct PortDesc;

// Handlers of the parameter messages, and the DSP port's room for a message
// that is passed on to it.

// The smallest free transmit space among the DSP ports.
uint32_t MANDOLIN_SharcTxSpace(void);
// True when every DSP port can take the context's message; otherwise logs
// the lack of room against the requesting port.
bool MANDOLIN_SharcHasRoomFor(PortDesc* port, MandolinContext* context);

enum {
    MANDOLIN_PARAMETER_SET_PAIRS_MAX = 45,
    MANDOLIN_PARAMETER_ANSWER_WORDS = 197
};

// A SET in pair form to the port, or without a port to each DSP port in
// turn and then the Dante-module port. Returns the last send's result; 0
// when nothing was sent (no pairs, or more than 45).
int MANDOLIN_SendSetApplicationParameter(PortDesc* port, uint32_t target, const uint32_t* numbers,
                                         const uint32_t* values, uint32_t count, bool noReply);

int32_t MANDOLIN_handle_SET_APPLICATION_PARAMETER(PortDesc* port, MandolinContext* context);
int32_t MANDOLIN_handle_GET_APPLICATION_PARAMETER(PortDesc* port, MandolinContext* context);
int32_t MANDOLIN_handle_CREATE_PARAMETER_LIST(PortDesc* port, MandolinContext* context);
int32_t MANDOLIN_handle_GET_APPLICATION_STRING(PortDesc* port, MandolinContext* context);
int32_t MANDOLIN_handle_SET_APPLICATION_STRING(PortDesc* port, MandolinContext* context);
int32_t MANDOLIN_handle_RESET_APPLICATION_PARAMETER(PortDesc* port, MandolinContext* context);
int32_t MANDOLIN_handle_RESET_APPLICATION_STRING(PortDesc* port, MandolinContext* context);
