#include "governor-builds/dornet/DornetReadings.h"

#include "governor-builds/dornet/DornetBuild.h"
#include "governor-builds/dornet/DornetHealth.h"
#include "governor-builds/dornet/DornetParams.h"

#include "governor/DspUpgrade.h"
#include "governor/Main.h"
#include "governor/MandolinDispatch.h"
#include "governor/MandolinReply.h"
#include "governor/MandolinSend.h"
#include "governor/ParamStore.h"
#include "governor/PortDesc.h"
#include "mandolin/MandolinIds.h"
#include "mandolin/MandolinNames.h"

#include <cstdio>

namespace {

enum : uint32_t {
    // A DSP that answers from its loader this early is restarted.
    reply_LoaderVersion = 4,
    reply_LoaderWindowLastTick = 4999,
    reply_RebootToApplication = 2,
    // The unit identifier's product code when the Dante module names the
    // address.
    reply_IdentityCode = 7,
    reply_GlobalMacHigh = 4,
    reply_GlobalMacLow = 5
};

void reply_MacBytes(const uint32_t mac[2], uint8_t bytes[6])
{
    bytes[0] = uint8_t(mac[0] >> 8);
    bytes[1] = uint8_t(mac[0]);
    for (int i = 0; i < 4; ++i)
        bytes[2 + i] = uint8_t(mac[1] >> (24 - 8 * i));
}

void reply_ShowMac(const uint32_t mac[2])
{
    const DornetShowHooks* hooks = DORNET_ShowHooks();
    if (!hooks)
        return;
    uint8_t bytes[6];
    reply_MacBytes(mac, bytes);
    if (hooks->macAddress)
        hooks->macAddress(bytes);
    if (hooks->danteMacAddress)
        hooks->danteMacAddress(bytes);
}

// The Dante module carries the device's MAC address: the governor's own
// identity and the panel's address texts follow it.
void reply_TakeDanteIdentity(const uint32_t* words)
{
    uint32_t mac[2];
    MANDOLIN_TakeDanteMac(words, mac);
    PRM_SetTargetParameterQuiet(PRM_TARGET_GLOBAL, reply_GlobalMacHigh, mac[0]);
    PRM_SetTargetParameterQuiet(PRM_TARGET_GLOBAL, reply_GlobalMacLow, mac[1]);
    MAIN_HardwareIdentityFromMAC(reply_IdentityCode);
    reply_ShowMac(mac);
}

int32_t reply_HardwareInfo(PortDesc* port, const MandolinMsg* message)
{
    std::printf("Get hardware info reply message rx\n");
    if (!message->payload || message->length == 0)
        return MANDOLIN_ERROR_INVALID_DATA;
    if (message->length < 2)
        return MANDOLIN_NO_ERROR;
    port->peer.hardware[0] = message->payload[0];
    port->peer.hardware[1] = message->payload[1];
    if (port == &g_PortBrooklyn)
        reply_TakeDanteIdentity(message->payload);
    return MANDOLIN_NO_ERROR;
}

void reply_RebootFromLoader(PortDesc* dsp)
{
    if (!dsp->active) {
        std::printf("Reboot error, port not enabled\n");
        return;
    }
    if (dsp->keepAlive == 0) {
        std::printf("Reboot error, keep alive 0\n");
        return;
    }
    // The framing puts its check in the word after the payload.
    uint32_t payload[2] = {reply_RebootToApplication};
    MandolinMsg reboot{};
    reboot.id = MANDOLIN_MSG_REBOOT;
    reboot.length = 1;
    reboot.payload = payload;
    MANDOLIN_SendMsgToPort(dsp, &reboot);
    // Its next message starts the exchange again.
    DORNET_SetLinkUp(DornetLink(PORTDESC_DspIndex(dsp)), false);
}

// A DSP that answers from its loader this early is restarted into its
// programme.
void reply_CheckLoader(PortDesc* port, const MandolinMsg* message)
{
    if (PORTDESC_DspIndex(port) < 0 || UPSM_Running(port) || !message->payload || message->length < 2)
        return;
    if (MAIN_TickGet() <= reply_LoaderWindowLastTick && message->payload[1] == reply_LoaderVersion)
        reply_RebootFromLoader(port);
}

int32_t reply_Custom(PortDesc* port, MandolinContext* context)
{
    const MandolinMsg* message = context->message;
    if (!message->payload || message->length == 0)
        return MANDOLIN_ERROR_INVALID_DATA;
    HEALTH_HandleDiagnostic(port, context);
    return MANDOLIN_NO_ERROR_NO_FURTHER_REPLY;
}

} // namespace

int32_t DORNET_handle_REPLY(PortDesc* port, MandolinContext* context)
{
    MandolinMsg* message = context->message;
    int32_t result = MANDOLIN_NO_ERROR;
    switch (message->id) {
    case MANDOLIN_MSG_GET_HARDWARE_INFO:
        result = reply_HardwareInfo(port, message);
        break;
    case MANDOLIN_MSG_GET_SOFTWARE_INFO:
        // The versions are filed as the shared core files them.
        result = MANDOLIN_handle_REPLY(port, context);
        if (result == MANDOLIN_NO_ERROR_NO_FURTHER_REPLY)
            reply_CheckLoader(port, message);
        return result;
    case MANDOLIN_MSG_CUSTOM:
        if (MANDOLIN_ReplyTakenByDspUpgrade(port, message))
            return MANDOLIN_NO_ERROR_NO_FURTHER_REPLY;
        result = reply_Custom(port, context);
        break;
    default:
        // The advertisement, the message size, the parameter answers and the
        // answers with nothing to file are the shared core's.
        return MANDOLIN_handle_REPLY(port, context);
    }
    if (result > 0)
        MANDOLIN_LogRxError(port, message->id, message->sequence, result, MANDOLIN_SubId(message), " REPLY");
    return result;
}
