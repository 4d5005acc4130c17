#pragma once

#include <cstddef>
#include <cstdint>
#include <sys/time.h>

// The Dante platform's ConMon client as the Dante module's daemon uses it:
// an environment, a client with a table of requests in flight, control and
// monitoring messages between Dante devices, and the module's own network
// state (interfaces, device name). Here it reaches the other devices through
// the simulated Dante network's hub on loopback UDP (DanteHubWire.h); the
// hub's address comes from SONOPLEXIS_DANTE_HUB ("127.0.0.1:port") and the
// name the module's firmware registers under from SONOPLEXIS_DANTE_NAME.
//
// Every call is made on the one thread that runs the client's event loop;
// every callback runs on that thread, inside conmon_client_process or
// conmon_client_process_sockets.

typedef int aud_error_t;

enum {
    AUD_SUCCESS = 0,
    AUD_ERR_INVALIDPARAMETER = 2,
    AUD_ERR_NOMEMORY = 3,
    AUD_ERR_SYSTEM = 5,
    AUD_ERR_NOTCONNECTED = 6,
    AUD_ERR_TIMEDOUT = 10,
    AUD_ERR_NOBUFS = 12,
    AUD_ERR_RANGE = 14,
    AUD_ERR_NOTFOUND = 24
};

enum {
    CONMON_MESSAGE_MAX_BODY_SIZE = 1448,
    CONMON_DEVICE_NAME_LENGTH = 64,
    CONMON_VENDOR_ID_LENGTH = 8,
    CONMON_MAX_NETWORKS = 2,
    CONMON_MAX_SOCKETS = 8,
    // The value the daemons pass where the kit takes a message instance.
    CONMON_INSTANCE_ANY = 0xFFFF,
    // The option that switches on monitoring (status and metering) traffic.
    CONMON_CLIENT_OPTION_MONITORING = 2,
    CONMON_REQUEST_TIMEOUT_MS = 3000,
    CONMON_DEFAULT_MAX_REQUESTS = 128
};

enum ConMonChannel : uint16_t {
    CONMON_CHANNEL_CONTROL = 0,
    CONMON_CHANNEL_METERING = 1,
    CONMON_CHANNEL_STATUS = 2,
    CONMON_CHANNEL_LOCAL = 4
};

// "Audinate" followed by nothing: the vendor id of the platform's own
// device-control messages.
extern const uint8_t CONMON_VENDOR_ID_AUDINATE[CONMON_VENDOR_ID_LENGTH];

// Audinate device-control message types the daemons act on.
enum {
    CONMON_AUDINATE_MSG_TYPE_IDENTIFY = 99,
    CONMON_AUDINATE_MSG_TYPE_SYSTEM_RESET = 144,
    CONMON_AUDINATE_MSG_TYPE_LOCAL_SETTING = 0x73,
    // Version, type, four reserved bytes.
    CONMON_AUDINATE_HEADER_BYTES = 8
};

typedef uint32_t conmon_request_id_t;
enum { CONMON_REQUEST_ID_NONE = 0 };

struct aud_env;
struct conmon_client;
struct conmon_client_config;

// One network interface of the module as the platform reports it. The
// address is in network order (first octet in the first byte).
struct conmon_network {
    uint8_t linkUp;
    uint8_t mac[6];
    uint8_t ipv4[4];
    uint32_t interfaceIndex;
};

struct conmon_networks {
    uint32_t count;
    conmon_network interfaces[CONMON_MAX_NETWORKS];
};

// What arrives with a message: where it came from and on which channel.
struct conmon_message_head {
    char sourceName[CONMON_DEVICE_NAME_LENGTH];
    uint8_t vendorId[CONMON_VENDOR_ID_LENGTH];
    uint16_t channel;
    uint16_t bodySize;
};

struct conmon_message_body {
    uint8_t data[CONMON_MESSAGE_MAX_BODY_SIZE];
};

// The sockets of a client, and after a select the ones that were ready.
struct aud_socket_list {
    uint32_t count;
    int socket[CONMON_MAX_SOCKETS];
};

typedef void conmon_response_fn(conmon_client* client, conmon_request_id_t request, aud_error_t result);
typedef void conmon_message_fn(conmon_client* client, const conmon_message_head* head, const conmon_message_body* body);
typedef void conmon_client_event_fn(conmon_client* client);

aud_error_t aud_env_setup(aud_env** environment);
void aud_env_release(aud_env* environment);

conmon_client_config* conmon_client_config_new(const char* name);
void conmon_client_config_enable_option(conmon_client_config* config, uint32_t option);
void conmon_client_config_delete(conmon_client_config* config);
// A program that runs several clients at once (a test controller) gives each
// its hub port and device name here instead of through the environment. An
// empty name lets the hub name the device.
void conmon_client_config_set_hub_port(conmon_client_config* config, uint16_t port);
void conmon_client_config_set_device_name(conmon_client_config* config, const char* name);

aud_error_t conmon_client_new_config(aud_env* environment, const conmon_client_config* config,
                                     conmon_client** client);
// Disconnects first when still connected.
void conmon_client_delete(conmon_client* client);
void conmon_client_set_context(conmon_client* client, void* context);
void* conmon_client_context(conmon_client* client);

// The request table: its size and how many requests are in flight. A request
// made while the table is full fails with AUD_ERR_NOBUFS.
aud_error_t conmon_client_set_max_requests(conmon_client* client, uint32_t size);
uint32_t conmon_client_max_requests(conmon_client* client);
uint32_t conmon_client_num_requests(conmon_client* client);

// Requests: each takes a response handler, called once with the request id
// and the result when the hub answered, or with AUD_ERR_TIMEDOUT when no
// answer came within CONMON_REQUEST_TIMEOUT_MS; the id of the request is
// stored through the pointer when it is not null. Every request but connect
// fails with AUD_ERR_NOTCONNECTED until the connect succeeded.
// Transmit metering on, global subscriptions, monitoring registrations and
// subscriptions need CONMON_CLIENT_OPTION_MONITORING in the client's
// configuration; without it they fail with AUD_ERR_INVALIDPARAMETER.
aud_error_t conmon_client_connect(conmon_client* client, conmon_response_fn* handler, conmon_request_id_t* request);
// Forgets the requests in flight without calling their handlers.
void conmon_client_disconnect(conmon_client* client);
aud_error_t conmon_client_set_tx_metering_enabled(conmon_client* client, conmon_response_fn* handler,
                                                  conmon_request_id_t* request, bool enabled);
aud_error_t conmon_client_register_control_messages(conmon_client* client, conmon_response_fn* handler,
                                                    conmon_request_id_t* request, conmon_message_fn* callback);
aud_error_t conmon_client_subscribe_global(conmon_client* client, conmon_response_fn* handler,
                                           conmon_request_id_t* request, uint16_t channel);
aud_error_t conmon_client_register_monitoring_messages(conmon_client* client, conmon_response_fn* handler,
                                                       conmon_request_id_t* request, uint16_t channel,
                                                       uint32_t filter, conmon_message_fn* callback);
aud_error_t conmon_client_subscribe(conmon_client* client, conmon_response_fn* handler,
                                    conmon_request_id_t* request, uint16_t channel, const char* deviceName);
aud_error_t conmon_client_unsubscribe(conmon_client* client, conmon_response_fn* handler,
                                      conmon_request_id_t* request, uint16_t channel, const char* deviceName);
// A body above CONMON_MESSAGE_MAX_BODY_SIZE, or an Audinate body shorter than
// its header, is refused with AUD_ERR_RANGE.
aud_error_t conmon_client_send_control_message(conmon_client* client, conmon_response_fn* handler,
                                               conmon_request_id_t* request, const char* deviceName,
                                               uint16_t instance, const uint8_t* vendorId, const uint8_t* body,
                                               uint16_t size);
aud_error_t conmon_client_send_monitoring_message(conmon_client* client, conmon_response_fn* handler,
                                                  conmon_request_id_t* request, uint16_t channel,
                                                  uint16_t instance, const uint8_t* vendorId, const uint8_t* body,
                                                  uint16_t size);

// The module's own state as its firmware last reported it.
const conmon_networks* conmon_client_get_networks(conmon_client* client);
// Empty text while no name is known.
const char* conmon_client_get_dante_device_name(conmon_client* client);
void conmon_client_set_networks_changed_callback(conmon_client* client, conmon_client_event_fn* callback);
void conmon_client_set_dante_device_name_changed_callback(conmon_client* client, conmon_client_event_fn* callback);

// The event loop: the sockets to wait on, then processing of the ready ones
// (or of whatever is pending, without a list); both return the time of the
// client's next timer through the pointer when it is not null.
aud_error_t conmon_client_get_sockets(conmon_client* client, aud_socket_list* sockets);
aud_error_t conmon_client_process_sockets(conmon_client* client, const aud_socket_list* ready, timeval* nextTimer);
aud_error_t conmon_client_process(conmon_client* client, timeval* nextTimer);

// Audinate device-control bodies: the header's type, and a body built from a
// type and its data. Build returns the body size, 0 when it does not fit.
uint16_t conmon_audinate_message_type(const uint8_t* body, uint16_t size);
uint16_t conmon_audinate_build_message(uint8_t* body, uint16_t room, uint16_t type, const uint8_t* data,
                                       uint16_t size);
