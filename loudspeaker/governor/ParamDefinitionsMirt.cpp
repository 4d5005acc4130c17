#include "governor/GovernorVariant.h"
#include "governor/ParamStore.h"

// The Mirt line's parameter table as the PC's Mirt product names it, for a
// governor that stands in for a Mirt loudspeaker: snapshot number 1 on is
// the input channel (mute, polarity, delay switch, gain, the high- and
// low-pass switches and one PEQ bypass), then each of the twenty-two outputs
// (mute, polarity, sub-delay, low-pass, high-pass, air-loss and compressor
// switches, the 4-band PEQ bypass) and each of the three crossovers
// (polarity, sub-delay, low-pass, high-pass and FIR switches, two PEQ
// bypasses). The global mute is GLOBAL 1, a switch among the reference rows.

namespace {

enum {
    prm_MirtInputSwitchesFirst = 1,
    prm_MirtInputGain = 4,
    prm_MirtInputEntries = 7,
    prm_MirtOutputs = 22,
    prm_MirtOutputEntries = 8,
    prm_MirtCrossovers = 3,
    prm_MirtCrossoverEntries = 7,
    prm_MirtSnapshotEntries = prm_MirtInputSwitchesFirst + prm_MirtInputEntries
                              + prm_MirtOutputs * prm_MirtOutputEntries
                              + prm_MirtCrossovers * prm_MirtCrossoverEntries,
    prm_MirtMetersCount = 72,
    prm_MirtMetersDefined = 70,
    prm_MirtFileVersion = 4
};

const float prm_MirtGainMin = -100.0f;
const float prm_MirtGainMax = 20.0f;

struct MirtTables {
    ParameterDefinition snapshot[prm_MirtSnapshotEntries];
    ParameterDefinition meters[prm_MirtMetersDefined];
    ParameterDefinition global[PRM_GLOBAL_COUNT];

    MirtTables()
    {
        prm_PlaceholderSnapshotRows(snapshot, prm_MirtSnapshotEntries);
        // Every entry but the input gain is a switch.
        for (uint32_t n = prm_MirtInputSwitchesFirst; n < prm_MirtSnapshotEntries; ++n)
            snapshot[n] = prm_Row(PRM_KIND_SWITCH, 0, 1, 0);
        snapshot[prm_MirtInputGain] = prm_FloatRow(prm_MirtGainMin, prm_MirtGainMax, 0.0f);
        prm_PlaceholderMeterRows(meters, prm_MirtMetersDefined);
        prm_ReferenceGlobalRows(global);
    }
};

MirtTables prm_mirtTables;

} // namespace

const GovernorParamTables GOVERNOR_PARAMS_MIRT = {
    prm_MirtSnapshotEntries, prm_MirtMetersCount,  prm_MirtMetersDefined, prm_MirtFileVersion,
    prm_mirtTables.snapshot, prm_mirtTables.meters, prm_mirtTables.global,
};
