#include "governor/ParamStore.h"

#include <cfloat>

namespace {

enum {
    prm_LoskSnapshotEntries = 3050,
    prm_LoskMetersCount = 72,
    prm_LoskMetersDefined = 70,
    prm_LoskFileVersion = 4
};

// The DSP programme's own rows are product data that this build does not
// carry: rows without product data take any finite value and default to 0;
// the rows below are the ones whose ranges are known.
struct LoskTables {
    ParameterDefinition snapshot[prm_LoskSnapshotEntries];
    ParameterDefinition meters[prm_LoskMetersDefined];
    ParameterDefinition global[PRM_GLOBAL_COUNT];

    LoskTables()
    {
        prm_PlaceholderSnapshotRows(snapshot, prm_LoskSnapshotEntries);
        snapshot[4] = prm_FloatRow(-100.0f, 20.0f, -100.0f);
        snapshot[9] = prm_FloatRow(20.0f, 20000.0f, 20.0f);
        snapshot[3049] = prm_FloatRow(0.1f, 64.0f, 2.0f);
        prm_PlaceholderMeterRows(meters, prm_LoskMetersDefined);
        prm_ReferenceGlobalRows(global);
    }
};

LoskTables prm_loskTables;

} // namespace

const GovernorParamTables GOVERNOR_PARAMS_LOSK = {
    prm_LoskSnapshotEntries, prm_LoskMetersCount,  prm_LoskMetersDefined, prm_LoskFileVersion,
    prm_loskTables.snapshot, prm_loskTables.meters, prm_loskTables.global,
};

ParameterDefinition prm_Row(uint16_t kind, uint32_t min, uint32_t max, uint32_t def)
{
    ParameterDefinition row{};
    row.kind = kind;
    row.min = min;
    row.max = max;
    row.def = def;
    return row;
}

ParameterDefinition prm_FloatRow(float min, float max, float def)
{
    return prm_Row(PRM_KIND_FLOAT, prm_FloatToWord(min), prm_FloatToWord(max), prm_FloatToWord(def));
}

void prm_PlaceholderSnapshotRows(ParameterDefinition* rows, uint32_t count)
{
    for (uint32_t n = 0; n < count; ++n)
        rows[n] = prm_FloatRow(-FLT_MAX, FLT_MAX, 0.0f);
    rows[0] = prm_Row(PRM_KIND_SWITCH, 0, 1, 0);
    // The input source that the service button steps and the front-panel
    // input LEDs show: 1 analog, 2 and 3 AES/EBU, 4 network. The range is
    // chosen so that a step past 4 lands on 5 and a step past 5 wraps to
    // 0, both of which the button turns into 1.
    rows[1] = prm_Row(PRM_KIND_SIGNED, 0, 5, 1);
}

void prm_PlaceholderMeterRows(ParameterDefinition* rows, uint32_t count)
{
    for (uint32_t n = 0; n < count; ++n)
        rows[n] = prm_FloatRow(-FLT_MAX, FLT_MAX, 0.0f);
}

void prm_ReferenceGlobalRows(ParameterDefinition* rows)
{
    for (int n = 0; n <= 4; ++n)
        rows[n] = prm_Row(PRM_KIND_SWITCH, 0, 1, 0);
    rows[5] = prm_Row(PRM_KIND_UNSIGNED, 0, 0xFFFFFFFFu, 0);
    rows[6] = prm_Row(PRM_KIND_UNSIGNED, 0, 0xFFFFFFFFu, 0);
    for (int n = 7; n <= 12; ++n)
        rows[n] = prm_FloatRow(0.0f, 360.0f, 0.0f);
    rows[13] = prm_Row(PRM_KIND_SWITCH, 0, 1, 0);
    rows[14] = prm_Row(PRM_KIND_UNSIGNED, 0, 0x2710, 0x5);
    rows[15] = prm_Row(PRM_KIND_UNSIGNED, 0, 0xFFFF, 0);
    rows[16] = prm_Row(PRM_KIND_UNSIGNED, 0, 0xFFFF, 0);
}

const GovernorParamTables* prm_Tables(void)
{
    const GovernorParamTables* tables = governor_variant->params;
    return tables ? tables : &GOVERNOR_PARAMS_LOSK;
}

uint32_t prm_SnapshotEntries(void)
{
    return prm_Tables()->snapshotCount;
}

void prm_SnapshotValuesLoaded(void)
{
    if (prm_Tables()->snapshotValuesLoaded)
        prm_Tables()->snapshotValuesLoaded();
}

uint32_t prm_GlobalCount(void)
{
    return prm_Tables()->globalCount;
}

uint32_t prm_StateGlobalBase(void)
{
    return PRM_STATE_APPLICATION_BASE + prm_SnapshotEntries();
}

uint32_t prm_StateWords(void)
{
    return prm_StateGlobalBase() + prm_GlobalCount();
}

uint32_t prm_SnapshotFileWords(void)
{
    return prm_SnapshotEntries() - 1;
}

uint32_t prm_FileVersion(void)
{
    return prm_Tables()->fileVersion;
}

const ParameterDefinition* prm_Definition(uint32_t target, uint32_t number)
{
    const GovernorParamTables* tables = prm_Tables();
    switch (target) {
    case PRM_TARGET_CURRENT_STATE:
    case PRM_TARGET_SNAPSHOT:
        return number < tables->snapshotCount ? &tables->snapshot[number] : nullptr;
    case PRM_TARGET_METERS:
        return number < tables->metersDefined ? &tables->meters[number] : nullptr;
    case PRM_TARGET_GLOBAL:
        return number < tables->globalCount ? &tables->global[number] : nullptr;
    default:
        return nullptr;
    }
}

void prm_DefinitionReplace(uint32_t target, uint32_t number, const ParameterDefinition& row)
{
    ParameterDefinition* stored = const_cast<ParameterDefinition*>(prm_Definition(target, number));
    if (stored)
        *stored = row;
}
