#include "governor/PortDesc.h"

#include "governor/DspUpgrade.h"
#include "governor/GovernorVariant.h"
#include "governor/MainWake.h"
#include "governor/MandolinMeters.h"
#include "governor/MandolinSend.h"
#include "governor/ParamStateUpload.h"
#include "governor/ParamStore.h"
#include "mandolin/MandolinIds.h"
#include "mandolin/MandolinMsgOps.h"

#include <cstdio>
#include <cstring>

PortDesc g_PortBrooklyn;
PortDesc g_PortSharc1;
PortDesc g_PortSharc2;
PortDesc g_PortSharc3;
PortDesc g_PortSocket0;
PortDesc g_PortSocket1;

namespace {

PortDesc* const portdesc_dsps[GOVERNOR_DSP_MAX] = {&g_PortSharc1, &g_PortSharc2, &g_PortSharc3};
PortDesc* const portdesc_sockets[] = {&g_PortSocket0, &g_PortSocket1};

enum { portdesc_forwardOwnMode = 0 };

bool portdesc_ReachesSource(int mode)
{
    return mode == 0 || mode == 2 || mode == 4;
}

bool portdesc_ReachesDsps(int mode)
{
    return mode != 0 && mode != 3 && mode != 4;
}

// Calls the step for every port other than the source that the mode reaches:
// the DSP ports first, then the sockets; each only while enabled.
template <typename Step>
void portdesc_ForEachReached(PortDesc* source, int mode, Step step)
{
    if (mode == portdesc_forwardOwnMode)
        return;
    if (portdesc_ReachesDsps(mode)) {
        for (uint32_t i = 0; i < PORTDESC_DspCount(); ++i) {
            PortDesc* dsp = portdesc_dsps[i];
            if (dsp != source && dsp->active)
                step(dsp);
        }
    }
    for (PortDesc* socket : portdesc_sockets) {
        if (socket != source && socket->active)
            step(socket);
    }
}

void portdesc_Resend(PortDesc* source, PortDesc* to)
{
    // No message has the id 0: nothing was kept to send again.
    if (source->forwardRequest.id == 0)
        return;
    to->forwardState = PORTDESC_FORWARD_SENT;
    MandolinMsg copy = source->forwardRequest;
    MandolinContext context{};
    context.forwarded = 1;
    context.portType = to->portType;
    context.portIndex = to->portIndex;
    context.node = source->forwardNode;
    context.message = &copy;
    MANDOLIN_SendMsg(&context);
}

} // namespace

void PortDesc_Init(PortDesc* port, uint32_t framing, uint32_t portType, uint32_t portIndex, uint32_t active,
                   int32_t keepAlive, uint8_t* txBuffer, uint32_t txBufferSize)
{
    if (portType == MANDOLIN_PORT_BROOKLYN)
        std::printf("PortDesc_Init Brooklyn\n");
    else if (portType == MANDOLIN_PORT_SHARC)
        std::printf("PortDesc_Init Sharc%u\n", portIndex + 1);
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
    port->forwardState = PORTDESC_FORWARD_IDLE;
    port->forwardNode = 0;
    port->forwardRequest = MandolinMsg{};
    port->forwardRequest.payload = port->forwardPayload;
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

PortDesc* PORTDESC_FindPort(uint32_t portType, uint32_t portIndex)
{
    if (g_PortBrooklyn.portType == portType && g_PortBrooklyn.portIndex == portIndex)
        return &g_PortBrooklyn;
    for (uint32_t i = 0; i < PORTDESC_DspCount(); ++i) {
        if (portdesc_dsps[i]->portType == portType && portdesc_dsps[i]->portIndex == portIndex)
            return portdesc_dsps[i];
    }
    for (PortDesc* socket : portdesc_sockets) {
        if (socket->portType == portType && socket->portIndex == portIndex)
            return socket;
    }
    return nullptr;
}

uint32_t PORTDESC_DspCount(void)
{
    uint32_t count = governor_variant->dspCount;
    return count < GOVERNOR_DSP_MAX ? count : uint32_t(GOVERNOR_DSP_MAX);
}

PortDesc* PORTDESC_DspPort(uint32_t dspIndex)
{
    return dspIndex < PORTDESC_DspCount() ? portdesc_dsps[dspIndex] : nullptr;
}

int PORTDESC_DspIndex(const PortDesc* port)
{
    for (uint32_t i = 0; i < PORTDESC_DspCount(); ++i) {
        if (portdesc_dsps[i] == port)
            return int(i);
    }
    return -1;
}

void PORTDESC_SetForwardState(PortDesc* port, int mode, uint32_t state)
{
    if (portdesc_ReachesSource(mode))
        port->forwardState = state;
    portdesc_ForEachReached(port, mode, [state](PortDesc* reached) { reached->forwardState = state; });
}

void PORTDESC_KeepForwardRequest(PortDesc* port, const MandolinMsg* request, uint32_t node)
{
    if (!port)
        return;
    port->forwardNode = node;
    if (MANDOLIN_CopyMsg(&port->forwardRequest, request, MANDOLIN_HEADER_BYTES + PORTDESC_SAVED_PAYLOAD_BYTES) == 0)
        port->forwardRequest = MandolinMsg{};
    port->forwardRequest.payload = port->forwardPayload;
}

void PORTDESC_RetryForwardPorts(PortDesc* port, int mode)
{
    // The DSPs take a forwarded request as one: when one of them needs it
    // again, every reached DSP gets it again.
    bool dspRetry = false;
    portdesc_ForEachReached(port, mode, [&dspRetry](PortDesc* reached) {
        if (PORTDESC_DspIndex(reached) >= 0 && reached->forwardState == PORTDESC_FORWARD_RETRY)
            dspRetry = true;
    });
    portdesc_ForEachReached(port, mode, [port, dspRetry](PortDesc* reached) {
        bool dsp = PORTDESC_DspIndex(reached) >= 0;
        if (dsp ? dspRetry : reached->forwardState == PORTDESC_FORWARD_RETRY)
            portdesc_Resend(port, reached);
    });
}

bool PORTDESC_ForwardDone(PortDesc* port, int mode)
{
    bool done = !portdesc_ReachesSource(mode) || port->forwardState == PORTDESC_FORWARD_DONE;
    portdesc_ForEachReached(port, mode, [&done](PortDesc* reached) {
        if (reached->forwardState != PORTDESC_FORWARD_DONE)
            done = false;
    });
    return done;
}

uint32_t PORTDESC_TxBufferPeek(PortDesc* port, uint8_t* destination, uint32_t max)
{
    TxMsgBuffer* buffer = &port->bTxMsgBuffer;
    pthread_mutex_lock(&port->transmitMutex);
    uint32_t held = uint32_t(buffer->writePointer - buffer->readPointer);
    uint32_t count = held < max ? held : max;
    // A port that was never given a buffer has nothing to copy, nor anywhere to copy from.
    if (count > 0)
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
    MAIN_WakeSignal();
    return 1;
}

uint32_t PORTDESC_TxBufferTake(PortDesc* port, uint8_t* destination, uint32_t max)
{
    uint32_t count = PORTDESC_TxBufferPeek(port, destination, max);
    PORTDESC_TxBufferRelease(port, count);
    return count;
}
