#pragma once

#include <cstdint>

// The Dante platform's device-control requests and the status messages a
// device's Dante module answers with. A request body starts with the 16-bit
// protocol version and the 16-bit opcode; a status body with the 16-bit
// version, the 16-bit status type and four reserved bytes, its data from
// byte 8. Every field on the wire is big-endian. The records below are the
// kit's accessors' view of a status body; a module's firmware writes them,
// a controller reads them.

enum {
    DANTE_CONTROL_VERSION = 0x0726,
    DANTE_STATUS_HEADER_BYTES = 8,
    DANTE_STATUS_TEXT_BYTES = 32,
    DANTE_STATUS_PORTS_MAX = 2
};

enum DanteControlOpcode : uint16_t {
    DANTE_QUERY_INTERFACE = 19,
    DANTE_QUERY_VERSIONS = 97,
    DANTE_REQUEST_IDENTIFY = 99,
    DANTE_REQUEST_REBOOT = 144,
    DANTE_QUERY_MANF_VERSIONS = 193
};

enum DanteStatusType : uint16_t {
    DANTE_STATUS_INTERFACE = 17,
    DANTE_STATUS_VERSIONS = 96,
    DANTE_STATUS_UPGRADE = 112,
    DANTE_STATUS_MANF_VERSIONS = 192
};

enum : uint16_t {
    // A port's flags: its link is up.
    DANTE_STATUS_PORT_LINK_UP = 0x0001
};

// Addresses keep the first octet in the first byte.
struct dante_status_port {
    uint16_t flags;
    uint32_t linkSpeed;
    uint8_t mac[6];
    uint8_t ipv4[4];
    uint8_t netmask[4];
    uint8_t dnsServer[4];
    uint8_t gateway[4];
};

struct dante_status_interfaces {
    uint16_t flags;
    uint16_t mode;
    uint16_t count;
    dante_status_port ports[DANTE_STATUS_PORTS_MAX];
};

// Ids are ASCII texts packed into 8 bytes, first character first, zero
// padded; texts are NUL-terminated within their field.
struct dante_status_versions {
    uint8_t modelId[8];
    char model[DANTE_STATUS_TEXT_BYTES];
    uint32_t softwareVersion;
    uint32_t softwareBuild;
    uint32_t firmwareVersion;
    uint32_t firmwareBuild;
    uint32_t capabilities;
    uint32_t apiVersion;
    uint32_t bootLoaderVersion;
    uint32_t upgradeVersion;
    uint32_t preferredLinkSpeed;
};

struct dante_status_manf_versions {
    uint8_t manufacturerId[8];
    char manufacturer[DANTE_STATUS_TEXT_BYTES];
    uint8_t modelId[8];
    char model[DANTE_STATUS_TEXT_BYTES];
    char serialId[DANTE_STATUS_TEXT_BYTES];
    uint32_t softwareVersion;
    uint32_t softwareBuild;
    uint32_t firmwareVersion;
    uint32_t firmwareBuild;
    uint32_t capabilities;
    uint32_t upgradeVersion;
};

// The platform's own metering body: the 16-bit version, the transmit and
// the receive channel counts (16-bit each), two reserved bytes, then one
// peak level byte per transmit channel followed by one per receive
// channel. A read points into the body it was given.
enum { DANTE_METERING_HEADER_BYTES = 8 };

struct dante_metering_levels {
    uint16_t txCount;
    uint16_t rxCount;
    const uint8_t* tx;
    const uint8_t* rx;
};

// False, with both counts 0, when the body is shorter than its counts say.
bool dante_metering_read(const uint8_t* body, uint16_t size, dante_metering_levels* levels);
uint16_t dante_metering_write(uint8_t* body, uint16_t room, const uint8_t* tx, uint16_t txCount, const uint8_t* rx,
                              uint16_t rxCount);

// The opcode of a request body, or the type of a status body; 0 when the
// body is shorter than its header.
uint16_t dante_control_opcode(const uint8_t* body, uint16_t size);
uint16_t dante_status_type(const uint8_t* body, uint16_t size);

// Each write returns the body's size, 0 when the room is too small; each
// read returns false when the body is not of that type or is cut short, and
// then leaves the record zeroed.
uint16_t dante_status_interfaces_write(uint8_t* body, uint16_t room, const dante_status_interfaces* status);
bool dante_status_interfaces_read(const uint8_t* body, uint16_t size, dante_status_interfaces* status);
uint16_t dante_status_versions_write(uint8_t* body, uint16_t room, const dante_status_versions* status);
bool dante_status_versions_read(const uint8_t* body, uint16_t size, dante_status_versions* status);
uint16_t dante_status_manf_versions_write(uint8_t* body, uint16_t room, const dante_status_manf_versions* status);
bool dante_status_manf_versions_read(const uint8_t* body, uint16_t size, dante_status_manf_versions* status);
