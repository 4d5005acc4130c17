#pragma once

#include <atomic>
#include <cstdint>

struct coap_context_t;
struct coap_resource_t;
struct sockaddr_in;

// The small CoAP API that lets a controller on the local network set input,
// gain and mute, recall a preset, identify and read diagnostics without the
// PC program. Off unless its configuration file switches it on.

enum {
    VELMARIC_API_PORT = 5683,
    VELMARIC_API_TURN_MS = 100,
    VELMARIC_API_PAYLOAD_MAX = 32,
    VELMARIC_API_STACK_BYTES = 16384,
    VELMARIC_API_DIAGNOSTICS_MS = 5000,
    VELMARIC_API_METER_NOTIFY_MS = 1000,
    VELMARIC_API_METER_CHECK_MS = 5001,
    VELMARIC_API_METER_STALE_MS = 1000,
    // Parameters of the MANDOLIN group that the API addresses.
    VELMARIC_API_GROUP = 3,
    VELMARIC_API_SOURCE = 1,
    VELMARIC_API_MUTE = 3,
    VELMARIC_API_GAIN = 4,
    // The input-meter value that "status/input_meter" reports.
    VELMARIC_API_INPUT_METER = 1,
    VELMARIC_API_PRESET_MAX = 10
};

extern const char* const VELMARIC_API_CONFIG;
// The last value read from or written to the configuration file; the main
// thread sets it, the server thread reads it at each turn.
extern std::atomic<int32_t> velmaric_api_switch;

void start_velmaric_api(void);
int32_t read_velmaric_api_config(void);
void velmaric_api_set_enabled(int32_t value);
void* velmaric_api_thread_func(void* argument);

// Waits until the server thread started last has ended; the switch must be
// off, or it never ends.
void velmaric_api_join(void);

// The server listens on one interface only: SONOPLEXIS_COAP_ADDRESS when it
// is set, else the module's primary address once the network reported one,
// else the loopback address; the port is SONOPLEXIS_COAP_PORT or 5683.
// False when a setting does not read as an address or port, or names the
// any-address.
bool velmaric_api_bind_address(sockaddr_in* address);

// The resources whose observers the server thread notifies.
struct VelmaricApiResources {
    coap_resource_t* diagnostics;
    coap_resource_t* inputMeter;
};

void velmaric_api_add_resources(coap_context_t* context, VelmaricApiResources* resources);
