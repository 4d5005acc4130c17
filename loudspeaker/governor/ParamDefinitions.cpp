#include "governor/ParamStore.h"

#include <cfloat>

namespace {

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

// The DSP programme's own rows are product data that this build does not
// carry: rows without product data take any finite value and default to 0;
// the rows below are the ones whose ranges are known.
struct KnownTables {
    ParameterDefinition application[PRM_APPLICATION_COUNT];
    ParameterDefinition meters[PRM_METERS_DEFINED];
    ParameterDefinition global[PRM_GLOBAL_COUNT];

    KnownTables()
    {
        for (ParameterDefinition& row : application)
            row = prm_FloatRow(-FLT_MAX, FLT_MAX, 0.0f);
        application[0] = prm_Row(PRM_KIND_SWITCH, 0, 1, 0);
        // The input source that the service button steps and the front-panel
        // input LEDs show: 1 analog, 2 and 3 AES/EBU, 4 network. The range is
        // chosen so that a step past 4 lands on 5 and a step past 5 wraps to
        // 0, both of which the button turns into 1.
        application[1] = prm_Row(PRM_KIND_SIGNED, 0, 5, 1);
        application[4] = prm_FloatRow(-100.0f, 20.0f, -100.0f);
        application[9] = prm_FloatRow(20.0f, 20000.0f, 20.0f);
        application[3049] = prm_FloatRow(0.1f, 64.0f, 2.0f);
        for (ParameterDefinition& row : meters)
            row = prm_FloatRow(-FLT_MAX, FLT_MAX, 0.0f);

        for (int n = 0; n <= 4; ++n)
            global[n] = prm_Row(PRM_KIND_SWITCH, 0, 1, 0);
        global[5] = prm_Row(PRM_KIND_UNSIGNED, 0, 0xFFFFFFFFu, 0);
        global[6] = prm_Row(PRM_KIND_UNSIGNED, 0, 0xFFFFFFFFu, 0);
        for (int n = 7; n <= 12; ++n)
            global[n] = prm_FloatRow(0.0f, 360.0f, 0.0f);
        global[13] = prm_Row(PRM_KIND_SWITCH, 0, 1, 0);
        global[14] = prm_Row(PRM_KIND_UNSIGNED, 0, 0x2710, 0x5);
        global[15] = prm_Row(PRM_KIND_UNSIGNED, 0, 0xFFFF, 0);
        global[16] = prm_Row(PRM_KIND_UNSIGNED, 0, 0xFFFF, 0);
    }
};

KnownTables prm_tables;

} // namespace

const ParameterDefinition* prm_Definition(uint32_t target, uint32_t number)
{
    switch (target) {
    case PRM_TARGET_CURRENT_STATE:
    case PRM_TARGET_SNAPSHOT:
        return number < PRM_APPLICATION_COUNT ? &prm_tables.application[number] : nullptr;
    case PRM_TARGET_METERS:
        return number < PRM_METERS_DEFINED ? &prm_tables.meters[number] : nullptr;
    case PRM_TARGET_GLOBAL:
        return number < PRM_GLOBAL_COUNT ? &prm_tables.global[number] : nullptr;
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
