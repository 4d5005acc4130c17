#pragma once

#include <cstdint>

// The infra-red links to the neighbouring cabinets of an array: one link
// per position (port n is position n: 0 top, 1 bottom, 2 left, 3 right).
// Over them a cabinet announces itself, asks its neighbours who they are,
// keeps a table of what it learned and runs an echo and a self test. Every
// exchange is polled: the call that starts it returns "running" and later
// calls with the same arguments collect it.

enum {
    IRDAMGR_PORTS = 4,
    IRDAMGR_POSITIONS = 8,
    IRDAMGR_QUEUE_BYTES = 1024,
    // The CUSTOM request asks for this many entries and gets the four ports.
    IRDAMGR_NEIGHBOURS_MAX = 8
};

enum IrdaPosition {
    IRDAMGR_POS_TOP = 0,
    IRDAMGR_POS_BOTTOM = 1,
    IRDAMGR_POS_LEFT = 2,
    IRDAMGR_POS_RIGHT = 3,
    IRDAMGR_POS_FRONT = 4,
    IRDAMGR_POS_BACK = 5,
    IRDAMGR_POS_TOP2 = 6,
    IRDAMGR_POS_BOTTOM2 = 7
};

// The IRDA commands of a CUSTOM message: requests of the PC, and the ones
// that travel between cabinets (5, 7, 8, 10).
enum IrdaCommand {
    CUSTOM_IRDA_NEIGHBOR_LIST_RESET = 1,
    CUSTOM_IRDA_NEIGHBOR_LIST_GET = 2,
    CUSTOM_IRDA_NEIGHBORTRANSMIT_HARDWAREINFO = 3,
    CUSTOM_IRDA_NEIGHBORREQUEST_HARDWAREINFO = 4,
    CUSTOM_IRDA_INTERROGATE_NEIGHBOR = 5,
    CUSTOM_IRDA_SENDECHO = 6,
    CUSTOM_IRDA_ECHO = 7,
    CUSTOM_IRDA_SENDHARDWAREINFO = 8,
    CUSTOM_IRDA_SENDSELFTEST = 9,
    CUSTOM_IRDA_SELFTEST = 10
};

// The exchanges' results: failed, done, or still running with a percentage.
enum IrdaExchangeResult {
    IRDAMGR_FAILED = 0,
    IRDAMGR_DONE = 1,
    IRDAMGR_RUNNING = 2
};

// Ports that passed the presence test at start.
extern int irdamgr_nPortsPresent;

void IRDAMGR_Init(void);
void IRDAMGR_StartThread(void);
// The infra-red threads that main starts: the controller's, unless the
// manager's initialiser started them, and the manager's own.
void IRDAMGR_MainStartThreads(void);
// Clears the thread's run flag and waits for it to end.
void IRDAMGR_StopThread(void);
void IRDAMGR_ProcessRxPorts(void);
void IRDAMGR_ProcessRxMessage(int port);
void IRDAMGR_ProcessMSec(int elapsedMs);
int IRDAMGR_NextDueMs(void);
int IRDAMGR_Close(int value);

// The mask names positions by bit; the times spread the sends over a window.
int IRDAMGR_NeigborTransmit(uint32_t* percent, uint32_t mask, uint32_t startMs, uint32_t endMs);
int IRDAMGR_NeigborRequest(uint32_t* percent, uint32_t mask, uint32_t startMs, uint32_t endMs);
int IRDAMGR_SendEcho(uint32_t* percent, int32_t port, const uint8_t* bytes, uint32_t byteLength);
int IRDAMGR_SendSelfTest(uint32_t* percent, int32_t port);
int IRDAMGR_TestPortRegister(int port);

void IRDAMGR_NeighborListReset(void);
// Copies at most the four entries and clears the changed flag; returns how
// many were copied.
int IRDAMGR_NeighborListGet(uint32_t* word0, uint32_t* word1, uint32_t* counts, int n);
// The same copy, leaving the changed flag as it is.
void IRDAMGR_NeighborListCopy(uint32_t* word0, uint32_t* word1, uint32_t* counts, int n);
void IRDAMGR_NeighborSet(int index, uint32_t word0, uint32_t word1, uint32_t position);

int IRDAMGR_PositionName(char* text, int position);
uint32_t IRDAMGR_PositionBit(int position);
int IRDAMGR_PositionInMask(int position, uint32_t mask);

// One pass of the manager's thread: frames to the UART rings, bytes from them.
void irdamgr_RunPass(void);
