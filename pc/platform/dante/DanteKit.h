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
    // Event flags handed to the manager's event handler.
    CMM_EVENT_OPTIONS_CHANGED = 8,
    CMM_EVENT_CONFIGURATION_CHANGED = 16,
    CMM_INTERFACE_ENTRIES = 2
};

struct cmm_client;

// One Dante interface of this machine's configuration (primary, secondary):
// a 32-bit and a 16-bit part, 6 bytes; zero when not chosen.
struct cmm_interface_entry {
    uint32_t interfaceIndex;
    uint16_t flags;
};

struct cmm_system_config {
    cmm_interface_entry interfaces[CMM_INTERFACE_ENTRIES];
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
// The manager's next timer.
timeval cmm_client_timeout(cmm_client* manager);
int cmm_client_socket(cmm_client* manager);
// Reads what is pending, calls the event handler for every change, and
// returns the next timer through the pointer when it is not null.
aud_result cmm_client_process(cmm_client* manager, timeval* nextTimer);
// The configuration as last reported; null before the connect succeeded.
const cmm_system_config* cmm_client_system_config(cmm_client* manager);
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
