#include "sim/dante/SimDanteHub.h"

#include "sim/dante/SimManagerState.h"
#include "sim/dante/SimModuleState.h"

#include "dantekit/ConMonKit.h"
#include "dantekit/DanteHubWire.h"

#include <algorithm>
#include <array>
#include <arpa/inet.h>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <set>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <tuple>
#include <unistd.h>
#include <utility>
#include <vector>

namespace sim {

namespace {

using Clock = std::chrono::steady_clock;

// A device keeps only its newest local messages.
constexpr size_t kLocalsKept = 16;

bool sameAddress(const sockaddr_in& a, const sockaddr_in& b)
{
    return a.sin_addr.s_addr == b.sin_addr.s_addr && a.sin_port == b.sin_port;
}

std::string macText(const uint8_t* mac)
{
    char text[18];
    std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", mac[0], mac[1], mac[2], mac[3], mac[4],
                  mac[5]);
    return text;
}

std::string hexText(const std::vector<uint8_t>& bytes)
{
    std::string text;
    char pair[3];
    for (uint8_t byte : bytes) {
        std::snprintf(pair, sizeof pair, "%02X", byte);
        text += pair;
    }
    return text;
}

bool validName(const std::string& name)
{
    return !name.empty() && name.size() < DANTE_HUB_NAME_BYTES;
}

} // namespace

struct SimDanteHub::PrivateImpl {
    struct HubDevice {
        std::string name;
        sockaddr_in address{};
        uint8_t mac[6] = {};
        bool linkUp = true;
        bool txMetering = false;
        // A computer's ConMon client: routed to by name, never browsed, and
        // without a module of its own to answer device queries.
        bool host = false;
        // Tells the connection apart from the device's earlier ones.
        uint16_t process = 0;
        std::set<uint32_t> globalChannels;
        std::set<std::pair<uint32_t, std::string>> subscriptions;
        std::deque<std::vector<uint8_t>> locals;
    };

    struct Delayed {
        Clock::time_point due;
        sockaddr_in to;
        std::vector<uint8_t> datagram;
    };

    int socket = -1;
    int wake[2] = {-1, -1};
    uint16_t port = 0;
    std::thread thread;
    std::mutex stopLock;

    std::vector<HubDevice> devices;
    // A module that comes back under its name is the same hardware.
    std::map<std::string, std::array<uint8_t, 6>> macsByName;
    std::map<std::array<uint8_t, 6>, SimModuleState> modules;
    uint32_t nextMac = 1;
    uint16_t lastProcess = 0;
    uint32_t lastChannelsRevision = 0;
    uint32_t dropNext = 0;
    // Routed messages still to drop, by the name of the device that sends them.
    std::map<std::string, uint32_t> dropFrom;
    uint32_t duplicateNext = 0;
    int delayMs = 0;
    std::vector<Delayed> delayed;

    // The machine's own Dante interface configuration and the ConMon-manager
    // clients told of its changes.
    SimManagerState manager = simManagerDefaults();
    std::vector<sockaddr_in> managers;

    SimRoutingHub routing;

    void serve();
    void handle(const sockaddr_in& from, const uint8_t* datagram, size_t size);

    void send(const sockaddr_in& to, uint16_t type, uint32_t request, const void* body, size_t size);
    void answer(const sockaddr_in& to, uint32_t request, aud_result result);
    void pushState(const HubDevice& device);
    // How many copies went on their way: 0 when dropped, 2 when duplicated.
    int route(const sockaddr_in& to, const HubDevice& source, const DanteHubMessage& message);
    void flushDelayed();
    int msUntilDelayed() const;

    HubDevice* byAddress(const sockaddr_in& address);
    HubDevice* byName(const std::string& name);
    SimModuleState& moduleOf(const HubDevice& device);
    void remove(const std::string& name);

    void connect(const sockaddr_in& from, uint32_t request, const DanteHubConnect& connect);
    aud_result request(HubDevice& device, uint16_t type, const uint8_t* body, size_t size);
    aud_result sendMessage(HubDevice& device, const DanteHubMessage& message);
    void answerAsModule(HubDevice& device, const DanteHubMessage& request);
    // The module firmware upgrades' transfers, and the status they report.
    void serviceUpgrades();
    void sendModuleStatus(HubDevice& device, const std::vector<uint8_t>& answer);
    void browse(const sockaddr_in& from, uint32_t request);
    void browseChannels(const sockaddr_in& from, uint32_t request, const uint8_t* body, size_t size);
    void connectManager(const sockaddr_in& from, uint32_t request);
    void disconnectManager(const sockaddr_in& from);
    void pushManagers(uint16_t type, const void* body, size_t size);
    void setManagerConfig(const sockaddr_in& from, const uint8_t* body, size_t size);
    std::string command(const std::string& text);
    void routingRequest(const sockaddr_in& from, const DanteHubHeader& header, const uint8_t* body, size_t size);
    void sendNotices(HubDevice& device, const std::vector<std::vector<uint8_t>>& notices);
    std::string routingCommand(const std::string& verb, std::istringstream& words);
    std::string managerCommand(const std::string& text);
};

SimDanteHub::SimDanteHub(uint16_t port) : impl_(new PrivateImpl)
{
    if (pipe2(impl_->wake, O_CLOEXEC) != 0)
        return;
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        close(fd);
        return;
    }
    impl_->socket = fd;
    impl_->port = ntohs(address.sin_port);
}

SimDanteHub::~SimDanteHub()
{
    stop();
    if (impl_->socket >= 0)
        close(impl_->socket);
    for (int end : impl_->wake) {
        if (end >= 0)
            close(end);
    }
}

bool SimDanteHub::listening() const
{
    return impl_->socket >= 0;
}

uint16_t SimDanteHub::port() const
{
    return impl_->port;
}

void SimDanteHub::run()
{
    if (listening())
        impl_->serve();
}

void SimDanteHub::start()
{
    std::lock_guard<std::mutex> hold(impl_->stopLock);
    if (listening() && !impl_->thread.joinable())
        impl_->thread = std::thread([this] { impl_->serve(); });
}

void SimDanteHub::stop()
{
    std::lock_guard<std::mutex> hold(impl_->stopLock);
    if (impl_->wake[1] >= 0)
        std::ignore = write(impl_->wake[1], "x", 1);
    if (impl_->thread.joinable())
        impl_->thread.join();
}

void SimDanteHub::PrivateImpl::serve()
{
    std::vector<uint8_t> datagram(DANTE_HUB_DATAGRAM_MAX);
    for (;;) {
        std::vector<pollfd> ready = {{socket, POLLIN, 0}, {wake[0], POLLIN, 0}};
        for (const auto& module : modules) {
            if (simModuleUpgradeSocket(module.second) >= 0)
                ready.push_back({simModuleUpgradeSocket(module.second), POLLIN, 0});
        }
        const int polled = poll(ready.data(), ready.size(), msUntilDelayed());
        if (polled < 0)
            continue;
        if (ready[1].revents) {
            char drained;
            std::ignore = read(wake[0], &drained, 1);
            return;
        }
        flushDelayed();
        if (ready.size() > 2)
            serviceUpgrades();
        if (!(ready[0].revents & POLLIN))
            continue;
        sockaddr_in from{};
        socklen_t fromSize = sizeof from;
        const ssize_t got = recvfrom(socket, datagram.data(), datagram.size(), MSG_DONTWAIT,
                                     reinterpret_cast<sockaddr*>(&from), &fromSize);
        if (got > 0 && from.sin_family == AF_INET)
            handle(from, datagram.data(), static_cast<size_t>(got));
    }
}

void SimDanteHub::PrivateImpl::handle(const sockaddr_in& from, const uint8_t* datagram, size_t size)
{
    DanteHubHeader header;
    if (size < sizeof header)
        return;
    std::memcpy(&header, datagram, sizeof header);
    if (header.magic != DANTE_HUB_MAGIC || header.version != DANTE_HUB_VERSION)
        return;
    const uint8_t* body = datagram + sizeof header;
    const size_t bodySize = size - sizeof header;

    switch (header.type) {
    case DANTE_HUB_CONNECT: {
        DanteHubConnect connectBody{};
        if (bodySize < sizeof connectBody)
            return answer(from, header.request, AUD_RESULT_BAD_ARGUMENT);
        std::memcpy(&connectBody, body, sizeof connectBody);
        return connect(from, header.request, connectBody);
    }
    case DANTE_HUB_DISCONNECT:
        if (HubDevice* device = byAddress(from))
            remove(device->name);
        return;
    case DANTE_HUB_BROWSE:
        return browse(from, header.request);
    case DANTE_HUB_BROWSE_CHANNELS:
        return browseChannels(from, header.request, body, bodySize);
    case DANTE_HUB_MANAGER_CONNECT:
        return connectManager(from, header.request);
    case DANTE_HUB_MANAGER_DISCONNECT:
        return disconnectManager(from);
    case DANTE_HUB_MANAGER_SET_CONFIG:
        return setManagerConfig(from, body, bodySize);
    case DANTE_HUB_ROUTING_OPEN:
    case DANTE_HUB_ROUTING_CAPABILITIES:
    case DANTE_HUB_ROUTING_UPDATE:
    case DANTE_HUB_ROUTING_SUBSCRIBE:
    case DANTE_HUB_ROUTING_FLOW:
        return routingRequest(from, header, body, bodySize);
    case DANTE_HUB_COMMAND: {
        const std::string reply = command(std::string(reinterpret_cast<const char*>(body), bodySize));
        return send(from, DANTE_HUB_COMMAND_REPLY, header.request, reply.data(), reply.size());
    }
    default:
        break;
    }
    HubDevice* device = byAddress(from);
    if (!device)
        return answer(from, header.request, AUD_RESULT_NOT_CONNECTED);
    answer(from, header.request, request(*device, header.type, body, bodySize));
}

void SimDanteHub::PrivateImpl::send(const sockaddr_in& to, uint16_t type, uint32_t request, const void* body,
                                    size_t size)
{
    const std::vector<uint8_t> datagram = dante_hub_datagram(type, request, body, size);
    sendto(socket, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
}

void SimDanteHub::PrivateImpl::answer(const sockaddr_in& to, uint32_t request, aud_result result)
{
    const DanteHubResult body{result};
    send(to, DANTE_HUB_RESULT, request, &body, sizeof body);
}

void SimDanteHub::PrivateImpl::pushState(const HubDevice& device)
{
    DanteHubState state{};
    std::strncpy(state.name, device.name.c_str(), sizeof state.name - 1);
    state.count = 1;
    DanteHubInterface& primary = state.interfaces[0];
    primary.linkUp = device.linkUp ? 1 : 0;
    std::memcpy(primary.mac, device.mac, sizeof primary.mac);
    const uint8_t loopback[4] = {127, 0, 0, 1};
    std::memcpy(primary.ipv4, loopback, sizeof loopback);
    primary.interfaceIndex = 1;
    send(device.address, DANTE_HUB_STATE, 0, &state, sizeof state);
}

// The test's faults apply to every copy the hub delivers: a dropped copy is
// lost on the way, which the sender, as on a real network, never hears of.
int SimDanteHub::PrivateImpl::route(const sockaddr_in& to, const HubDevice& source, const DanteHubMessage& message)
{
    if (dropNext > 0) {
        --dropNext;
        return 0;
    }
    const auto sender = dropFrom.find(source.name);
    if (sender != dropFrom.end() && sender->second > 0) {
        --sender->second;
        return 0;
    }
    DanteHubMessage delivered = message;
    std::memset(delivered.device, 0, sizeof delivered.device);
    std::strncpy(delivered.device, source.name.c_str(), sizeof delivered.device - 1);
    simModuleDeviceId(source.mac, delivered.sourceId);
    delivered.sourceProcess = source.process;
    const std::vector<uint8_t> datagram =
        dante_hub_datagram(DANTE_HUB_DELIVER, 0, &delivered, DANTE_HUB_MESSAGE_FIXED_BYTES + message.size);
    int copies = 1;
    if (duplicateNext > 0) {
        --duplicateNext;
        copies = 2;
    }
    for (int i = 0; i < copies; ++i) {
        if (delayMs > 0)
            delayed.push_back({Clock::now() + std::chrono::milliseconds(delayMs), to, datagram});
        else
            sendto(socket, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }
    return copies;
}

void SimDanteHub::PrivateImpl::flushDelayed()
{
    const Clock::time_point now = Clock::now();
    std::vector<Delayed> waiting;
    for (Delayed& entry : delayed) {
        if (entry.due <= now)
            sendto(socket, entry.datagram.data(), entry.datagram.size(), 0,
                   reinterpret_cast<const sockaddr*>(&entry.to), sizeof entry.to);
        else
            waiting.push_back(std::move(entry));
    }
    delayed.swap(waiting);
}

int SimDanteHub::PrivateImpl::msUntilDelayed() const
{
    if (delayed.empty())
        return -1;
    Clock::time_point first = delayed.front().due;
    for (const Delayed& entry : delayed)
        first = std::min(first, entry.due);
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(first - Clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left) + 1;
}

SimDanteHub::PrivateImpl::HubDevice* SimDanteHub::PrivateImpl::byAddress(const sockaddr_in& address)
{
    for (HubDevice& device : devices) {
        if (sameAddress(device.address, address))
            return &device;
    }
    return nullptr;
}

SimDanteHub::PrivateImpl::HubDevice* SimDanteHub::PrivateImpl::byName(const std::string& name)
{
    for (HubDevice& device : devices) {
        if (device.name == name)
            return &device;
    }
    return nullptr;
}

SimModuleState& SimDanteHub::PrivateImpl::moduleOf(const HubDevice& device)
{
    std::array<uint8_t, 6> mac;
    std::memcpy(mac.data(), device.mac, mac.size());
    auto known = modules.find(mac);
    if (known == modules.end())
        known = modules.emplace(mac, simModuleDefaults(device.name, device.mac)).first;
    return known->second;
}

void SimDanteHub::PrivateImpl::remove(const std::string& name)
{
    for (auto it = devices.begin(); it != devices.end(); ++it) {
        if (it->name == name) {
            devices.erase(it);
            return;
        }
    }
}

void SimDanteHub::PrivateImpl::connect(const sockaddr_in& from, uint32_t request, const DanteHubConnect& connectBody)
{
    char requested[DANTE_HUB_NAME_BYTES] = {};
    std::memcpy(requested, connectBody.name, sizeof requested - 1);
    if (HubDevice* again = byAddress(from))
        remove(again->name);

    HubDevice device;
    device.address = from;
    device.name = requested;
    device.host = (connectBody.flags & DANTE_HUB_CONNECT_HOST) != 0;
    if (++lastProcess == 0)
        lastProcess = 1;
    device.process = lastProcess;
    std::array<uint8_t, 6> mac = {0x02, 0x5A, 0x4B, static_cast<uint8_t>(nextMac >> 16),
                                  static_cast<uint8_t>(nextMac >> 8), static_cast<uint8_t>(nextMac)};
    const auto known = macsByName.find(device.name);
    if (known != macsByName.end()) {
        mac = known->second;
    } else {
        ++nextMac;
        if (device.name.empty()) {
            char name[16];
            std::snprintf(name, sizeof name, "ZOK-%02X%02X%02X", mac[3], mac[4], mac[5]);
            device.name = name;
        }
        macsByName[device.name] = mac;
    }
    std::memcpy(device.mac, mac.data(), mac.size());
    remove(device.name);
    devices.push_back(device);
    moduleOf(devices.back());
    pushState(devices.back());
    answer(from, request, AUD_RESULT_OK);
}

aud_result SimDanteHub::PrivateImpl::request(HubDevice& device, uint16_t type, const uint8_t* body, size_t size)
{
    DanteHubValue value{};
    DanteHubSubscription subscription{};
    switch (type) {
    case DANTE_HUB_TX_METERING:
        if (size < sizeof value)
            return AUD_RESULT_BAD_ARGUMENT;
        std::memcpy(&value, body, sizeof value);
        device.txMetering = value.value != 0;
        return AUD_RESULT_OK;
    case DANTE_HUB_REGISTER_CONTROL:
    case DANTE_HUB_REGISTER_MONITORING:
        return AUD_RESULT_OK;
    case DANTE_HUB_SUBSCRIBE_GLOBAL:
        if (size < sizeof value)
            return AUD_RESULT_BAD_ARGUMENT;
        std::memcpy(&value, body, sizeof value);
        device.globalChannels.insert(value.value);
        return AUD_RESULT_OK;
    case DANTE_HUB_SUBSCRIBE:
    case DANTE_HUB_UNSUBSCRIBE: {
        if (size < sizeof subscription)
            return AUD_RESULT_BAD_ARGUMENT;
        std::memcpy(&subscription, body, sizeof subscription);
        subscription.device[sizeof subscription.device - 1] = '\0';
        const auto entry = std::make_pair(subscription.channel, std::string(subscription.device));
        if (type == DANTE_HUB_SUBSCRIBE)
            device.subscriptions.insert(entry);
        else
            device.subscriptions.erase(entry);
        return AUD_RESULT_OK;
    }
    case DANTE_HUB_SEND: {
        DanteHubMessage message{};
        if (size < DANTE_HUB_MESSAGE_FIXED_BYTES || size > sizeof message)
            return AUD_RESULT_BAD_ARGUMENT;
        std::memcpy(&message, body, size);
        if (message.size > DANTE_HUB_BODY_MAX || DANTE_HUB_MESSAGE_FIXED_BYTES + message.size != size)
            return AUD_RESULT_TOO_LONG;
        message.device[sizeof message.device - 1] = '\0';
        return sendMessage(device, message);
    }
    default:
        return AUD_RESULT_BAD_ARGUMENT;
    }
}

aud_result SimDanteHub::PrivateImpl::sendMessage(HubDevice& source, const DanteHubMessage& message)
{
    switch (message.channel) {
    case CONMON_CHANNEL_CONTROL: {
        HubDevice* target = byName(message.device);
        if (!target)
            return AUD_RESULT_NO_SUCH_DEVICE;
        const int copies = route(target->address, source, message);
        for (int i = 0; i < copies; ++i)
            answerAsModule(*target, message);
        return AUD_RESULT_OK;
    }
    case CONMON_CHANNEL_METERING:
    case CONMON_CHANNEL_STATUS:
        // A device transmits metering only while it has switched it on.
        if (message.channel == CONMON_CHANNEL_METERING && !source.txMetering)
            return AUD_RESULT_OK;
        for (const HubDevice& receiver : devices) {
            if (&receiver == &source)
                continue;
            if (receiver.globalChannels.count(message.channel) ||
                receiver.subscriptions.count(std::make_pair(uint32_t(message.channel), source.name)))
                route(receiver.address, source, message);
        }
        return AUD_RESULT_OK;
    case CONMON_CHANNEL_LOCAL:
        source.locals.emplace_back(message.body, message.body + message.size);
        if (source.locals.size() > kLocalsKept)
            source.locals.pop_front();
        return AUD_RESULT_OK;
    default:
        return AUD_RESULT_BAD_ARGUMENT;
    }
}

// The module's firmware answers each copy of the platform's own queries
// that reached the device as a status message of the device, which reaches
// whoever follows the device's status; the device's daemon has had the
// request as well.
void SimDanteHub::PrivateImpl::answerAsModule(HubDevice& device, const DanteHubMessage& request)
{
    if (device.host || std::memcmp(request.vendorId, CONMON_VENDOR_ID_AUDINATE, CONMON_VENDOR_ID_BYTES) != 0)
        return;
    std::vector<uint8_t> answer = simModuleUpgradeAnswer(moduleOf(device), request.body, request.size);
    if (answer.empty())
        answer = simModuleAnswer(moduleOf(device), device.mac, device.linkUp, request.body, request.size);
    sendModuleStatus(device, answer);
}

void SimDanteHub::PrivateImpl::serviceUpgrades()
{
    for (HubDevice& device : devices) {
        if (device.host)
            continue;
        for (const std::vector<uint8_t>& report : simModuleUpgradeService(moduleOf(device)))
            sendModuleStatus(device, report);
    }
}

void SimDanteHub::PrivateImpl::sendModuleStatus(HubDevice& device, const std::vector<uint8_t>& answer)
{
    if (answer.empty())
        return;
    DanteHubMessage status{};
    std::memcpy(status.vendorId, CONMON_VENDOR_ID_AUDINATE, CONMON_VENDOR_ID_BYTES);
    status.channel = CONMON_CHANNEL_STATUS;
    status.instance = CONMON_INSTANCE_ANY;
    status.size = static_cast<uint16_t>(answer.size());
    std::memcpy(status.body, answer.data(), answer.size());
    sendMessage(device, status);
}

void SimDanteHub::PrivateImpl::browse(const sockaddr_in& from, uint32_t request)
{
    DanteHubDeviceList list{};
    for (const HubDevice& device : devices) {
        if (device.host)
            continue;
        if (list.count == DANTE_HUB_MAX_DEVICES)
            break;
        const SimModuleState& module = moduleOf(device);
        DanteHubDevice& entry = list.devices[list.count++];
        std::strncpy(entry.name, device.name.c_str(), sizeof entry.name - 1);
        std::memcpy(entry.mac, device.mac, sizeof entry.mac);
        const uint8_t loopback[4] = {127, 0, 0, 1};
        std::memcpy(entry.ipv4, loopback, sizeof loopback);
        entry.status = module.browseStatus;
        std::strncpy(entry.defaultName, module.defaultName.c_str(), sizeof entry.defaultName - 1);
        entry.channelsRevision = module.channelsRevision;
    }
    send(from, DANTE_HUB_DEVICE_LIST, request, &list, sizeof list.count + list.count * sizeof(DanteHubDevice));
}

void SimDanteHub::PrivateImpl::browseChannels(const sockaddr_in& from, uint32_t request, const uint8_t* body,
                                              size_t size)
{
    DanteHubChannelsQuery query{};
    if (size != sizeof query)
        return;
    std::memcpy(&query, body, sizeof query);
    query.device[sizeof query.device - 1] = '\0';
    const HubDevice* device = byName(query.device);
    if (!device || device->host)
        return;
    const SimModuleState& module = moduleOf(*device);
    DanteHubDeviceChannels answer{};
    std::memcpy(answer.device, query.device, sizeof answer.device);
    answer.revision = module.channelsRevision;
    for (const SimTxChannel& channel : module.txChannels) {
        DanteHubTxChannel& entry = answer.channels[answer.count++];
        entry.id = channel.id;
        entry.sampleRate = channel.sampleRate;
        entry.labelCount = static_cast<uint32_t>(channel.labels.size());
        std::strncpy(entry.name, channel.name.c_str(), sizeof entry.name - 1);
        for (size_t i = 0; i < channel.labels.size(); ++i)
            std::strncpy(entry.labels[i], channel.labels[i].c_str(), sizeof entry.labels[i] - 1);
    }
    send(from, DANTE_HUB_DEVICE_CHANNELS, request, &answer,
         DANTE_HUB_CHANNELS_FIXED_BYTES + answer.count * sizeof(DanteHubTxChannel));
}

void SimDanteHub::PrivateImpl::connectManager(const sockaddr_in& from, uint32_t request)
{
    disconnectManager(from);
    managers.push_back(from);
    if (manager.listed) {
        const std::vector<uint8_t> list = simManagerInterfacesBody(manager);
        send(from, DANTE_HUB_MANAGER_OPTIONS, request, list.data(), list.size());
    }
    const std::vector<uint8_t> config = simManagerConfigBody(manager);
    send(from, DANTE_HUB_MANAGER_CONFIG, request, config.data(), config.size());
}

// Only a connected manager sets the configuration; what it made reaches
// every manager, the sender too.
void SimDanteHub::PrivateImpl::setManagerConfig(const sockaddr_in& from, const uint8_t* body, size_t size)
{
    const bool connected = std::any_of(managers.begin(), managers.end(),
                                       [&](const sockaddr_in& known) { return sameAddress(known, from); });
    if (!connected || !simManagerSetConfig(manager, body, size))
        return;
    const std::vector<uint8_t> config = simManagerConfigBody(manager);
    pushManagers(DANTE_HUB_MANAGER_CONFIG, config.data(), config.size());
}

void SimDanteHub::PrivateImpl::disconnectManager(const sockaddr_in& from)
{
    for (auto it = managers.begin(); it != managers.end(); ++it) {
        if (sameAddress(*it, from)) {
            managers.erase(it);
            return;
        }
    }
}

void SimDanteHub::PrivateImpl::pushManagers(uint16_t type, const void* body, size_t size)
{
    for (const sockaddr_in& manager : managers)
        send(manager, type, 0, body, size);
}

// Routing answers go the way routed messages do when the test delays them,
// so that requests stay in flight.
void SimDanteHub::PrivateImpl::routingRequest(const sockaddr_in& from, const DanteHubHeader& header,
                                              const uint8_t* body, size_t size)
{
    char name[DANTE_HUB_NAME_BYTES] = {};
    if (size >= sizeof name)
        std::memcpy(name, body, sizeof name - 1);
    HubDevice* device = byName(name);
    SimRoutingAnswer answer;
    if (!device || device->host) {
        const DanteHubResult missing{AUD_RESULT_NO_SUCH_DEVICE};
        const auto* raw = reinterpret_cast<const uint8_t*>(&missing);
        answer.body.assign(raw, raw + sizeof missing);
    } else {
        const SimTxLookup lookup = [this](const std::string& deviceName, const std::string& channelName) {
            const HubDevice* transmitter = byName(deviceName);
            if (!transmitter || transmitter->host)
                return false;
            for (const SimTxChannel& channel : moduleOf(*transmitter).txChannels) {
                if (channel.name == channelName)
                    return true;
            }
            return false;
        };
        answer = simRoutingRequest(routing, moduleOf(*device), name, header.type, body, size, lookup);
    }
    const std::vector<uint8_t> datagram =
        dante_hub_datagram(answer.type, header.request, answer.body.data(), answer.body.size());
    if (routing.delayMs > 0)
        delayed.push_back({Clock::now() + std::chrono::milliseconds(routing.delayMs), from, datagram});
    else
        sendto(socket, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&from), sizeof from);
    if (device)
        sendNotices(*device, answer.notices);
}

void SimDanteHub::PrivateImpl::sendNotices(HubDevice& device, const std::vector<std::vector<uint8_t>>& notices)
{
    for (const std::vector<uint8_t>& notice : notices) {
        DanteHubMessage status{};
        std::memcpy(status.vendorId, CONMON_VENDOR_ID_AUDINATE, CONMON_VENDOR_ID_BYTES);
        status.channel = CONMON_CHANNEL_STATUS;
        status.instance = CONMON_INSTANCE_ANY;
        status.size = static_cast<uint16_t>(std::min<size_t>(notice.size(), DANTE_HUB_BODY_MAX));
        std::memcpy(status.body, notice.data(), status.size);
        sendMessage(device, status);
    }
}

std::string SimDanteHub::PrivateImpl::routingCommand(const std::string& verb, std::istringstream& words)
{
    if (verb == "routing-delay") {
        long ms = -1;
        if (!(words >> ms) || ms < 0 || ms > 1000000)
            return "error routing-delay needs milliseconds";
        routing.delayMs = static_cast<int>(ms);
        return "ok routing-delay " + std::to_string(ms);
    }
    if (verb == "routing-log") {
        std::string reply = "ok " + std::to_string(routing.log.size());
        for (const std::string& line : routing.log)
            reply += "\n" + line;
        return reply;
    }
    std::string name;
    if (!(words >> name))
        return "error routing needs a device";
    HubDevice* device = byName(name);
    if (!device || device->host)
        return "error no device " + name;
    std::vector<std::vector<uint8_t>> notices;
    const std::string reply = simRoutingCommand(moduleOf(*device), words, &notices);
    sendNotices(*device, notices);
    return reply;
}

std::string SimDanteHub::PrivateImpl::managerCommand(const std::string& text)
{
    std::vector<SimManagerPush> pushes;
    const std::string reply = simManagerCommand(manager, text, &pushes);
    for (const SimManagerPush& push : pushes)
        pushManagers(push.type, push.body.data(), push.body.size());
    return reply;
}

std::string SimDanteHub::PrivateImpl::command(const std::string& text)
{
    std::istringstream words(text);
    std::string verb;
    words >> verb;
    if (verb.rfind("manager-", 0) == 0)
        return managerCommand(text);
    if (verb == "routing" || verb == "routing-delay" || verb == "routing-log")
        return routingCommand(verb, words);
    if (verb == "drop-from") {
        std::string name;
        long count = -1;
        if (!(words >> name >> count) || count < 0 || count > 1000000)
            return "error drop-from needs a device and a count";
        dropFrom[name] = static_cast<uint32_t>(count);
        return "ok drop-from " + name + " " + std::to_string(count);
    }
    if (verb == "drop" || verb == "duplicate" || verb == "delay") {
        long count = -1;
        if (!(words >> count) || count < 0 || count > 1000000)
            return "error " + verb + " needs a count";
        if (verb == "drop")
            dropNext = static_cast<uint32_t>(count);
        else if (verb == "duplicate")
            duplicateNext = static_cast<uint32_t>(count);
        else
            delayMs = static_cast<int>(count);
        return "ok " + verb + " " + std::to_string(count);
    }
    if (verb == "devices") {
        std::string reply = "ok " + std::to_string(devices.size());
        for (const HubDevice& device : devices)
            reply += "\n" + device.name + " " + macText(device.mac) + " 127.0.0.1 link " +
                     (device.linkUp ? "1" : "0");
        return reply;
    }
    std::string name;
    if (!(words >> name))
        return "error unknown command";
    HubDevice* device = byName(name);
    if (verb != "remove" && verb != "rename" && verb != "link" && verb != "locals" && verb != "module")
        return "error unknown command";
    if (!device)
        return "error no device " + name;
    if (verb == "module") {
        SimModuleState& module = moduleOf(*device);
        const uint32_t revision = module.channelsRevision;
        std::vector<uint32_t> changed;
        for (const SimTxChannel& channel : module.txChannels)
            changed.push_back(channel.id);
        const std::string reply = simModuleCommand(module, words, lastChannelsRevision);
        if (module.channelsRevision != revision) {
            for (const SimTxChannel& channel : module.txChannels)
                changed.push_back(channel.id);
            sendNotices(*device, {simRoutingNotice(DANTE_STATUS_TX_CHANNELS_CHANGED, changed)});
        }
        return reply;
    }
    if (verb == "remove") {
        remove(name);
        return "ok removed " + name;
    }
    if (verb == "locals") {
        std::string reply = "ok " + std::to_string(device->locals.size());
        for (const std::vector<uint8_t>& local : device->locals)
            reply += "\n" + hexText(local);
        return reply;
    }
    std::string value;
    if (!(words >> value))
        return "error " + verb + " needs a value";
    if (verb == "rename") {
        if (!validName(value))
            return "error bad name " + value;
        if (byName(value))
            return "error name taken " + value;
        device->name = value;
        std::array<uint8_t, 6> mac;
        std::memcpy(mac.data(), device->mac, mac.size());
        macsByName[value] = mac;
        pushState(*device);
        return "ok renamed " + name + " " + value;
    }
    if (value != "0" && value != "1")
        return "error link needs 0 or 1";
    device->linkUp = value == "1";
    pushState(*device);
    return "ok link " + name + " " + value;
}

} // namespace sim
