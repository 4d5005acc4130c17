/*
 * Tracks the Dante devices the hub reports and tells a handler which were added, changed or
 * removed. Processing drives it: each call drains the socket, parses device lists and channel
 * answers into the browse, asks for channels whose revision is not held yet, polls the hub when
 * that is due and then reconciles. Events come from the difference between two copies of the
 * state: the hub's latest list and the devices as last reported. Start has to come first, because
 * processing without a socket is refused; stop empties both copies, so a restart begins from
 * nothing.
 */
#include "platform/dante/DanteKit.h"

#include "dantekit/DanteHubLink.h"
#include "dantekit/DanteKitTime.h"

#include <cstring>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The hub is asked for its device list this often while browsing runs, so a
// device it drops or renames shows within two of these.
constexpr uint32_t kPollMs = 100;

// Label counts are compared before the labels, so one index is valid for both channels. Labels are
// matched by position, which makes a mere reordering count as a change.
bool sameChannel(const dante_browse_txchannel& a, const dante_browse_txchannel& b)
{
    if (a.id != b.id || a.sampleRate != b.sampleRate || a.labelCount != b.labelCount ||
        std::strcmp(a.name, b.name) != 0)
        return false;
    for (uint32_t i = 0; i < a.labelCount; ++i) {
        if (std::strcmp(a.labels[i], b.labels[i]) != 0)
            return false;
    }
    return true;
}

// The device name is left out because callers have already paired the two records by it. Only the
// first txChannelCount channels are looked at; the rest of the array carries no meaning.
bool sameDevice(const dante_browse_device& a, const dante_browse_device& b)
{
    if (std::memcmp(a.mac, b.mac, sizeof a.mac) != 0 || std::memcmp(a.ipv4, b.ipv4, sizeof a.ipv4) != 0 ||
        a.status != b.status || std::strcmp(a.defaultName, b.defaultName) != 0 ||
        a.txChannelCount != b.txChannelCount)
        return false;
    for (uint32_t i = 0; i < a.txChannelCount; ++i) {
        if (!sameChannel(a.txChannels[i], b.txChannels[i]))
            return false;
    }
    return true;
}

// The parser checks the channel count against the hub's limit and then fills arrays sized by the
// browse's own, so a difference between the two sets would break its bounds.
static_assert(int(DANTE_BROWSE_TX_CHANNELS_MAX) == int(DANTE_HUB_TX_CHANNELS_MAX) &&
                  int(DANTE_BROWSE_LABELS_MAX) == int(DANTE_HUB_LABELS_MAX) &&
                  int(DANTE_CHANNEL_NAME_BYTES) == int(DANTE_HUB_CHANNEL_NAME_BYTES),
              "browsed channels as the hub sends them");

} // namespace

struct dante_browse {
    // A device of the hub's last list; its channels come apart from the list.
    struct ListedDevice {
        dante_browse_device device;
        // 0 means there are no channels to wait for; any other value must match the revision of
        // the stored channels before the device is reported.
        uint32_t channelsRevision;
    };

    struct KnownChannels {
        uint32_t revision = 0;
        uint32_t count = 0;
        dante_browse_txchannel channels[DANTE_BROWSE_TX_CHANNELS_MAX] = {};
    };

    sockaddr_in hub{};
    // -1 while stopped; start, process, sockets and stop all use the sign to tell whether browsing
    // runs.
    int socket = -1;
    uint32_t limit = DANTE_BROWSE_LIMIT_DEFAULT;
    void* context = nullptr;
    dante_browse_device_handler* deviceHandler = nullptr;
    dante_browse_event_handler* socketsChanged = nullptr;
    dante_browse_event_handler* stateChanged = nullptr;
    timeval nextPoll{};
    // What the handler was told, and what the hub listed last.
    std::vector<dante_browse_device> known;
    std::vector<ListedDevice> listed;
    // The channels of the listed devices, by name, as the hub last sent them.
    std::map<std::string, KnownChannels> channels;
    // Set when the last reconcile stopped at the limit with differences left, so that the next
    // processing carries on without waiting for a new message.
    bool reconciling = false;
};

namespace {

using ListedDevice = dante_browse::ListedDevice;
using KnownChannels = dante_browse::KnownChannels;

// The two overloads let findByName search both the known and the listed devices.
const char* nameOf(const dante_browse_device& device)
{
    return device.name;
}

const char* nameOf(const ListedDevice& listed)
{
    return listed.device.name;
}

// Returns a pointer into the container, const when the container is, or null when no name matches.
// It must not be used after the vector grows or loses elements.
template <typename Devices>
auto findByName(Devices& devices, const char* name) -> decltype(&devices[0])
{
    for (auto& device : devices) {
        if (std::strcmp(nameOf(device), name) == 0)
            return &device;
    }
    return nullptr;
}

// A list whose count does not match its length is refused whole; entries
// without a name, or with one already listed, are passed over.
bool browse_parse_list(const DanteHubReceived& received, std::vector<ListedDevice>* devices)
{
    uint32_t count = 0;
    if (received.size < sizeof count)
        return false;
    std::memcpy(&count, received.body, sizeof count);
    // The count is bounded before it is multiplied, and the size must then match exactly: a count
    // of 2 needs the count field plus two whole entries, no more and no less.
    if (count > DANTE_HUB_MAX_DEVICES || received.size != sizeof count + count * sizeof(DanteHubDevice))
        return false;
    // Cleared only once the message has passed its checks, so a refused list leaves the previous
    // one standing.
    devices->clear();
    for (uint32_t i = 0; i < count; ++i) {
        DanteHubDevice entry;
        // Copied out instead of read through a cast pointer, because entries in the body need not
        // be aligned for their type.
        std::memcpy(&entry, received.body + sizeof count + i * sizeof entry, sizeof entry);
        dante_browse_device device{};
        static_assert(sizeof device.name == sizeof entry.name, "names of one size");
        // The last byte is not copied and stays zero from the initialisation, which ends the name
        // even if the sender filled the whole field.
        std::memcpy(device.name, entry.name, sizeof device.name - 1);
        std::memcpy(device.mac, entry.mac, sizeof device.mac);
        std::memcpy(device.ipv4, entry.ipv4, sizeof device.ipv4);
        device.status = entry.status;
        static_assert(sizeof device.defaultName == sizeof entry.defaultName, "names of one size");
        std::memcpy(device.defaultName, entry.defaultName, sizeof device.defaultName - 1);
        if (device.name[0] != '\0' && !findByName(*devices, device.name))
            devices->push_back({device, entry.channelsRevision});
    }
    return true;
}

// Channels of a device not listed, or that do not fit their record, are
// passed over.
bool browse_parse_channels(dante_browse* browse, const DanteHubReceived& received)
{
    DanteHubDeviceChannels answer{};
    if (received.size < DANTE_HUB_CHANNELS_FIXED_BYTES)
        return false;
    // The fixed part is read first because the count in it decides how long the whole message has
    // to be.
    std::memcpy(&answer, received.body, DANTE_HUB_CHANNELS_FIXED_BYTES);
    if (answer.count > DANTE_HUB_TX_CHANNELS_MAX ||
        received.size != DANTE_HUB_CHANNELS_FIXED_BYTES + answer.count * sizeof(DanteHubTxChannel))
        return false;
    std::memcpy(&answer, received.body, received.size);
    // The name is used as a C string from here on, for the search and as the map key, so it is
    // terminated before either.
    answer.device[sizeof answer.device - 1] = '\0';
    if (!findByName(browse->listed, answer.device))
        return false;
    // Built aside and stored only at the end, so a channel with too many labels rejects the answer
    // without disturbing the channels already held.
    KnownChannels known;
    known.revision = answer.revision;
    known.count = answer.count;
    for (uint32_t i = 0; i < answer.count; ++i) {
        const DanteHubTxChannel& from = answer.channels[i];
        dante_browse_txchannel& to = known.channels[i];
        if (from.labelCount > DANTE_BROWSE_LABELS_MAX)
            return false;
        to.id = from.id;
        to.sampleRate = from.sampleRate;
        to.labelCount = from.labelCount;
        std::memcpy(to.name, from.name, sizeof to.name - 1);
        for (uint32_t label = 0; label < from.labelCount; ++label)
            std::memcpy(to.labels[label], from.labels[label], sizeof to.labels[label] - 1);
    }
    // Replaces whatever was held for the name, whichever revision the answer carries;
    // browse_complete later decides whether it is the one the list asks for.
    browse->channels[answer.device] = known;
    return true;
}

// Forgets the channels of devices no longer listed and asks for those of a
// revision not known yet.
void browse_ask_channels(dante_browse* browse)
{
    // erase returns the following iterator, so the loop advances by hand only when it keeps an
    // entry.
    for (auto it = browse->channels.begin(); it != browse->channels.end();) {
        if (findByName(browse->listed, it->first.c_str()))
            ++it;
        else
            it = browse->channels.erase(it);
    }
    for (const ListedDevice& listed : browse->listed) {
        const auto known = browse->channels.find(listed.device.name);
        // An unanswered revision is asked for again after every accepted list, so a lost query or
        // answer is made up for by a later one.
        if (listed.channelsRevision == 0 || (known != browse->channels.end() && known->second.revision == listed.channelsRevision))
            continue;
        DanteHubChannelsQuery query{};
        std::memcpy(query.device, listed.device.name, sizeof query.device);
        dante_hub_send(browse->socket, browse->hub, DANTE_HUB_BROWSE_CHANNELS, 0, &query, sizeof query);
    }
}

// The listed device with its channels; false while the channels of its
// revision have not come.
bool browse_complete(const dante_browse* browse, const ListedDevice& listed, dante_browse_device* device)
{
    *device = listed.device;
    // The channel count stays 0 here, as browse_parse_list left it.
    if (listed.channelsRevision == 0)
        return true;
    const auto known = browse->channels.find(listed.device.name);
    if (known == browse->channels.end() || known->second.revision != listed.channelsRevision)
        return false;
    device->txChannelCount = known->second.count;
    // The whole array can be copied, since the entries past the count are zero in the stored
    // channels.
    std::memcpy(device->txChannels, known->second.channels, sizeof device->txChannels);
    return true;
}

// Without a handler the event is dropped, yet the known list has already moved on; a handler set
// later does not hear of the devices found before it.
void browse_report(dante_browse* browse, const dante_browse_device& device, uint32_t event)
{
    if (browse->deviceHandler)
        browse->deviceHandler(browse, &device, event);
}

// Tells the handler what differs between what it knows and the hub's list:
// every removal at once, additions and changes up to the limit.
void browse_reconcile(dante_browse* browse)
{
    // After an erase the next device sits at the same index, so i advances only past devices that
    // stay.
    for (size_t i = 0; i < browse->known.size();) {
        if (findByName(browse->listed, browse->known[i].name)) {
            ++i;
            continue;
        }
        // Copied because the erase destroys the element, while the handler still needs the record
        // after it.
        const dante_browse_device gone = browse->known[i];
        browse->known.erase(browse->known.begin() + static_cast<long>(i));
        browse_report(browse, gone, DANTE_BROWSE_DEVICE_REMOVED);
    }
    uint32_t reported = 0;
    browse->reconciling = false;
    for (const ListedDevice& listed : browse->listed) {
        dante_browse_device device;
        // A device whose channels are still on their way is skipped: a new one is not announced
        // yet, and a known one keeps its old record until the answer arrives.
        if (!browse_complete(browse, listed, &device))
            continue;
        dante_browse_device* known = findByName(browse->known, device.name);
        if (known && sameDevice(*known, device))
            continue;
        // Tested only once a further difference is found, so exactly as many differences as the
        // limit leave nothing pending. With a limit of 18 and 40 new devices, three passes report
        // 18, 18 and 4.
        if (reported == browse->limit) {
            browse->reconciling = true;
            return;
        }
        ++reported;
        // The known record is updated before the handler runs, so the same difference is not found
        // again in the next pass.
        if (known) {
            *known = device;
            browse_report(browse, device, DANTE_BROWSE_DEVICE_CHANGED);
        } else {
            browse->known.push_back(device);
            browse_report(browse, device, DANTE_BROWSE_DEVICE_ADDED);
        }
    }
}

} // namespace

// Zeroes the selection, and a count of 0 stands for all interfaces.
void dante_interface_selection_defaults(dante_interface_selection* selection)
{
    if (selection)
        *selection = dante_interface_selection{};
}

// The hub lists every kind of device alike, so the types only have to name one.
aud_result dante_browse_create(aud_env* environment, uint32_t types, dante_browse** browse)
{
    if (!environment || types == 0 || !browse)
        return AUD_RESULT_BAD_ARGUMENT;
    sockaddr_in hub{};
    if (!dante_hub_address_from_environment(&hub))
        return AUD_RESULT_BAD_ARGUMENT;
    dante_browse* made = new dante_browse;
    made->hub = hub;
    *browse = made;
    return AUD_RESULT_OK;
}

aud_result dante_browse_set_limit(dante_browse* browse, uint32_t limit)
{
    // A limit of 0 would let browse_reconcile stop at the first difference every time, with
    // nothing reported and the timer due at once for good.
    if (!browse || limit == 0)
        return AUD_RESULT_BAD_ARGUMENT;
    browse->limit = limit;
    return AUD_RESULT_OK;
}

// A null handler turns these events off; the setters for the other two handlers work the same way.
void dante_browse_on_device(dante_browse* browse, dante_browse_device_handler* handler)
{
    if (browse)
        browse->deviceHandler = handler;
}

void dante_browse_on_sockets_changed(dante_browse* browse, dante_browse_event_handler* handler)
{
    if (browse)
        browse->socketsChanged = handler;
}

void dante_browse_on_state_changed(dante_browse* browse, dante_browse_event_handler* handler)
{
    if (browse)
        browse->stateChanged = handler;
}

void dante_browse_attach_context(dante_browse* browse, void* context)
{
    if (browse)
        browse->context = context;
}

void* dante_browse_attached_context(dante_browse* browse)
{
    return browse ? browse->context : nullptr;
}

// Every interface reaches the same hub here; the selection is checked, not kept.
aud_result dante_browse_start(dante_browse* browse, const dante_interface_selection* selection)
{
    if (!browse || (selection && selection->count > CONMON_INTERFACES_MAX))
        return AUD_RESULT_BAD_ARGUMENT;
    // Starting twice is harmless: the running socket stays and the sockets handler is not called
    // again.
    if (browse->socket >= 0)
        return AUD_RESULT_OK;
    const int fd = dante_hub_open_socket();
    if (fd < 0)
        return AUD_RESULT_SYSTEM_ERROR;
    // The first request goes out before the socket is stored, so a failure closes it and leaves
    // the browse stopped, ready for another start.
    if (!dante_hub_send(fd, browse->hub, DANTE_HUB_BROWSE, 0, nullptr, 0)) {
        close(fd);
        return AUD_RESULT_DNS_SD_FAILED;
    }
    // Stored before the handler is called, so that dante_browse_sockets already returns the new
    // socket from inside it.
    browse->socket = fd;
    browse->nextPoll = dante_kit_later(dante_kit_now(), kPollMs);
    if (browse->socketsChanged)
        browse->socketsChanged(browse);
    return AUD_RESULT_OK;
}

aud_result dante_browse_sockets(dante_browse* browse, conmon_socket_list* sockets)
{
    if (!browse || !sockets)
        return AUD_RESULT_BAD_ARGUMENT;
    sockets->count = 0;
    if (browse->socket >= 0)
        sockets->socket[sockets->count++] = browse->socket;
    return AUD_RESULT_OK;
}

aud_result dante_browse_process(dante_browse* browse, const conmon_socket_list* ready, timeval* nextTimer)
{
    if (!browse)
        return AUD_RESULT_BAD_ARGUMENT;
    if (browse->socket < 0)
        return AUD_RESULT_NOT_CONNECTED;
    const bool readable = dante_hub_socket_ready(ready, browse->socket);
    bool listReceived = false;
    bool channelsReceived = false;
    DanteHubReceived received;
    // Drains everything pending. When several lists are waiting the last accepted one wins, and a
    // channel answer is matched against the list held at that moment.
    while (readable && dante_hub_receive(browse->socket, browse->hub, &received)) {
        if (received.header.type == DANTE_HUB_DEVICE_LIST && browse_parse_list(received, &browse->listed))
            listReceived = true;
        else if (received.header.type == DANTE_HUB_DEVICE_CHANNELS && browse_parse_channels(browse, received))
            channelsReceived = true;
    }
    // Asked once after the draining, so the queries follow the newest list and not each one passed
    // on the way.
    if (listReceived)
        browse_ask_channels(browse);
    const timeval now = dante_kit_now();
    if (!dante_kit_before(now, browse->nextPoll)) {
        if (!dante_hub_send(browse->socket, browse->hub, DANTE_HUB_BROWSE, 0, nullptr, 0))
            return AUD_RESULT_DNS_SD_FAILED;
        // Counted from now, not from the missed deadline, so a late call sends one request and no
        // burst: due at 100 ms but called at 350 ms, the next is due at 450 ms.
        browse->nextPoll = dante_kit_later(now, kPollMs);
    }
    // Channels alone are reason enough, since they can complete a device that an earlier list
    // announced.
    if (listReceived || channelsReceived || browse->reconciling)
        browse_reconcile(browse);
    // Called after the device events, for every accepted list, even one that changed nothing.
    if (listReceived && browse->stateChanged)
        browse->stateChanged(browse);
    // Due at once while differences wait for their turn, otherwise at the next poll.
    if (nextTimer)
        *nextTimer = browse->reconciling ? now : browse->nextPoll;
    return AUD_RESULT_OK;
}

// Calls no handler: known devices vanish without removal events, and after a restart they are
// reported as added again. Handlers, context and limit are kept.
void dante_browse_stop(dante_browse* browse)
{
    if (!browse || browse->socket < 0)
        return;
    close(browse->socket);
    browse->socket = -1;
    browse->known.clear();
    browse->listed.clear();
    browse->channels.clear();
    browse->reconciling = false;
}

void dante_browse_destroy(dante_browse* browse)
{
    // The struct does not close its socket itself, so stopping has to come before the delete; a
    // null browse passes through both.
    dante_browse_stop(browse);
    delete browse;
}
