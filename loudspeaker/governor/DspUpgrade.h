#pragma once

#include <cstdint>

struct MandolinContext;
struct MandolinMsg;
struct PortDesc;

// The DSP firmware upgrade run over the DSP port.

void UPSM_ProcessMSec(PortDesc* port, int elapsedMs);
