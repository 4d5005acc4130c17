#include "governor-builds/dornet/DornetBuild.h"
#include "governor-builds/dornet/DornetReadings.h"

#include "governor/PortDesc.h"
#include "mandolin/MandolinIds.h"
#include "mandolin/MandolinMsg.h"

#include <cstring>

namespace {

// What a message's header, check and envelope take of the peer's limit.
const uint32_t dornet_messageOverheadBytes = 20;
const uint32_t dornet_testReportId = 130;

struct DornetPortSize {
    PortDesc* port;
    uint32_t maxMessageBytes;
};

const DornetPortSize dornet_portSizes[] = {
    {&g_PortBrooklyn, 200}, {&g_PortSharc1, 420},  {&g_PortSharc2, 420},
    {&g_PortSharc3, 420},   {&g_PortSocket0, 820}, {&g_PortSocket1, 820},
};

uint32_t dornet_FloatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

} // namespace

void DORNET_PortTableApply(void)
{
    for (const DornetPortSize& size : dornet_portSizes) {
        PortDesc* port = size.port;
        port->maxMessageBytes = size.maxMessageBytes;
        port->maxMessageWords = (size.maxMessageBytes - dornet_messageOverheadBytes) / 4;
        for (uint32_t number = 1; number <= DORNET_DSP_VALUE_NUMBERS; ++number) {
            float minimum = 0.0f;
            float maximum = 0.0f;
            float fallback = 0.0f;
            MANDOLIN_GetDspParameterLimits(number, &minimum, &maximum, &fallback);
            port->meters.current[number] = dornet_FloatBits(minimum);
            port->meters.reported[number] = port->meters.current[number];
        }
    }
}

int MANDOLIN_BuildTestMsg(MandolinMsg* message, uint8_t sequence, uint32_t argument)
{
    if (!message->payload)
        return 0;
    message->id = MANDOLIN_MSG_TEST;
    message->flags = 0;
    message->length = 2;
    message->payload[0] = dornet_testReportId;
    message->payload[1] = argument;
    MANDOLIN_FinalizeHeader(message, sequence);
    return 1;
}
