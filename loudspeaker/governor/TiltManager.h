#pragma once

#include <cstdint>

struct MandolinContext;
struct MandolinMsg;
struct PortDesc;

// The tilt angles from the accelerometer readings.

void TILTMGR_Init(void);
void TILTMGR_ProcessMSec(int elapsedMs);
