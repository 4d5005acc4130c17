#include "governor/MandolinReply.h"

#include "governor/ChannelHealth.h"
#include "governor/DspUpgrade.h"
#include "governor/GovernorVariant.h"
#include "governor/Main.h"
#include "governor/MandolinDispatch.h"
#include "governor/MandolinMeters.h"
#include "governor/MandolinRequests.h"
#include "governor/MandolinSend.h"
#include "governor/ParamStore.h"
#include "governor/PortDesc.h"
#include "mandolin/MandolinIds.h"
#include "mandolin/MandolinNames.h"

#include <cstdio>

void MANDOLIN_TakeDanteMac(const uint32_t* words, uint32_t* mac)
{
    std::printf("Get hardware info reply message from Brooklyn: %8.8X,%8.8X\n", words[0], words[1]);
    MAIN_MACWordsGet(mac);
    if ((words[0] & 0xFFFF) != mac[0] || words[1] != mac[1]) {
        mac[0] = words[0] & 0xFFFF;
        mac[1] = words[1];
        MAIN_MACWordsSet(mac);
        MAIN_MACAddressWrite(mac);
    }
}

namespace {

enum {
    mandolin_advertizeGone = 0,
    mandolin_advertizePresent = 1,
    mandolin_disconnectPeerGone = 2,
    mandolin_packedEnd = 126,
    mandolin_packedSkip = 127,
    mandolin_valuesFirstWord = 2,
    mandolin_downwards = 1u << 23
};

// No Dante-module firmware file is kept on this device to compare with.
const uint32_t mandolin_danteFileVersion = 0;

bool mandolin_dspValuesArrived;

int32_t mandolin_AdvertizeReply(PortDesc* port, const MandolinMsg* message)
{
    if (message->length == 0)
        return MANDOLIN_ERROR_INVALID_DATA;
    if (message->payload[0] == mandolin_advertizeGone) {
        port->peer.connected = 0;
        if (port->active)
            MANDOLIN_SendDisconnect(port, mandolin_disconnectPeerGone, 0);
    } else if (message->payload[0] == mandolin_advertizePresent) {
        if (!port->peer.connected && port->active)
            MANDOLIN_SendGetSystemStatus(port, MANDOLIN_SS_MAX_MSG_WORDS);
    }
    return MANDOLIN_NO_ERROR_NO_FURTHER_REPLY;
}

// The governor's own identity follows the Dante module's MAC address.
void mandolin_TakeDanteIdentity(const uint32_t* words)
{
    uint32_t mac[2];
    MANDOLIN_TakeDanteMac(words, mac);
    PRM_SetTargetParameter(PRM_TARGET_GLOBAL, 5, mac[0]);
    PRM_SetTargetParameter(PRM_TARGET_GLOBAL, 6, mac[1]);
    // The product code follows the model as it stands now.
    MAIN_HardwareIdentityFromMAC(MAIN_ProductCodeFromMacFile());
}

int32_t mandolin_HardwareInfoReply(PortDesc* port, const MandolinMsg* message)
{
    std::printf("Get hardware info reply message rx\n");
    if (message->length == 0)
        return MANDOLIN_ERROR_INVALID_DATA;
    if (message->length >= 2) {
        port->peer.hardware[0] = message->payload[0];
        port->peer.hardware[1] = message->payload[1];
        if (port == &g_PortBrooklyn)
            mandolin_TakeDanteIdentity(message->payload);
    }
    return MANDOLIN_NO_ERROR;
}

int32_t mandolin_SoftwareInfoReply(PortDesc* port, const MandolinMsg* message)
{
    if (message->length == 0)
        return MANDOLIN_ERROR_INVALID_DATA;
    if (message->length < 2)
        return MANDOLIN_ERROR_LENGTH_MISMATCH;
    if (message->length < 3)
        return MANDOLIN_NO_ERROR_NO_FURTHER_REPLY;
    if (PORTDESC_DspIndex(port) >= 0) {
        port->peer.softwareVersion = message->payload[2];
    } else if (port == &g_PortBrooklyn) {
        port->peer.softwareVersion = message->payload[2];
        std::printf("Brooklyn Version number received %8.8X, file version %8.8X\n", message->payload[2],
                    mandolin_danteFileVersion);
    }
    return MANDOLIN_NO_ERROR_NO_FURTHER_REPLY;
}

int32_t mandolin_SystemStatusReply(PortDesc* port, const MandolinMsg* message)
{
    if (!message->payload)
        return MANDOLIN_ERROR_INVALID_DATA;
    if (message->length == 0)
        return MANDOLIN_ERROR_LENGTH_MISMATCH;
    if (message->payload[0] == MANDOLIN_SS_MAX_MSG_WORDS && message->length > 1)
        port->peer.maxMessageWords = message->payload[1];
    return MANDOLIN_NO_ERROR_NO_FURTHER_REPLY;
}

uint32_t mandolin_Step(uint32_t number, bool downwards)
{
    return downwards ? number - 1 : number + 1;
}

// Values of the DSP's own set: up to four half-unit bytes per word for the
// packed numbers, whole words as floats above them.
int32_t mandolin_DspValuesReply(PortDesc* port, const MandolinMsg* message, bool downwards)
{
    const GovernorMeterLayout* meters = GOVERNOR_Meters();
    uint32_t number = message->payload[0];
    for (uint32_t at = mandolin_valuesFirstWord; at < message->length; ++at) {
        uint32_t word = message->payload[at];
        if (number < 1 || number > meters->replyLast)
            return MANDOLIN_ERROR_INVALID_ID;
        if (number > meters->lastDefined) {
            MANDOLIN_SetDspParameter(port, number, word);
            number = mandolin_Step(number, downwards);
            continue;
        }
        for (int byte = 0; byte < 4; ++byte) {
            int8_t half = int8_t((word >> (8 * byte)) & 0xFF);
            if (half == mandolin_packedEnd)
                break;
            if (number < 1 || number > meters->replyLast)
                return MANDOLIN_ERROR_INVALID_ID;
            if (half != mandolin_packedSkip)
                MANDOLIN_SetDspParameter(port, number, prm_FloatToWord(float(half) * 0.5f));
            number = mandolin_Step(number, downwards);
        }
    }
    return MANDOLIN_NO_ERROR_NO_FURTHER_REPLY;
}

int32_t mandolin_ParameterReply(PortDesc* port, const MandolinMsg* message)
{
    if (message->length == 0)
        return MANDOLIN_ERROR_INVALID_DATA;
    if (message->length < 2)
        return MANDOLIN_ERROR_LENGTH_MISMATCH;
    if ((message->payload[1] & 0xF) != 0)
        return MANDOLIN_ERROR_INVALID_FLAGS;
    uint32_t target = (message->payload[1] >> 8) & 0xFF;
    bool downwards = (message->payload[1] & mandolin_downwards) != 0;
    if (target == PRM_TARGET_METERS) {
        mandolin_dspValuesArrived = true;
        return mandolin_DspValuesReply(port, message, downwards);
    }
    if (target > PRM_TARGET_SNAPSHOT)
        return MANDOLIN_ERROR_INVALID_FLAGS;
    uint32_t number = message->payload[0];
    uint32_t count = PRM_GetTargetParameterCount(target);
    for (uint32_t at = mandolin_valuesFirstWord; at < message->length; ++at) {
        if (number < 1 || number >= count)
            return MANDOLIN_ERROR_INVALID_ID;
        // A build that stores values its own way files them so too.
        if (governor_variant->storeParameter)
            governor_variant->storeParameter(target, number, message->payload[at]);
        else
            PRM_SetTargetParameter(target, number, message->payload[at]);
        number = mandolin_Step(number, downwards);
    }
    return MANDOLIN_NO_ERROR_NO_FURTHER_REPLY;
}

int32_t mandolin_CustomReply(PortDesc* port, MandolinContext* context)
{
    const MandolinMsg* message = context->message;
    if (message->length == 0)
        return MANDOLIN_ERROR_INVALID_DATA;
    if (message->payload[0] == MANDOLIN_CUSTOM_DIAGNOSTIC && message->length > 1 && message->payload[1] == 1)
        MANDOLIN_handle_CUSTOM_DIAGNOSTIC(port, context);
    return MANDOLIN_NO_ERROR_NO_FURTHER_REPLY;
}

int32_t mandolin_ReplyById(PortDesc* port, MandolinContext* context)
{
    const MandolinMsg* message = context->message;
    switch (message->id) {
    case MANDOLIN_MSG_PING:
    case MANDOLIN_MSG_GET_INFO:
    case MANDOLIN_MSG_FILE_OPEN:
    case MANDOLIN_MSG_FILE_CLOSE:
    case MANDOLIN_MSG_GET_FILE:
    case MANDOLIN_MSG_POST_FILE:
    case MANDOLIN_MSG_SET_SYSTEM_STATE:
    case MANDOLIN_MSG_RESET_SYSTEM_STATE:
    case MANDOLIN_MSG_SUBSCRIBE_SYSTEM_STATE:
    case MANDOLIN_MSG_SET_APPLICATION_PARAMETER:
        return MANDOLIN_NO_ERROR_NO_FURTHER_REPLY;
    case MANDOLIN_MSG_ADVERTIZE_HARDWARE_INFO:
        return mandolin_AdvertizeReply(port, message);
    case MANDOLIN_MSG_GET_HARDWARE_INFO:
        return mandolin_HardwareInfoReply(port, message);
    case MANDOLIN_MSG_GET_SOFTWARE_INFO:
        return mandolin_SoftwareInfoReply(port, message);
    case MANDOLIN_MSG_GET_SYSTEM_STATUS:
        return mandolin_SystemStatusReply(port, message);
    case MANDOLIN_MSG_GET_APPLICATION_PARAMETER:
        return mandolin_ParameterReply(port, message);
    case MANDOLIN_MSG_CUSTOM:
        return mandolin_CustomReply(port, context);
    default:
        return MANDOLIN_NO_ERROR;
    }
}

} // namespace

int32_t MANDOLIN_handle_REPLY(PortDesc* port, MandolinContext* context)
{
    int32_t result = MANDOLIN_NO_ERROR;
    if (MANDOLIN_ReplyTakenByDspUpgrade(port, context->message))
        result = MANDOLIN_NO_ERROR_NO_FURTHER_REPLY;
    else
        result = mandolin_ReplyById(port, context);
    if (result > 0) {
        const MandolinMsg* message = context->message;
        uint32_t subId = MANDOLIN_SubId(message);
        MANDOLIN_LogRxError(port, message->id, message->sequence, result, subId, " REPLY");
    }
    return result;
}

bool MANDOLIN_DspValueReplyArrived(void)
{
    return mandolin_dspValuesArrived;
}

// The DSP's other replies (the REBOOT acknowledgements among them) are
// handled as ever.
bool MANDOLIN_ReplyTakenByDspUpgrade(PortDesc* port, const MandolinMsg* message)
{
    if (PORTDESC_DspIndex(port) < 0)
        return false;
    if (message->id != MANDOLIN_MSG_GET_SOFTWARE_INFO && message->id != MANDOLIN_MSG_CUSTOM)
        return false;
    return UPSM_handle_REPLY(port, message) != 0;
}
