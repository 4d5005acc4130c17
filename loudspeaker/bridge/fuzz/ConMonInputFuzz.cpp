// A control message from the Dante network with its body, as the ConMon module hands
// it to the daemon's callback, then main-loop passes that stage it into the pipe and
// to the local handler. The first byte picks the sender's vendor id.

#include "bridge/fuzz/BridgeFuzzDaemon.h"

#include <algorithm>
#include <cstring>

namespace {

enum {
    VENDOR_CHOICE_BYTES = 1
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = bridgefuzz::startBridge();
    if (!started || size < VENDOR_CHOICE_BYTES)
        return 0;
    static const uint8_t otherVendor[CONMON_VENDOR_ID_BYTES] = {'O', 't', 'h', 'e', 'r'};
    const uint8_t* vendors[] = {bridge_cmc.vendorId, CONMON_VENDOR_ID_AUDINATE, otherVendor};
    conmon_message_info head{};
    std::memcpy(head.vendorId, vendors[data[0] % std::size(vendors)], CONMON_VENDOR_ID_BYTES);
    conmon_message_data body{};
    head.bodySize = static_cast<uint16_t>(std::min<size_t>(size - VENDOR_CHOICE_BYTES, sizeof body.data));
    std::memcpy(body.data, data + VENDOR_CHOICE_BYTES, head.bodySize);
    conmon_handle_control_message(nullptr, &head, &body);
    bridgefuzz::runPasses();
    return 0;
}
