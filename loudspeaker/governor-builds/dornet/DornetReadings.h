#pragma once

#include <cstdint>

struct MandolinContext;
struct PortDesc;

// What the three DSPs report of their readings and status, what the
// governor learns from the answers to its own requests, and what the front
// panel shows of both.

enum {
    // Readings 1 to 156 have a definition; 157 to 161 are the DSPs' status
    // words and 162 the status report that ends a frame of readings.
    DORNET_DSP_STATUS_FIRST = 157,
    DORNET_DSP_STATUS_REPORT = 162,
    // The last number a DSP's answer to a parameter read may name.
    DORNET_DSP_ANSWER_LAST = 163
};

// What the panel shows of the readings and the answers; each hook may be
// missing.
struct DornetShowHooks {
    void (*meterLevel)(int level);
    void (*macAddress)(const uint8_t mac[6]);
    void (*danteMacAddress)(const uint8_t mac[6]);
    void (*healthItem)(int source, int severity, const char* title, const char* fault, const char* detail);
};
// None: nobody is told.
void DORNET_SetShowHooks(const DornetShowHooks* hooks);
const DornetShowHooks* DORNET_ShowHooks(void);

// DSP parameter n's definition (0 to 156): 1, else 0 with all three 0.
int MANDOLIN_GetDspParameterLimits(uint32_t number, float* minimum, float* maximum, float* fallback);
// The readings at their definitions' minimum and the status tables zeroed,
// once at start.
void MANDOLIN_Init(void);
// Every clamped reading the relay takes: reading 1 is the panel's meter.
void DORNET_MeterTaken(uint32_t number, uint32_t value);

// The meter messages of the Dante module's and the two sockets'
// subscriptions, as a service of the loop.
void DORNET_AutoMeterProcessMSec(int elapsedMs);
int DORNET_AutoMeterNextDueMs(void);

// The build has no application strings: only a request for none is
// answered, with its two words.
int32_t DORNET_handle_GET_APPLICATION_STRING(PortDesc* port, MandolinContext* context);

// Files the answer to one of the governor's own requests; a positive code
// logs the error line. The DSP firmware upgrade sees the answer first.
int32_t DORNET_handle_REPLY(PortDesc* port, MandolinContext* context);
