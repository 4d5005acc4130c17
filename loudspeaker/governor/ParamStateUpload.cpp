#include "governor/ParamStateUpload.h"

#include "governor/CMWrapPort.h"
#include "governor/MandolinSend.h"
#include "governor/ParamStore.h"
#include "governor/PortDesc.h"
#include "mandolin/MandolinIds.h"
#include "mandolin/MandolinTick.h"

#include <cstdio>

namespace {

enum {
    prm_uploadMaxTries = 5,
    prm_uploadBlockValues = 100,
    // How long a queued message may wait for its transmission report before
    // the upload looks whether it was lost.
    prm_uploadTransmitWaitMs = 7000,
    prm_uploadNoRoomRetryMs = 50,
    prm_uploadAborted = 1,
    prm_uploadCancelled = 2,
    prm_uploadTxQueued = 1
};

// The targets whose values an upload sends, and how many numbers each has;
// any other target has no values to send.
int32_t prm_UploadTargetCount(int32_t target)
{
    if (target == PRM_TARGET_SNAPSHOT || target == PRM_TARGET_GLOBAL)
        return int32_t(PRM_GetTargetParameterCount(uint32_t(target)));
    return 0;
}

void prm_UploadEnterState(PortStateUpload* upload, int32_t state)
{
    upload->state = state;
    upload->tries = 0;
    upload->retryDelay = 0;
    upload->lastKind = 0;
    upload->stepDelay = -1;
}

void prm_UploadBuild(uint8_t id, uint16_t length)
{
    PRM_UploadMsg.id = uint8_t(id | PORTDESC_COMPLETE_AT_SENDING);
    PRM_UploadMsg.flags = MANDOLIN_FLAG_NO_REPLY;
    PRM_UploadMsg.length = length;
    PRM_UploadMsg.payload = PRM_UploadPayload;
}

// Queues the built message for the port's peer, at the return address that
// the upload was asked from. The sender numbers and wraps the message it is
// handed, so it gets a copy and the shared message keeps its own header and
// payload. The sender takes the client words from the received-frame
// context, which is put back as the handler of a received frame had it.
bool prm_UploadQueue(PortDesc* port)
{
    PortStateUpload* upload = &port->stateUpload;
    MandolinMsg message = PRM_UploadMsg;
    MandolinContext context{};
    context.portType = port->portType;
    context.portIndex = port->portIndex;
    context.node = uint32_t(upload->node);
    context.message = &message;
    CMWrapRxContext kept = g_CMWrapRxContext;
    g_CMWrapRxContext.address1 = uint32_t(upload->client[0]);
    g_CMWrapRxContext.address2 = uint32_t(upload->client[1]);
    int queued = MANDOLIN_SendMsg(&context);
    g_CMWrapRxContext = kept;
    return queued != 0;
}

void prm_UploadSend(PortDesc* port)
{
    PortStateUpload* upload = &port->stateUpload;
    ++upload->tries;
    if (upload->tries <= prm_uploadMaxTries) {
        if (prm_UploadQueue(port)) {
            ++upload->pending;
            upload->retryDelay = prm_uploadTransmitWaitMs;
            upload->txMark = prm_uploadTxQueued;
        } else {
            --upload->tries;
            upload->retryDelay = prm_uploadNoRoomRetryMs;
        }
        return;
    }
    if (upload->state > PRM_UPLOAD_NEXT_VALUES) {
        std::printf("Send State, Reply Try Counter Maxed Out, Send State Cancelled\n");
        upload->reason = prm_uploadCancelled;
        upload->state = PRM_UPLOAD_IDLE;
        return;
    }
    std::printf("Send State, Reply Try Counter Maxed Out, Send State Aborted\n");
    upload->reason = prm_uploadAborted;
    prm_UploadEnterState(upload, PRM_UPLOAD_ABORT_OUT);
}

void prm_UploadValueBlock(PortDesc* port)
{
    PortStateUpload* upload = &port->stateUpload;
    int32_t total = prm_UploadTargetCount(upload->target);
    if (total == 0 || upload->first < 1 || upload->first > total - 1) {
        prm_UploadEnterState(upload, PRM_UPLOAD_END_OUT);
        return;
    }
    upload->count = upload->first + prm_uploadBlockValues - 1 < total ? int32_t(prm_uploadBlockValues)
                                                                       : total - upload->first;
    PRM_UploadPayload[0] = uint32_t(upload->first);
    PRM_UploadPayload[1] = uint32_t(upload->target & 0xFF) << 8;
    for (int32_t i = 0; i < upload->count; ++i)
        PRM_UploadPayload[2 + i] = PRM_GetTargetParameter(uint32_t(upload->target), uint32_t(upload->first + i));
    prm_UploadBuild(MANDOLIN_MSG_SET_APPLICATION_PARAMETER, uint16_t(upload->count + 2));
    upload->lastKind = MANDOLIN_MSG_SET_APPLICATION_PARAMETER;
    prm_UploadSend(port);
}

void prm_UploadNextValues(PortDesc* port)
{
    PortStateUpload* upload = &port->stateUpload;
    upload->first += upload->count;
    if (upload->first >= prm_UploadTargetCount(upload->target)) {
        if (upload->target != PRM_TARGET_SNAPSHOT) {
            prm_UploadEnterState(upload, PRM_UPLOAD_END_OUT);
            return;
        }
        upload->target = PRM_TARGET_GLOBAL;
        upload->first = 1;
        upload->count = 0;
    }
    upload->state = PRM_UPLOAD_VALUES_OUT;
    prm_UploadValueBlock(port);
}

void prm_UploadEndEvent(PortDesc* port)
{
    PortStateUpload* upload = &port->stateUpload;
    PRM_UploadPayload[0] = MANDOLIN_SE_UNLOCK_CHANGES;
    PRM_UploadPayload[1] = 0;
    prm_UploadBuild(MANDOLIN_MSG_TRIGGER_SYSTEM_EVENT, 2);
    upload->lastKind = MANDOLIN_MSG_TRIGGER_SYSTEM_EVENT;
    upload->first = 0;
    upload->count = 0;
    prm_UploadSend(port);
}

void prm_UploadAbortNotice(PortDesc* port)
{
    PortStateUpload* upload = &port->stateUpload;
    PRM_UploadPayload[0] = MANDOLIN_MSG_SET_SYSTEM_STATE;
    PRM_UploadPayload[1] = uint32_t(upload->reason);
    prm_UploadBuild(MANDOLIN_MSG_SET_SYSTEM_STATE, 2);
    upload->lastKind = MANDOLIN_MSG_SET_SYSTEM_STATE;
    prm_UploadSend(port);
}

// Whether the port still holds requests that its transmit service has not
// taken yet.
bool prm_UploadMayBeQueued(PortDesc* port)
{
    RingBuffer* queue = port->framing == PORTDESC_FRAMING_CMWRAP ? &port->cmwrapTx.ring : &port->requestFifo;
    return !RingBuffer_IsEmpty(queue);
}

int32_t prm_CountDown(int32_t value, int elapsedMs)
{
    return value > elapsedMs ? value - elapsedMs : 0;
}

} // namespace

void PRM_SendStateReset(PortDesc* port)
{
    port->stateUpload = PortStateUpload{};
    port->stateUpload.state = PRM_UPLOAD_IDLE;
    port->stateUpload.stepDelay = -1;
}

void PRM_SendStateStart(PortDesc* port, int32_t state)
{
    PortStateUpload* upload = &port->stateUpload;
    upload->state = state;
    upload->tries = 0;
    upload->retryDelay = 0;
    upload->earlier = prm_UploadMayBeQueued(port) ? upload->earlier + upload->pending : 0;
    upload->pending = 0;
    upload->lastKind = 0;
    upload->stepDelay = -1;
    upload->node = 0;
    upload->client[0] = 0;
    upload->client[1] = 0;
}

void PRM_SendStateRestartDsps(void)
{
    for (uint32_t dsp = 0; dsp < PORTDESC_DspCount(); ++dsp)
        PRM_SendStateStart(PORTDESC_DspPort(dsp), PRM_UPLOAD_START);
}

void PRM_SendStateProcessMSec(PortDesc* port, int elapsedMs)
{
    PortStateUpload* upload = &port->stateUpload;
    if (port->active == 0 || port->keepAlive == 0) {
        upload->state = PRM_UPLOAD_IDLE;
        return;
    }
    if (upload->state < 0)
        return;
    upload->retryDelay = prm_CountDown(upload->retryDelay, elapsedMs);
    if (upload->stepDelay > 0)
        upload->stepDelay = prm_CountDown(upload->stepDelay, elapsedMs);
    // A message still without its transmission report when its wait has
    // run out is waited for again while it may be queued behind a slow
    // link, so that no second copy follows it; one no longer queued was
    // lost, and its step is tried again, counted.
    if (upload->pending > 0) {
        if (upload->retryDelay != 0)
            return;
        if (prm_UploadMayBeQueued(port)) {
            upload->retryDelay = prm_uploadTransmitWaitMs;
            return;
        }
    }
    upload->pending = 0;
    if (upload->stepDelay == 0)
        prm_UploadEnterState(upload, upload->state + 1);
    else if (upload->stepDelay > 0 || upload->retryDelay != 0)
        return;

    switch (upload->state) {
    case PRM_UPLOAD_START:
        upload->startTick = int32_t(MANDOLIN_Tick());
        upload->endTick = 0;
        upload->reason = 0;
        upload->count = 0;
        upload->target = PRM_TARGET_SNAPSHOT;
        upload->first = 1;
        prm_UploadNextValues(port);
        break;
    case PRM_UPLOAD_NEXT_VALUES:
        prm_UploadNextValues(port);
        break;
    case PRM_UPLOAD_VALUES_OUT:
        prm_UploadValueBlock(port);
        break;
    case PRM_UPLOAD_END_OUT:
        prm_UploadEndEvent(port);
        break;
    case PRM_UPLOAD_FINISH:
        upload->endTick = int32_t(MANDOLIN_Tick());
        upload->elapsed = upload->endTick - upload->startTick;
        upload->state = PRM_UPLOAD_IDLE;
        break;
    case PRM_UPLOAD_ABORT_OUT:
        prm_UploadAbortNotice(port);
        break;
    case PRM_UPLOAD_AFTER_ABORT:
        prm_UploadEnterState(upload, PRM_UPLOAD_END_OUT);
        break;
    default:
        break;
    }
}

MandolinMsg PRM_UploadMsg;
uint32_t PRM_UploadPayload[PRM_UPLOAD_PAYLOAD_WORDS + 1];

void prm_UploadMessageInit(void)
{
    PRM_UploadMsg = MandolinMsg{};
    PRM_UploadMsg.start = MANDOLIN_START;
    PRM_UploadMsg.sequence = 0;
    PRM_UploadMsg.length = 2;
    PRM_UploadMsg.flags = 0;
    PRM_UploadMsg.id = MANDOLIN_MSG_SET_APPLICATION_PARAMETER;
    PRM_UploadMsg.payload = PRM_UploadPayload;
}
