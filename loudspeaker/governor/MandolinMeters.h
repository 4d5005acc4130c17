#pragma once

#include <cstdint>

struct MandolinContext;
struct MandolinMsg;
struct PortDesc;

// The DSP's values kept per reporting port and the metering reports.

void MANDOLIN_PortMeteringInit(PortDesc* port);
void MANDOLIN_MeterPollInit(void);
void MANDOLIN_SetDspParameter(PortDesc* port, uint32_t number, uint32_t value);
void MANDOLIN_SubscriptionProcessMSec(PortDesc* port, int elapsedMs);

int32_t MANDOLIN_handle_SUBSCRIBE_APPLICATION_PARAMETER(PortDesc* port, MandolinContext* context);
