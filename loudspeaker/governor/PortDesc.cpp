#include "governor/PortDesc.h"

#include "governor/DspUpgrade.h"
#include "governor/MandolinMeters.h"
#include "governor/ParamStateUpload.h"
#include "governor/ParamStore.h"
#include "mandolin/MandolinIds.h"

#include <cstdio>
#include <cstring>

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
    port->counts = PortQueueCounts{};
    port->awaitingReply = 0;
    port->replyTimeout = 0;
    port->timeoutsInRow = 0;
    port->sentAt = 0;
    port->awaitedId = 0;
    port->savedRequest = MandolinMsg{};
    port->savedRequest.payload = port->savedPayload;
    port->pingTimer = 0;
    port->testQueued = 0;
    port->testGen = TestGenRecord{};
    port->sequence = 1;
    pthread_mutex_init(&port->transmitMutex, nullptr);
    port->txWake = -1;
    port->bTxMsgBuffer.bTxMsgBufferEmpty = true;
    port->bTxMsgBuffer.base = txBuffer;
    port->bTxMsgBuffer.size = txBufferSize;
    port->bTxMsgBuffer.writePointer = txBuffer;
    port->bTxMsgBuffer.readPointer = txBuffer;
    CMWrap_RingInit(&port->cmwrapRx, sizeof port->cmwrapRxBytes, port->cmwrapRxBytes);
    CMWrap_RingInit(&port->cmwrapTx, sizeof port->cmwrapTxBytes, port->cmwrapTxBytes);
    CMWrap_RingInit(&port->metering, sizeof port->meteringBytes, port->meteringBytes);
    port->ringToggle = 0;
    RingBuffer_Init(&port->mandolinRx, sizeof port->mandolinRxBytes, port->mandolinRxBytes);
    RingBuffer_Init(&port->requestFifo, sizeof port->requestBytes, port->requestBytes);
    RingBuffer_Init(&port->replyFifo, sizeof port->replyBytes, port->replyBytes);
    PRM_SendStateReset(port);
    port->parameterList.id = -1;
    port->parameterList.count = 0;
    MANDOLIN_PortMeteringInit(port);
    port->peer = PortPeer{};
    UPSM_Init(port);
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

uint32_t PORTDESC_TxBufferPeek(PortDesc* port, uint8_t* destination, uint32_t max)
{
    TxMsgBuffer* buffer = &port->bTxMsgBuffer;
    pthread_mutex_lock(&port->transmitMutex);
    uint32_t held = uint32_t(buffer->writePointer - buffer->readPointer);
    uint32_t count = held < max ? held : max;
    std::memcpy(destination, buffer->readPointer, count);
    pthread_mutex_unlock(&port->transmitMutex);
    return count;
}

void PORTDESC_TxBufferRelease(PortDesc* port, uint32_t count)
{
    TxMsgBuffer* buffer = &port->bTxMsgBuffer;
    pthread_mutex_lock(&port->transmitMutex);
    uint32_t held = uint32_t(buffer->writePointer - buffer->readPointer);
    // A count rounded up to whole words never moves the read pointer past
    // what was written.
    buffer->readPointer += count < held ? count : held;
    if (buffer->readPointer == buffer->writePointer) {
        buffer->readPointer = buffer->base;
        buffer->writePointer = buffer->base;
        buffer->bTxMsgBufferEmpty = true;
    }
    pthread_mutex_unlock(&port->transmitMutex);
}

uint32_t PORTDESC_RxSpace(PortDesc* port)
{
    RingBuffer* ring = port->framing == PORTDESC_FRAMING_MANDOLIN ? &port->mandolinRx : &port->cmwrapRx.ring;
    return RingBuffer_Space(ring);
}

int PORTDESC_RxDeliver(PortDesc* port, const uint8_t* bytes, uint32_t count)
{
    RingBuffer* ring = port->framing == PORTDESC_FRAMING_MANDOLIN ? &port->mandolinRx : &port->cmwrapRx.ring;
    if (RingBuffer_Space(ring) < count)
        return 0;
    RingBuffer_Put(ring, bytes, count);
    __atomic_store_n(&port->receivePending, 1, __ATOMIC_RELEASE);
    return 1;
}

uint32_t PORTDESC_TxBufferTake(PortDesc* port, uint8_t* destination, uint32_t max)
{
    uint32_t count = PORTDESC_TxBufferPeek(port, destination, max);
    PORTDESC_TxBufferRelease(port, count);
    return count;
}
