#include "governor-builds/dornet/DornetParams.h"
#include "governor/ParamStore.h"

// The display build's tables. The snapshot and DSP rows are product data of
// the DSP programmes that this build does not carry, so they take the
// placeholder ranges; the GLOBAL rows are the governor's own.

namespace {

static_assert(PRM_STATE_APPLICATION_BASE + DORNET_SNAPSHOT_ENTRIES + DORNET_GLOBALS <= PRM_STATE_WORDS_MAX,
              "the display build's state fits the store");
static_assert(int(DORNET_GLOBALS) <= int(PRM_GLOBAL_MAX), "the display build's GLOBAL values fit the store");

const uint32_t dornet_wordMax = 0xFFFFFFFFu;

void dornet_ApplyGlobal(uint32_t number, uint32_t value)
{
    PRM_ApplyGlobalParameter(PRM_TARGET_GLOBAL, number, value);
}

void dornet_SnapshotValuesLoaded(void)
{
    UI_RefreshSnapshotValues();
}

struct DornetTables {
    ParameterDefinition snapshot[DORNET_SNAPSHOT_ENTRIES];
    ParameterDefinition dsp[DORNET_DSP_DEFINED];
    ParameterDefinition global[DORNET_GLOBALS];

    DornetTables()
    {
        prm_PlaceholderSnapshotRows(snapshot, DORNET_SNAPSHOT_ENTRIES);
        // The input selection takes every value the contact override's
        // GLOBAL value may force.
        snapshot[DORNET_INPUT_SELECTION] = prm_Row(PRM_KIND_SIGNED, 0, 7, 0);
        // The level in dB and the delay in ms, which the panel steps within
        // their ranges.
        snapshot[DORNET_SNAPSHOT_LEVEL] = prm_FloatRow(-100.0f, 20.0f, 0.0f);
        snapshot[DORNET_SNAPSHOT_DELAY] = prm_FloatRow(0.0f, 1200.0f, 0.0f);
        prm_PlaceholderMeterRows(dsp, DORNET_DSP_DEFINED);
        // The output levels that the panel's meter shows.
        for (int n = 1; n <= 3; ++n)
            dsp[n] = prm_FloatRow(-40.0f, 24.0f, -40.0f);
        globalRows();
    }

    void globalRows()
    {
        const ParameterDefinition onOff = prm_Row(PRM_KIND_SWITCH, 0, 1, 0);
        const ParameterDefinition word = prm_Row(PRM_KIND_UNSIGNED, 0, dornet_wordMax, 0);
        const ParameterDefinition angle = prm_FloatRow(0.0f, 360.0f, 0.0f);
        global[0] = onOff;
        global[1] = onOff;
        global[2] = prm_Row(PRM_KIND_SIGNED, 0, 5, 0);
        for (int n = 3; n <= 5; ++n)
            global[n] = word;
        for (int n = 6; n <= 10; ++n)
            global[n] = angle;
        global[11] = onOff;
        global[12] = prm_Row(PRM_KIND_UNSIGNED, 0, 10000, 5);
        global[13] = prm_Row(PRM_KIND_UNSIGNED, 0, 65535, 0);
        global[14] = prm_Row(PRM_KIND_UNSIGNED, 0, 65535, 0);
        global[15] = prm_Row(PRM_KIND_UNSIGNED, 0, 100, 70);
        global[16] = prm_Row(PRM_KIND_UNSIGNED, 0, 100, 20);
        global[17] = prm_Row(PRM_KIND_UNSIGNED, 0, 3600, 5);
        global[18] = prm_Row(PRM_KIND_UNSIGNED, 0, 3600, 5);
        global[19] = prm_Row(PRM_KIND_UNSIGNED, 0, 3600, 60);
        global[20] = onOff;
        global[21] = prm_Row(PRM_KIND_SIGNED, 0, 7, 0);
        global[22] = prm_Row(PRM_KIND_UNSIGNED, 0, 1000, 0);
        global[23] = onOff;
        global[24] = prm_Row(PRM_KIND_UNSIGNED, 0, 10, 0);
        global[25] = onOff;
        global[26] = prm_Row(PRM_KIND_UNSIGNED, 0, dornet_wordMax, 17);
        for (int n = 27; n <= 29; ++n)
            global[n] = word;
        for (int n = 30; n <= 59; ++n)
            global[n] = onOff;
        global[60] = prm_Row(PRM_KIND_SWITCH, 0, 1, 1);
        global[61] = prm_FloatRow(-60.0f, 0.0f, -40.0f);
        global[62] = prm_Row(PRM_KIND_SIGNED, 0, 2, 2);
        global[63] = prm_FloatRow(20.0f, 20000.0f, 1000.0f);
    }
};

DornetTables dornet_tables;

} // namespace

const GovernorParamTables GOVERNOR_PARAMS_DORNET = {
    DORNET_SNAPSHOT_ENTRIES, DORNET_DSP_PARAMETERS, DORNET_DSP_DEFINED, DORNET_FILE_VERSION,
    dornet_tables.snapshot,  dornet_tables.dsp,     dornet_tables.global, DORNET_GLOBALS,
    dornet_ApplyGlobal,      true,                  dornet_SnapshotValuesLoaded,
};
