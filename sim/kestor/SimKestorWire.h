#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sim {

// The scripted Kestor loudspeaker's own copy of the message format it
// speaks over its direct link, so that a wrong constant on the program's
// side is not mirrored here.
namespace kestorwire {

enum Id : uint8_t {
    Ping = 1,
    GetHardwareInfo = 3,
    GetSoftwareInfo = 4,
    Reboot = 5,
    TriggerSystemEvent = 6,
    TriggerApplicationEvent = 7,
    FileOpen = 10,
    FileClose = 11,
    PostFile = 13,
    GetSystemStatus = 14,
    GetApplicationParameter = 18,
    SetApplicationParameter = 19,
    SubscribeApplicationParameter = 21,
    CreateParameterList = 22
};

enum Flag : uint8_t { Reply = 1, Negative = 4, NoReply = 8 };

enum : uint32_t {
    Sync = 0xAB,
    HeaderBytes = 8,
    MaxWords = 10240,
    // The addressing word of id and value pairs: mode 2 in the top bits,
    // the group in bits 15 to 8.
    PairAddressing = 0x20000000u
};

// The address query a Kestor loudspeaker's Dante module answers over UDP:
// the request is these nine bytes without a terminator; the reply is ten
// bytes whose last four are the main processor's IPv4 address, least
// significant octet first.
inline constexpr char HostQuery[] = "GetHostIP";
enum : size_t {
    HostQueryLength = sizeof HostQuery - 1,
    HostReplyLength = 10,
    HostAddressOffset = 6
};

struct Message
{
    uint8_t sequence = 0;
    uint8_t flags = 0;
    uint8_t id = 0;
    std::vector<uint32_t> payload;
};

// Header, payload words big-endian, and the payload's check when it has one.
std::vector<uint8_t> encode(const Message& message);

// The whole messages at the head of the bytes; consumed tells how many bytes
// they took. False when a message is malformed (the rest is not read).
bool decode(const uint8_t* bytes, size_t length, std::vector<Message>& messages, size_t& consumed);

} // namespace kestorwire

} // namespace sim
