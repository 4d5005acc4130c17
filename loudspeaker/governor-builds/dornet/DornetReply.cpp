#include "governor-builds/dornet/DornetReadings.h"

#include "governor-builds/dornet/DornetBuild.h"
#include "governor-builds/dornet/DornetHealth.h"
#include "governor-builds/dornet/DornetParams.h"

#include "governor/DspUpgrade.h"
#include "governor/Main.h"
#include "governor/MandolinDispatch.h"
#include "governor/MandolinMeters.h"
#include "governor/MandolinReply.h"
#include "governor/MandolinSend.h"
#include "governor/ParamStore.h"
#include "governor/PortDesc.h"
#include "mandolin/MandolinIds.h"
#include "mandolin/MandolinNames.h"

#include <cstdio>

namespace {

enum : uint32_t {
    reply_FirstValueWord = 2,
    reply_FlagBits = 0xF,
    reply_Downwards = 1u << 23,
    reply_PackedEnd = 126,
    reply_PackedNone = 127,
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

// No Dante-module firmware file is kept on this device to compare with.
const uint32_t reply_danteFileVersion = 0;

bool reply_dspValuesArrived = false;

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
    std::printf("Get hardware info reply message from Brooklyn: %8.8X,%8.8X\n", words[0], words[1]);
    uint32_t mac[2];
    MAIN_MACWordsGet(mac);
    if ((words[0] & 0xFFFF) != mac[0] || words[1] != mac[1]) {
        mac[0] = words[0] & 0xFFFF;
        mac[1] = words[1];
        MAIN_MACWordsSet(mac);
        MAIN_MACAddressWrite(mac);
    }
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
    uint32_t payload[1] = {reply_RebootToApplication};
    MandolinMsg reboot{};
    reboot.id = MANDOLIN_MSG_REBOOT;
    reboot.length = 1;
    reboot.payload = payload;
    MANDOLIN_SendMsgToPort(dsp, &reboot);
    // Its next message starts the exchange again.
    DORNET_SetLinkUp(DornetLink(PORTDESC_DspIndex(dsp)), false);
}

int32_t reply_SoftwareInfo(PortDesc* port, const MandolinMsg* message)
{
    if (!message->payload || message->length == 0)
        return MANDOLIN_ERROR_INVALID_DATA;
    if (message->length < 2)
        return MANDOLIN_ERROR_LENGTH_MISMATCH;
    // The version is word 2; an answer of two words has none to keep.
    const bool hasVersion = message->length > reply_FirstValueWord;
    if (PORTDESC_DspIndex(port) >= 0) {
        if (hasVersion)
            port->peer.softwareVersion = message->payload[2];
        if (MAIN_TickGet() <= reply_LoaderWindowLastTick && message->payload[1] == reply_LoaderVersion)
            reply_RebootFromLoader(port);
    } else if (port == &g_PortBrooklyn && hasVersion) {
        port->peer.softwareVersion = message->payload[2];
        std::printf("Brooklyn Version number received %8.8X, file version %8.8X\n", message->payload[2],
                    reply_danteFileVersion);
    }
    return MANDOLIN_NO_ERROR_NO_FURTHER_REPLY;
}

uint32_t reply_Step(uint32_t number, bool downwards)
{
    return downwards ? number - 1 : number + 1;
}

// Four signed half-unit bytes to a word, the lowest first; 127 carries no
// value and 126 ends the word.
int32_t reply_DspValues(PortDesc* port, const MandolinMsg* message, bool downwards)
{
    uint32_t number = message->payload[0];
    for (uint32_t at = reply_FirstValueWord; at < message->length; ++at) {
        const uint32_t word = message->payload[at];
        for (int byte = 0; byte < 4; ++byte) {
            const int8_t half = int8_t(uint8_t(word >> (8 * byte)));
            if (half == reply_PackedEnd)
                break;
            if (number < 1 || number > DORNET_DSP_ANSWER_LAST)
                return MANDOLIN_ERROR_INVALID_ID;
            if (half != reply_PackedNone)
                MANDOLIN_SetDspParameter(port, number, prm_FloatToWord(float(half) * 0.5f));
            number = reply_Step(number, downwards);
        }
    }
    return MANDOLIN_NO_ERROR_NO_FURTHER_REPLY;
}

int32_t reply_ParameterValues(PortDesc* port, const MandolinMsg* message)
{
    if (!message->payload || message->length == 0)
        return MANDOLIN_ERROR_INVALID_DATA;
    if (message->length < 2)
        return MANDOLIN_ERROR_LENGTH_MISMATCH;
    const uint32_t descriptor = message->payload[1];
    if (descriptor & reply_FlagBits)
        return MANDOLIN_ERROR_INVALID_FLAGS;
    const uint32_t target = (descriptor >> 8) & 0xFF;
    const bool downwards = (descriptor & reply_Downwards) != 0;
    if (target == PRM_TARGET_METERS) {
        reply_dspValuesArrived = true;
        return reply_DspValues(port, message, downwards);
    }
    if (target > PRM_TARGET_SNAPSHOT)
        return MANDOLIN_ERROR_INVALID_FLAGS;
    const uint32_t count = PRM_GetTargetParameterCount(target);
    uint32_t number = message->payload[0];
    for (uint32_t at = reply_FirstValueWord; at < message->length; ++at) {
        if (number < 1 || number >= count)
            return MANDOLIN_ERROR_INVALID_ID;
        PRM_SetTargetParameterQuiet(target, number, message->payload[at]);
        number = reply_Step(number, downwards);
    }
    return MANDOLIN_NO_ERROR_NO_FURTHER_REPLY;
}

int32_t reply_Custom(PortDesc* port, MandolinContext* context)
{
    const MandolinMsg* message = context->message;
    if (!message->payload || message->length == 0)
        return MANDOLIN_ERROR_INVALID_DATA;
    HEALTH_HandleDiagnostic(port, context);
    return MANDOLIN_NO_ERROR_NO_FURTHER_REPLY;
}

// The loader's answers belong to a DSP upgrade while one runs.
bool reply_ForDspUpgrade(PortDesc* port, const MandolinMsg* message)
{
    if (PORTDESC_DspIndex(port) < 0)
        return false;
    if (message->id != MANDOLIN_MSG_GET_SOFTWARE_INFO && message->id != MANDOLIN_MSG_CUSTOM)
        return false;
    return UPSM_handle_REPLY(port, message) != 0;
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
        result = reply_ForDspUpgrade(port, message) ? int32_t(MANDOLIN_NO_ERROR_NO_FURTHER_REPLY)
                                                    : reply_SoftwareInfo(port, message);
        break;
    case MANDOLIN_MSG_GET_APPLICATION_PARAMETER:
        result = reply_ParameterValues(port, message);
        break;
    case MANDOLIN_MSG_CUSTOM:
        result = reply_ForDspUpgrade(port, message) ? int32_t(MANDOLIN_NO_ERROR_NO_FURTHER_REPLY)
                                                    : reply_Custom(port, context);
        break;
    default:
        // The advertisement, the message size and the answers with nothing
        // to file are the shared core's.
        return MANDOLIN_handle_REPLY(port, context);
    }
    if (result > 0)
        MANDOLIN_LogRxError(port, message->id, message->sequence, result, MANDOLIN_SubId(message), " REPLY");
    return result;
}

bool DORNET_DspValueReplyArrived(void)
{
    return reply_dspValuesArrived;
}

void DORNET_ReplyInit(void)
{
    reply_dspValuesArrived = false;
}
