#pragma once

#include <cstdint>

struct MandolinContext;
struct MandolinMsg;
struct PortDesc;

// The infra-red links to the neighbouring loudspeakers.

void IRDAMGR_Init(void);
void IRDAMGR_ProcessRxPorts(void);
void IRDAMGR_ProcessMSec(int elapsedMs);
