#pragma once

#include <cstdint>

struct MandolinContext;
struct MandolinMsg;
struct PortDesc;

// The service commands carried by CUSTOM.

int32_t MANDOLIN_handle_CUSTOM(PortDesc* port, MandolinContext* context);
