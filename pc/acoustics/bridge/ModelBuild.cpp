// The engine model built from the array preparations: the conversion into the
// engine's array parameters and the build itself.

#include "acoustics/bridge/GLModelInterface.h"

#include "acoustics/bridge/GLModelInterfacePrivate.h"
#include "acoustics/calc/ArrayPreparation.h"
#include "engine/TaskTracker.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

constexpr double thousandths = 1000.0;
constexpr std::uint32_t lowByte = 0xff;

// Slots of ArraySpec::subArrayValues. The order is the layout the engine is handed, so a new or
// moved entry shifts every value after it.
enum SubArrayValue {
    coverageStartValue = 0,
    coverageEndValue,
    positiveCoverageValue,
    negativeCoverageValue,
    splRequirementValue,
    consistencyValue,
    rejectionValue,
    airCompensationValue,
};

// Slots of ColumnSpec::buildSettings, filled as floats; the order matters here too.
enum BuildSetting {
    airLossFrontSetting = 0,
    airLossBackSetting,
    airLossIntensitySetting,
    coverageStartSetting,
    coverageEndSetting,
    airCompensationSetting,
};

// A coordinate to the engine's thousandths of a metre, rounded half away from zero;
// anything that is no number, or lies beyond what a count of thousandths holds,
// gives 0 rather than an undefined conversion.
double Quantised(float coordinate)
{
    // For example 2.0625 m gives 2062.5, rounded to 2063 and returned as 2.063; -2.0625 gives
    // -2.063.
    const double scaled = std::round(static_cast<double>(coordinate) * thousandths);
    // The test comes after the scaling, so the limit is 2147483647 thousandths, about 2147 km
    // either way.
    if (!std::isfinite(scaled) || scaled > std::numeric_limits<std::int32_t>::max()
        || scaled < std::numeric_limits<std::int32_t>::min())
        return 0.0;
    // The step through an integer also turns a negative zero into plain 0: -0.0001 m rounds to -0
    // and comes back as 0.
    return static_cast<double>(static_cast<std::int32_t>(scaled)) / thousandths;
}

// Each axis falls back by itself: a point whose x is no number keeps its y and z and gets x = 0.
XFGL::vector Quantised(const zok::Point3D& point)
{
    return XFGL::vector(Quantised(point.x), Quantised(point.y), Quantised(point.z));
}

double FiniteAngle(double angle)
{
    return std::isfinite(angle) ? angle : 0.0;
}

// Azimuth in radians, counted from x towards y: 0 gives (1, 0, 0). The result is always level;
// tilt enters only through the modules, in Aim.
XFGL::vector Heading(double azimuth)
{
    const double a = FiniteAngle(azimuth);
    return XFGL::vector(std::cos(a), std::sin(a), 0.0);
}

// The unit x vector turned about y by the tilt, then about z by the azimuth.
XFGL::vector Aim(double tilt, double azimuth)
{
    const double t = FiniteAngle(tilt);
    const double a = FiniteAngle(azimuth);
    // The length is 1 for any pair of angles, and a positive tilt points up: tilt pi/6 with
    // azimuth 0 gives about (0.866, 0, 0.5). With tilt 0 the result equals Heading.
    return XFGL::vector(std::cos(t) * std::cos(a), std::cos(t) * std::sin(a), std::sin(t));
}

// Gives the bits of the float, not its value: 1.0 becomes 0x3f800000. The copy through memcpy
// avoids the undefined behaviour of reading a float through an integer pointer.
std::uint32_t Word(float value)
{
    std::uint32_t word = 0;
    std::memcpy(&word, &value, sizeof word);
    return word;
}

// One record per cell and one setting per band, both in the order given, so a record's index is
// still its cell's index.
std::vector<ChannelBandSettings> CellSettings(const std::vector<CellInfo>& cells)
{
    std::vector<ChannelBandSettings> records;
    records.reserve(cells.size());
    for (const CellInfo& cell : cells) {
        ChannelBandSettings record;
        record.first = cell.tagAddress;
        record.second = cell.tagName;
        for (const PEQBand& band : cell.bands) {
            BandSetting setting;
            // Only the low byte of the flag decides; higher bits are ignored. 0x100 would read as
            // off and 0x101 as on.
            setting.enabled = (static_cast<std::uint32_t>(band.flag) & lowByte) != 0;
            setting.filterType = band.type;
            setting.gain = band.gain;
            setting.frequency = band.frequency;
            setting.q = band.q;
            record.bands.push_back(setting);
        }
        records.push_back(std::move(record));
    }
    return records;
}

SpeakerSpec ModuleParameters(const zok::SpeakerPreparation& speaker)
{
    SpeakerSpec module;
    module.product = speaker.modelKey;
    module.modelName = speaker.description;
    module.position = Quantised(speaker.position);
    module.orientation = Aim(speaker.tilt, speaker.angle3);
    module.rotation = FiniteAngle(speaker.angle2);
    module.noProcessing = speaker.legacyModel;
    module.muted = speaker.silent;
    module.mutedOutputs = speaker.drivers;
    module.processingResponse = speaker.response.function();
    module.distance = speaker.airLossDistance;
    module.formula = speaker.processing;
    // Despite its name, surfaceHits holds the filter records of the module's cells.
    module.settingsRecords = CellSettings(speaker.surfaceHits);
    module.modelKind = speaker.modelKind;
    module.modelBytes = speaker.modelBytes;
    module.modelSize = speaker.modelSize;
    return module;
}

// Takes the group as well, because steering type, ground and ceiling flags, mix position, coverage
// range and air compensation are kept per group and repeated in each of its columns.
ColumnSpec ArrayParameters(const zok::ItemPreparation& item, const zok::ArrayPreparation& group)
{
    ColumnSpec column;
    column.name = item.name;
    column.idText = item.key;
    column.formula = item.processing;
    column.steeringType = group.steeringType != 0;
    column.tradGrnd = group.tradGrnd != 0;
    column.tradCeil = group.tradCeil != 0;
    column.invtGrnd = group.invtGrnd != 0;
    column.invtCeil = group.invtCeil != 0;
    column.mixPosition = group.mixPosition;
    column.groundRelative = item.groundStacked;
    column.height = item.outlineHeight;
    column.flatChain = item.horizontalShape;
    column.steered = item.steerable;
    column.position = Quantised(item.position);
    column.orientation = Heading(item.azimuth);
    column.arrayWideLimit = item.maxSplMode;
    column.muted = item.muted;
    for (const zok::SpeakerPreparation& speaker : item.speakers)
        column.speakers.push_back(ModuleParameters(speaker));
    // Each target is a pair of points, flattened into one list: pairs (a, b) and (c, d) become a,
    // b, c, d. The count is therefore even, and pair i sits at 2i and 2i + 1.
    for (const auto& target : item.targets) {
        column.venuePoints.push_back(Quantised(target.first));
        column.venuePoints.push_back(Quantised(target.second));
    }
    column.buildSettings[airLossFrontSetting] = item.airLossFront;
    column.buildSettings[airLossBackSetting] = item.airLossBack;
    column.buildSettings[airLossIntensitySetting] = item.airLossIntensity;
    column.buildSettings[coverageStartSetting] = group.coverageStart;
    column.buildSettings[coverageEndSetting] = group.coverageEnd;
    // Here the compensation is stored as a float value, while GroupParameters stores the same
    // setting as an integer.
    column.buildSettings[airCompensationSetting] = static_cast<float>(group.airAbsorptionCompensation);
    return column;
}

ArraySpec GroupParameters(const zok::ArrayPreparation& preparation)
{
    ArraySpec group;
    group.name = preparation.name;
    group.idText = preparation.key;
    group.singleUnit = preparation.velmaricGroup;
    group.position = Quantised(preparation.position);
    group.orientation = Heading(preparation.azimuth);
    group.rotation = FiniteAngle(preparation.roll);
    group.levelAlign = preparation.matchSpl;
    group.muted = preparation.muted;
    for (const zok::ItemPreparation& item : preparation.items)
        group.columns.push_back(ArrayParameters(item, preparation));
    // The slots are 32-bit words of mixed meaning: the first seven carry float bits, the last a
    // plain integer. A coverage start of 30 is stored as 0x41f00000, so a reader must know the
    // slot to decode it.
    group.subArrayValues[coverageStartValue] = Word(preparation.coverageStart);
    group.subArrayValues[coverageEndValue] = Word(preparation.coverageEnd);
    // The cast converts the number to a float first, so that Word copies the bits of a float.
    group.subArrayValues[positiveCoverageValue] = Word(static_cast<float>(preparation.horizontalCoveragePositive));
    group.subArrayValues[negativeCoverageValue] = Word(static_cast<float>(preparation.horizontalCoverageNegative));
    group.subArrayValues[splRequirementValue] = Word(preparation.coverageSplRequirement);
    group.subArrayValues[consistencyValue] = Word(preparation.coverageConsistencyGoal);
    group.subArrayValues[rejectionValue] = Word(preparation.coverageRejectionGoal);
    group.subArrayValues[airCompensationValue] = static_cast<std::uint32_t>(preparation.airAbsorptionCompensation);
    for (const zok::GroupTarget& target : preparation.targets)
        group.coverageTargets.push_back(CoverageTarget{target.first, target.second, Quantised(target.position)});
    return group;
}

} // namespace

// Touches no engine state, so it can be called without a bridge object. Result i belongs to
// preparation i, and an empty input gives an empty list.
std::vector<ArraySpec> GLModelInterface::makeArrayParameters(const std::vector<zok::ArrayPreparation>& preparations)
{
    std::vector<ArraySpec> parameters;
    parameters.reserve(preparations.size());
    for (const zok::ArrayPreparation& preparation : preparations)
        parameters.push_back(GroupParameters(preparation));
    return parameters;
}

bool GLModelInterface::buildModel(
    const std::vector<zok::ArrayPreparation>& preparations, double smoothingOctaves, ProgressTracker* tracker)
{
    CGLObject& model = impl->acousticModel;
    const std::vector<ArraySpec> parameters = makeArrayParameters(preparations);
    XFGL::vector sum(0.0, 0.0, 0.0);
    int modules = 0;
    for (const ArraySpec& group : parameters)
        for (const ColumnSpec& column : group.columns)
            for (const SpeakerSpec& module : column.speakers) {
                // Module positions are offsets from their column, so both are added: modules at x
                // = 1 and 3 in a column at x = 10 count as 11 and 13, with a mean of 12. Muted
                // modules count like the others.
                sum = sum + column.position + module.position;
                ++modules;
            }
    // Without a module there is no source to measure the air from.
    impl->referencePosition = modules > 0 ? sum / static_cast<double>(modules) : XFGL::vector(0.0, 0.0, 0.0);
    // The arrays must be in the model before BuildAcousticModel runs, since that call is given
    // only the tracker.
    model.SetArrayData(parameters, true, smoothingOctaves, 0);
    GLObjectProgresTracker root(tracker);
    const int result = model.BuildAcousticModel(&root);
    // Cached responses and the folded sources kept with them belong to the previous arrays. They
    // are dropped even when the build failed or was stopped, because the model has been given new
    // array data by then.
    clearPointCache();
    // Zero alone means a finished build; any other result is reported as false.
    return result == 0;
}
