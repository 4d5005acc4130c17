/*
 * Builds lists of network interfaces from two sources: a message body sent by the service, and the
 * system's own list. Both paths turn names into wide text through cmm_wide_name, which decodes one
 * character at a time and always leaves room for the terminator. The version and status calls
 * answer from constants and do not look at the client. Nothing here keeps state between calls.
 */
#include "platform/dante/ConMonManagerInternal.h"

#include "dantekit/DanteHubWire.h"

#include <cstdio>
#include <cstring>
#include <net/if.h>
#include <string>
#include <vector>

namespace {

// The stand-in's own service version.
constexpr uint32_t kVersion[3] = {4, 2, 1};
constexpr uint32_t kServerVersion[4] = {4, 2, 1, 7};

// The interface's hardware address as the system lists it; zero when it
// has none.
void readMac(const char* name, uint8_t* mac)
{
    std::memset(mac, 0, 6);
    const std::string path = std::string("/sys/class/net/") + name + "/address";
    FILE* file = std::fopen(path.c_str(), "r");
    if (!file)
        return;
    // The %x conversion stores a whole unsigned, so the fields are read into this array and
    // narrowed afterwards. The result is copied only when six fields were read, so a partial
    // address stays zero.
    unsigned bytes[6] = {};
    if (std::fscanf(file, "%x:%x:%x:%x:%x:%x", &bytes[0], &bytes[1], &bytes[2], &bytes[3], &bytes[4], &bytes[5]) ==
        6) {
        for (int i = 0; i < 6; ++i)
            mac[i] = static_cast<uint8_t>(bytes[i]);
    }
    std::fclose(file);
}

// The character that starts at the byte, moving past it; a sequence that
// is cut short, too long for its value or no character at all reads as
// U+FFFD and costs one byte.
uint32_t decodeCharacter(const char* bytes, size_t size, size_t* at)
{
    // Smallest value allowed for each number of following bytes. The bytes C0 80 decode to 0 with
    // one following byte, which is below 0x80, so they are refused as too long.
    static const uint32_t smallest[] = {0, 0x80, 0x800, 0x10000};
    // Plain char may be signed, and a byte such as 0xE2 would then be negative and pass for ASCII.
    const auto byte = [bytes](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(*at);
    // Stays -1 when the byte cannot start a character, as with a stray continuation byte.
    int follow = -1;
    uint32_t code = 0;
    if (lead < 0x80) {
        follow = 0;
        code = lead;
    } else if ((lead & 0xE0) == 0xC0) {
        follow = 1;
        code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        follow = 2;
        code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        follow = 3;
        code = lead & 0x07;
    }
    size_t next = *at + 1;
    for (int i = 0; i < follow; ++i, ++next) {
        if (next >= size || (byte(next) & 0xC0) != 0x80) {
            follow = -1;
            break;
        }
        // Each following byte adds six bits: E2 82 AC goes from 2 to 130 to 8364, which is U+20AC.
        code = (code << 6) | (byte(next) & 0x3F);
    }
    // The test for a negative count comes first because the count is the index into the table.
    // Surrogate halves are refused too.
    if (follow < 0 || code < smallest[follow] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        *at += 1;
        return 0xFFFD;
    }
    *at = next;
    return code;
}

} // namespace

void cmm_client_get_version(cmm_client*, uint32_t version[3])
{
    std::memcpy(version, kVersion, sizeof kVersion);
}

void cmm_client_get_server_version(cmm_client*, uint32_t version[4])
{
    std::memcpy(version, kServerVersion, sizeof kServerVersion);
}

const char* cmm_system_status_name(uint16_t status)
{
    return status == CMM_SYSTEM_STATUS_OK ? "OK" : "Unknown";
}

void cmm_wide_name(const char* bytes, size_t size, wchar_t* name, size_t chars)
{
    size_t written = 0;
    size_t at = 0;
    // One place is kept for the terminator, so chars must be at least 1. With 4 places, at most
    // three characters are written.
    while (at < size && bytes[at] != '\0' && written + 1 < chars)
        name[written++] = static_cast<wchar_t>(decodeCharacter(bytes, size, &at));
    name[written] = L'\0';
}

bool cmm_read_interfaces(const uint8_t* body, size_t size, std::vector<cmm_interface_info>* interfaces)
{
    uint32_t count = 0;
    if (size < DANTE_HUB_MANAGER_INTERFACES_FIXED_BYTES)
        return false;
    std::memcpy(&count, body, sizeof count);
    // The count is limited before it is multiplied, and the size must then match exactly.
    if (count > CMM_INTERFACES_MAX ||
        size != DANTE_HUB_MANAGER_INTERFACES_FIXED_BYTES + count * sizeof(DanteHubManagerInterface))
        return false;
    std::vector<cmm_interface_info> read;
    for (uint32_t i = 0; i < count; ++i) {
        DanteHubManagerInterface entry;
        // Copied out because an entry inside the byte buffer need not be aligned for its type.
        std::memcpy(&entry, body + DANTE_HUB_MANAGER_INTERFACES_FIXED_BYTES + i * sizeof entry, sizeof entry);
        cmm_interface_info info{};
        cmm_wide_name(entry.name, sizeof entry.name, info.name, CMM_INTERFACE_NAME_CHARS);
        std::memcpy(info.mac, entry.mac, sizeof info.mac);
        info.interfaceIndex = entry.interfaceIndex;
        read.push_back(info);
    }
    interfaces->swap(read);
    return true;
}

std::vector<cmm_interface_info> cmm_machine_interfaces()
{
    std::vector<cmm_interface_info> found;
    struct if_nameindex* names = if_nameindex();
    if (!names)
        return found;
    // The system's array ends with an entry whose index is 0. Names are converted before the array
    // is freed below.
    for (const struct if_nameindex* entry = names; entry->if_index != 0 && found.size() < CMM_INTERFACES_MAX; ++entry) {
        cmm_interface_info info{};
        cmm_wide_name(entry->if_name, std::strlen(entry->if_name), info.name, CMM_INTERFACE_NAME_CHARS);
        info.interfaceIndex = entry->if_index;
        readMac(entry->if_name, info.mac);
        found.push_back(info);
    }
    if_freenameindex(names);
    return found;
}
