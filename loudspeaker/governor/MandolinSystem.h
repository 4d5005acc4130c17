/*
 * Declares the system message handlers, which share one signature so that they can be called
 * alike. The result is a status code, or a code saying that the reply has already been sent.
 */
#pragma once

#include <cstdint>

struct MandolinContext;
struct MandolinMsg;
struct PortDesc;

// Handlers of the small system messages.

int32_t MANDOLIN_handle_PING(PortDesc* port, MandolinContext* context);
int32_t MANDOLIN_handle_ADVERTIZE_HARDWARE_INFO(PortDesc* port, MandolinContext* context);
int32_t MANDOLIN_handle_GET_HARDWARE_INFO(PortDesc* port, MandolinContext* context);
int32_t MANDOLIN_handle_GET_SOFTWARE_INFO(PortDesc* port, MandolinContext* context);
int32_t MANDOLIN_handle_REBOOT(PortDesc* port, MandolinContext* context);
// A request for the maximum message size may also change the port's connected state.
int32_t MANDOLIN_handle_GET_SYSTEM_STATUS(PortDesc* port, MandolinContext* context);
int32_t MANDOLIN_handle_SET_SYSTEM_STATE(PortDesc* port, MandolinContext* context);
int32_t MANDOLIN_handle_RESET_SYSTEM_STATE(PortDesc* port, MandolinContext* context);
int32_t MANDOLIN_handle_SUBSCRIBE_SYSTEM_STATE(PortDesc* port, MandolinContext* context);
int32_t MANDOLIN_handle_NOTIFY_SYSTEM_EVENT(PortDesc* port, MandolinContext* context);
