#include "governor-builds/dornet/DornetReadings.h"

#include "governor/MainLoop.h"
#include "governor/MandolinMeters.h"
#include "governor/MandolinSend.h"
#include "governor/ParamStore.h"
#include "governor/PortDesc.h"
#include "mandolin/MandolinIds.h"

#include <algorithm>

namespace {

enum {
    readings_ListMode = 1,
    readings_StringsWanted = 0x7F
};

const DornetShowHooks* readings_hooks = nullptr;

PortDesc* const readings_subscribers[] = {&g_PortBrooklyn, &g_PortSocket0, &g_PortSocket1};

} // namespace

void DORNET_SetShowHooks(const DornetShowHooks* hooks)
{
    readings_hooks = hooks;
}

const DornetShowHooks* DORNET_ShowHooks(void)
{
    return readings_hooks;
}

int MANDOLIN_GetDspParameterLimits(uint32_t number, float* minimum, float* maximum, float* fallback)
{
    return MANDOLIN_GetMeterDefinition(number, minimum, maximum, fallback);
}

void MANDOLIN_Init(void)
{
    MANDOLIN_MeterPollInit();
}

void DORNET_MeterTaken(uint32_t number, uint32_t value)
{
    if (number != 1 || !readings_hooks || !readings_hooks->meterLevel)
        return;
    // A float cast to int truncates towards zero, as the meter shows it.
    readings_hooks->meterLevel(int(prm_WordToFloat(value)));
}

void DORNET_AutoMeterProcessMSec(int elapsedMs)
{
    for (PortDesc* port : readings_subscribers)
        MANDOLIN_SubscriptionProcessMSec(port, elapsedMs);
}

int DORNET_AutoMeterNextDueMs(void)
{
    int earliest = MAIN_DUE_NEVER;
    for (PortDesc* port : readings_subscribers)
        earliest = std::min(earliest, MANDOLIN_SubscriptionNextDueMs(port));
    return earliest;
}

int32_t DORNET_handle_GET_APPLICATION_STRING(PortDesc* port, MandolinContext* context)
{
    const MandolinMsg* message = context->message;
    if (!message->payload || message->length == 0)
        return MANDOLIN_ERROR_INVALID_DATA;
    if (message->length < 2)
        return MANDOLIN_ERROR_LENGTH_MISMATCH;
    const uint32_t* words = message->payload;
    if (words[1] >> 28 == readings_ListMode) {
        if (!port)
            return MANDOLIN_ERROR_INVALID_DATA;
        const PortParameterList& list = port->parameterList;
        // A stored list names strings, of which there are none.
        if (list.id != -1 && int32_t(words[0]) == list.id && list.count > 0)
            return MANDOLIN_ERROR_INVALID_FLAGS;
    } else if (((words[1] >> 16) & readings_StringsWanted) != 0) {
        return MANDOLIN_ERROR_INVALID_FLAGS;
    }
    MANDOLIN_ReplyPayload[0] = words[0];
    MANDOLIN_ReplyPayload[1] = words[1];
    MANDOLIN_SendReplyBuffer(context, 2);
    return MANDOLIN_NO_ERROR_NO_FURTHER_REPLY;
}
