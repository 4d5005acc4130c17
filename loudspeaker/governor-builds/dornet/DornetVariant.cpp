#include "governor-builds/dornet/DornetBuild.h"
#include "governor-builds/dornet/DornetDispatch.h"
#include "governor-builds/dornet/DornetMicSweep.h"
#include "governor-builds/dornet/DornetParams.h"
#include "governor-builds/dornet/DornetReadings.h"
#include "governor-builds/dornet/DornetUpgrade.h"

#include "governor-builds/BuildVariants.h"

#include "mandolin/MandolinIds.h"
#include "mandolin/MandolinMsg.h"
#include "mandolin/MandolinNames.h"
#include "platform/PlatClock.h"

#include <iterator>

namespace {

// What the build's name table adds to the reference's.
const MandolinSubIdName dornet_subIdNames[] = {
    {MANDOLIN_MSG_GET_SYSTEM_STATUS, 10, " - SYSTEM_STATUS_CRC"},
    {MANDOLIN_MSG_SET_SYSTEM_STATE, 5, " - SYSTEM_PORT_STATUS"},
};

// The DSPs' readings 1 to 156, packed in a SET, their status words 157 to
// 161 and the status report 162 that ends a frame; one meter message
// carries the readings and the report.
const GovernorMeterLayout dornet_meters = {DORNET_DSP_VALUE_NUMBERS,
                                           DORNET_DSP_ANSWER_LAST,
                                           DORNET_DSP_STATUS_REPORT,
                                           159,
                                           GOVERNOR_METER_EXTRAS_STATUS,
                                           3,
                                           GOVERNOR_METER_TIMING_PERIOD,
                                           DORNET_MeterTaken};

bool dornet_DspLinkUp(uint32_t dspIndex)
{
    return dspIndex < DORNET_LINK_BROOKLYN && DORNET_LinkUp(DornetLink(dspIndex));
}

} // namespace

const char DORNET_DEDAREVU_NAME[] = "YubGovernorDedarEvu";

const GovernorVariant GOVERNOR_VARIANT_DORNET = {
    "DornetGovernorApp",
    "/home/user/DornetGovernorApp",
    "Oct 04, 2024",
    1,
    0,
    43,
    0x01010001,
    nullptr,
    nullptr,
    3,
    // The DSP links read their ready lines from the pin controller, not
    // from sysfs; the reset lines are the hard reboot's.
    {{-1, 44, 1, 8, "/dev/spidev2.1"}, {-1, 45, 1, 9, "/dev/spidev3.0"}, {-1, 49, 1, 15, "/dev/spidev2.2"}},
    DORNET_DSP_VALUE_NUMBERS,
    6,
    7,
    100,
    PLAT_ClockNanosleepUs,
    GOVERNOR_LED_CHIP_ALWAYS,
    GOVERNOR_I2C_PRINTED,
    364,
    20000,
    245,
    GOVERNOR_FORWARD_EVERY_PORT,
    DORNET_ReceiveMsg,
    &GOVERNOR_PARAMS_DORNET,
    GOVERNOR_RANGE_TARGET_NUMBERED,
    GOVERNOR_FACTORY_QUIET,
    false,
    nullptr,
    0,
    &MICSWEEP_PROFILE_DORNET,
    &dornet_meters,
    nullptr,
    false,
    dornet_DspLinkUp,
    PRM_SetTargetParameterQuiet,
    // The platform's states; a DSP image goes to all three DSPs.
    &UPSM_STATES_YUB,
    3,
    -1,
    GOVERNOR_ACCEL_LINES_REFERENCE,
    false,
    &DORNET_MODEL_TYPES,
    &DORNET_UPGRADE_INSTALLS,
};

void DORNET_UseBuild(void)
{
    governor_variant = &GOVERNOR_VARIANT_DORNET;
    MANDOLIN_SetBuildSubIdNames(dornet_subIdNames, std::size(dornet_subIdNames));
    MANDOLIN_SetChecksumLineWithSize(true);
}

void DORNET_LeaveBuild(void)
{
    governor_variant = &GOVERNOR_VARIANT_LOSK;
    MANDOLIN_SetBuildSubIdNames(nullptr, 0);
    MANDOLIN_SetChecksumLineWithSize(false);
}
