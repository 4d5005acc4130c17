#include "governor/MandolinEvents.h"

#include "governor/CMWrapPort.h"
#include "governor/DspUpgrade.h"
#include "governor/IndicatorLed.h"
#include "governor/Main.h"
#include "governor/MandolinParams.h"
#include "governor/MandolinSend.h"
#include "governor/ParamSnapshots.h"
#include "governor/ParamStateUpload.h"
#include "governor/ParamStore.h"
#include "governor/PortDesc.h"
#include "governor/UpgradeManager.h"
#include "mandolin/MandolinIds.h"

#include <cstdio>

namespace {

// The DSPs blink with the governor, so IDENTIFY goes on to each of them
// unchanged as a request of the DSP port's own, unless DSP 1 sent it; it
// goes only when every DSP port has room, and not to a DSP that is being
// upgraded. The requester is answered under the number it arrived with. A
// timed identify needs the LED driver; without it the LED event is off.
int32_t mandolin_Identify(PortDesc* port, MandolinContext* context)
{
    const MandolinMsg* message = context->message;
    if (message->length > 1 && message->payload[1] != 0 && MAIN_LedChipFitted())
        ILM_SetLEDEvent(ILM_EVENT_IDENTIFY, ILM_STATE_ON, int32_t(message->payload[1]));
    else
        ILM_SetLEDEvent(ILM_EVENT_IDENTIFY, ILM_STATE_OFF, -1);
    if (port == &g_PortSharc1)
        return MANDOLIN_NO_ERROR;
    if (!MANDOLIN_SharcHasRoomFor(port, context))
        return MANDOLIN_ERROR_BUSY;
    for (uint32_t index = 0; index < PORTDESC_DspCount(); ++index) {
        PortDesc* dsp = PORTDESC_DspPort(index);
        if (UPSM_Running(dsp))
            continue;
        context->forwarded = 1;
        MANDOLIN_PassOnAsRequest(context, dsp);
    }
    return MANDOLIN_NO_ERROR;
}

// The first DSP port whose firmware upgrade runs, or none.
PortDesc* mandolin_UpgradingDsp(void)
{
    for (uint32_t index = 0; index < PORTDESC_DspCount(); ++index) {
        if (UPSM_Running(PORTDESC_DspPort(index)))
            return PORTDESC_DspPort(index);
    }
    return nullptr;
}

// A start clears the return address, so the requester's upload is started
// last: its messages go back to the node and client that asked.
void mandolin_SyncCurrentState(PortDesc* port, MandolinContext* context)
{
    const MandolinMsg* message = context->message;
    if (message->length >= 2 && message->payload[1] == 0)
        PRM_SendStateRestartDsps();
    if (port) {
        PRM_SendStateStart(port, PRM_UPLOAD_START);
        port->stateUpload.node = int32_t(context->node);
        port->stateUpload.client[0] = int32_t(g_CMWrapRxContext.address1);
        port->stateUpload.client[1] = int32_t(g_CMWrapRxContext.address2);
    }
}

int32_t mandolin_ProcessFiles(PortDesc* port, MandolinContext* context)
{
    uint32_t words[3] = {MANDOLIN_SE_PROCESS_FILES};
    uint32_t count = 2;
    if (UPM_OwnerGet()) {
        uint32_t state = 0;
        uint32_t valid = 0;
        uint32_t percent = 0;
        if (!UPM_GetProgress(port, &state, &valid, &percent))
            return MANDOLIN_ERROR;
        words[1] = state;
        if (state == UPM_STATE_PROCESSING && valid != 0) {
            words[2] = percent;
            count = 3;
        }
    } else if (PortDesc* dsp = mandolin_UpgradingDsp()) {
        words[1] = UPM_STATE_PROCESSING;
        words[2] = UPSM_Progress(dsp);
        count = 3;
    } else {
        return MANDOLIN_ERROR;
    }
    return MANDOLIN_AnswerWords(context, words, count);
}

int32_t mandolin_SnapshotResult(int result)
{
    return result == 1 ? MANDOLIN_NO_ERROR : MANDOLIN_ERROR;
}

} // namespace

int32_t MANDOLIN_handle_TRIGGER_SYSTEM_EVENT(PortDesc* port, MandolinContext* context)
{
    const MandolinMsg* message = context->message;
    if (message->length == 0)
        return MANDOLIN_ERROR_INVALID_DATA;
    switch (message->payload[0]) {
    case MANDOLIN_SE_CONNECT:
    case MANDOLIN_SE_LOCK_CHANGES:
    case MANDOLIN_SE_UNLOCK_CHANGES:
        return MANDOLIN_NO_ERROR;
    case MANDOLIN_SE_DISCONNECT:
        if (port)
            port->peer.connected = 0;
        return MANDOLIN_NO_ERROR;
    case MANDOLIN_SE_IDENTIFY:
        return mandolin_Identify(port, context);
    case MANDOLIN_SE_SYNC_CURRENT_STATE:
        mandolin_SyncCurrentState(port, context);
        return MANDOLIN_NO_ERROR;
    case MANDOLIN_SE_BEGIN_UPDATE:
        return UPM_BeginUpdate(port);
    case MANDOLIN_SE_END_UPDATE:
        return UPM_EndTransfer(port) == 1 ? MANDOLIN_NO_ERROR : MANDOLIN_ERROR;
    case MANDOLIN_SE_PROCESS_FILES:
        return mandolin_ProcessFiles(port, context);
    default:
        return MANDOLIN_ERROR_UNIMPLEMENTED_MSGID;
    }
}

// A snapshot number travels in word 1, so an event without it carries no
// snapshot to load or store.
int32_t MANDOLIN_handle_TRIGGER_APPLICATION_EVENT(PortDesc* port, MandolinContext* context)
{
    (void)port;
    const MandolinMsg* message = context->message;
    if (message->length == 0)
        return MANDOLIN_ERROR_INVALID_DATA;
    switch (message->payload[0]) {
    case MANDOLIN_AE_LOAD_SNAPSHOT:
        std::printf("Handling Load Event\n");
        if (message->length < 2)
            return MANDOLIN_ERROR_INVALID_DATA;
        return mandolin_SnapshotResult(PRM_SnapshotLoad(PRM_TARGET_SNAPSHOT, message->payload[1]));
    case MANDOLIN_AE_STORE_SNAPSHOT:
        if (message->length < 2)
            return MANDOLIN_ERROR_INVALID_DATA;
        return mandolin_SnapshotResult(PRM_SnapshotStore(PRM_TARGET_SNAPSHOT, message->payload[1]));
    case MANDOLIN_AE_DELETE_SNAPSHOT:
    case MANDOLIN_AE_MOVE_SNAPSHOT:
    case MANDOLIN_AE_NAME_SNAPSHOT:
    case MANDOLIN_AE_PUSH_SHOW:
    case MANDOLIN_AE_PULL_SHOW:
    case MANDOLIN_AE_NAME_SHOW:
        return MANDOLIN_NO_ERROR;
    default:
        return MANDOLIN_ERROR_UNIMPLEMENTED_MSGID;
    }
}
