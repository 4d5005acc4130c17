#pragma once

#include <cstdint>

struct MandolinContext;
struct MandolinMsg;
struct PortDesc;

// The microphone sweep run with the DSP.

void MICSWEEP_Init(void);
void micsweep_ProcessMSec(int elapsedMs);
bool MICSWEEP_Running(void);
// Non-zero when the running sweep took the DSP's reply.
int micsweep_ProcessReply(PortDesc* port, MandolinMsg* message);
