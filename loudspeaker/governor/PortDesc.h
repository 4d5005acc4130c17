#pragma once

#include <cstdint>
#include <pthread.h>

// One link over which the governor exchanges MANDOLIN messages.

enum PortFraming {
    PORTDESC_FRAMING_MANDOLIN = 1,
    PORTDESC_FRAMING_CMWRAP = 2
};

// The buffer that the link's thread sends from; its storage lies outside the
// descriptor.
struct TxMsgBuffer {
    bool bTxMsgBufferEmpty;
    uint8_t* base;
    uint32_t size;
    uint8_t* writePointer;
    uint8_t* readPointer;
};

// The parameter store's per-port state of the current-state push.
struct PortStatePush {
    int32_t state;
    int32_t step;
    int32_t timer;
    int32_t secondTimer;
    uint32_t queued;
    uint32_t address[3];
    uint32_t pushCount;
};

struct PortDesc {
    uint32_t active;
    uint32_t framing;
    int32_t keepAlive;
    uint32_t transmitFailed;
    uint32_t portType;
    uint32_t portIndex;
    uint32_t receivePending;
    TxMsgBuffer bTxMsgBuffer;
    pthread_mutex_t transmitMutex;
    uint8_t sequence;
    int32_t pingTimer;
    PortStatePush statePush;
};

extern PortDesc g_PortBrooklyn;
extern PortDesc g_PortSharc1;
extern PortDesc g_PortSocket0;
extern PortDesc g_PortSocket1;

void PortDesc_Init(PortDesc* port, uint32_t framing, uint32_t portType, uint32_t portIndex, uint32_t active,
                   int32_t keepAlive, uint8_t* txBuffer, uint32_t txBufferSize);
PortDesc* PORTDESC_Find(uint32_t portType, uint32_t portIndex);
