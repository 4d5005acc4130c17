#include "governor-builds/BuildVariants.h"
#include "governor/ParamStore.h"

// The parameter tables of the product builds. The snapshot rows are product
// data of the DSP programmes that these builds do not carry, so they take the
// placeholder ranges; the meters are each channel's level and its gain
// reduction in turn; the GLOBAL rows are the governor's own.

namespace {

enum {
    build_DrupSnapshotEntries = 782,
    build_DrupMetersCount = 17,
    build_DrupMetersDefined = 15,
    build_DrupFileVersion = 2,
    build_YubSnapshotEntries = 3726,
    build_YubMetersCount = 104,
    build_YubMetersDefined = 102,
    build_YubFileVersion = 5
};

const float build_LevelMin = -40.0f;
const float build_LevelMax = 24.0f;
const float build_ReductionMax = 30.0f;

// Even numbers are levels in dB, odd numbers the gain reduction after them.
void build_MeterRows(ParameterDefinition* rows, uint32_t count)
{
    for (uint32_t n = 0; n < count; ++n)
        rows[n] = n % 2 == 0 ? prm_FloatRow(build_LevelMin, build_LevelMax, build_LevelMin)
                             : prm_FloatRow(0.0f, build_ReductionMax, 0.0f);
}

static_assert(PRM_STATE_APPLICATION_BASE + build_YubSnapshotEntries + PRM_GLOBAL_COUNT <= PRM_STATE_WORDS_MAX,
              "the platform build's state fits the store");

struct DrupTables {
    ParameterDefinition snapshot[build_DrupSnapshotEntries];
    ParameterDefinition meters[build_DrupMetersDefined];
    ParameterDefinition global[PRM_GLOBAL_COUNT];

    DrupTables()
    {
        prm_PlaceholderSnapshotRows(snapshot, build_DrupSnapshotEntries);
        build_MeterRows(meters, build_DrupMetersDefined);
        prm_ReferenceGlobalRows(global);
    }
};

struct YubTables {
    ParameterDefinition snapshot[build_YubSnapshotEntries];
    ParameterDefinition meters[build_YubMetersDefined];
    ParameterDefinition global[PRM_GLOBAL_COUNT];

    YubTables()
    {
        prm_PlaceholderSnapshotRows(snapshot, build_YubSnapshotEntries);
        build_MeterRows(meters, build_YubMetersDefined);
        prm_ReferenceGlobalRows(global);
        global[2] = prm_Row(PRM_KIND_SIGNED, 0, 5, 0);
        global[3] = prm_Row(PRM_KIND_SIGNED, 0, 5, 0);
        global[14] = prm_Row(PRM_KIND_UNSIGNED, 500, 10000, 1000);
    }
};

DrupTables build_drupTables;
YubTables build_yubTables;

} // namespace

const GovernorParamTables GOVERNOR_PARAMS_DRUP = {
    build_DrupSnapshotEntries, build_DrupMetersCount,  build_DrupMetersDefined, build_DrupFileVersion,
    build_drupTables.snapshot, build_drupTables.meters, build_drupTables.global,
};

const GovernorParamTables GOVERNOR_PARAMS_YUB = {
    build_YubSnapshotEntries, build_YubMetersCount,  build_YubMetersDefined, build_YubFileVersion,
    build_yubTables.snapshot, build_yubTables.meters, build_yubTables.global,
};
