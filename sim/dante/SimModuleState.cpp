/*
 * Plays the answering side of one module's firmware: simModuleDefaults fills its records,
 * simModuleCommand changes them from text, and simModuleAnswer turns them into a status message
 * for a query. The three meet just in SimModuleState, so a changed setting shows in the next
 * answer built from it. The records are kept in the form the dante_status writers take, which is
 * why the helpers here pad and limit every text and id before storing it. Settings that begin with
 * "upgrade-" are passed on to simModuleUpgradeCommand.
 */
#include "sim/dante/SimModuleState.h"

#include "dantekit/ConMonKit.h"
#include "dantekit/DanteHubWire.h"

#include <cstdio>
#include <cstring>

namespace sim {

namespace {

// The starting value for both version records; the capabilities command later replaces it in both
// at once.
constexpr uint32_t kCapabilities = 0x1 | 0x2 | 0x40 | 0x1000 | 0x8000;
constexpr uint32_t kLinkSpeed = 1000;

uint32_t versionWord(uint32_t major, uint32_t minor, uint32_t patch)
{
    return major << 24 | minor << 16 | patch;
}

// An id fills 8 bytes padded with zeros, and one of 8 characters has no terminator, so it must not
// be read as a C string. A refused text leaves the id untouched.
bool setId(uint8_t* id, const std::string& text)
{
    if (text.empty() || text.size() > 8)
        return false;
    std::memset(id, 0, 8);
    std::memcpy(id, text.data(), text.size());
    return true;
}

bool setText(char* field, const std::string& text)
{
    // A text as long as the field is refused too, because the last byte must stay zero as the
    // terminator.
    if (text.size() >= DANTE_STATUS_TEXT_BYTES)
        return false;
    // Clearing the whole field keeps the tail of a longer earlier text out of the record.
    std::memset(field, 0, DANTE_STATUS_TEXT_BYTES);
    std::memcpy(field, text.data(), text.size());
    return true;
}

bool readVersion(const std::string& text, uint32_t* word)
{
    unsigned major = 0, minor = 0, patch = 0;
    char tail = 0;
    // A count of 3 means that nothing follows the patch number: "1.2.3x" also fills tail, gives 4
    // and is refused.
    if (std::sscanf(text.c_str(), "%u.%u.%u%c", &major, &minor, &patch, &tail) != 3 || major > 0xFF ||
        minor > 0xFF || patch > 0xFFFF)
        return false;
    *word = versionWord(major, minor, patch);
    return true;
}

bool readNumber(std::istringstream& words, uint32_t* value)
{
    std::string text;
    // Ten digits are enough for the largest 32-bit value and few enough that stoull cannot
    // overflow and throw. A ten-digit number such as 4294967296 gets through here and fails the
    // range test below.
    if (!(words >> text) || text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const unsigned long long number = std::stoull(text);
    if (number > UINT32_MAX)
        return false;
    *value = static_cast<uint32_t>(number);
    return true;
}

// Keeps empty parts, so "a,,b" gives three and "a," gives two, which lets the caller refuse them.
// The result holds at least one part, so front() is valid on it.
std::vector<std::string> splitAtCommas(const std::string& text)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        parts.push_back(text.substr(start, comma - start));
        if (comma == std::string::npos)
            return parts;
        start = comma + 1;
    }
}

// Replaces the module's whole transmit channel list. Each word is one channel, its name first and
// then its labels: "01,Left,Main" is channel "01" with two labels. The list is built aside and
// stored once every word has passed, so an error keeps the old channels and their revision.
std::string channelsCommand(SimModuleState& module, std::istringstream& words, uint32_t& lastRevision)
{
    uint32_t rate = 0;
    if (!readNumber(words, &rate) || rate == 0)
        return "error tx-channels needs a sample rate";
    std::vector<SimTxChannel> channels;
    std::string channelText;
    while (words >> channelText) {
        if (channels.size() == DANTE_HUB_TX_CHANNELS_MAX)
            return "error tx-channels takes at most 16 channels";
        const std::vector<std::string> parts = splitAtCommas(channelText);
        if (parts.size() > 1 + DANTE_HUB_LABELS_MAX)
            return "error tx-channels takes at most two labels: " + channelText;
        for (const std::string& part : parts) {
            if (part.empty() || part.size() >= DANTE_HUB_CHANNEL_NAME_BYTES)
                return "error bad channel name in " + channelText;
        }
        SimTxChannel channel;
        channel.id = static_cast<uint32_t>(channels.size() + 1);
        channel.sampleRate = rate;
        channel.name = parts.front();
        channel.labels.assign(parts.begin() + 1, parts.end());
        channels.push_back(channel);
    }
    module.txChannels = channels;
    module.channelsRevision = 0;
    if (!channels.empty()) {
        // Revision 0 stands for a module without channels, so a counter that wraps round skips it.
        // The counter belongs to the caller and moves on even if the same list is set again;
        // clearing the list does not use up a number.
        if (++lastRevision == 0)
            lastRevision = 1;
        module.channelsRevision = lastRevision;
    }
    return "ok tx-channels " + std::to_string(channels.size());
}

} // namespace

// The mac must point to six bytes, which also give the serial number: twelve hex digits without
// separators. The manufacturer record copies its version numbers from the versions record, so that
// one has to be filled first.
SimModuleState simModuleDefaults(const std::string& name, const uint8_t* mac)
{
    SimModuleState module;
    module.defaultName = name;

    dante_status_versions& versions = module.versions;
    setId(versions.modelId, "Bklyn3");
    setText(versions.model, "Brooklyn 3");
    versions.softwareVersion = versionWord(4, 2, 0);
    versions.softwareBuild = 1;
    versions.firmwareVersion = versionWord(1, 1, 0);
    versions.firmwareBuild = 1;
    versions.capabilities = kCapabilities;
    versions.apiVersion = versionWord(1, 0, 0);
    versions.bootLoaderVersion = versionWord(1, 0, 0);
    versions.upgradeVersion = versionWord(1, 0, 0);
    versions.preferredLinkSpeed = kLinkSpeed;

    dante_status_manf_versions& manf = module.manfVersions;
    setId(manf.manufacturerId, "ZOK");
    setText(manf.manufacturer, "ZOK");
    setId(manf.modelId, "LOSK");
    setText(manf.model, "LOSK");
    char serial[16];
    std::snprintf(serial, sizeof serial, "%02X%02X%02X%02X%02X%02X", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
    setText(manf.serialId, serial);
    manf.softwareVersion = versions.firmwareVersion;
    manf.softwareBuild = versions.firmwareBuild;
    manf.firmwareVersion = versions.firmwareVersion;
    manf.firmwareBuild = versions.firmwareBuild;
    manf.capabilities = kCapabilities;
    manf.upgradeVersion = versions.upgradeVersion;
    return module;
}

// Widens the 6-byte MAC address to 8 bytes by putting FF FE in its middle: AA:BB:CC:DD:EE:FF
// becomes AA BB CC FF FE DD EE FF. The first byte is kept as it is, without the flipped bit of a
// modified EUI-64.
void simModuleDeviceId(const uint8_t* mac, uint8_t* id)
{
    std::memcpy(id, mac, 3);
    id[3] = 0xFF;
    id[4] = 0xFE;
    std::memcpy(id + 5, mac + 3, 3);
}

// Returns an empty vector when there is nothing to answer, either because the body is shorter than
// the platform header or because its opcode is none of the three queries. The module is not
// changed, so the same query gives the same answer until a command intervenes.
std::vector<uint8_t> simModuleAnswer(const SimModuleState& module, const uint8_t* mac, bool linkUp,
                                     const uint8_t* body, size_t size)
{
    // Must come before the opcode is read from the body.
    if (size < CONMON_PLATFORM_HEADER_BYTES)
        return {};
    // Starts at the largest body a message may have, which gives the writers their limit, and is
    // cut to the written length at the end.
    std::vector<uint8_t> answer(CONMON_MESSAGE_MAX_BODY_SIZE);
    const uint16_t room = static_cast<uint16_t>(answer.size());
    uint16_t written = 0;
    switch (dante_control_opcode(body, static_cast<uint16_t>(size))) {
    case DANTE_QUERY_INTERFACE: {
        dante_status_interfaces interfaces{};
        interfaces.count = 1;
        dante_status_port& port = interfaces.ports[0];
        // An unplugged module loses just this flag; its speed, MAC address and IPv4 address are
        // still reported.
        port.flags = linkUp ? DANTE_STATUS_PORT_LINK_UP : 0;
        port.linkSpeed = kLinkSpeed;
        std::memcpy(port.mac, mac, sizeof port.mac);
        const uint8_t netmask[4] = {255, 0, 0, 0};
        std::memcpy(port.ipv4, module.ipv4, 4);
        std::memcpy(port.netmask, netmask, 4);
        written = dante_status_interfaces_write(answer.data(), room, &interfaces);
        break;
    }
    case DANTE_QUERY_VERSIONS:
        written = dante_status_versions_write(answer.data(), room, &module.versions);
        break;
    case DANTE_QUERY_MANF_VERSIONS:
        written = dante_status_manf_versions_write(answer.data(), room, &module.manfVersions);
        break;
    default:
        break;
    }
    answer.resize(written);
    return answer;
}

// Expects the stream to stand just after the device name. Each setting reads and checks its
// arguments before it stores them, so an "error" answer means the module is unchanged. Values are
// read as single words, so a text cannot contain spaces, and words left over after the last
// argument are ignored.
std::string simModuleCommand(SimModuleState& module, std::istringstream& words, uint32_t& lastRevision)
{
    std::string what;
    if (!(words >> what))
        return "error module needs a setting";
    if (what == "firmware") {
        std::string version;
        uint32_t word = 0, build = 0;
        if (!(words >> version) || !readVersion(version, &word) || !readNumber(words, &build))
            return "error firmware needs <major.minor.patch> <build>";
        // The firmware version appears in both records, so both change together and the two
        // queries keep agreeing on it.
        module.versions.firmwareVersion = module.manfVersions.firmwareVersion = word;
        module.versions.firmwareBuild = module.manfVersions.firmwareBuild = build;
        return "ok firmware " + version + " " + std::to_string(build);
    }
    if (what == "model") {
        std::string id, text;
        if (!(words >> id >> text))
            return "error model needs <id> <text>";
        dante_status_manf_versions& manf = module.manfVersions;
        // The id goes to a scratch array first: the text may still be refused, and the record must
        // not end up with a new id beside the old model text.
        uint8_t idBytes[8];
        if (!setId(idBytes, id) || text.size() >= DANTE_STATUS_TEXT_BYTES)
            return "error model id takes 1 to 8 characters, its text at most 31";
        std::memcpy(manf.modelId, idBytes, sizeof idBytes);
        setText(manf.model, text);
        return "ok model " + id + " " + text;
    }
    if (what == "maker") {
        // Another maker's module: a text manufacturer id and a numeric model id,
        // as the Tovra family's Dante modules report them.
        std::string maker;
        uint32_t model = 0;
        dante_status_manf_versions& manf = module.manfVersions;
        uint8_t makerBytes[8];
        if (!(words >> maker) || !setId(makerBytes, maker) || !readNumber(words, &model))
            return "error maker needs <id of 1 to 8 characters> <model number>";
        std::memcpy(manf.manufacturerId, makerBytes, sizeof makerBytes);
        // The id doubles as the manufacturer's name; a later manufacturer command can change the
        // name alone.
        setText(manf.manufacturer, maker);
        std::memset(manf.modelId, 0, sizeof manf.modelId);
        // Writes the number big-endian into the last four of the eight bytes, the lowest byte at
        // index 7: model 258 gives 00 00 00 00 00 00 01 02.
        for (int i = 0; i < 4; ++i)
            manf.modelId[7 - i] = static_cast<uint8_t>(model >> (8 * i));
        return "ok maker " + maker + " " + std::to_string(model);
    }
    if (what == "manufacturer") {
        // The maker's name alone, as a source of another maker reports it.
        std::string text;
        if (!(words >> text) || text.size() >= DANTE_STATUS_TEXT_BYTES)
            return "error manufacturer needs a text of at most 31 characters";
        setText(module.manfVersions.manufacturer, text);
        return "ok manufacturer " + text;
    }
    if (what == "type") {
        std::string text;
        if (!(words >> text) || text.size() >= DANTE_STATUS_TEXT_BYTES)
            return "error type needs a text of at most 31 characters";
        setText(module.versions.model, text);
        return "ok type " + text;
    }
    if (what == "address") {
        std::string text;
        unsigned octets[4];
        char tail = 0;
        if (!(words >> text) ||
            std::sscanf(text.c_str(), "%u.%u.%u.%u%c", &octets[0], &octets[1], &octets[2], &octets[3], &tail) != 4 ||
            octets[0] > 255 || octets[1] > 255 || octets[2] > 255 || octets[3] > 255)
            return "error address needs an IPv4 address";
        for (int i = 0; i < 4; ++i)
            module.ipv4[i] = static_cast<uint8_t>(octets[i]);
        return "ok address " + text;
    }
    if (what == "capabilities") {
        uint32_t value = 0;
        if (!readNumber(words, &value))
            return "error capabilities needs a number";
        module.versions.capabilities = module.manfVersions.capabilities = value;
        return "ok capabilities " + std::to_string(value);
    }
    if (what == "browse-status") {
        uint32_t value = 0;
        if (!readNumber(words, &value))
            return "error browse-status needs a number";
        // Just stored here; none of the answers of simModuleAnswer carries it.
        module.browseStatus = value;
        return "ok browse-status " + std::to_string(value);
    }
    if (what == "tx-channels")
        return channelsCommand(module, words, lastRevision);
    // Comes after the fixed names and passes the whole word on, prefix included. A word shorter
    // than the prefix compares unequal and falls through to the error.
    if (what.compare(0, 8, "upgrade-") == 0)
        return simModuleUpgradeCommand(module, what, words);
    return "error unknown module setting " + what;
}

} // namespace sim
