#pragma once

#include <cstdint>

struct MandolinContext;
struct MandolinMsg;
struct PortDesc;

// Non-zero when it answered a CUSTOM DIAGNOSTIC request; it also takes the
// DIAGNOSTIC replies whose word 1 is 1.
int MANDOLIN_handle_CUSTOM_DIAGNOSTIC(PortDesc* port, MandolinContext* context);
