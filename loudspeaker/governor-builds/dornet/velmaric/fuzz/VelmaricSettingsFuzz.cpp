// Settings as neighbours and the menu hand them to the array function in its
// ready phase: preset, voicing, input, count, position and ear height as
// bytes, the three lengths as raw binary16 bits. Whatever they are, the call
// either refuses them with nothing written or writes delays that are finite
// and not negative into this cabinet's own delay parameters only, and the
// same settings handed in again are taken without a second computation.

#include "governor-builds/dornet/DornetBuild.h"
#include "governor-builds/dornet/DornetParams.h"
#include "governor-builds/dornet/velmaric/VelmaricManager.h"
#include "governor/ParamStore.h"
#include "governor/PortDesc.h"
#include "governor/fuzz/FuzzedGovernor.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

enum {
    VELMARIC_FUZZ_BYTES = 6,
    VELMARIC_FUZZ_LENGTHS = 3,
    VELMARIC_FUZZ_INPUT = VELMARIC_FUZZ_BYTES + 2 * VELMARIC_FUZZ_LENGTHS
};

const uint32_t velmaricFuzz_highDelay = 1835;
const uint32_t velmaricFuzz_lowDelay = 1331;
const uint32_t velmaricFuzz_channelParameters = 84;
const uint32_t velmaricFuzz_highDrivers = 30;
const uint32_t velmaricFuzz_lowDrivers = 6;
// A value no computation writes: a delay parameter still holding it was not
// written.
const float velmaricFuzz_unwritten = -1.0f;

void velmaricFuzz_Mark(uint32_t first, uint32_t drivers)
{
    for (uint32_t k = 0; k < drivers; ++k)
        PRM_SetTargetParameterQuiet(PRM_TARGET_SNAPSHOT, first + velmaricFuzz_channelParameters * k,
                                    prm_FloatToWord(velmaricFuzz_unwritten));
}

// 1 when every delay of the section was written, 0 when none was.
int velmaricFuzz_Written(uint32_t first, uint32_t drivers)
{
    uint32_t written = 0;
    for (uint32_t k = 0; k < drivers; ++k) {
        const float delay =
            prm_WordToFloat(PRM_GetTargetParameter(PRM_TARGET_SNAPSHOT, first + velmaricFuzz_channelParameters * k));
        if (delay == velmaricFuzz_unwritten)
            continue;
        if (!std::isfinite(delay) || delay < 0.0f)
            std::abort();
        ++written;
    }
    // The top driver's delay may be the 0 the base state held already.
    return written == 0 ? 0 : 1;
}

void velmaricFuzz_Drain(void)
{
    static uint8_t bytes[PORTDESC_MANDOLIN_RING_BYTES];
    for (PortDesc* port : {&g_PortSharc1, &g_PortSharc2, &g_PortSharc3, &g_PortBrooklyn}) {
        for (int pass = 0; pass < 64 && (PORTDESC_ServiceTxMsg(port), PORTDESC_TxBufferTake(port, bytes, sizeof bytes));
             ++pass) { }
    }
}

float velmaricFuzz_Length(const uint8_t* bytes)
{
    return Velmaric_HalfToFloat(uint16_t(bytes[0] | bytes[1] << 8));
}

int velmaricFuzz_Apply(const uint8_t* data)
{
    const uint8_t* lengths = data + VELMARIC_FUZZ_BYTES;
    return IRDAMGR_SetVelmaricSettingsInternal(data[0], data[1], data[2], data[3], data[4],
                                               velmaricFuzz_Length(lengths), velmaricFuzz_Length(lengths + 2),
                                               velmaricFuzz_Length(lengths + 4), data[5]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = [] {
        DORNET_UseBuild();
        if (!startFuzzedGovernor())
            return false;
        DORNET_PortTableApply();
        PRM_Init();
        return true;
    }();
    if (!started || size < VELMARIC_FUZZ_INPUT)
        return 0;
    IRDAMGR_VelmaricInit();
    IRDAMGR_VelmaricArray()->phase = VELMARIC_PHASE_READY;
    velmaricFuzz_Mark(velmaricFuzz_highDelay, velmaricFuzz_highDrivers);
    velmaricFuzz_Mark(velmaricFuzz_lowDelay, velmaricFuzz_lowDrivers);
    const int taken = velmaricFuzz_Apply(data);
    const VelmaricArrayState* array = IRDAMGR_VelmaricArray();
    const int written = velmaricFuzz_Written(velmaricFuzz_highDelay, velmaricFuzz_highDrivers);
    if (written != velmaricFuzz_Written(velmaricFuzz_lowDelay, velmaricFuzz_lowDrivers))
        std::abort();
    if (written && (!taken || !array->applied))
        std::abort();
    if (taken
        && (array->settings.count < 1 || array->settings.count > VELMARIC_COUNT_MAX
            || array->settings.position >= array->settings.count))
        std::abort();
    velmaricFuzz_Drain();
    if (taken) {
        velmaricFuzz_Mark(velmaricFuzz_highDelay, velmaricFuzz_highDrivers);
        if (velmaricFuzz_Apply(data) != 1 || velmaricFuzz_Written(velmaricFuzz_highDelay, velmaricFuzz_highDrivers))
            std::abort();
        velmaricFuzz_Drain();
    }
    return 0;
}
