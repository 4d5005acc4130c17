#pragma once

#include <cstdint>

struct MandolinContext;
struct MandolinMsg;
struct PortDesc;

// The infra-red links to the neighbouring loudspeakers: one link per
// position (0 top, 1 bottom, 2 left, 3 right), each a channel of a UART chip
// that must pass a presence test at start before it is used.

enum {
    IRDAMGR_PORTS = 4,
    IRDAMGR_PORT_MASK = 0x0F,
    IRDAMGR_NEIGHBOURS_MAX = 8
};

// The exchanges' results: failed, done, or still running with a percentage.
enum IrdaExchangeResult {
    IRDAMGR_FAILED = 0,
    IRDAMGR_DONE = 1,
    IRDAMGR_RUNNING = 2
};

void IRDAMGR_Init(void);
void IRDAMGR_ProcessRxPorts(void);
void IRDAMGR_ProcessMSec(int elapsedMs);
// The number of links that passed the presence test at start.
int IRCTLR_ChipCount(void);

void IRDAMGR_StartHardwareInfoBroadcast(void);
// The neighbours' two hardware words and status words; returns how many
// were found, at most the limit.
int IRDAMGR_GetNeighbours(uint32_t hardware[][2], uint32_t* status, int limit);
// The mask names positions by bit; the times spread the sends over a window.
int IRDAMGR_NeigborTransmit(uint32_t* result, uint32_t mask, uint32_t startMs, uint32_t endMs);
int IRDAMGR_NeigborRequest(uint32_t* result, uint32_t mask, uint32_t startMs, uint32_t endMs);
int IRDAMGR_SendEcho(uint32_t* result, int32_t position, const uint8_t* bytes, uint32_t count);
int IRDAMGR_SendSelfTest(uint32_t* result, int32_t position);
