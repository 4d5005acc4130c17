#pragma once

#include <cstddef>
#include <cstdint>
#include <sys/time.h>

// The Dante platform's ConMon client as the Dante module's daemon and the PC use it:
// an environment, a client with a table of requests in flight, control and
// monitoring messages between Dante devices, and the module's own network
// state (interfaces, device name). Here it reaches the other devices through
// the simulated Dante network's hub on loopback UDP (DanteHubWire.h); the
// hub's address comes from SONOPLEXIS_DANTE_HUB ("127.0.0.1:port") and the
// name the module's firmware registers under from SONOPLEXIS_DANTE_NAME.
//
// Every call is made on the one thread that runs the client's event loop;
// every callback runs on that thread, inside conmon_client_process_pending or
// conmon_client_process_ready.

typedef int aud_result;

enum {
    AUD_RESULT_OK = 0,
    AUD_RESULT_BAD_ARGUMENT = 2,
    AUD_RESULT_NO_MEMORY = 3,
    AUD_RESULT_SYSTEM_ERROR = 5,
    AUD_RESULT_NOT_CONNECTED = 6,
    AUD_RESULT_TIMED_OUT = 10,
    AUD_RESULT_TABLE_FULL = 11,
    // Device discovery could not be reached.
    AUD_RESULT_DNS_SD_FAILED = 12,
    AUD_RESULT_TOO_LONG = 14,
    // The platform's service is not there, or went away.
    AUD_RESULT_CONNECTION_RESET = 24,
    AUD_RESULT_NO_SUCH_DEVICE = 25
};

enum {
    CONMON_MESSAGE_MAX_BODY_SIZE = 1448,
    CONMON_NAME_BYTES = 64,
    CONMON_VENDOR_ID_BYTES = 8,
    CONMON_DEVICE_ID_BYTES = 8,
    CONMON_INTERFACES_MAX = 2,
    CONMON_SOCKETS_MAX = 8,
    // The value the daemons pass where the kit takes a message instance.
    CONMON_INSTANCE_ANY = 0xFFFF,
    // The option that switches on monitoring (status and metering) traffic.
    CONMON_CLIENT_OPTION_MONITORING = 2,
    CONMON_REQUEST_TIMEOUT_MS = 3000,
    CONMON_REQUEST_LIMIT_DEFAULT = 128
};

enum ConMonChannel : uint16_t {
    CONMON_CHANNEL_CONTROL = 0,
    CONMON_CHANNEL_METERING = 1,
    CONMON_CHANNEL_STATUS = 2,
    CONMON_CHANNEL_LOCAL = 4
};

// "Audinate" followed by nothing: the vendor id of the platform's own
// device-control messages.
extern const uint8_t CONMON_VENDOR_ID_AUDINATE[CONMON_VENDOR_ID_BYTES];

// Audinate device-control message types the daemons act on.
enum {
    CONMON_PLATFORM_IDENTIFY = 99,
    CONMON_PLATFORM_SYSTEM_RESET = 144,
    CONMON_PLATFORM_LOCAL_SETTING = 0x73,
    // Version, type, four reserved bytes.
    CONMON_PLATFORM_HEADER_BYTES = 8
};

// The platform's short text for a result code ("operation timed out" for
// AUD_RESULT_TIMED_OUT); a code it does not know gives "unknown error".
const char* aud_error_message(aud_result result);

typedef uint32_t conmon_request_ref;
enum { CONMON_REQUEST_REF_NONE = 0 };

struct aud_env;
struct conmon_client;
struct conmon_client_settings;

// One network interface of the module as the platform reports it. The
// address is in network order (first octet in the first byte).
struct conmon_interface_info {
    uint8_t linkUp;
    uint8_t mac[6];
    uint8_t ipv4[4];
    uint32_t interfaceIndex;
};

struct conmon_interface_list {
    uint32_t count;
    conmon_interface_info interfaces[CONMON_INTERFACES_MAX];
};

// What arrives with a message: where it came from and on which channel.
// The source id is the sending device's 64-bit Dante id (its first
// interface's MAC address with 0xFF, 0xFE between its halves); the source
// process tells the sender's processes on that device apart.
struct conmon_message_info {
    char sourceName[CONMON_NAME_BYTES];
    uint8_t vendorId[CONMON_VENDOR_ID_BYTES];
    uint16_t channel;
    uint16_t bodySize;
    uint8_t sourceId[CONMON_DEVICE_ID_BYTES];
    uint16_t sourceProcess;
};

struct conmon_message_data {
    uint8_t data[CONMON_MESSAGE_MAX_BODY_SIZE];
};

// The sockets of a client, and after a select the ones that were ready.
struct conmon_socket_list {
    uint32_t count;
    int socket[CONMON_SOCKETS_MAX];
};

typedef void conmon_reply_handler(conmon_client* client, conmon_request_ref request, aud_result result);
typedef void conmon_message_handler(conmon_client* client, const conmon_message_info* head, const conmon_message_data* body);
typedef void conmon_event_handler(conmon_client* client);

aud_result aud_env_open(aud_env** environment);
void aud_env_release(aud_env* environment);

conmon_client_settings* conmon_client_settings_new(const char* name);
void conmon_client_settings_option_on(conmon_client_settings* config, uint32_t option);
void conmon_client_settings_free(conmon_client_settings* config);
// A program that runs several clients at once (a test controller) gives each
// its hub port and device name here instead of through the environment. An
// empty name lets the hub name the device.
void conmon_client_settings_hub_port(conmon_client_settings* config, uint16_t port);
void conmon_client_settings_name(conmon_client_settings* config, const char* name);
// A client of a computer's ConMon service rather than a Dante device's own:
// the network reaches it by its name, but device browsing does not list it.
void conmon_client_settings_host(conmon_client_settings* config);

aud_result conmon_client_create(aud_env* environment, const conmon_client_settings* config,
                                     conmon_client** client);
// Disconnects first when still connected.
void conmon_client_destroy(conmon_client* client);
void conmon_client_attach_context(conmon_client* client, void* context);
void* conmon_client_attached_context(conmon_client* client);

// The request table: its size and how many requests are in flight. A request
// made while the table is full fails with AUD_RESULT_TABLE_FULL.
aud_result conmon_client_set_request_limit(conmon_client* client, uint32_t size);
uint32_t conmon_client_request_limit(conmon_client* client);
uint32_t conmon_client_requests_in_flight(conmon_client* client);

// Requests: each takes a response handler, called once with the request id
// and the result when the hub answered, or with AUD_RESULT_TIMED_OUT when no
// answer came within CONMON_REQUEST_TIMEOUT_MS; the id of the request is
// stored through the pointer when it is not null. Every request but connect
// fails with AUD_RESULT_NOT_CONNECTED until the connect succeeded.
// Transmit metering on, global subscriptions, monitoring registrations and
// subscriptions need CONMON_CLIENT_OPTION_MONITORING in the client's
// configuration; without it they fail with AUD_RESULT_BAD_ARGUMENT.
aud_result conmon_client_open_connection(conmon_client* client, conmon_reply_handler* handler, conmon_request_ref* request);
// Forgets the requests in flight without calling their handlers.
void conmon_client_close_connection(conmon_client* client);
aud_result conmon_client_set_tx_metering_enabled(conmon_client* client, conmon_reply_handler* handler,
                                                  conmon_request_ref* request, bool enabled);
aud_result conmon_client_register_control_messages(conmon_client* client, conmon_reply_handler* handler,
                                                    conmon_request_ref* request, conmon_message_handler* callback);
aud_result conmon_client_subscribe_global(conmon_client* client, conmon_reply_handler* handler,
                                           conmon_request_ref* request, uint16_t channel);
aud_result conmon_client_register_monitoring_messages(conmon_client* client, conmon_reply_handler* handler,
                                                       conmon_request_ref* request, uint16_t channel,
                                                       uint32_t filter, conmon_message_handler* callback);
aud_result conmon_client_subscribe(conmon_client* client, conmon_reply_handler* handler,
                                    conmon_request_ref* request, uint16_t channel, const char* deviceName);
aud_result conmon_client_unsubscribe(conmon_client* client, conmon_reply_handler* handler,
                                      conmon_request_ref* request, uint16_t channel, const char* deviceName);
// A body above CONMON_MESSAGE_MAX_BODY_SIZE, or an Audinate body shorter than
// its header, is refused with AUD_RESULT_TOO_LONG.
aud_result conmon_client_send_control_message(conmon_client* client, conmon_reply_handler* handler,
                                               conmon_request_ref* request, const char* deviceName,
                                               uint16_t instance, const uint8_t* vendorId, const uint8_t* body,
                                               uint16_t size);
aud_result conmon_client_send_monitoring_message(conmon_client* client, conmon_reply_handler* handler,
                                                  conmon_request_ref* request, uint16_t channel,
                                                  uint16_t instance, const uint8_t* vendorId, const uint8_t* body,
                                                  uint16_t size);

// The module's own state as its firmware last reported it.
const conmon_interface_list* conmon_client_interfaces(conmon_client* client);
// Empty text while no name is known.
const char* conmon_client_device_name(conmon_client* client);
void conmon_client_on_networks_changed(conmon_client* client, conmon_event_handler* callback);
void conmon_client_on_name_changed(conmon_client* client, conmon_event_handler* callback);

// The event loop: the sockets to wait on, then processing of the ready ones
// (or of whatever is pending, without a list); both return the time of the
// client's next timer through the pointer when it is not null.
aud_result conmon_client_sockets(conmon_client* client, conmon_socket_list* sockets);
aud_result conmon_client_process_ready(conmon_client* client, const conmon_socket_list* ready, timeval* nextTimer);
aud_result conmon_client_process_pending(conmon_client* client, timeval* nextTimer);

// Audinate device-control bodies: the header's type, and a body built from a
// type and its data. Build returns the body size, 0 when it does not fit.
uint16_t conmon_platform_message_type(const uint8_t* body, uint16_t size);
uint16_t conmon_platform_message_build(uint8_t* body, uint16_t room, uint16_t type, const uint8_t* data,
                                       uint16_t size);
