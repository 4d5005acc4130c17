#pragma once

#include <cstdint>

struct MandolinContext;
struct MandolinMsg;
struct PortDesc;

// The DSP's values kept per reporting port and the metering reports.

enum {
    // The longest meter message of any build, in payload words.
    MANDOLIN_METER_REPORT_WORDS_MAX = 159,
    MANDOLIN_METER_RATE_MS = 100,
    MANDOLIN_METER_TIMEOUT_SLACK_MS = 100,
    MANDOLIN_METER_POLL_MS = 30,
    MANDOLIN_METER_POLL_MIN_MS = 20,
    MANDOLIN_METER_POLL_RECHECK_MS = 5
};

// The reference build's DSP numbers above its meters (1 to 69): packed
// words, and 77 ends a frame. The build's layout gives the numbers of each
// build.
enum {
    MANDOLIN_DSP_RECORD_A = 70,
    MANDOLIN_DSP_RECORD_B = 71,
    MANDOLIN_DSP_SHORT = 72,
    MANDOLIN_DSP_RECORD_C = 73,
    MANDOLIN_DSP_RECORD_D = 74,
    MANDOLIN_DSP_RECORD_E = 75,
    MANDOLIN_DSP_TWO_BYTES = 76
};

void MANDOLIN_PortMeteringInit(PortDesc* port);
void MANDOLIN_MeterPollInit(void);
// Takes one value of a DSP whose values count in the build; values from
// any other port are ignored.
void MANDOLIN_SetDspParameter(PortDesc* port, uint32_t number, uint32_t value);
// The definition of meter n: 1, or 0 with all three 0 above the build's
// meters.
int MANDOLIN_GetMeterDefinition(uint32_t number, float* minimum, float* maximum, float* fallback);
// The DSP's value of a number as it last reported it; the packed words come
// back as they arrived. 0 for a number the DSP does not send.
uint32_t MANDOLIN_GetDspParameter(uint32_t number);
// A value between the meters and the frame end as the DSP of that index
// left it in its part of the per-DSP tables; 0 for any other number.
uint32_t MANDOLIN_GetDspStatus(uint32_t number, uint32_t dspIndex);
void MANDOLIN_SetMeterTrigger(PortDesc* port, uint32_t value);
int MANDOLIN_SendDspParameterSet(PortDesc* port);
int MANDOLIN_SendDspParameterSetIfOpen(PortDesc* port);
void MANDOLIN_SubscriptionProcessMSec(PortDesc* port, int elapsedMs);
int MANDOLIN_SubscriptionNextDueMs(PortDesc* port);
// The rate of the newest subscription, in ms.
int32_t MANDOLIN_MeterRate(void);

// The poll that asks the DSP on the port for its values; the countdown is
// shared by the DSP ports, the poll's pending flag is each port's own.
void MANDOLIN_MeterPollProcessMSec(PortDesc* dsp, int elapsedMs);
void MANDOLIN_MeterPollSetPeriod(int32_t periodMs);
// Whether a poll of the DSP on the port has been queued and not yet sent.
bool MANDOLIN_MeterPollInFlight(const PortDesc* dsp);
// The transmit service has sent the poll of the DSP on the port.
void MANDOLIN_MeterPollSent(const PortDesc* dsp);

int32_t MANDOLIN_handle_SUBSCRIBE_APPLICATION_PARAMETER(PortDesc* port, MandolinContext* context);
