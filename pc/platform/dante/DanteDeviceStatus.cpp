/*
 * Converts the status and metering bodies between their big-endian wire form and plain records.
 * Writers check the room, zero the body, fill in its header and return its size; readers zero the
 * record first, check type and length, and only then fill it. The two version records share one
 * pair of templates driven by offset tables, so both directions use the same positions. Interfaces
 * and metering have variable lengths and are coded by hand, with their counts checked against the
 * body's size before any entry is touched.
 */
#include "platform/dante/DanteDeviceStatus.h"

#include "dantekit/ConMonKit.h"

#include <cstring>

// Byte layout of the status bodies (offsets from the body's start; every
// number big-endian; reserved bytes are written as zero and not read):
//
// Header of each: 0 version (DANTE_CONTROL_VERSION), 2 status type,
// 4..7 reserved.
//
// 17, interfaces (16 + 28 bytes per port, at most DANTE_STATUS_PORTS_MAX):
//   8 flags, 10 mode, 12 port count, 14..15 reserved, then per port from
//   16 + 28 * i: +0 flags, +2 MAC (6), +8 link speed (32-bit), +12 IPv4,
//   +16 netmask, +20 DNS server, +24 gateway (4 bytes each).
//
// 96, versions (84 bytes):
//   8 model id (8), 16 model text (32), then 32-bit words: 48 software
//   version, 52 software build, 56 firmware version, 60 firmware build,
//   64 capabilities, 68 API version, 72 boot loader version, 76 upgrade
//   version, 80 preferred link speed.
//
// 192, manufacturer versions (144 bytes):
//   8 manufacturer id (8), 16 manufacturer text (32), 48 model id (8),
//   56 model text (32), 88 serial id (32), then 32-bit words: 120 software
//   version, 124 software build, 128 firmware version, 132 firmware build,
//   136 capabilities, 140 upgrade version.

namespace {

enum {
    STATUS_PORTS_AT = 16,
    STATUS_PORT_BYTES = 28,
    STATUS_VERSIONS_BYTES = 84,
    STATUS_MANF_VERSIONS_BYTES = 144
};

// Shifting makes the result independent of the host's byte order and of the address's alignment:
// 0x0726 is written as 07, then 26.
void put16(uint8_t* at, uint16_t value)
{
    at[0] = static_cast<uint8_t>(value >> 8);
    at[1] = static_cast<uint8_t>(value);
}

void put32(uint8_t* at, uint32_t value)
{
    put16(at, static_cast<uint16_t>(value >> 16));
    put16(at + 2, static_cast<uint16_t>(value));
}

uint16_t get16(const uint8_t* at)
{
    return static_cast<uint16_t>(at[0] << 8 | at[1]);
}

uint32_t get32(const uint8_t* at)
{
    // The high half is widened before the shift; as a promoted int, a value from 0x8000 up would
    // be shifted into the sign bit.
    return static_cast<uint32_t>(get16(at)) << 16 | get16(at + 2);
}

// A text always ends inside its field, whatever the other side wrote.
void putText(uint8_t* at, const char* text)
{
    std::memset(at, 0, DANTE_STATUS_TEXT_BYTES);
    // At most 31 characters are taken, so the 32nd byte keeps the zero from the fill; strnlen also
    // keeps a text without a terminator from being read past its field.
    std::memcpy(at, text, strnlen(text, DANTE_STATUS_TEXT_BYTES - 1));
}

void getText(char* text, const uint8_t* at)
{
    std::memcpy(text, at, DANTE_STATUS_TEXT_BYTES - 1);
    text[DANTE_STATUS_TEXT_BYTES - 1] = '\0';
}

// Nothing is written when the body is refused. Zeroing the full size first gives the reserved
// bytes their value, so writers fill in only the fields that carry data.
bool startBody(uint8_t* body, uint16_t room, uint16_t size, uint16_t type)
{
    if (!body || room < size)
        return false;
    std::memset(body, 0, size);
    put16(body, DANTE_CONTROL_VERSION);
    put16(body + 2, type);
    return true;
}

bool bodyIs(const uint8_t* body, uint16_t size, uint16_t type, uint16_t needed)
{
    // A body longer than needed is accepted and its extra bytes are ignored.
    return size >= needed && dante_status_type(body, size) == type;
}

// One port gives 16 + 28 = 44 bytes, two give 72. Callers bound the count first, which keeps the
// result within 16 bits.
uint16_t interfacesSize(uint16_t count)
{
    return static_cast<uint16_t>(STATUS_PORTS_AT + STATUS_PORT_BYTES * count);
}

// Where each field of a version record sits, so that writing and reading
// one record follow the same offsets.
template <typename Record>
struct IdField {
    // Counted from the start of the body, header included, as in the layout above.
    uint16_t at;
    uint8_t (Record::*field)[8];
};

// The array size is part of the member's type, so only a text of exactly DANTE_STATUS_TEXT_BYTES
// can be listed, as putText and getText require.
template <typename Record>
struct TextField {
    uint16_t at;
    char (Record::*field)[DANTE_STATUS_TEXT_BYTES];
};

// Only 32-bit members fit this type, so each entry takes four bytes on the wire.
template <typename Record>
struct WordField {
    uint16_t at;
    uint32_t Record::*field;
};

// Left undefined, so that using writeRecord or readRecord with a record that has no layout fails
// to compile.
template <typename Record>
struct Layout;

template <>
struct Layout<dante_status_versions> {
    using R = dante_status_versions;
    static constexpr uint16_t type = DANTE_STATUS_VERSIONS;
    // Has to reach the end of the last field, because it is the only bound checked before the
    // tables are followed: the word at 80 ends at 84.
    static constexpr uint16_t size = STATUS_VERSIONS_BYTES;
    static constexpr IdField<R> ids[] = {{8, &R::modelId}};
    static constexpr TextField<R> texts[] = {{16, &R::model}};
    static constexpr WordField<R> words[] = {
        {48, &R::softwareVersion}, {52, &R::softwareBuild},     {56, &R::firmwareVersion},
        {60, &R::firmwareBuild},   {64, &R::capabilities},      {68, &R::apiVersion},
        {72, &R::bootLoaderVersion}, {76, &R::upgradeVersion}, {80, &R::preferredLinkSpeed}};
};

template <>
struct Layout<dante_status_manf_versions> {
    using R = dante_status_manf_versions;
    static constexpr uint16_t type = DANTE_STATUS_MANF_VERSIONS;
    // The last word starts at 140 and ends at 144. A field added behind it needs a larger size as
    // well.
    static constexpr uint16_t size = STATUS_MANF_VERSIONS_BYTES;
    static constexpr IdField<R> ids[] = {{8, &R::manufacturerId}, {48, &R::modelId}};
    static constexpr TextField<R> texts[] = {{16, &R::manufacturer}, {56, &R::model}, {88, &R::serialId}};
    static constexpr WordField<R> words[] = {
        {120, &R::softwareVersion}, {124, &R::softwareBuild}, {128, &R::firmwareVersion},
        {132, &R::firmwareBuild},   {136, &R::capabilities},  {140, &R::upgradeVersion}};
};

// Returns 0 with the body untouched when the status is null or the room too small. The record's
// type alone selects the tables.
template <typename Record>
uint16_t writeRecord(uint8_t* body, uint16_t room, const Record* status)
{
    using L = Layout<Record>;
    if (!status || !startBody(body, room, L::size, L::type))
        return 0;
    // sizeof sees the member array itself, not a pointer, and so gives the id's 8 bytes.
    for (const auto& id : L::ids)
        std::memcpy(body + id.at, status->*id.field, sizeof(status->*id.field));
    for (const auto& text : L::texts)
        putText(body + text.at, status->*text.field);
    for (const auto& word : L::words)
        put32(body + word.at, status->*word.field);
    return L::size;
}

// The record is zeroed before the body is checked, so after a failure the caller finds no values
// of an earlier read in it.
template <typename Record>
bool readRecord(const uint8_t* body, uint16_t size, Record* status)
{
    using L = Layout<Record>;
    if (!status)
        return false;
    *status = Record{};
    if (!bodyIs(body, size, L::type, L::size))
        return false;
    for (const auto& id : L::ids)
        std::memcpy(status->*id.field, body + id.at, sizeof(status->*id.field));
    for (const auto& text : L::texts)
        getText(status->*text.field, body + text.at);
    for (const auto& word : L::words)
        status->*word.field = get32(body + word.at);
    return true;
}

} // namespace

uint16_t dante_control_opcode(const uint8_t* body, uint16_t size)
{
    // The opcode ends at byte 4, so a shorter body gives 0, the same as a body that carries opcode
    // 0.
    if (!body || size < 4)
        return 0;
    return get16(body + 2);
}

// A status body's header is the platform's own message header.
static_assert(int(DANTE_STATUS_HEADER_BYTES) == int(CONMON_PLATFORM_HEADER_BYTES), "one header");

uint16_t dante_status_type(const uint8_t* body, uint16_t size)
{
    return conmon_platform_message_type(body, size);
}

uint16_t dante_status_interfaces_write(uint8_t* body, uint16_t room, const dante_status_interfaces* status)
{
    // The count is checked before it sizes the body or indexes the ports array.
    if (!status || status->count > DANTE_STATUS_PORTS_MAX)
        return 0;
    const uint16_t size = interfacesSize(status->count);
    if (!startBody(body, room, size, DANTE_STATUS_INTERFACE))
        return 0;
    put16(body + 8, status->flags);
    put16(body + 10, status->mode);
    put16(body + 12, status->count);
    for (uint16_t i = 0; i < status->count; ++i) {
        const dante_status_port& port = status->ports[i];
        // Port 0 starts at byte 16 and port 1 at 44, so the gateway of the second fills bytes 68
        // to 71, the last of a 72-byte body.
        uint8_t* at = body + STATUS_PORTS_AT + STATUS_PORT_BYTES * i;
        put16(at, port.flags);
        // MAC and addresses are byte arrays already in wire order and are copied as they are; only
        // the numbers go through put16 and put32.
        std::memcpy(at + 2, port.mac, 6);
        put32(at + 8, port.linkSpeed);
        std::memcpy(at + 12, port.ipv4, 4);
        std::memcpy(at + 16, port.netmask, 4);
        std::memcpy(at + 20, port.dnsServer, 4);
        std::memcpy(at + 24, port.gateway, 4);
    }
    return size;
}

bool dante_status_interfaces_read(const uint8_t* body, uint16_t size, dante_status_interfaces* status)
{
    if (!status)
        return false;
    *status = dante_status_interfaces{};
    // Makes sure of the 16 fixed bytes first, since the port count read next lies among them.
    if (!bodyIs(body, size, DANTE_STATUS_INTERFACE, STATUS_PORTS_AT))
        return false;
    const uint16_t count = get16(body + 12);
    // A count above the maximum is refused, not cut down, and a body too short for its ports fails
    // before any field of the record is set.
    if (count > DANTE_STATUS_PORTS_MAX || size < interfacesSize(count))
        return false;
    status->flags = get16(body + 8);
    status->mode = get16(body + 10);
    status->count = count;
    for (uint16_t i = 0; i < count; ++i) {
        dante_status_port& port = status->ports[i];
        const uint8_t* at = body + STATUS_PORTS_AT + STATUS_PORT_BYTES * i;
        port.flags = get16(at);
        std::memcpy(port.mac, at + 2, 6);
        port.linkSpeed = get32(at + 8);
        std::memcpy(port.ipv4, at + 12, 4);
        std::memcpy(port.netmask, at + 16, 4);
        std::memcpy(port.dnsServer, at + 20, 4);
        std::memcpy(port.gateway, at + 24, 4);
    }
    return true;
}

// The record type picks the layout, so this and the three functions after it differ only in the
// template instance they call.
uint16_t dante_status_versions_write(uint8_t* body, uint16_t room, const dante_status_versions* status)
{
    return writeRecord(body, room, status);
}

bool dante_status_versions_read(const uint8_t* body, uint16_t size, dante_status_versions* status)
{
    return readRecord(body, size, status);
}

uint16_t dante_status_manf_versions_write(uint8_t* body, uint16_t room, const dante_status_manf_versions* status)
{
    return writeRecord(body, room, status);
}

bool dante_status_manf_versions_read(const uint8_t* body, uint16_t size, dante_status_manf_versions* status)
{
    return readRecord(body, size, status);
}

// Bytes 2 and 3 hold the transmit count here, where a status body has its type, so the caller must
// know by other means that this is a metering body.
bool dante_metering_read(const uint8_t* body, uint16_t size, dante_metering_levels* levels)
{
    *levels = dante_metering_levels{0, 0, nullptr, nullptr};
    if (!body || size < DANTE_METERING_HEADER_BYTES)
        return false;
    const uint16_t txCount = get16(body + 2);
    const uint16_t rxCount = get16(body + 4);
    // Summed in 32 bits, as two 16-bit counts can exceed 65535: 40000 and 40000 would wrap to a
    // small number and pass.
    if (uint32_t(DANTE_METERING_HEADER_BYTES) + txCount + rxCount > size)
        return false;
    levels->txCount = txCount;
    levels->rxCount = rxCount;
    // Nothing is copied, so the levels are valid only as long as the body is. With 2 transmit and
    // 3 receive channels, tx covers bytes 8 and 9, rx bytes 10 to 12, and the body needs 13 bytes.
    levels->tx = body + DANTE_METERING_HEADER_BYTES;
    levels->rx = levels->tx + txCount;
    return true;
}

uint16_t dante_metering_write(uint8_t* body, uint16_t room, const uint8_t* tx, uint16_t txCount, const uint8_t* rx,
                              uint16_t rxCount)
{
    const uint32_t total = uint32_t(DANTE_METERING_HEADER_BYTES) + txCount + rxCount;
    // A null level array is accepted when its count is 0. A total within the 16-bit room also
    // means the cast in the return loses nothing.
    if (!body || total > room || (txCount > 0 && !tx) || (rxCount > 0 && !rx))
        return 0;
    put16(body, DANTE_CONTROL_VERSION);
    put16(body + 2, txCount);
    put16(body + 4, rxCount);
    // The reserved bytes are cleared by hand, because this body does not go through startBody.
    put16(body + 6, 0);
    // Skipped for a count of 0, since the array may then be null and memcpy must not be given a
    // null pointer even for no bytes.
    if (txCount > 0)
        std::memcpy(body + DANTE_METERING_HEADER_BYTES, tx, txCount);
    if (rxCount > 0)
        std::memcpy(body + DANTE_METERING_HEADER_BYTES + txCount, rx, rxCount);
    return uint16_t(total);
}
