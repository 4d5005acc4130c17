#pragma once

#include <cstdint>

// The Dante platform's module firmware upgrade: the request that asks a
// module to fetch an image by TFTP, the status request (the same header
// without parameters) and the upgrade status a module answers with, also
// unsolicited while it works. Numbers are big-endian on the wire.

enum {
    DANTE_REQUEST_UPGRADE = 117,
    DANTE_UPGRADE_MESSAGE_MAX = 1448,
    DANTE_UPGRADE_HEADER_BYTES = 48,
    DANTE_UPGRADE_BLOCK_BYTES = 24,
    // Where the file name follows the parameter block.
    DANTE_UPGRADE_NAME_AT = DANTE_UPGRADE_HEADER_BYTES + DANTE_UPGRADE_BLOCK_BYTES,
    DANTE_UPGRADE_TRANSFER_TFTP = 2,
    // Below this protocol word a status carries no flags.
    DANTE_UPGRADE_FLAGGED_VERSION = 1800
};

enum DanteUpgradeFlags : uint32_t {
    DANTE_UPGRADE_HAS_MANUFACTURER = 0x2,
    DANTE_UPGRADE_HAS_MODEL = 0x4,
    DANTE_UPGRADE_HAS_BLOCK = 0x8
};

enum DanteUpgradeBlockFlags : uint32_t {
    DANTE_UPGRADE_BLOCK_KIND = 0x2,
    DANTE_UPGRADE_BLOCK_PORT = 0x4,
    DANTE_UPGRADE_BLOCK_ADDRESS = 0x8,
    DANTE_UPGRADE_BLOCK_NAME = 0x10,
    DANTE_UPGRADE_BLOCK_LENGTH = 0x20
};

enum DanteUpgradeStatusFlags : uint32_t {
    DANTE_UPGRADE_STATUS_ERROR = 0x2,
    DANTE_UPGRADE_STATUS_PROGRESS = 0x4,
    DANTE_UPGRADE_STATUS_EXTRA1 = 0x20,
    DANTE_UPGRADE_STATUS_EXTRA2 = 0x40
};

enum DanteUpgradeState : uint16_t {
    DANTE_UPGRADE_ACCEPTED = 1,
    DANTE_UPGRADE_DONE = 2,
    DANTE_UPGRADE_FAILED = 3,
    DANTE_UPGRADE_IN_PROGRESS = 4
};

// A request without a block is the status request.
struct dante_upgrade_request {
    uint64_t manufacturerOverride;
    uint64_t modelOverride;
    bool withBlock;
    uint16_t transferKind;
    uint16_t port;
    // First octet first.
    uint8_t address[4];
    uint32_t length;
    // NUL-terminated; at most the room of the message.
    const char* name;
};

struct dante_upgrade_status {
    uint16_t version;
    uint16_t status;
    uint16_t error;
    uint32_t flags;
    uint32_t done;
    uint32_t total;
};

// The request's size, 0 when the room is too small.
uint16_t dante_upgrade_request_write(uint8_t* body, uint16_t room, const dante_upgrade_request* request);
// False when the body is not an upgrade request or is cut short; the name
// then points into the body.
bool dante_upgrade_request_read(const uint8_t* body, uint16_t size, dante_upgrade_request* request);

// A status body (type 112) with the error and progress flags.
uint16_t dante_upgrade_status_write(uint8_t* body, uint16_t room, const dante_upgrade_status* status);
// Any reply whose status sits at 8; fields that its flags do not announce
// read as 0. False when it is shorter than a flag it carries needs.
bool dante_upgrade_status_read(const uint8_t* body, uint16_t size, dante_upgrade_status* status);
