/*
 * Simulates the routing side of a Dante module: receive channels, their subscriptions and the
 * transmit flows, all held in the module's state. Requests from the network change that state and
 * get a result or a full routing data body, while text commands set up channels and faults for
 * tests. Changes to channels, subscriptions and flows also produce notices, which are handed back
 * to the caller to send. Handled requests leave a line in the hub's log, which tells what was
 * asked and, for subscriptions and flows, how it went.
 */
#include "sim/dante/SimRouting.h"

#include "sim/dante/SimModuleState.h"

#include "dantekit/ConMonKit.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstring>

namespace sim {

namespace {

constexpr uint32_t kProtocol = 1;
constexpr uint32_t kLatencyUs = 1000;
constexpr uint32_t kLatencyMaxUs = 5000;
constexpr uint32_t kFramesPerPacket = 16;
constexpr uint32_t kFlowPort = 4321;
constexpr uint16_t kStatusVersion = 1;
// Where a channel notice keeps the byte count of its bitmap; the bitmap itself follows two bytes
// later.
constexpr size_t kBitmapCountOffset = 8;

// Cuts the text to N - 1 bytes and relies on the field being zeroed beforehand, as the last byte
// is never written and has to end the string.
template <size_t N>
void copyText(char (&field)[N], const std::string& text)
{
    std::strncpy(field, text.c_str(), N - 1);
}

// A field from a request may be full to its last byte with no terminating zero, so the length is
// bounded by N.
template <size_t N>
std::string textOf(const char (&field)[N])
{
    return std::string(field, strnlen(field, N));
}

// Copies the record's memory as it lies, in the host's byte order and with its padding, so Record
// has to be a plain struct without pointers or strings. Callers zero it first so that unused
// fields go out as 0.
template <typename Record>
void append(std::vector<uint8_t>& bytes, const Record& record)
{
    const auto* raw = reinterpret_cast<const uint8_t*>(&record);
    bytes.insert(bytes.end(), raw, raw + sizeof record);
}

// Writes over two bytes that must already exist; it does not grow the vector.
void putBigEndian16(std::vector<uint8_t>& bytes, size_t offset, uint16_t value)
{
    bytes[offset] = static_cast<uint8_t>(value >> 8);
    bytes[offset + 1] = static_cast<uint8_t>(value);
}

std::vector<uint8_t> result(aud_result code)
{
    std::vector<uint8_t> bytes;
    append(bytes, DanteHubResult{code});
    return bytes;
}

// Stores the subscription on the channel with the asked id and settles its status at once. Returns
// the tail of the log line, such as "3 Left@Amp", or "3 missing" when there is no channel 3; then
// nothing changes and no notice goes out.
std::string subscribe(SimModuleState& module, const DanteHubRoutingSubscribe& request, const SimTxLookup& lookup,
                      SimRoutingAnswer& answer)
{
    for (SimRxChannel& channel : module.rxChannels) {
        if (channel.id != request.rxChannel)
            continue;
        channel.txChannel = textOf(request.txChannel);
        channel.txDevice = textOf(request.txDevice);
        // Two empty names cancel the subscription. With only one of them empty it still goes
        // through the lookup, and without a lookup it stays unresolved.
        if (channel.txChannel.empty() && channel.txDevice.empty())
            channel.status = SIM_SUBSCRIPTION_NONE;
        else if (lookup && lookup(channel.txDevice, channel.txChannel))
            channel.status = SIM_SUBSCRIPTION_DYNAMIC;
        else
            channel.status = SIM_SUBSCRIPTION_UNRESOLVED;
        answer.notices.push_back(simRoutingNotice(DANTE_STATUS_RX_CHANNELS_CHANGED, {channel.id}));
        answer.body = result(AUD_RESULT_OK);
        return std::to_string(channel.id) + " " + channel.txChannel + "@" + channel.txDevice;
    }
    answer.body = result(AUD_RESULT_BAD_ARGUMENT);
    return std::to_string(request.rxChannel) + " missing";
}

std::string addFlow(SimModuleState& module, const DanteHubRoutingFlow& request, SimRoutingAnswer& answer)
{
    // Has to come before the slots are copied, since slotCount decides how far the request's fixed
    // array is read.
    if (request.slotCount == 0 || request.slotCount > DANTE_HUB_FLOW_SLOTS_MAX) {
        answer.body = result(AUD_RESULT_BAD_ARGUMENT);
        return "refused";
    }
    SimTxFlow flow;
    flow.id = request.flowId;
    // 0 asks the module to choose: one more than the highest id in use, so flows 1 and 4 give 5,
    // and the first flow gets 1.
    if (flow.id == 0) {
        for (const SimTxFlow& known : module.txFlows)
            flow.id = std::max(flow.id, known.id);
        ++flow.id;
    }
    flow.name = textOf(request.name);
    flow.slotCount = request.slotCount;
    flow.slotChannels.assign(request.slotChannels, request.slotChannels + request.slotCount);
    // The low 16 bits of the id form the end of a multicast address, kept in network order: flow
    // 258 gets 239.255.1.2.
    flow.address = htonl((239u << 24) | (255u << 16) | (flow.id & 0xFFFFu));
    flow.port = kFlowPort;
    module.txFlows.push_back(flow);
    answer.notices.push_back(simRoutingNotice(DANTE_STATUS_TX_FLOWS_CHANGED));
    answer.body = result(AUD_RESULT_OK);
    return flow.name;
}

} // namespace

// Lays out the head, then the transmit channels, receive channels and flows, without separators. A
// reader finds its way by the head's counts alone, so the order and the counts must match what is
// appended.
std::vector<uint8_t> simRoutingData(const std::string& name, const SimModuleState& module)
{
    DanteHubRoutingData head{};
    copyText(head.device, name);
    head.protocol = kProtocol;
    head.rxLatency = kLatencyUs;
    head.rxLatencyMax = kLatencyMaxUs;
    head.rxFramesPerPacket = kFramesPerPacket;
    head.txLatency = kLatencyUs;
    head.txLatencyMin = kLatencyUs;
    head.txFramesPerPacket = kFramesPerPacket;
    // The counts are capped here and the loops below run to these same counts, so entries over a
    // limit are left out and the head still agrees with the body.
    head.txCount = static_cast<uint32_t>(std::min<size_t>(module.txChannels.size(), DANTE_HUB_TX_CHANNELS_MAX));
    head.rxCount = static_cast<uint32_t>(std::min<size_t>(module.rxChannels.size(), DANTE_HUB_RX_CHANNELS_MAX));
    head.flowCount = static_cast<uint32_t>(std::min<size_t>(module.txFlows.size(), DANTE_HUB_FLOWS_MAX));
    std::vector<uint8_t> bytes;
    append(bytes, head);
    for (uint32_t i = 0; i < head.txCount; ++i) {
        const SimTxChannel& channel = module.txChannels[i];
        DanteHubTxChannel entry{};
        entry.id = channel.id;
        entry.sampleRate = channel.sampleRate;
        entry.labelCount = static_cast<uint32_t>(std::min<size_t>(channel.labels.size(), DANTE_HUB_LABELS_MAX));
        copyText(entry.name, channel.name);
        for (uint32_t label = 0; label < entry.labelCount; ++label)
            copyText(entry.labels[label], channel.labels[label]);
        append(bytes, entry);
    }
    for (uint32_t i = 0; i < head.rxCount; ++i) {
        const SimRxChannel& channel = module.rxChannels[i];
        DanteHubRxChannel entry{};
        entry.id = channel.id;
        entry.sampleRate = channel.sampleRate;
        // Only a resolved subscription reports a latency; the rx-status command can thus switch it
        // on or off too.
        entry.latency = channel.status == SIM_SUBSCRIPTION_DYNAMIC ? kLatencyUs : 0;
        entry.status = channel.status;
        copyText(entry.name, channel.name);
        copyText(entry.txChannel, channel.txChannel);
        copyText(entry.txDevice, channel.txDevice);
        append(bytes, entry);
    }
    for (uint32_t i = 0; i < head.flowCount; ++i) {
        const SimTxFlow& flow = module.txFlows[i];
        DanteHubTxFlow entry{};
        entry.id = flow.id;
        entry.multicast = 1;
        // Passed on as stored, while the copy below is bounded by the slots really listed. This
        // lets the count of a broken-flow reach the receiver unchanged.
        entry.slotCount = flow.slotCount;
        std::copy_n(flow.slotChannels.begin(), std::min<size_t>(flow.slotChannels.size(), DANTE_HUB_FLOW_SLOTS_MAX),
                    entry.slotChannels);
        entry.addressCount = 1;
        entry.addresses[0] = flow.address;
        entry.ports[0] = flow.port;
        copyText(entry.name, flow.name);
        append(bytes, entry);
    }
    return bytes;
}

// Types other than the two channel changes get a bare header. The channel types add a bitmap with
// one bit per channel, lowest bit first. Channels 1, 3 and 10 need (10 + 7) / 8 = 2 bytes, 0x05
// and 0x02; an empty list gives a count of 0 and no bitmap.
std::vector<uint8_t> simRoutingNotice(uint16_t type, const std::vector<uint32_t>& channels)
{
    std::vector<uint8_t> bytes(CONMON_PLATFORM_HEADER_BYTES, 0);
    putBigEndian16(bytes, 0, kStatusVersion);
    putBigEndian16(bytes, 2, type);
    if (type != DANTE_STATUS_TX_CHANNELS_CHANGED && type != DANTE_STATUS_RX_CHANNELS_CHANGED)
        return bytes;
    uint32_t highest = 0;
    for (uint32_t id : channels)
        highest = std::max(highest, id);
    const size_t count = (highest + 7) / 8;
    bytes.resize(kBitmapCountOffset + 2 + count, 0);
    putBigEndian16(bytes, kBitmapCountOffset, static_cast<uint16_t>(count));
    for (uint32_t id : channels) {
        // Ids count from 1, so 0 has no bit, and id - 1 would wrap around.
        if (id > 0)
            bytes[kBitmapCountOffset + 2 + (id - 1) / 8] |= static_cast<uint8_t>(1u << ((id - 1) % 8));
    }
    return bytes;
}

// Answers one request and logs it. A body of the wrong size or an unknown type is refused without
// a log line, whereas a subscription or flow refused for its contents is logged.
SimRoutingAnswer simRoutingRequest(SimRoutingHub& hub, SimModuleState& module, const std::string& name,
                                   uint16_t type, const uint8_t* body, size_t size, const SimTxLookup& lookup)
{
    SimRoutingAnswer answer;
    std::string entry;
    DanteHubRoutingQuery query{};
    // Copied rather than cast, as the body may not be aligned for the struct. A shorter body
    // leaves the query at zeros.
    if (size >= sizeof query)
        std::memcpy(&query, body, sizeof query);
    // Comes before the type is looked at, so any request uses up one failure and leaves the rest
    // of the module's state alone.
    if (module.routingFailures > 0) {
        --module.routingFailures;
        hub.log.push_back("failed " + name);
        answer.body = result(AUD_RESULT_SYSTEM_ERROR);
        return answer;
    }
    switch (type) {
    case DANTE_HUB_ROUTING_OPEN: {
        DanteHubRoutingOpen open{};
        if (size >= sizeof open)
            std::memcpy(&open, body, sizeof open);
        entry = "open " + name + " " + std::to_string(open.interfaces[0]) + " " + std::to_string(open.interfaces[1]);
        answer.body = result(AUD_RESULT_OK);
        break;
    }
    // Both answer with the same full data, whichever component an update names; the component only
    // shows in the log.
    case DANTE_HUB_ROUTING_CAPABILITIES:
    case DANTE_HUB_ROUTING_UPDATE:
        entry = (type == DANTE_HUB_ROUTING_UPDATE ? "update " : "capabilities ") + name;
        if (type == DANTE_HUB_ROUTING_UPDATE)
            entry += " " + std::to_string(query.component);
        answer.type = DANTE_HUB_ROUTING_DATA;
        answer.body = simRoutingData(name, module);
        break;
    case DANTE_HUB_ROUTING_SUBSCRIBE: {
        DanteHubRoutingSubscribe request{};
        // The size must match exactly, unlike for the open request, because a partly filled
        // request would change the module's state.
        if (size != sizeof request) {
            answer.body = result(AUD_RESULT_BAD_ARGUMENT);
            return answer;
        }
        std::memcpy(&request, body, sizeof request);
        entry = "subscribe " + name + " " + subscribe(module, request, lookup, answer);
        break;
    }
    case DANTE_HUB_ROUTING_FLOW: {
        DanteHubRoutingFlow request{};
        if (size != sizeof request) {
            answer.body = result(AUD_RESULT_BAD_ARGUMENT);
            return answer;
        }
        std::memcpy(&request, body, sizeof request);
        entry = "flow " + name + " " + addFlow(module, request, answer);
        break;
    }
    default:
        answer.body = result(AUD_RESULT_BAD_ARGUMENT);
        return answer;
    }
    hub.log.push_back(entry);
    return answer;
}

// Runs one test command on the module. Notices that it causes are added to the list, which must
// not be null, and the reply is text.
std::string simRoutingCommand(SimModuleState& module, std::istringstream& words,
                              std::vector<std::vector<uint8_t>>* notices)
{
    std::string verb;
    words >> verb;
    if (verb == "rx-channels") {
        uint32_t rate = 0;
        if (!(words >> rate))
            return "error rx-channels needs a rate";
        // Holds the old ids as well as the new ones, so that channels which disappear are marked
        // as changed too. Going from 4 channels to 2 marks 1 to 4; ids listed twice just set the
        // same bit.
        std::vector<uint32_t> changed;
        for (const SimRxChannel& channel : module.rxChannels)
            changed.push_back(channel.id);
        // The channels are built anew, so their earlier subscriptions are gone.
        module.rxChannels.clear();
        std::string name;
        while (words >> name) {
            if (module.rxChannels.size() == DANTE_HUB_RX_CHANNELS_MAX || name.size() >= DANTE_HUB_CHANNEL_NAME_BYTES)
                return "error too many or too long rx channels";
            SimRxChannel channel;
            channel.id = static_cast<uint32_t>(module.rxChannels.size() + 1);
            channel.sampleRate = rate;
            channel.name = name;
            module.rxChannels.push_back(channel);
            changed.push_back(channel.id);
        }
        notices->push_back(simRoutingNotice(DANTE_STATUS_RX_CHANNELS_CHANGED, changed));
        return "ok rx-channels " + std::to_string(module.rxChannels.size());
    }
    if (verb == "fail") {
        uint32_t count = 0;
        if (!(words >> count))
            return "error fail needs a count";
        // Replaces the count rather than adding to it, so 0 ends the failures.
        module.routingFailures = count;
        return "ok fail " + std::to_string(count);
    }
    // Sends a notice of any 16-bit type without touching the module, for channels that may not
    // even exist.
    if (verb == "notice") {
        uint32_t type = 0;
        if (!(words >> type) || type > UINT16_MAX)
            return "error notice needs a status type";
        std::vector<uint32_t> channels;
        for (uint32_t channel = 0; words >> channel;)
            channels.push_back(channel);
        notices->push_back(simRoutingNotice(static_cast<uint16_t>(type), channels));
        return "ok notice " + std::to_string(type);
    }
    if (verb == "broken-flow") {
        SimTxFlow flow;
        flow.id = static_cast<uint32_t>(module.txFlows.size() + 1);
        flow.name = "broken";
        // Claims far more slots than a flow can have and lists none, to show how a receiver copes
        // with such a count.
        flow.slotCount = UINT32_MAX;
        module.txFlows.push_back(flow);
        notices->push_back(simRoutingNotice(DANTE_STATUS_TX_FLOWS_CHANGED));
        return "ok broken-flow";
    }
    if (verb == "flows") {
        std::string reply = "ok " + std::to_string(module.txFlows.size());
        for (const SimTxFlow& flow : module.txFlows) {
            reply += "\n" + std::to_string(flow.id) + " " + std::to_string(flow.slotCount) + " " + flow.name;
            for (uint32_t channel : flow.slotChannels)
                reply += " " + std::to_string(channel);
        }
        return reply;
    }
    // Sets any status code without asking the lookup. It holds until the next subscribe request
    // for the channel or a new rx-channels command.
    if (verb == "rx-status") {
        uint32_t id = 0;
        uint32_t code = 0;
        if (!(words >> id >> code))
            return "error rx-status needs a channel id and a status code";
        for (SimRxChannel& channel : module.rxChannels) {
            if (channel.id != id)
                continue;
            channel.status = code;
            notices->push_back(simRoutingNotice(DANTE_STATUS_RX_CHANNELS_CHANGED, {id}));
            return "ok rx-status " + std::to_string(id) + " " + std::to_string(code);
        }
        return "error no rx channel " + std::to_string(id);
    }
    // The first line holds the count, then comes a line per channel, such as "1 In1 Left@Amp"
    // followed by the status code. An unsubscribed channel shows a bare "@".
    if (verb == "subscriptions") {
        std::string reply = "ok " + std::to_string(module.rxChannels.size());
        for (const SimRxChannel& channel : module.rxChannels)
            reply += "\n" + std::to_string(channel.id) + " " + channel.name + " " + channel.txChannel + "@" +
                     channel.txDevice + " " + std::to_string(channel.status);
        return reply;
    }
    return "error unknown routing command " + verb;
}

} // namespace sim
