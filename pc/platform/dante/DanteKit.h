#pragma once

#include "dantekit/ConMonKit.h"

#include <cstdint>
#include <sys/time.h>

// The PC side of the Dante API kit: beside the ConMon client (shared with
// the Dante module), the ConMon-manager client that reports this machine's
// Dante interface configuration, device browsing, and the routing API's
// device collection. Here each of them reaches the simulated Dante network's
// hub on loopback UDP; the hub's address comes from SONOPLEXIS_DANTE_HUB
// ("127.0.0.1:port", the default port when none is given).
//
// Every call is made on the one thread that runs the event loop, and every
// callback runs on that thread, inside the processing calls.

// ---- ConMon-manager client ------------------------------------------------

enum {
    // Event flags handed to the manager's event handler: the options, among
    // them the machine's interface list, and the system configuration. The
    // first processing after a connect reports both.
    CMM_EVENT_OPTIONS_CHANGED = 8,
    CMM_EVENT_CONFIGURATION_CHANGED = 16,
    CMM_INTERFACE_ENTRIES = 2,
    CMM_DEVICE_NAME_BYTES = 64
};

// The parts of a configuration that cmm_client_set_system_config sets.
enum : uint32_t { CMM_SYSTEM_CONFIG_INTERFACES = 1 };

// The service's status while it runs normally.
enum : uint16_t { CMM_SYSTEM_STATUS_OK = 0 };

struct cmm_client;

// One Dante interface of this machine's configuration (primary, secondary):
// a 32-bit and a 16-bit part, 6 bytes; zero when not chosen.
struct cmm_interface_entry {
    uint32_t interfaceIndex;
    uint16_t flags;
};

// The entries, how many of them a configuration being built holds, the
// service's status and the machine's Dante device name.
struct cmm_system_config {
    cmm_interface_entry interfaces[CMM_INTERFACE_ENTRIES];
    uint32_t interfaceCount;
    uint16_t status;
    char deviceName[CMM_DEVICE_NAME_BYTES];
};

typedef void cmm_event_handler(cmm_client* manager, uint32_t events);

aud_result cmm_client_create(aud_env* environment, cmm_client** manager);
aud_result cmm_client_init(cmm_client* manager, const char* name);
void cmm_client_attach_context(cmm_client* manager, void* context);
void* cmm_client_attached_context(cmm_client* manager);
void cmm_client_on_event(cmm_client* manager, cmm_event_handler* handler);
// Waits for the service's answer; AUD_RESULT_CONNECTION_RESET when it does
// not come (no hub).
aud_result cmm_client_connect(cmm_client* manager);
// The manager's next timer: now while events wait to be reported.
timeval cmm_client_timeout(cmm_client* manager);
int cmm_client_socket(cmm_client* manager);
// Reads what is pending, calls the event handler for every change, and
// returns the next timer through the pointer when it is not null.
aud_result cmm_client_process(cmm_client* manager, timeval* nextTimer);
// The configuration as last reported; null before the connect succeeded.
const cmm_system_config* cmm_client_system_config(cmm_client* manager);
// The configuration this client set last, until the service reports it
// back as its own; null when none waits.
const cmm_system_config* cmm_client_pending_system_config(cmm_client* manager);
// The ConMon service's own version (major, minor, bugfix) and its
// server's (the same and a build number).
void cmm_client_get_version(cmm_client* manager, uint32_t version[3]);
void cmm_client_get_server_version(cmm_client* manager, uint32_t version[4]);
const char* cmm_system_status_name(uint16_t status);

enum { CMM_INTERFACE_NAME_CHARS = 64, CMM_INTERFACES_MAX = 16 };

// A network interface of this machine that the service can use; its name
// always ends in a NUL.
struct cmm_interface_info {
    wchar_t name[CMM_INTERFACE_NAME_CHARS];
    uint8_t mac[6];
    uint32_t interfaceIndex;
};

// The machine's interfaces, as the service lists them or, until it does,
// as the system names them at the connect; none before.
uint32_t cmm_client_interface_count(cmm_client* manager);
const cmm_interface_info* cmm_client_interface_at(cmm_client* manager, uint32_t index);
// Null when no interface has that exact name, or that index.
const cmm_interface_info* cmm_client_find_interface(cmm_client* manager, const wchar_t* name);
const cmm_interface_info* cmm_client_interface_by_index(cmm_client* manager, uint32_t interfaceIndex);

// A new configuration starts as a copy of the one last reported (zero
// before the connect).
void cmm_system_config_init(cmm_client* manager, cmm_system_config* config);
void cmm_system_config_clear_interfaces(cmm_system_config* config);
// Appends the interface, or an empty slot for null; AUD_RESULT_TOO_LONG
// once both entries are taken.
aud_result cmm_system_config_add_interface(cmm_system_config* config, const cmm_interface_info* interface);
// Sends the parts of the configuration the flags name; the entries past
// its count are sent empty. The service answers by reporting the
// configuration it then keeps to every manager client, this one too.
// AUD_RESULT_NOT_CONNECTED before the connect, AUD_RESULT_BAD_ARGUMENT for
// other flags.
aud_result cmm_client_set_system_config(cmm_client* manager, const cmm_system_config* config, uint32_t flags);
void cmm_client_disconnect(cmm_client* manager);
void cmm_client_destroy(cmm_client* manager);

// ---- Device browsing ------------------------------------------------------

enum {
    DANTE_BROWSE_TYPES_DEFAULT = 5,
    DANTE_BROWSE_LIMIT_DEFAULT = 18
};

// The values the platform's device events carry: 1 for a change, 2 for a
// removal, anything else for a new device.
enum DanteBrowseEvent : uint32_t {
    DANTE_BROWSE_DEVICE_ADDED = 0,
    DANTE_BROWSE_DEVICE_CHANGED = 1,
    DANTE_BROWSE_DEVICE_REMOVED = 2
};

struct dante_browse;

enum {
    DANTE_CHANNEL_NAME_BYTES = 32,
    DANTE_BROWSE_TX_CHANNELS_MAX = 16,
    DANTE_BROWSE_LABELS_MAX = 2
};

// One transmit channel as browsing reports it; ids are 1-based.
struct dante_browse_txchannel {
    uint32_t id;
    char name[DANTE_CHANNEL_NAME_BYTES];
    uint32_t sampleRate;
    uint32_t labelCount;
    char labels[DANTE_BROWSE_LABELS_MAX][DANTE_CHANNEL_NAME_BYTES];
};

// One browsed device as the hub lists it. A status other than 0 means the
// device's record could not be read whole (it is still resolving).
struct dante_browse_device {
    char name[CONMON_NAME_BYTES];
    uint8_t mac[6];
    uint8_t ipv4[4]; // network order
    uint32_t status;
    char defaultName[CONMON_NAME_BYTES];
    uint32_t txChannelCount;
    dante_browse_txchannel txChannels[DANTE_BROWSE_TX_CHANNELS_MAX];
};

// The interfaces browsing runs on; a count of 0 means all of them.
struct dante_interface_selection {
    uint32_t count;
    uint32_t interfaceIndex[CONMON_INTERFACES_MAX];
};

typedef void dante_browse_device_handler(dante_browse* browse, const dante_browse_device* device,
                                         uint32_t event);
typedef void dante_browse_event_handler(dante_browse* browse);

void dante_interface_selection_defaults(dante_interface_selection* selection);
aud_result dante_browse_create(aud_env* environment, uint32_t types, dante_browse** browse);
// How many devices one processing reports as added or changed at most; the
// rest follow in the next ones, whose timer is then due at once.
aud_result dante_browse_set_limit(dante_browse* browse, uint32_t limit);
void dante_browse_on_device(dante_browse* browse, dante_browse_device_handler* handler);
void dante_browse_on_sockets_changed(dante_browse* browse, dante_browse_event_handler* handler);
void dante_browse_on_state_changed(dante_browse* browse, dante_browse_event_handler* handler);
void dante_browse_attach_context(dante_browse* browse, void* context);
void* dante_browse_attached_context(dante_browse* browse);
// Null selects all interfaces. The browse's socket set changes here, from
// none to its one socket.
aud_result dante_browse_start(dante_browse* browse, const dante_interface_selection* selection);
aud_result dante_browse_sockets(dante_browse* browse, conmon_socket_list* sockets);
// Null for ready processes whatever is pending.
aud_result dante_browse_process(dante_browse* browse, const conmon_socket_list* ready, timeval* nextTimer);
void dante_browse_stop(dante_browse* browse);
void dante_browse_destroy(dante_browse* browse);

// ---- Routing API: the device collection -----------------------------------

struct dr_devices;

typedef void dr_devices_sockets_changed_handler(dr_devices* devices);

aud_result dr_devices_create(aud_env* environment, dr_devices** devices);
aud_result dr_devices_set_request_limit(dr_devices* devices, uint32_t limit);
uint32_t dr_devices_request_limit(dr_devices* devices);
void dr_devices_attach_context(dr_devices* devices, void* context);
void* dr_devices_attached_context(dr_devices* devices);
void dr_devices_on_sockets_changed(dr_devices* devices, dr_devices_sockets_changed_handler* handler);
aud_result dr_devices_get_sockets(dr_devices* devices, conmon_socket_list* sockets);
// Null for ready processes whatever is pending.
aud_result dr_devices_process(dr_devices* devices, const conmon_socket_list* ready);
uint32_t dr_devices_requests_in_flight(dr_devices* devices);
void dr_devices_delete(dr_devices* devices);

// ---- Routing API: one device of the collection ----------------------------

struct dr_device;
struct dr_txchannel;
struct dr_rxchannel;
struct dr_txflow_config;

typedef uint32_t dr_request_id;
enum { DR_REQUEST_ID_NONE = 0 };

// A device is resolved after it was opened, then its capabilities are
// queried; once active its components can be read and updated. An error
// state is final: the device must be closed.
enum dr_device_state : uint32_t {
    DR_DEVICE_STATE_RESOLVING = 0,
    DR_DEVICE_STATE_ERROR = 1,
    DR_DEVICE_STATE_QUERYING = 2,
    DR_DEVICE_STATE_RESOLVED = 3,
    DR_DEVICE_STATE_UPDATING = 4,
    DR_DEVICE_STATE_ACTIVE = 5
};

enum dr_device_component : uint32_t {
    DR_DEVICE_COMPONENT_TXCHANNELS = 0,
    DR_DEVICE_COMPONENT_RXCHANNELS = 1,
    DR_DEVICE_COMPONENT_TXFLOWS = 2,
    DR_DEVICE_COMPONENT_RXFLOWS = 3,
    DR_DEVICE_COMPONENT_PROPERTIES = 4,
    DR_DEVICE_COMPONENT_TXLABELS = 5,
    DR_DEVICE_COMPONENT_COUNT = 6
};

// What the change callback reports, one bit per kind of change.
enum : uint32_t {
    DR_DEVICE_CHANGE_TXCHANNELS = 0x001,
    DR_DEVICE_CHANGE_RXCHANNELS = 0x002,
    DR_DEVICE_CHANGE_TXLABELS = 0x004,
    DR_DEVICE_CHANGE_TXFLOWS = 0x008,
    DR_DEVICE_CHANGE_RXFLOWS = 0x010,
    DR_DEVICE_CHANGE_PROPERTIES = 0x020,
    DR_DEVICE_CHANGE_STATE = 0x040,
    DR_DEVICE_CHANGE_ADDRESSES = 0x080,
    DR_DEVICE_CHANGE_CAPABILITIES = 0x100,
    DR_DEVICE_CHANGE_LATENCY = 0x200
};

enum {
    DR_TXFLOW_SLOTS_MAX = 8,
    DR_TXFLOW_ADDRESSES_MAX = 2,
    DR_INTERFACES_MAX = 2
};

typedef void dr_device_response_fn(dr_device* device, dr_request_id request, aud_result result);
typedef void dr_device_changed_fn(dr_device* device, uint32_t changes);

// The name and the interfaces the device is reached on; an index of 0
// leaves the interface unset.
struct dr_device_open_config {
    const char* name;
    uint32_t primaryInterface;
    uint32_t secondaryInterface;
};

// The device's routing figures: protocol, receive latency and its maximum,
// receive frames per packet, transmit latency and its minimum, transmit
// frames per packet and the device's status bits.
struct dr_device_properties {
    uint32_t protocol;
    uint32_t rxLatency;
    uint32_t rxLatencyMax;
    uint32_t rxFramesPerPacket;
    uint32_t txLatency;
    uint32_t txLatencyMin;
    uint32_t txFramesPerPacket;
    uint32_t status;
};

struct dr_txflow_info {
    uint32_t id;
    bool multicast;
    char name[DANTE_CHANNEL_NAME_BYTES];
    uint32_t slotCount;
    uint32_t slotChannels[DR_TXFLOW_SLOTS_MAX];
    uint32_t addressCount;
    uint32_t addresses[DR_TXFLOW_ADDRESSES_MAX]; // network order
    uint32_t ports[DR_TXFLOW_ADDRESSES_MAX];
};

aud_result dr_device_open_with_config(dr_devices* devices, const dr_device_open_config* config,
                                      dr_device** device);
// Forgets the device's requests without calling their callbacks.
void dr_device_close(dr_device* device);
const char* dr_device_get_name(dr_device* device);
dr_device_state dr_device_get_state(dr_device* device);
dr_devices* dr_device_get_devices(dr_device* device);
void dr_device_set_context(dr_device* device, void* context);
void* dr_device_get_context(dr_device* device);
void dr_device_set_changed_callback(dr_device* device, dr_device_changed_fn* callback);

// Requests: each returns at once; the callback follows from a later
// processing call. A request made while the collection's requests in flight
// have reached its limit fails with AUD_RESULT_TABLE_FULL.
aud_result dr_device_query_capabilities(dr_device* device, dr_device_response_fn* callback,
                                        dr_request_id* request);
bool dr_device_is_component_stale(dr_device* device, uint32_t component);
void dr_device_mark_component_stale(dr_device* device, uint32_t component);
aud_result dr_device_update_component(dr_device* device, dr_device_response_fn* callback, dr_request_id* request,
                                      uint32_t component);
// Forgets one request; its callback is never called.
void dr_device_cancel_request(dr_device* device, dr_request_id request);

aud_result dr_device_get_properties(dr_device* device, dr_device_properties* properties);

// Channels are read by index from 0; their ids start at 1. Only an active
// device has receive channels.
uint16_t dr_device_txchannel_count(dr_device* device);
uint16_t dr_device_rxchannel_count(dr_device* device);
dr_txchannel* dr_device_txchannel_at(dr_device* device, uint16_t index);
dr_rxchannel* dr_device_rxchannel_at(dr_device* device, uint16_t index);

uint32_t dr_txchannel_get_id(dr_txchannel* channel);
const char* dr_txchannel_get_name(dr_txchannel* channel);
uint32_t dr_txchannel_get_sample_rate(dr_txchannel* channel);
// Muted, enabled, stale: each 0 or 1.
void dr_txchannel_get_flags(dr_txchannel* channel, uint32_t* muted, uint32_t* enabled, uint32_t* stale);
uint16_t dr_txchannel_label_count(dr_txchannel* channel);
const char* dr_txchannel_label_at(dr_txchannel* channel, uint16_t index);
void dr_txchannel_mark_stale(dr_txchannel* channel);

uint32_t dr_rxchannel_get_id(dr_rxchannel* channel);
const char* dr_rxchannel_get_name(dr_rxchannel* channel);
uint32_t dr_rxchannel_get_sample_rate(dr_rxchannel* channel);
// Empty texts while the channel is not subscribed.
const char* dr_rxchannel_get_subscribed_channel(dr_rxchannel* channel);
const char* dr_rxchannel_get_subscribed_device(dr_rxchannel* channel);
uint32_t dr_rxchannel_get_latency(dr_rxchannel* channel);
uint32_t dr_rxchannel_get_status(dr_rxchannel* channel);
// Muted, self-subscribed, stale: each 0 or 1.
void dr_rxchannel_get_flags(dr_rxchannel* channel, uint32_t* muted, uint32_t* selfSubscribed, uint32_t* stale);
void dr_rxchannel_mark_stale(dr_rxchannel* channel);
// Null texts count as empty; both empty unsubscribe the channel.
aud_result dr_rxchannel_subscribe(dr_rxchannel* channel, dr_device_response_fn* callback, dr_request_id* request,
                                  const char* txChannel, const char* txDevice);

uint16_t dr_device_txflow_count(dr_device* device);
// AUD_RESULT_BAD_ARGUMENT for an index past the list or a flow whose data
// the device sent unreadable.
aud_result dr_device_txflow_read(dr_device* device, uint16_t index, dr_txflow_info* flow);

// A new transmit flow of the device: id 0 lets the device choose one.
aud_result dr_txflow_config_new(dr_device* device, uint32_t flowId, uint16_t slotCount, dr_txflow_config** config);
aud_result dr_txflow_config_set_name(dr_txflow_config* config, const char* name);
aud_result dr_txflow_config_add_channel(dr_txflow_config* config, dr_txchannel* channel, uint16_t slot);
// Sends the configuration and frees it, whatever the result.
aud_result dr_txflow_config_commit(dr_txflow_config* config, dr_device_response_fn* callback,
                                   dr_request_id* request);
void dr_txflow_config_discard(dr_txflow_config* config);
