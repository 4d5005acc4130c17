/*
 * Holds what the hub tells ConMon managers about the machine, and changes it in two ways: by a
 * text command from the control channel or by a binary request from a manager. Commands go through
 * simManagerCommand, which appends ready-made datagram bodies to the caller's list. A binary
 * request goes through simManagerSetConfig, which reports acceptance and pushes nothing itself, so
 * its caller builds the body with simManagerConfigBody. Both check the whole input before they
 * write to the state, so a refused one leaves it as it was. The caller owns the state, and nothing
 * here locks it.
 */
#include "sim/dante/SimManagerState.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <unistd.h>

namespace sim {

namespace {

// Copies the struct's memory as it lies, so layout and byte order are the host's. A smaller size
// sends just the front of a struct that ends in a partly filled array.
template <typename Body>
std::vector<uint8_t> bytesOf(const Body& body, size_t size = sizeof(Body))
{
    const auto* raw = reinterpret_cast<const uint8_t*>(&body);
    return std::vector<uint8_t>(raw, raw + size);
}

bool parseMac(const std::string& text, uint8_t* mac)
{
    unsigned bytes[6];
    char tail = 0;
    // Six conversions mean the trailing %c found nothing. With a last group of one digit and a
    // stray character the length is still 17, but the count becomes 7 and the text is refused.
    if (text.size() != 17 || std::sscanf(text.c_str(), "%2x:%2x:%2x:%2x:%2x:%2x%c", &bytes[0], &bytes[1], &bytes[2], &bytes[3], &bytes[4],
                    &bytes[5], &tail) != 6)
        return false;
    for (int i = 0; i < 6; ++i)
        mac[i] = static_cast<uint8_t>(bytes[i]);
    return true;
}

// The longest start of the text that fits the bytes without cutting a
// character in two.
size_t fittingLength(const std::string& text, size_t room)
{
    if (text.size() <= room)
        return text.size();
    size_t length = room;
    // Bytes of the form 10xxxxxx continue a UTF-8 character. If a two-byte character sits at
    // offsets 62 and 63 and the room is 63, text[63] is such a byte, so the cut moves back to 62
    // and drops the whole character.
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        --length;
    return length;
}

std::string interfacesCommand(SimManagerState& state, std::istringstream& lines, std::vector<SimManagerPush>* pushes)
{
    std::vector<DanteHubManagerInterface> listed;
    std::string line;
    while (std::getline(lines, line)) {
        // Tested before the append, because simManagerInterfacesBody copies every entry into a
        // fixed array without a check of its own.
        if (listed.size() == DANTE_HUB_MANAGER_INTERFACES_MAX)
            return "error manager-interfaces lists at most 16";
        DanteHubManagerInterface entry{};
        const size_t space = line.find(' ');
        if (!parseMac(line.substr(0, space), entry.mac))
            return "error manager-interfaces needs a MAC address on every line";
        // Without a space, space + 1 would wrap to 0 and the MAC address would become the name,
        // hence the separate case.
        const std::string name = space == std::string::npos ? std::string() : line.substr(space + 1);
        // The entry starts zeroed and the last byte is never written, so the name stays
        // terminated.
        std::memcpy(entry.name, name.data(), fittingLength(name, sizeof entry.name - 1));
        entry.interfaceIndex = static_cast<uint32_t>(listed.size() + 1);
        listed.push_back(entry);
    }
    // With no lines at all the list is empty but still counts as listed, and from then on
    // simManagerSetConfig accepts no index but 0.
    state.listed = true;
    state.interfaces = listed;
    pushes->push_back({DANTE_HUB_MANAGER_OPTIONS, simManagerInterfacesBody(state)});
    return "ok manager-interfaces " + std::to_string(listed.size());
}

std::string configCommand(SimManagerState& state, std::istringstream& words, std::vector<SimManagerPush>* pushes)
{
    unsigned long values[4];
    for (unsigned long& value : values) {
        if (!(words >> value))
            return "error manager-config needs four numbers";
    }
    if (values[0] > UINT32_MAX || values[1] > UINT16_MAX || values[2] > UINT32_MAX || values[3] > UINT16_MAX)
        return "error manager-config value out of range";
    // Entry i takes values 2i and 2i + 1: "3 0 5 1" gives interface 3 with flags 0, then interface
    // 5 with flags 1. Unlike a manager's request, the indexes are not compared with the listed
    // interfaces, and sets does not count the change.
    for (int i = 0; i < DANTE_HUB_MAX_INTERFACES; ++i)
        state.config.entries[i] = {static_cast<uint32_t>(values[2 * i]), static_cast<uint16_t>(values[2 * i + 1]), 0};
    pushes->push_back({DANTE_HUB_MANAGER_CONFIG, simManagerConfigBody(state)});
    return "ok manager-config " + std::to_string(values[0]) + " " + std::to_string(values[1]) + " " +
           std::to_string(values[2]) + " " + std::to_string(values[3]);
}

} // namespace

SimManagerState simManagerDefaults()
{
    SimManagerState state;
    state.config.entries[0].interfaceIndex = 1;
    char host[DANTE_HUB_NAME_BYTES] = {};
    // One byte is held back so that a host name cut to fit still ends in a zero. If the call
    // fails, the device name stays empty.
    if (gethostname(host, sizeof host - 1) == 0)
        std::memcpy(state.config.deviceName, host, sizeof host);
    return state;
}

std::vector<uint8_t> simManagerInterfacesBody(const SimManagerState& state)
{
    DanteHubManagerInterfaces list{};
    list.count = static_cast<uint32_t>(state.interfaces.size());
    for (size_t i = 0; i < state.interfaces.size(); ++i)
        list.interfaces[i] = state.interfaces[i];
    // Sends the fixed part and the filled entries, not the whole array: three interfaces make the
    // fixed bytes plus three entries.
    return bytesOf(list, DANTE_HUB_MANAGER_INTERFACES_FIXED_BYTES + list.count * sizeof(DanteHubManagerInterface));
}

std::vector<uint8_t> simManagerConfigBody(const SimManagerState& state)
{
    return bytesOf(state.config);
}

bool simManagerSetConfig(SimManagerState& state, const uint8_t* body, size_t size)
{
    DanteHubManagerSetConfig request{};
    if (size != sizeof request)
        return false;
    // Copied to a local before its fields are read, since the received bytes need not be aligned
    // for the struct.
    std::memcpy(&request, body, sizeof request);
    if (request.flags != DANTE_HUB_MANAGER_SET_INTERFACES)
        return false;
    for (const DanteHubManagerEntry& entry : request.entries) {
        // Indexes run from 1 without gaps, so the list's size is also its highest index: with
        // three listed, 3 passes and 4 is refused. Before a test lists interfaces there is nothing
        // to compare with, and any index passes.
        if (state.listed && entry.interfaceIndex > state.interfaces.size())
            return false;
    }
    // Replaces the interface entries alone; the device name and the rest of the configuration
    // stay.
    for (int i = 0; i < DANTE_HUB_MAX_INTERFACES; ++i)
        state.config.entries[i] = {request.entries[i].interfaceIndex, request.entries[i].flags, 0};
    ++state.sets;
    return true;
}

std::string simManagerCommand(SimManagerState& state, const std::string& text, std::vector<SimManagerPush>* pushes)
{
    std::istringstream lines(text);
    std::string first;
    std::getline(lines, first);
    // The verb and its numbers come from the first line, while the stream over the whole text now
    // stands at the second, where interfacesCommand reads on.
    std::istringstream words(first);
    std::string verb;
    words >> verb;
    if (verb == "manager-options") {
        pushes->push_back({DANTE_HUB_MANAGER_OPTIONS, {}});
        return "ok manager-options";
    }
    if (verb == "manager-interfaces")
        return interfacesCommand(state, lines, pushes);
    if (verb == "manager-state") {
        const DanteHubManagerEntry* entries = state.config.entries;
        return "ok manager-state " + std::to_string(state.sets) + " " + std::to_string(entries[0].interfaceIndex) +
               " " + std::to_string(entries[0].flags) + " " + std::to_string(entries[1].interfaceIndex) + " " +
               std::to_string(entries[1].flags);
    }
    if (verb == "manager-config")
        return configCommand(state, words, pushes);
    return "error unknown command";
}

} // namespace sim
