#include "platform/dante/DanteUpgradeKit.h"

#include "platform/dante/DanteDeviceStatus.h"

#include <cstring>

namespace {

enum : uint16_t {
    PROTOCOL_AT = 0,
    OPCODE_AT = 2,
    MAGIC_AT = 4,
    FLAGS_AT = 8,
    KIND_WORD_AT = 12,
    MODE_AT = 16,
    MANUFACTURER_AT = 24,
    MODEL_AT = 32,
    BLOCK_OFFSET_AT = 40,
    HEADER_KIND_WORD = 3,
    MODE_TFTP = 3,
    MODE_OTHER = 1,
    // Within the parameter block.
    BLOCK_FLAGS_AT = 0,
    BLOCK_KIND_AT = 8,
    BLOCK_PORT_AT = 10,
    BLOCK_ADDRESS_AT = 12,
    BLOCK_NAME_OFFSET_AT = 18,
    BLOCK_LENGTH_AT = 20,
    // The status body.
    STATUS_AT = 8,
    ERROR_AT = 10,
    STATUS_FLAGS_AT = 12,
    DONE_AT = 16,
    TOTAL_AT = 20,
    FLAGGED_MIN_BYTES = 16,
    PROGRESS_MIN_BYTES = 24,
    EXTRA1_MIN_BYTES = 36,
    EXTRA2_MIN_BYTES = 44,
    STATUS_WRITTEN_BYTES = 24
};

const uint32_t requestValue = 1000000;

void upgrade_put16(uint8_t* at, uint16_t value)
{
    at[0] = static_cast<uint8_t>(value >> 8);
    at[1] = static_cast<uint8_t>(value);
}

void upgrade_put32(uint8_t* at, uint32_t value)
{
    upgrade_put16(at, static_cast<uint16_t>(value >> 16));
    upgrade_put16(at + 2, static_cast<uint16_t>(value));
}

void upgrade_put64(uint8_t* at, uint64_t value)
{
    upgrade_put32(at, static_cast<uint32_t>(value >> 32));
    upgrade_put32(at + 4, static_cast<uint32_t>(value));
}

uint16_t upgrade_get16(const uint8_t* at)
{
    return static_cast<uint16_t>(at[0] << 8 | at[1]);
}

uint32_t upgrade_get32(const uint8_t* at)
{
    return static_cast<uint32_t>(upgrade_get16(at)) << 16 | upgrade_get16(at + 2);
}

uint64_t upgrade_get64(const uint8_t* at)
{
    return static_cast<uint64_t>(upgrade_get32(at)) << 32 | upgrade_get32(at + 4);
}

} // namespace

uint16_t dante_upgrade_request_write(uint8_t* body, uint16_t room, const dante_upgrade_request* request)
{
    if (!body || !request)
        return 0;
    const size_t nameBytes = request->withBlock && request->name ? std::strlen(request->name) + 1 : 0;
    const size_t size = request->withBlock ? size_t(DANTE_UPGRADE_NAME_AT) + nameBytes : size_t(DANTE_UPGRADE_HEADER_BYTES);
    if (size > room || size > DANTE_UPGRADE_MESSAGE_MAX)
        return 0;
    std::memset(body, 0, size);
    upgrade_put16(body + PROTOCOL_AT, DANTE_CONTROL_VERSION);
    upgrade_put16(body + OPCODE_AT, DANTE_REQUEST_UPGRADE);
    upgrade_put32(body + MAGIC_AT, requestValue);
    uint32_t flags = 0;
    if (request->manufacturerOverride)
        flags |= DANTE_UPGRADE_HAS_MANUFACTURER;
    if (request->modelOverride)
        flags |= DANTE_UPGRADE_HAS_MODEL;
    if (request->withBlock)
        flags |= DANTE_UPGRADE_HAS_BLOCK;
    upgrade_put32(body + FLAGS_AT, flags);
    upgrade_put32(body + KIND_WORD_AT, HEADER_KIND_WORD);
    upgrade_put64(body + MANUFACTURER_AT, request->manufacturerOverride);
    upgrade_put64(body + MODEL_AT, request->modelOverride);
    if (!request->withBlock)
        return static_cast<uint16_t>(size);
    upgrade_put32(body + MODE_AT, request->transferKind == DANTE_UPGRADE_TRANSFER_TFTP ? MODE_TFTP : MODE_OTHER);
    upgrade_put16(body + BLOCK_OFFSET_AT, DANTE_UPGRADE_HEADER_BYTES);
    uint8_t* block = body + DANTE_UPGRADE_HEADER_BYTES;
    uint32_t blockFlags = 0;
    uint32_t address = 0;
    std::memcpy(&address, request->address, sizeof address);
    if (request->transferKind)
        blockFlags |= DANTE_UPGRADE_BLOCK_KIND;
    if (request->port)
        blockFlags |= DANTE_UPGRADE_BLOCK_PORT;
    if (address)
        blockFlags |= DANTE_UPGRADE_BLOCK_ADDRESS;
    if (request->name)
        blockFlags |= DANTE_UPGRADE_BLOCK_NAME;
    if (request->length)
        blockFlags |= DANTE_UPGRADE_BLOCK_LENGTH;
    upgrade_put32(block + BLOCK_FLAGS_AT, blockFlags);
    upgrade_put16(block + BLOCK_KIND_AT, request->transferKind);
    upgrade_put16(block + BLOCK_PORT_AT, request->port);
    std::memcpy(block + BLOCK_ADDRESS_AT, request->address, 4);
    upgrade_put16(block + BLOCK_NAME_OFFSET_AT, DANTE_UPGRADE_NAME_AT);
    upgrade_put32(block + BLOCK_LENGTH_AT, request->length);
    if (nameBytes)
        std::memcpy(body + DANTE_UPGRADE_NAME_AT, request->name, nameBytes);
    return static_cast<uint16_t>(size);
}

bool dante_upgrade_request_read(const uint8_t* body, uint16_t size, dante_upgrade_request* request)
{
    if (!request)
        return false;
    std::memset(request, 0, sizeof *request);
    if (!body || size < DANTE_UPGRADE_HEADER_BYTES || dante_control_opcode(body, size) != DANTE_REQUEST_UPGRADE)
        return false;
    const uint32_t flags = upgrade_get32(body + FLAGS_AT);
    request->manufacturerOverride = flags & DANTE_UPGRADE_HAS_MANUFACTURER ? upgrade_get64(body + MANUFACTURER_AT) : 0;
    request->modelOverride = flags & DANTE_UPGRADE_HAS_MODEL ? upgrade_get64(body + MODEL_AT) : 0;
    if (!(flags & DANTE_UPGRADE_HAS_BLOCK))
        return true;
    const uint16_t blockAt = upgrade_get16(body + BLOCK_OFFSET_AT);
    if (blockAt < DANTE_UPGRADE_HEADER_BYTES || size < blockAt + DANTE_UPGRADE_BLOCK_BYTES)
        return false;
    const uint8_t* block = body + blockAt;
    const uint32_t blockFlags = upgrade_get32(block + BLOCK_FLAGS_AT);
    request->withBlock = true;
    request->transferKind = blockFlags & DANTE_UPGRADE_BLOCK_KIND ? upgrade_get16(block + BLOCK_KIND_AT) : 0;
    request->port = blockFlags & DANTE_UPGRADE_BLOCK_PORT ? upgrade_get16(block + BLOCK_PORT_AT) : 0;
    if (blockFlags & DANTE_UPGRADE_BLOCK_ADDRESS)
        std::memcpy(request->address, block + BLOCK_ADDRESS_AT, 4);
    request->length = blockFlags & DANTE_UPGRADE_BLOCK_LENGTH ? upgrade_get32(block + BLOCK_LENGTH_AT) : 0;
    if (blockFlags & DANTE_UPGRADE_BLOCK_NAME) {
        const uint16_t nameAt = upgrade_get16(block + BLOCK_NAME_OFFSET_AT);
        if (nameAt >= size || !std::memchr(body + nameAt, 0, size - nameAt))
            return false;
        request->name = reinterpret_cast<const char*>(body + nameAt);
    }
    return true;
}

uint16_t dante_upgrade_status_write(uint8_t* body, uint16_t room, const dante_upgrade_status* status)
{
    if (!body || !status || room < STATUS_WRITTEN_BYTES)
        return 0;
    std::memset(body, 0, STATUS_WRITTEN_BYTES);
    upgrade_put16(body + PROTOCOL_AT, DANTE_CONTROL_VERSION);
    upgrade_put16(body + OPCODE_AT, DANTE_STATUS_UPGRADE);
    upgrade_put16(body + STATUS_AT, status->status);
    upgrade_put16(body + ERROR_AT, status->error);
    upgrade_put32(body + STATUS_FLAGS_AT, DANTE_UPGRADE_STATUS_ERROR | DANTE_UPGRADE_STATUS_PROGRESS);
    upgrade_put32(body + DONE_AT, status->done);
    upgrade_put32(body + TOTAL_AT, status->total);
    return STATUS_WRITTEN_BYTES;
}

bool dante_upgrade_status_read(const uint8_t* body, uint16_t size, dante_upgrade_status* status)
{
    if (!status)
        return false;
    std::memset(status, 0, sizeof *status);
    if (!body || size < ERROR_AT)
        return false;
    dante_upgrade_status read{};
    read.version = upgrade_get16(body + PROTOCOL_AT);
    read.status = upgrade_get16(body + STATUS_AT);
    if (read.version > DANTE_UPGRADE_FLAGGED_VERSION) {
        if (size < FLAGGED_MIN_BYTES)
            return false;
        read.flags = upgrade_get32(body + STATUS_FLAGS_AT);
        if (read.flags & DANTE_UPGRADE_STATUS_ERROR)
            read.error = upgrade_get16(body + ERROR_AT);
        if (read.flags & DANTE_UPGRADE_STATUS_PROGRESS) {
            if (size < PROGRESS_MIN_BYTES)
                return false;
            read.done = upgrade_get32(body + DONE_AT);
            read.total = upgrade_get32(body + TOTAL_AT);
        }
        if (((read.flags & DANTE_UPGRADE_STATUS_EXTRA1) && size < EXTRA1_MIN_BYTES)
            || ((read.flags & DANTE_UPGRADE_STATUS_EXTRA2) && size < EXTRA2_MIN_BYTES))
            return false;
    }
    *status = read;
    return true;
}
