#include "bridge/ConMonClient.h"

#include <cstring>

namespace {

int cmc_queue(CmcContext* context, const uint8_t* vendorId, uint16_t kind, const char* deviceName,
              const uint8_t* body, uint32_t length)
{
    if (length > static_cast<uint32_t>(CMC_BODY_MAX) || (length > 0 && !body))
        return 0;
    CmcMessage message;
    message.vendorId = vendorId;
    message.kind = kind;
    // The queue takes a copy of the name and never writes through this one.
    message.deviceName = const_cast<char*>(deviceName);
    if (length > 0)
        std::memcpy(message.body, body, length);
    message.length = static_cast<uint16_t>(length);
    message.next = nullptr;
    return cmc_enqueue_message(context, &message);
}

} // namespace

int cmc_send_control_message(CmcContext* context, const char* deviceName, const uint8_t* body, uint32_t length)
{
    return cmc_queue(context, context->vendorId, CMC_KIND_CONTROL, deviceName, body, length);
}

int cmc_send_control_message_audinate(CmcContext* context, const char* deviceName, const uint8_t* body,
                                      uint32_t length)
{
    return cmc_queue(context, CONMON_VENDOR_ID_AUDINATE, CMC_KIND_CONTROL, deviceName, body, length);
}

int cmc_send_status_message(CmcContext* context, const uint8_t* body, uint32_t length)
{
    return cmc_queue(context, context->vendorId, CMC_KIND_STATUS, nullptr, body, length);
}

int cmc_send_metering_message(CmcContext* context, const uint8_t* body, uint32_t length)
{
    return cmc_queue(context, context->vendorId, CMC_KIND_METERING, nullptr, body, length);
}

int cmc_send_local_message(CmcContext* context, const uint8_t* body, uint32_t length)
{
    return cmc_queue(context, context->vendorId, CMC_KIND_LOCAL, nullptr, body, length);
}

int cmc_send_local_message_audinate(CmcContext* context, const uint8_t* body, uint32_t length)
{
    return cmc_queue(context, CONMON_VENDOR_ID_AUDINATE, CMC_KIND_LOCAL, nullptr, body, length);
}
