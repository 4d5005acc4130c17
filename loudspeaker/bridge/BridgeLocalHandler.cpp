#include "bridge/BridgeLocal.h"

#include "bridge/VelmaricApi.h"
#include "mandolin/MandolinIds.h"

#include <cstring>

namespace {

enum {
    local_NodeMask = 0xFFFF,
    local_PingCountMask = 0xFFFF,
    local_HardwareInfoMark = 0x20000000,
    local_SoftwareInfoWord0 = 0x01010002,
    local_SoftwareInfoWord1 = 3,
    // The DIAGNOSTIC reply that carries the channel records.
    local_DiagnosticChannels = 1,
    local_DiagnosticFirstRecord = 2,
    local_DiagnosticRecordWords = 4,
    local_MeterGroup = 1,
    local_ModeList = 1,
    local_ModePairs = 2,
    local_DownwardsBit = 0x00800000,
    // CUSTOM sub-ids of the VelmaricAPI switch.
    local_CustomReadVelmaric = 39,
    local_CustomSetVelmaric = 40
};

std::mutex local_TablesLock;
ChannelStatusTable local_Channels;
InputMeterTable local_Meters;

bool local_HasWords(const MandolinMsg* message)
{
    return message->payload && message->length > 0;
}

// Refusal of a request that needs words: a NESTED message left without any
// payload is invalid data, a message of length 0 a length mismatch.
uint32_t local_EmptyCode(const MandolinMsg* message)
{
    return message->payload ? uint32_t(MANDOLIN_ERROR_LENGTH_MISMATCH) : uint32_t(MANDOLIN_ERROR_INVALID_DATA);
}

void local_TakeDiagnostic(const MandolinMsg* message)
{
    const uint32_t* words = message->payload;
    std::lock_guard<std::mutex> hold(local_TablesLock);
    local_Channels.timestamp = bridge_millis;
    if (message->length < local_DiagnosticFirstRecord + local_DiagnosticRecordWords)
        return;
    for (uint32_t i = 0; i < bridge_variant->channelRecords; ++i) {
        uint32_t first = local_DiagnosticFirstRecord + local_DiagnosticRecordWords * i;
        if (first + local_DiagnosticRecordWords > message->length)
            break;
        uint32_t flags = words[first + 1];
        ChannelStatusRecord& record = local_Channels.records[i];
        record.channel = uint8_t(words[first]);
        record.ampProtect = (flags & 0x01) != 0;
        record.impedanceFault = (flags & 0x02) != 0;
        record.limiterOn = (flags & 0x04) != 0;
        record.ampMute = (flags & 0x08) != 0;
        record.temperatureFault = (flags & 0x10) != 0;
        record.dspUnresponsive = (flags & 0x40) != 0;
        record.temperature = int8_t(uint8_t(words[first + 2] >> 16));
        record.impedance = int8_t(uint8_t(words[first + 3] >> 16));
    }
}

void local_TakeReply(const MandolinMsg* message)
{
    const uint32_t* words = message->payload;
    if (message->id == MANDOLIN_MSG_CUSTOM && message->payload && message->length >= 2
        && words[0] == MANDOLIN_CUSTOM_DIAGNOSTIC && words[1] == local_DiagnosticChannels)
        local_TakeDiagnostic(message);
}

void local_CaptureMeters(const MandolinMsg* message)
{
    uint32_t ids[BRIDGE_METER_PAIRS_MAX];
    uint32_t values[BRIDGE_METER_PAIRS_MAX];
    uint32_t group = 0;
    int32_t count = bridge_decode_parameters(message, ids, values, BRIDGE_METER_PAIRS_MAX, &group);
    if (count < 0 || group != local_MeterGroup)
        return;
    std::lock_guard<std::mutex> hold(local_TablesLock);
    local_Meters.timestamp = bridge_millis;
    for (int32_t k = 0; k < count; ++k) {
        if (ids[k] < bridge_variant->meterValues)
            local_Meters.values[ids[k]] = values[k];
    }
}

void local_HardwareInfo(BridgeMandolinContext* context)
{
    if (context->message->length != 0) {
        mandolin_reply_nack(context, MANDOLIN_ERROR_LENGTH_MISMATCH);
        return;
    }
    uint32_t words[2];
    {
        std::lock_guard<std::mutex> held(bridge_module_lock);
        words[0] = local_HardwareInfoMark | (bridge_variant->hardwareCode << 16) | bridge_module.macHigh;
        words[1] = bridge_module.macLow;
    }
    bridge_log("Hardware info = %8.8X, %8.8X\n", words[0], words[1]);
    mandolin_reply_data(context, words, 2);
}

void local_SoftwareInfo(BridgeMandolinContext* context)
{
    if (context->message->length != 0) {
        mandolin_reply_nack(context, MANDOLIN_ERROR_LENGTH_MISMATCH);
        return;
    }
    const BridgeVariant* variant = bridge_variant;
    const uint32_t words[3] = {local_SoftwareInfoWord0, local_SoftwareInfoWord1,
                               (variant->major << 24) | (variant->minor << 16) | variant->build};
    mandolin_reply_data(context, words, 3);
}

void local_SystemEvent(BridgeMandolinContext* context)
{
    const MandolinMsg* message = context->message;
    if (!local_HasWords(message)) {
        mandolin_reply_nack(context, MANDOLIN_ERROR_INVALID_DATA);
        return;
    }
    uint32_t event = message->payload[0];
    switch (event) {
    case MANDOLIN_SE_CONNECT:
    case MANDOLIN_SE_DISCONNECT:
    case MANDOLIN_SE_LOCK_CHANGES:
    case MANDOLIN_SE_UNLOCK_CHANGES:
    case MANDOLIN_SE_IDENTIFY:
    case MANDOLIN_SE_SYNC_CURRENT_STATE:
    case MANDOLIN_SE_BEGIN_UPDATE:
    case MANDOLIN_SE_END_UPDATE:
        mandolin_reply_ack_subid(context, event);
        break;
    case MANDOLIN_SE_PROCESS_FILES:
        mandolin_reply_nack(context, MANDOLIN_ERROR);
        break;
    default:
        mandolin_reply_nack(context, MANDOLIN_ERROR_UNIMPLEMENTED_MSGID);
        break;
    }
}

void local_ApplicationEvent(BridgeMandolinContext* context)
{
    const MandolinMsg* message = context->message;
    if (!local_HasWords(message)) {
        mandolin_reply_nack(context, MANDOLIN_ERROR_INVALID_DATA);
        return;
    }
    uint32_t event = message->payload[0];
    bool known = (event >= MANDOLIN_AE_LOAD_SNAPSHOT && event <= MANDOLIN_AE_PULL_SHOW)
                 || event == MANDOLIN_AE_NAME_SHOW;
    if (known)
        mandolin_reply_ack_subid(context, event);
    else
        mandolin_reply_nack(context, MANDOLIN_ERROR_UNIMPLEMENTED_MSGID);
}

void local_SystemStatus(BridgeMandolinContext* context)
{
    if (!local_HasWords(context->message))
        mandolin_reply_nack(context, local_EmptyCode(context->message));
}

void local_SystemState(BridgeMandolinContext* context)
{
    const MandolinMsg* message = context->message;
    if (!local_HasWords(message)) {
        mandolin_reply_nack(context, local_EmptyCode(message));
        return;
    }
    uint32_t state = message->payload[0];
    if (state == 2 || state == 4)
        mandolin_reply_nack(context, MANDOLIN_ERROR_INVALID_DATA);
    else if (state == 1 && message->length != 2)
        mandolin_reply_nack(context, MANDOLIN_ERROR_LENGTH_MISMATCH);
    else
        mandolin_reply_ack_subid(context, state);
}

void local_Custom(BridgeMandolinContext* context)
{
    const MandolinMsg* message = context->message;
    if (!local_HasWords(message)) {
        mandolin_reply_nack(context, local_EmptyCode(message));
        return;
    }
    const uint32_t* words = message->payload;
    switch (words[0]) {
    case MANDOLIN_CUSTOM_MAKE_FACTORY:
        mandolin_reply_nack(context, MANDOLIN_ERROR);
        break;
    case MANDOLIN_CUSTOM_ECHO:
        mandolin_reply_data(context, words, message->length);
        break;
    case local_CustomReadVelmaric:
        if (message->length == 1) {
            const uint32_t answer[2] = {local_CustomReadVelmaric, uint32_t(read_velmaric_api_config())};
            mandolin_reply_data(context, answer, 2);
        } else {
            mandolin_reply_nack(context, MANDOLIN_ERROR_INVALID_DATA);
        }
        break;
    case local_CustomSetVelmaric:
        if (message->length == 2 && words[1] <= 1) {
            velmaric_api_set_enabled(int32_t(words[1]));
            mandolin_reply_ack_subid(context, local_CustomSetVelmaric);
        } else {
            mandolin_reply_nack(context, MANDOLIN_ERROR_INVALID_DATA);
        }
        break;
    default:
        mandolin_reply_ack_subid(context, words[0]);
        break;
    }
}

void local_AnswerRequest(BridgeMandolinContext* context)
{
    const MandolinMsg* message = context->message;
    switch (message->id) {
    case MANDOLIN_MSG_PING: {
        uint32_t count = local_HasWords(message) ? (message->payload[0] & local_PingCountMask) : 0;
        mandolin_reply_data(context, nullptr, count);
        break;
    }
    case MANDOLIN_MSG_ADVERTIZE_HARDWARE_INFO:
        if (local_HasWords(message)) {
            const uint32_t word = 1;
            mandolin_reply_data(context, &word, 1);
        } else {
            mandolin_reply_nack(context, MANDOLIN_ERROR_INVALID_DATA);
        }
        break;
    case MANDOLIN_MSG_GET_HARDWARE_INFO:
        local_HardwareInfo(context);
        break;
    case MANDOLIN_MSG_GET_SOFTWARE_INFO:
        local_SoftwareInfo(context);
        break;
    case MANDOLIN_MSG_REBOOT:
    case MANDOLIN_MSG_RESET_SYSTEM_STATE:
    case MANDOLIN_MSG_SUBSCRIBE_SYSTEM_STATE:
        if (local_HasWords(message))
            mandolin_reply_ack(context);
        else
            mandolin_reply_nack(context, MANDOLIN_ERROR_INVALID_DATA);
        break;
    case MANDOLIN_MSG_TRIGGER_SYSTEM_EVENT:
        local_SystemEvent(context);
        break;
    case MANDOLIN_MSG_TRIGGER_APPLICATION_EVENT:
        local_ApplicationEvent(context);
        break;
    case MANDOLIN_MSG_TEST:
        if (local_HasWords(message))
            mandolin_reply_ack_subid(context, message->payload[0]);
        else
            mandolin_reply_ack(context);
        break;
    case MANDOLIN_MSG_FILE_CLOSE:
    case MANDOLIN_MSG_GET_APPLICATION_PARAMETER:
    case MANDOLIN_MSG_SUBSCRIBE_APPLICATION_PARAMETER:
    case MANDOLIN_MSG_CREATE_PARAMETER_LIST:
    case MANDOLIN_MSG_GET_APPLICATION_STRING:
    case MANDOLIN_MSG_SET_APPLICATION_STRING:
    case MANDOLIN_MSG_RESET_APPLICATION_STRING:
        mandolin_reply_ack(context);
        break;
    case MANDOLIN_MSG_GET_INFO:
    case MANDOLIN_MSG_FILE_OPEN:
        break;
    case MANDOLIN_MSG_GET_FILE:
        mandolin_reply_nack(context, MANDOLIN_ERROR);
        break;
    case MANDOLIN_MSG_POST_FILE:
        mandolin_reply_nack(context, MANDOLIN_ERROR_INVALID_DATA);
        break;
    case MANDOLIN_MSG_GET_SYSTEM_STATUS:
        local_SystemStatus(context);
        break;
    case MANDOLIN_MSG_SET_SYSTEM_STATE:
        local_SystemState(context);
        break;
    case MANDOLIN_MSG_SET_APPLICATION_PARAMETER:
        local_CaptureMeters(message);
        mandolin_reply_ack(context);
        break;
    case MANDOLIN_MSG_CUSTOM:
        local_Custom(context);
        break;
    default:
        mandolin_reply_nack(context, MANDOLIN_ERROR_UNIMPLEMENTED_MSGID);
        break;
    }
}

bool local_AllOnes(const uint32_t client[2])
{
    return client[0] == 0xFFFFFFFFu && client[1] == 0xFFFFFFFFu;
}

} // namespace

void mandolin_handle_local_message(BridgePort* port, BridgeMandolinContext* context)
{
    context->port = port;
    context->nested = false;
    MandolinMsg* message = context->message;
    if (message->id == MANDOLIN_MSG_NESTED) {
        if (!local_HasWords(message))
            return;
        uint32_t word = message->payload[0];
        if ((word & local_NodeMask) != BRIDGE_NODE)
            return;
        message->id = uint8_t(word >> 16);
        message->length = uint16_t(message->length - 1);
        message->payload = message->length > 0 ? message->payload + 1 : nullptr;
        context->nested = true;
    } else if (!(context->client[0] == 0 && context->client[1] == 0) && !local_AllOnes(context->client)) {
        return;
    }

    bridge_capture_reply(message);
    if (message->flags & MANDOLIN_FLAG_REPLY)
        local_TakeReply(message);
    else
        local_AnswerRequest(context);
}

int32_t bridge_decode_parameters(const MandolinMsg* message, uint32_t* ids, uint32_t* values, uint32_t max,
                                 uint32_t* group)
{
    if (!message->payload || message->length < 2)
        return -1;
    const uint32_t* words = message->payload;
    uint32_t first = words[0];
    uint32_t addressing = words[1];
    uint32_t mode = addressing >> 28;
    *group = (addressing >> 8) & 0xFF;
    uint32_t count = 0;
    if (mode == local_ModePairs) {
        if (message->length > 2 && max > 0) {
            ids[0] = first;
            values[0] = words[2];
            count = 1;
        }
        // An id word without its value behind it is not read.
        for (uint32_t i = 3; i + 1 < message->length && count < max; i += 2) {
            ids[count] = words[i];
            values[count++] = words[i + 1];
        }
        return int32_t(count);
    }
    if (mode == local_ModeList && first != 1)
        return -1;
    bool downwards = mode != local_ModeList && (addressing & local_DownwardsBit) != 0;
    for (uint32_t i = 2; i < message->length && count < max; ++i) {
        ids[count] = downwards ? first - count : first + count;
        values[count] = words[i];
        ++count;
    }
    return int32_t(count);
}

uint32_t copy_channel_table(ChannelStatusTable* out)
{
    std::lock_guard<std::mutex> hold(local_TablesLock);
    *out = local_Channels;
    return out->timestamp;
}

uint32_t copy_meter_table(InputMeterTable* out)
{
    std::lock_guard<std::mutex> hold(local_TablesLock);
    *out = local_Meters;
    return out->timestamp;
}

void bridge_tables_reset(void)
{
    std::lock_guard<std::mutex> hold(local_TablesLock);
    std::memset(&local_Channels, 0, sizeof local_Channels);
    std::memset(&local_Meters, 0, sizeof local_Meters);
}
