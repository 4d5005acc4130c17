/*
 * Takes a set of array settings, decides what they ask for and puts the result into the DSP
 * parameters. IRDAMGR_SetVelmaricSettingsInternal rounds the lengths to half precision, classifies
 * the set, checks phase and ranges, and stores it in the array record. For a full set
 * velmaricSettings_Steer then computes delays and EQ for the column and writes this cabinet's
 * share over a loaded snapshot. The stored settings and the applied flag are meant to describe
 * what the DSP holds, so a failed computation puts the earlier ones back.
 */
#include "governor-builds/dornet/velmaric/VelmaricManager.h"

#include "governor-builds/dornet/DornetParams.h"
#include "governor-builds/dornet/panel/Panel.h"
#include "governor-builds/dornet/panel/PanelScreens.h"
#include "governor/ParamSnapshots.h"
#include "governor/ParamStore.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// What a set of settings asks for, first match wins.
enum VelmaricSettingsCase {
    // Start and end differ: steering is computed, whatever preset or input comes with it.
    VELMARIC_CASE_FULL = 1,
    VELMARIC_CASE_PRESET_ONLY = 2,
    VELMARIC_CASE_INPUT_ONLY = 3,
    VELMARIC_CASE_CLEAR = 4,
    // Covers what fits no other case, such as a preset and an input together with equal start and
    // end.
    VELMARIC_CASE_NOTHING = 5
};

// Indexed by the case number, so an added case needs its entry here; a null entry prints nothing.
const char* const velmaricSettings_caseLines[] = {
    nullptr,
    "IRDAMGR_SetVelmaricSettingsInternal: VELMARIC SETTINGS\n",
    "IRDAMGR_SetVelmaricSettingsInternal: PRESET ONLY\n",
    "IRDAMGR_SetVelmaricSettingsInternal: INPUT ONLY\n",
    "IRDAMGR_SetVelmaricSettingsInternal: CLEAR SETTINGS\n",
    nullptr,
};

// The cabinet's two driver sections; their lengths are single-precision
// values, as the DSP's own tables hold them.
struct VelmaricSection {
    int32_t drivers;
    float pitch;
    float endAllowance;
    uint32_t firstDelayParameter;
};
// Drivers times pitch comes to the same 0.9525 in both sections: 30 times 0.03175 and 6 times
// 0.15875.
const VelmaricSection velmaricSettings_highs = {30, 0.03175f, 0.06925f, 1835};
// Six channels of 84 parameters counted from 1331 end exactly where the highs begin, at 1835.
const VelmaricSection velmaricSettings_lows = {6, 0.15875f, 0.196225f, 1331};

// The DSP parameter layout: 84 parameters an output channel with its delay
// first, five a band from the first band's, the input and the EQ switch.
const uint32_t velmaricSettings_channelParameters = 84;
// Bands follow each other without gaps: the third starts at 75 + 2 * 5 = 85 and has its Q at 89.
const uint32_t velmaricSettings_firstBandParameter = 75;
const uint32_t velmaricSettings_bandParameters = 5;
const uint32_t velmaricSettings_inputParameter = 1;
const uint32_t velmaricSettings_eqSwitchParameter = 74;
const uint32_t velmaricSettings_eqSwitchOn = 0;
enum VelmaricBandOffset : uint32_t {
    VELMARIC_BAND_ENABLE = 0,
    VELMARIC_BAND_TYPE = 1,
    VELMARIC_BAND_GAIN = 2,
    VELMARIC_BAND_FREQUENCY = 3,
    VELMARIC_BAND_Q = 4
};
// The DSP's filter type code of each of the computation's band kinds.
const uint32_t velmaricSettings_dspType[] = {2, 5, 6, 3, 4};
// Bounds the lookup by band kind; kind 1, for instance, gives type 5.
const uint32_t velmaricSettings_dspTypes = sizeof velmaricSettings_dspType / sizeof velmaricSettings_dspType[0];

// The base state of the array function, loaded when no preset is given.
const uint32_t velmaricSettings_baseSnapshot = 1000;
const int velmaricSettings_announce = 1;

const float velmaricSettings_seatedEar = 1.0668f;
const float velmaricSettings_standingEar = 1.524f;

float velmaricSettings_Length(uint16_t half)
{
    return Velmaric_HalfToFloat(half);
}

// The tests run in order on lengths already rounded to half precision: 10.001 and 10.002 both
// become 10.0, count as equal and ask for no steering. A NaN is unequal even to itself, so it
// lands in the full case and is left for velmaricSettings_Sound to refuse.
int velmaricSettings_Classify(const VelmaricSettings& settings)
{
    const float start = velmaricSettings_Length(settings.start);
    const float end = velmaricSettings_Length(settings.end);
    const bool input = settings.input != VELMARIC_NO_INPUT;
    if (start != end)
        return VELMARIC_CASE_FULL;
    if (!input && settings.preset != 0)
        return VELMARIC_CASE_PRESET_ONLY;
    if (input && settings.preset == 0)
        return VELMARIC_CASE_INPUT_ONLY;
    if (!input && start == 0.0f && end == 0.0f && velmaricSettings_Length(settings.baseHeight) == 0.0f)
        return VELMARIC_CASE_CLEAR;
    return VELMARIC_CASE_NOTHING;
}

// Numbers are compared rather than codes, because zero has two codes, one for each sign.
bool velmaricSettings_SameLength(uint16_t a, uint16_t b)
{
    return velmaricSettings_Length(a) == velmaricSettings_Length(b);
}

// The same array and settings, the voicing aside.
bool velmaricSettings_SameArray(const VelmaricSettings& a, const VelmaricSettings& b)
{
    return a.count == b.count && a.position == b.position && velmaricSettings_SameLength(a.baseHeight, b.baseHeight)
           && velmaricSettings_SameLength(a.start, b.start) && velmaricSettings_SameLength(a.end, b.end)
           && a.preset == b.preset && a.input == b.input && a.earHeight == b.earHeight;
}

// A change of voicing alone counts as new settings here and leads to a new computation, whereas
// the end of a synchronisation is judged without it.
bool velmaricSettings_Same(const VelmaricSettings& a, const VelmaricSettings& b)
{
    return velmaricSettings_SameArray(a, b) && a.voicing == b.voicing;
}

// Settings from a neighbour or the menu that no cabinet of an array can
// hold are refused before anything is stored.
bool velmaricSettings_Sound(const VelmaricSettings& settings)
{
    // The position test also keeps the later index into the delays inside the vector. A length of
    // 65520 or more has become infinity in half precision and fails here.
    return settings.count >= 1 && settings.count <= VELMARIC_COUNT_MAX && settings.position < settings.count
           && settings.preset <= VELMARIC_PRESET_LAST && std::isfinite(velmaricSettings_Length(settings.baseHeight))
           && std::isfinite(velmaricSettings_Length(settings.start))
           && std::isfinite(velmaricSettings_Length(settings.end));
}

// The float goes into the store as its bit pattern. The input number and the EQ switch are
// integers there and bypass this helper.
void velmaricSettings_Write(uint32_t parameter, float value)
{
    PRM_SetTargetParameter(PRM_TARGET_SNAPSHOT, parameter, prm_FloatToWord(value), velmaricSettings_announce);
}

// The delays lie cabinet after cabinet, so this one's begin at position times drivers: index 12
// for the lows at position 2. Driver k goes to the first delay parameter plus 84 times k, which
// ends at 1331 + 420 = 1751 for the last of the lows.
void velmaricSettings_WriteDelays(const VelmaricSection& section, const std::vector<double>& delays, uint32_t position)
{
    for (int32_t k = 0; k < section.drivers; ++k) {
        const uint32_t parameter = section.firstDelayParameter + velmaricSettings_channelParameters * uint32_t(k);
        const float delay = float(delays[position * uint32_t(section.drivers) + uint32_t(k)]);
        velmaricSettings_Write(parameter, delay);
        std::printf("%d = %f\n", int(parameter), double(delay));
    }
}

void velmaricSettings_WriteEq(const SteeringEqBand* eq)
{
    bool written = false;
    for (uint32_t band = 0; band < VELMARIC_EQ_BANDS; ++band) {
        const SteeringEqBand& values = eq[band];
        // A disabled band, or one of unknown kind, is passed over, and nothing is written to its
        // parameters.
        if (!values.enabled || values.kind >= velmaricSettings_dspTypes)
            continue;
        const uint32_t type = velmaricSettings_dspType[values.kind];
        std::printf("PEQ %d: TYPE: %d, FREQ %f, GAIN %f, Q %f\n", int(band + 1), int(type), values.frequency,
                    values.gain, values.q);
        const uint32_t base = velmaricSettings_firstBandParameter + velmaricSettings_bandParameters * band;
        velmaricSettings_Write(base + VELMARIC_BAND_ENABLE, 1.0f);
        velmaricSettings_Write(base + VELMARIC_BAND_TYPE, float(type));
        velmaricSettings_Write(base + VELMARIC_BAND_FREQUENCY, float(values.frequency));
        velmaricSettings_Write(base + VELMARIC_BAND_Q, float(values.q));
        velmaricSettings_Write(base + VELMARIC_BAND_GAIN, float(values.gain));
        written = true;
    }
    // The switch is written when at least one band was; otherwise it is left alone. Its value for
    // on is 0.
    if (written)
        PRM_SetTargetParameter(PRM_TARGET_SNAPSHOT, velmaricSettings_eqSwitchParameter, velmaricSettings_eqSwitchOn,
                               velmaricSettings_announce);
}

SteeringRequest velmaricSettings_Request(const VelmaricSettings& settings, const VelmaricSection& section)
{
    SteeringRequest request;
    request.count = settings.count;
    request.drivers = section.drivers;
    request.voicing = settings.voicing;
    request.pitch = section.pitch;
    request.endAllowance = section.endAllowance;
    // The height becomes relative to the listener's ear: a base at 0.5 with a seated ear at 1.0668
    // gives -0.5668.
    request.baseAboveEar = velmaricSettings_Length(settings.baseHeight) - Velmaric_EarHeightMetres(settings.earHeight);
    request.start = velmaricSettings_Length(settings.start);
    request.end = velmaricSettings_Length(settings.end);
    return request;
}

// Computes the steering of this cabinet's drivers and writes it into the
// DSP parameters: 1, or 0 with nothing written.
int velmaricSettings_Steer(VelmaricArrayState* array)
{
    const VelmaricSettings& settings = array->settings;
    // Stays 0 until both computations succeed; the caller restores the earlier value on failure.
    array->applied = 0;
    // Room for the whole column, 120 and 24 delays with four cabinets, although just one cabinet's
    // share is written to the DSP.
    std::vector<double> highs(size_t(settings.count) * size_t(velmaricSettings_highs.drivers));
    std::vector<double> lows(size_t(settings.count) * size_t(velmaricSettings_lows.drivers));
    SteeringEqBand eq[VELMARIC_EQ_BANDS] = {};
    // Both sections are computed before the first DSP write, so a failure in the lows leaves the
    // parameters untouched. The EQ bands come from the highs alone.
    if (!Velmaric_ComputeSteering(velmaricSettings_Request(settings, velmaricSettings_highs), highs.data(), eq)
        || !Velmaric_ComputeSteering(velmaricSettings_Request(settings, velmaricSettings_lows), lows.data(), nullptr)) {
        std::printf("STEERING CALCS FAIL\n");
        return 0;
    }
    array->applied = 1;
    // The snapshot goes in first, and input, delays and EQ are written over it; loaded later, it
    // could replace them.
    PRM_SnapshotLoad(PRM_TARGET_SNAPSHOT, settings.preset != 0 ? settings.preset : velmaricSettings_baseSnapshot);
    if (settings.input != VELMARIC_NO_INPUT)
        PRM_SetTargetParameter(PRM_TARGET_SNAPSHOT, velmaricSettings_inputParameter, settings.input,
                               velmaricSettings_announce);
    for (size_t i = 0; i < highs.size(); ++i)
        std::printf("Delay %d: %f\n", int(i), highs[i]);
    velmaricSettings_WriteDelays(velmaricSettings_highs, highs, settings.position);
    velmaricSettings_WriteEq(eq);
    velmaricSettings_WriteDelays(velmaricSettings_lows, lows, settings.position);
    return 1;
}

} // namespace

// An unknown choice gives 0, which leaves the base height unchanged in the steering request.
float Velmaric_EarHeightMetres(uint8_t earHeight)
{
    switch (earHeight) {
    case VELMARIC_EAR_SEATED:
        return velmaricSettings_seatedEar;
    case VELMARIC_EAR_STANDING:
        return velmaricSettings_standingEar;
    default:
        return 0.0f;
    }
}

// Reached with settings from a neighbour's record as well, already converted from half precision
// and with the position worked out for this cabinet. A return of 0 leaves the stored settings as
// they were.
int IRDAMGR_SetVelmaricSettingsInternal(uint8_t preset, uint8_t voicing, uint8_t input, uint8_t count, uint8_t position,
                                        float baseHeight, float start, float end, uint8_t earHeight)
{
    VelmaricSettings given;
    given.count = count;
    given.position = position;
    given.input = input > VELMARIC_INPUT_LAST ? uint8_t(VELMARIC_NO_INPUT) : input;
    given.preset = preset;
    given.voicing = voicing;
    // Rounding comes before any comparison, so lengths that travelled over the link match the ones
    // stored here.
    given.baseHeight = Velmaric_FloatToHalf(baseHeight);
    given.start = Velmaric_FloatToHalf(start);
    given.end = Velmaric_FloatToHalf(end);
    given.earHeight = earHeight;
    const int kind = velmaricSettings_Classify(given);
    if (velmaricSettings_caseLines[kind])
        std::printf("%s", velmaricSettings_caseLines[kind]);
    // The status screen is brought up before the settings are judged, so refused ones show it too.
    UI_SwitchTo(SCREEN_VELMARIC_STATUS);

    VelmaricArrayState* array = IRDAMGR_VelmaricArray();
    // Outside the ready phase nothing is stored, and 0 is returned even when a match ends the
    // synchronising phase.
    if (array->phase != VELMARIC_PHASE_READY) {
        // The settings this cabinet spread have come back: the array agrees.
        if (array->phase == VELMARIC_PHASE_SYNCHRONISING && velmaricSettings_SameArray(given, array->settings))
            irdamgr_SetPhase(VELMARIC_PHASE_READY);
        return 0;
    }
    if (kind == VELMARIC_CASE_NOTHING)
        return 0;
    // Settings that ask for nothing have already left, so they print no refusal.
    if (!velmaricSettings_Sound(given)) {
        std::printf("IRDAMGR_SetVelmaricSettingsInternal: REFUSED count=%d position=%d preset=%d\n", int(count),
                    int(position), int(preset));
        return 0;
    }
    // Settings equal to those in force skip storing and computing but still return 1. This happens
    // when a settings record passes a cabinet a second time on its way back along the column.
    if (!velmaricSettings_Same(given, array->settings)) {
        // A computation that fails leaves the settings in force that the DSP
        // parameters were written for.
        const VelmaricSettings before = array->settings;
        const uint8_t appliedBefore = array->applied;
        array->settings = given;
        // Provisional in the full case, where velmaricSettings_Steer sets the flag again from its
        // own result.
        array->applied = kind == VELMARIC_CASE_CLEAR ? 0 : 1;
        if (kind == VELMARIC_CASE_FULL && !velmaricSettings_Steer(array)) {
            array->settings = before;
            array->applied = appliedBefore;
            return 0;
        }
    }
    // This stands outside the comparison above, so asking for the same preset again reloads its
    // snapshot.
    if (kind == VELMARIC_CASE_PRESET_ONLY && array->settings.preset != 0)
        PRM_SnapshotLoad(PRM_TARGET_SNAPSHOT, array->settings.preset);
    if (kind == VELMARIC_CASE_CLEAR)
        PRM_SnapshotLoad(PRM_TARGET_SNAPSHOT, velmaricSettings_baseSnapshot);
    // Taken settings end an earlier timeout and mismatch, including when they equal the ones in
    // force.
    array->timedOut = 0;
    if (array->mismatch) {
        array->mismatch = 0;
        IRDAMGR_UpdateStatusScreen();
    }
    IRDAMGR_UpdateStatusScreen();
    return 1;
}
