#pragma once

#include <cstdint>

struct MandolinContext;
struct MandolinMsg;
struct PortDesc;

// Handlers of the parameter messages, and the DSP port's room for a message
// that is passed on to it.

uint32_t MANDOLIN_SharcTxSpace(void);
// True when the DSP port can take the context's message; otherwise logs the
// lack of room against the requesting port.
bool MANDOLIN_SharcHasRoomFor(PortDesc* port, MandolinContext* context);

int32_t MANDOLIN_handle_SET_APPLICATION_PARAMETER(PortDesc* port, MandolinContext* context);
int32_t MANDOLIN_handle_GET_APPLICATION_PARAMETER(PortDesc* port, MandolinContext* context);
int32_t MANDOLIN_handle_CREATE_PARAMETER_LIST(PortDesc* port, MandolinContext* context);
int32_t MANDOLIN_handle_GET_APPLICATION_STRING(PortDesc* port, MandolinContext* context);
int32_t MANDOLIN_handle_SET_APPLICATION_STRING(PortDesc* port, MandolinContext* context);
int32_t MANDOLIN_handle_RESET_APPLICATION_PARAMETER(PortDesc* port, MandolinContext* context);
int32_t MANDOLIN_handle_RESET_APPLICATION_STRING(PortDesc* port, MandolinContext* context);
