#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// What the ConMon client here and the simulated Dante network's hub say to
// each other: one UDP datagram per message on loopback, in host order, a
// header followed by the body its type names. Requests carry a non-zero id
// that the hub's result repeats; pushes from the hub carry id 0.

enum : uint32_t { DANTE_HUB_MAGIC = 0x5A44484Eu };
enum : uint16_t { DANTE_HUB_VERSION = 2 };
// The hub's port when SONOPLEXIS_DANTE_HUB does not name one.
enum : uint16_t { DANTE_HUB_DEFAULT_PORT = 38700 };

enum {
    DANTE_HUB_NAME_BYTES = 64,
    DANTE_HUB_VENDOR_BYTES = 8,
    DANTE_HUB_BODY_MAX = 1448,
    DANTE_HUB_MAX_INTERFACES = 2,
    // A device list never grows past what one datagram carries.
    DANTE_HUB_MAX_DEVICES = 256,
    DANTE_HUB_DATAGRAM_MAX = 65000,
    DANTE_HUB_DEVICE_ID_BYTES = 8,
    DANTE_HUB_CHANNEL_NAME_BYTES = 32,
    DANTE_HUB_TX_CHANNELS_MAX = 16,
    DANTE_HUB_LABELS_MAX = 2
};

enum DanteHubType : uint16_t {
    // Client to hub, each answered with DANTE_HUB_RESULT.
    DANTE_HUB_CONNECT = 1,          // DanteHubConnect; a DANTE_HUB_STATE comes first
    DANTE_HUB_DISCONNECT = 2,       // no body, no answer
    DANTE_HUB_TX_METERING = 3,      // DanteHubValue: 1 on, 0 off
    DANTE_HUB_REGISTER_CONTROL = 4, // no body
    DANTE_HUB_SUBSCRIBE_GLOBAL = 5, // DanteHubValue: the channel
    DANTE_HUB_REGISTER_MONITORING = 6, // DanteHubValue: the channel
    DANTE_HUB_SUBSCRIBE = 7,        // DanteHubSubscription
    DANTE_HUB_UNSUBSCRIBE = 8,      // DanteHubSubscription
    DANTE_HUB_SEND = 9,             // DanteHubMessage: the target device (control) or empty

    // A ConMon-manager client to the hub: connect is answered with the
    // machine's configuration under the request's id, after the machine's
    // interface list under the same id when the hub keeps one; disconnect
    // has no body and no answer; a new configuration has no answer of its
    // own: the hub pushes the configuration it then keeps to every manager.
    DANTE_HUB_MANAGER_CONNECT = 16,
    DANTE_HUB_MANAGER_DISCONNECT = 17,
    DANTE_HUB_MANAGER_SET_CONFIG = 18, // DanteHubManagerSetConfig

    // Hub to client.
    DANTE_HUB_RESULT = 32,  // DanteHubResult
    DANTE_HUB_STATE = 33,   // DanteHubState: the device's name and interfaces
    DANTE_HUB_DELIVER = 34, // DanteHubMessage: the source device
    // Hub to every connected manager client; pushes carry id 0.
    DANTE_HUB_MANAGER_CONFIG = 35,  // DanteHubManagerConfig
    DANTE_HUB_MANAGER_OPTIONS = 36, // no body, or DanteHubManagerInterfaces

    // From any socket on loopback, answered to it.
    DANTE_HUB_BROWSE = 64,        // no body
    DANTE_HUB_DEVICE_LIST = 65,   // DanteHubDeviceList
    DANTE_HUB_COMMAND = 66,       // the command's text, without a NUL
    DANTE_HUB_COMMAND_REPLY = 67, // the answer's text, without a NUL
    DANTE_HUB_BROWSE_CHANNELS = 68, // DanteHubChannelsQuery
    DANTE_HUB_DEVICE_CHANNELS = 69, // DanteHubDeviceChannels; none for a device not listed

    // The routing API's requests, from any socket on loopback, about the
    // device a DanteHubRoutingQuery or the request's own body names. Open
    // and the changes are answered with DANTE_HUB_RESULT, the capability
    // query and a component's update with DANTE_HUB_ROUTING_DATA (or a
    // DANTE_HUB_RESULT that is not OK).
    DANTE_HUB_ROUTING_OPEN = 80,         // DanteHubRoutingOpen
    DANTE_HUB_ROUTING_CAPABILITIES = 81, // DanteHubRoutingQuery
    DANTE_HUB_ROUTING_UPDATE = 82,       // DanteHubRoutingQuery with the component
    DANTE_HUB_ROUTING_SUBSCRIBE = 83,    // DanteHubRoutingSubscribe
    DANTE_HUB_ROUTING_FLOW = 84,         // DanteHubRoutingFlow
    DANTE_HUB_ROUTING_DATA = 85          // DanteHubRoutingData
};

struct DanteHubHeader {
    uint32_t magic;
    uint16_t version;
    uint16_t type;
    uint32_t request;
};

// One datagram: the header, then the body's bytes.
inline std::vector<uint8_t> dante_hub_datagram(uint16_t type, uint32_t request, const void* body, size_t size)
{
    const DanteHubHeader header{DANTE_HUB_MAGIC, DANTE_HUB_VERSION, type, request};
    std::vector<uint8_t> datagram(sizeof header + size);
    std::memcpy(datagram.data(), &header, sizeof header);
    if (size > 0)
        std::memcpy(datagram.data() + sizeof header, body, size);
    return datagram;
}

enum : uint32_t {
    // A computer's ConMon client: reachable by name, never browsed.
    DANTE_HUB_CONNECT_HOST = 1
};

// The hub gives every device its MAC address; a device that asks for a name
// another one holds takes it over (a restarted module comes back under its
// own name).
struct DanteHubConnect {
    char name[DANTE_HUB_NAME_BYTES]; // empty: the hub names the device
    uint32_t flags;
};

struct DanteHubValue {
    uint32_t value;
};

struct DanteHubSubscription {
    uint32_t channel;
    char device[DANTE_HUB_NAME_BYTES];
};

struct DanteHubResult {
    int32_t result;
};

struct DanteHubInterface {
    uint8_t linkUp;
    uint8_t mac[6];
    uint8_t ipv4[4]; // network order
    uint8_t pad;
    uint32_t interfaceIndex;
};

struct DanteHubState {
    char name[DANTE_HUB_NAME_BYTES];
    uint32_t count;
    DanteHubInterface interfaces[DANTE_HUB_MAX_INTERFACES];
};

// Sent with only the first `size` bytes of the body. The source id and
// process are the hub's to fill when it delivers (zero on a send): the
// sender's Dante id (MAC bytes 0 to 2, 0xFF, 0xFE, MAC bytes 3 to 5) and the
// number the hub gave the sender's connection.
struct DanteHubMessage {
    char device[DANTE_HUB_NAME_BYTES];
    uint8_t vendorId[DANTE_HUB_VENDOR_BYTES];
    uint16_t channel;
    uint16_t instance;
    uint16_t size;
    uint16_t pad;
    uint8_t sourceId[DANTE_HUB_DEVICE_ID_BYTES];
    uint16_t sourceProcess;
    uint16_t pad2;
    uint8_t body[DANTE_HUB_BODY_MAX];
};

constexpr size_t DANTE_HUB_MESSAGE_FIXED_BYTES = sizeof(DanteHubMessage) - DANTE_HUB_BODY_MAX;

// A device as the list names it. Its transmit channels would not fit a
// list of many devices, so the list carries their revision only: 0 while
// the device has none, else a number the hub changes with every change of
// them; a browser asks for the channels of a revision it does not know.
struct DanteHubDevice {
    char name[DANTE_HUB_NAME_BYTES];
    uint8_t mac[6];
    uint8_t ipv4[4];
    uint8_t pad[2];
    uint32_t status;
    char defaultName[DANTE_HUB_NAME_BYTES];
    uint32_t channelsRevision;
};

// Sent with only the first `count` devices.
struct DanteHubDeviceList {
    uint32_t count;
    DanteHubDevice devices[DANTE_HUB_MAX_DEVICES];
};

struct DanteHubChannelsQuery {
    char device[DANTE_HUB_NAME_BYTES];
};

struct DanteHubTxChannel {
    uint32_t id; // 1-based
    uint32_t sampleRate;
    uint32_t labelCount;
    char name[DANTE_HUB_CHANNEL_NAME_BYTES];
    char labels[DANTE_HUB_LABELS_MAX][DANTE_HUB_CHANNEL_NAME_BYTES];
};

// Sent with only the first `count` channels.
struct DanteHubDeviceChannels {
    char device[DANTE_HUB_NAME_BYTES];
    uint32_t revision;
    uint32_t count;
    DanteHubTxChannel channels[DANTE_HUB_TX_CHANNELS_MAX];
};

constexpr size_t DANTE_HUB_CHANNELS_FIXED_BYTES = sizeof(DanteHubDeviceChannels) -
                                                  sizeof(DanteHubTxChannel) * DANTE_HUB_TX_CHANNELS_MAX;

static_assert(sizeof(DanteHubDeviceList) < DANTE_HUB_DATAGRAM_MAX, "a whole list fits one datagram");

// One Dante interface of the machine's configuration: primary, secondary.
struct DanteHubManagerEntry {
    uint32_t interfaceIndex;
    uint16_t flags;
    uint16_t pad;
};

// The configuration, the service's status (0 while it runs normally) and
// the Dante device name of the machine.
struct DanteHubManagerConfig {
    DanteHubManagerEntry entries[DANTE_HUB_MAX_INTERFACES];
    uint16_t status;
    uint16_t pad;
    char deviceName[DANTE_HUB_NAME_BYTES];
};

enum : uint32_t {
    // The parts of the configuration a manager sets.
    DANTE_HUB_MANAGER_SET_INTERFACES = 1
};

struct DanteHubManagerSetConfig {
    uint32_t flags;
    DanteHubManagerEntry entries[DANTE_HUB_MAX_INTERFACES];
};

enum {
    DANTE_HUB_MANAGER_INTERFACES_MAX = 16,
    DANTE_HUB_INTERFACE_NAME_BYTES = 64
};

// One network interface of the machine: its name as UTF-8 text, padded
// with NULs (it need not end in one), its MAC address and its index.
struct DanteHubManagerInterface {
    char name[DANTE_HUB_INTERFACE_NAME_BYTES];
    uint8_t mac[6];
    uint8_t pad[2];
    uint32_t interfaceIndex;
};

// Sent with only the first `count` interfaces.
struct DanteHubManagerInterfaces {
    uint32_t count;
    DanteHubManagerInterface interfaces[DANTE_HUB_MANAGER_INTERFACES_MAX];
};

constexpr size_t DANTE_HUB_MANAGER_INTERFACES_FIXED_BYTES = sizeof(uint32_t);

// ---- Routing ---------------------------------------------------------------

enum {
    DANTE_HUB_RX_CHANNELS_MAX = 16,
    DANTE_HUB_FLOWS_MAX = 8,
    DANTE_HUB_FLOW_SLOTS_MAX = 8,
    DANTE_HUB_FLOW_ADDRESSES_MAX = 2
};

struct DanteHubRoutingQuery {
    char device[DANTE_HUB_NAME_BYTES];
    uint32_t component;
};

// The interfaces the controller reaches the device on, primary first; 0
// for none.
struct DanteHubRoutingOpen {
    char device[DANTE_HUB_NAME_BYTES];
    uint32_t interfaces[DANTE_HUB_MAX_INTERFACES];
};

// One receive channel and its subscription; flags are the muted,
// self-subscribed and stale bits of the kit's channel, each 0 or 1.
struct DanteHubRxChannel {
    uint32_t id; // 1-based
    uint32_t sampleRate;
    uint32_t latency;
    uint32_t status;
    uint8_t flags[3];
    uint8_t pad;
    char name[DANTE_HUB_CHANNEL_NAME_BYTES];
    char txChannel[DANTE_HUB_CHANNEL_NAME_BYTES];
    char txDevice[DANTE_HUB_NAME_BYTES];
};

// A transmit flow; its slots hold transmit channel ids, 0 for an empty
// slot. Addresses are in network order.
struct DanteHubTxFlow {
    uint32_t id;
    uint32_t multicast;
    uint32_t slotCount;
    uint32_t slotChannels[DANTE_HUB_FLOW_SLOTS_MAX];
    uint32_t addressCount;
    uint32_t addresses[DANTE_HUB_FLOW_ADDRESSES_MAX];
    uint32_t ports[DANTE_HUB_FLOW_ADDRESSES_MAX];
    char name[DANTE_HUB_CHANNEL_NAME_BYTES];
};

// A device's routing data: the fixed part, then txCount DanteHubTxChannel,
// rxCount DanteHubRxChannel and flowCount DanteHubTxFlow, nothing else.
struct DanteHubRoutingData {
    char device[DANTE_HUB_NAME_BYTES];
    uint32_t protocol;
    uint32_t rxLatency;
    uint32_t rxLatencyMax;
    uint32_t rxFramesPerPacket;
    uint32_t txLatency;
    uint32_t txLatencyMin;
    uint32_t txFramesPerPacket;
    uint32_t status;
    uint32_t txCount;
    uint32_t rxCount;
    uint32_t flowCount;
};

// Both transmitter texts empty unsubscribe the receive channel.
struct DanteHubRoutingSubscribe {
    char device[DANTE_HUB_NAME_BYTES];
    uint32_t rxChannel;
    char txChannel[DANTE_HUB_CHANNEL_NAME_BYTES];
    char txDevice[DANTE_HUB_NAME_BYTES];
};

// A flow id of 0 asks the device for a new multicast flow.
struct DanteHubRoutingFlow {
    char device[DANTE_HUB_NAME_BYTES];
    uint32_t flowId;
    uint32_t slotCount;
    uint32_t slotChannels[DANTE_HUB_FLOW_SLOTS_MAX];
    char name[DANTE_HUB_CHANNEL_NAME_BYTES];
};

// The status types a device sends when its routing changed: a channel
// bitmap follows the header of the first two (16-bit byte count at byte 8,
// the bytes from byte 10, bit i of byte k naming channel 8k + i + 1).
enum : uint16_t {
    DANTE_STATUS_TX_CHANNELS_CHANGED = 257,
    DANTE_STATUS_RX_CHANNELS_CHANGED = 258,
    DANTE_STATUS_TX_FLOWS_CHANGED = 259,
    DANTE_STATUS_RX_FLOWS_CHANGED = 260,
    DANTE_STATUS_PROPERTIES_CHANGED = 261,
    DANTE_STATUS_ROUTING_RESET = 262,
    DANTE_STATUS_ROUTING_READY = 288
};
