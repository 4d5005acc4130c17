#include "governor/PortDesc.h"

#include "governor/ParamStore.h"
#include "mandolin/MandolinIds.h"

#include <cstdio>

PortDesc g_PortBrooklyn;
PortDesc g_PortSharc1;
PortDesc g_PortSocket0;
PortDesc g_PortSocket1;

void PortDesc_Init(PortDesc* port, uint32_t framing, uint32_t portType, uint32_t portIndex, uint32_t active,
                   int32_t keepAlive, uint8_t* txBuffer, uint32_t txBufferSize)
{
    if (portType == MANDOLIN_PORT_BROOKLYN)
        std::printf("PortDesc_Init Brooklyn\n");
    else if (portType == MANDOLIN_PORT_SHARC)
        std::printf("PortDesc_Init Sharc1\n");
    else
        std::printf("PortDesc_Init %u:%u\n", portType, portIndex);
    port->active = 0;
    port->framing = framing;
    port->keepAlive = keepAlive;
    port->transmitFailed = 0;
    port->portType = portType;
    port->portIndex = portIndex;
    port->receivePending = 0;
    port->pingTimer = 0;
    port->sequence = 1;
    pthread_mutex_init(&port->transmitMutex, nullptr);
    port->bTxMsgBuffer.bTxMsgBufferEmpty = true;
    port->bTxMsgBuffer.base = txBuffer;
    port->bTxMsgBuffer.size = txBufferSize;
    port->bTxMsgBuffer.writePointer = txBuffer;
    port->bTxMsgBuffer.readPointer = txBuffer;
    PRM_PortStateInit(port);
    port->active = active;
}

PortDesc* PORTDESC_Find(uint32_t portType, uint32_t portIndex)
{
    PortDesc* ports[] = {&g_PortBrooklyn, &g_PortSharc1, &g_PortSocket0, &g_PortSocket1};
    for (PortDesc* port : ports) {
        if (port->portType == portType && port->portIndex == portIndex)
            return port;
    }
    return nullptr;
}
