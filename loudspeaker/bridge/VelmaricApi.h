#pragma once

#include <cstdint>

// The small CoAP API that lets a controller on the local network set input,
// gain and mute, recall a preset, identify and read diagnostics without the
// PC program. Off unless its configuration file switches it on.

enum {
    VELMARIC_API_PORT = 5683,
    VELMARIC_API_TURN_MS = 100,
    VELMARIC_API_PAYLOAD_MAX = 32
};

extern const char* const VELMARIC_API_CONFIG;
// The last value read from or written to the configuration file.
extern volatile int32_t velmaric_api_switch;

void start_velmaric_api(void);
int32_t read_velmaric_api_config(void);
void velmaric_api_set_enabled(int32_t value);
void* velmaric_api_thread_func(void* argument);
