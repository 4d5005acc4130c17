// What reaches the PC and the simulated module during a module firmware
// upgrade: the bytes are read as an upgrade status, an upgrade request and
// each TFTP packet; a request that reads is written back and read again.

#include "platform/dante/DanteUpgradeKit.h"
#include "platform/dante/TftpPackets.h"

#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const uint16_t bounded = static_cast<uint16_t>(size > UINT16_MAX ? UINT16_MAX : size);
    dante_upgrade_status status;
    if (dante_upgrade_status_read(data, bounded, &status) && status.version > DANTE_UPGRADE_FLAGGED_VERSION
        && (status.flags & DANTE_UPGRADE_STATUS_PROGRESS) && bounded < 24)
        std::abort();
    dante_upgrade_request request;
    if (dante_upgrade_request_read(data, bounded, &request)) {
        const std::string name = request.name ? request.name : "";
        request.name = request.name ? name.c_str() : nullptr;
        uint8_t written[DANTE_UPGRADE_MESSAGE_MAX];
        const uint16_t length = dante_upgrade_request_write(written, sizeof written, &request);
        dante_upgrade_request again;
        if (length > 0 && (!dante_upgrade_request_read(written, length, &again) || again.length != request.length
                           || again.port != request.port))
            std::abort();
    }
    tftp_read_request readRequest;
    if (tftp_read_request_read(data, size, &readRequest)
        && (std::strlen(readRequest.name) + std::strlen(readRequest.mode) + 4 > size))
        std::abort();
    uint16_t block = 0;
    const uint8_t* bytes = nullptr;
    size_t count = 0;
    if (tftp_data_read(data, size, &block, &bytes, &count) && count > TFTP_BLOCK_BYTES)
        std::abort();
    tftp_ack_read(data, size, &block);
    return 0;
}
