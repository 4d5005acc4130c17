#pragma once

#include <cstdint>

struct MandolinContext;
struct MandolinMsg;
struct PortDesc;

// Handlers of the system and application events.

int32_t MANDOLIN_handle_TRIGGER_SYSTEM_EVENT(PortDesc* port, MandolinContext* context);
int32_t MANDOLIN_handle_TRIGGER_APPLICATION_EVENT(PortDesc* port, MandolinContext* context);
