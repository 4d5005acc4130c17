// The processing side of the array preparation: each module's composed response on
// the fixed grid, the equalizers of its array, the zone equalizer's cell bands and
// the loading of the product's engine model.

#include "acoustics/bridge/GLModelInterface.h"
#include "acoustics/calc/ArrayPreparation.h"
#include "acoustics/calc/GridResponse.h"
#include "acoustics/calc/SplCalcThread.h"
#include "definitions/AcousticData.h"
#include "definitions/OperatingMode.h"
#include "definitions/ProductLineRules.h"
#include "definitions/ZokDefinitionFile.h"
#include "engine/ArraySpec.h"
#include "engine/GLObject.h"
#include "engine/XferFxn.h"
#include "model/Equalizer.h"
#include "model/EqualizerZone.h"
#include "model/LineArray.h"
#include "model/LineArrayItem.h"
#include "model/Speaker.h"
#include "model/SpeakerParameters.h"
#include "model/ZoneEqualizer.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <memory>

namespace zok {

namespace {

// Grid point k lies at gridCentre * 10^((k - gridCentreIndex) / gridPointsPerDecade): k = 68 gives
// 1000, k = 28 gives 100 and k = 0 about 19.95. All three values have to change together, since
// every curve and equalizer here is sampled on these points.
constexpr double gridCentre = 1000.0;
constexpr int gridCentreIndex = 68;
constexpr double gridPointsPerDecade = 40.0;
// The boost a list starts from: lower than any equalizer reaches.
constexpr double noBoost = -1000.0;
// Cells of this section keep whatever bands they already carry; applyZoneValues passes over them.
constexpr int skippedSection = 2;
const char* const airLossParameter = "rPID_AIRLOSS_DISTANCE";
const char* const currentPackageSuffix = "zokdf";
const char* const portableModelSuffix = "pglo";
// The entry a zone gives outside itself.
constexpr float neutralFrequency = 1000.0f;
constexpr float neutralQ = 2.0f;
// Band types of the equalizer and the codes of the cell bands.
constexpr int peqTypeBell = 0;
constexpr int peqTypeShelf = 3;
// Indexed by the shelf subtype, so subtype 0 becomes code 3 and subtype 2 becomes code 1.
// applyZoneValues checks that the subtype is 0 to 3 before it reads the table.
constexpr int shelfCodes[] = {3, 4, 1, 2};

// The curve on the grid, level and phase interpolated over log frequency and held
// beyond its ends.
std::vector<std::complex<double>> sampledCurve(const QVector<ModifierPoint>& points)
{
    const std::vector<double>& grid = SplCalcThread::preparationFrequencies();
    std::vector<std::complex<double>> values;
    values.reserve(grid.size());
    for (double f : grid) {
        // Needs at least one point, and the points in rising frequency order for the search below.
        // composeModuleResponse tests both of its curves for emptiness before it calls this.
        double db = points.front().db;
        double phase = points.front().phase;
        // Handling both ends first guarantees that the search finds a point and that this point
        // has a predecessor.
        if (f >= points.back().frequency) {
            db = points.back().db;
            phase = points.back().phase;
        } else if (f > points.front().frequency) {
            const auto upper = std::lower_bound(points.begin(), points.end(), f,
                                                [](const ModifierPoint& p, double v) { return p.frequency < v; });
            const ModifierPoint& b = *upper;
            const ModifierPoint& a = *(upper - 1);
            const double span = std::log(b.frequency / a.frequency);
            // Equal frequency ratios give equal steps: between 100 Hz at 0 dB and 10000 Hz at 6
            // dB, 1000 Hz has t = 0.5 and so 3 dB. A zero span takes the left point instead of
            // dividing by 0.
            const double t = span > 0.0 ? std::log(f / a.frequency) / span : 0.0;
            db = a.db + (b.db - a.db) * t;
            phase = a.phase + (b.phase - a.phase) * t;
        }
        // The level becomes an amplitude factor, 20 dB giving 10, and the phase goes in as
        // radians.
        values.push_back(std::polar(std::pow(10.0, db / 20.0), phase));
    }
    return values;
}

// One complex factor per grid point, in grid order, so callers can multiply it into a module
// response index by index. The response object is owned here and released on return.
std::vector<std::complex<double>> equalizerOnGrid(const Equalizer& equalizer)
{
    const std::unique_ptr<XferFxn> response(equalizer.response(SplCalcThread::preparationFrequencies()));
    std::vector<std::complex<double>> values;
    for (double f : SplCalcThread::preparationFrequencies()) {
        const ecomplex v = response->ValueAt(f, false);
        values.emplace_back(v.R, v.X);
    }
    return values;
}

void scale(std::vector<std::complex<double>>& values, double factor)
{
    for (std::complex<double>& v : values)
        v *= factor;
}

// Returns the largest excess of the equalizer's level over the curve, in dB, with the offset
// added. Where the equalizer gives +6 dB and the curve stands at -4 dB the excess is 10 dB; in max
// SPL mode the curve is ignored and it is 6 dB. An empty equalizer returns noBoost.
double boostOver(const std::vector<std::complex<double>>& equalizer, const std::vector<double>& curve,
                 bool maxSplMode, double offset)
{
    double highest = noBoost;
    for (size_t k = 0; k < equalizer.size(); ++k) {
        // Points the curve does not reach count as 0 dB, which covers a module whose curve is
        // empty.
        const double curveLevel = !maxSplMode && k < curve.size() ? curve[k] : 0.0;
        highest = std::max(highest, gridLevelDb(equalizer[k]) - curveLevel + offset);
    }
    return highest;
}

std::string delayText(double milliseconds)
{
    // Four decimals, so 2.5 becomes "2.5000ms".
    return QString::asprintf("%.4fms", milliseconds).toStdString();
}

// A zone's derived borders; all 0 stands for a band that no zone holds.
struct ZoneBounds
{
    float start = 0.0f;
    float end = 0.0f;
    float startZ = 0.0f;
    float endZ = 0.0f;
    float startAngle = 0.0f;
    float endAngle = 0.0f;
};

// The zone equalizer's bands written into the module's cell records.
void applyZoneValues(const LineArray& array, const LineArrayItem& item, std::vector<CellInfo>& cells)
{
    // The array must have a zone equalizer; prepareSpeaker tests for it before the call.
    const ZoneEqualizer* zones = array.zoneEqualizer();
    const int bands = zones->peqBandCount();
    // The module weights are keyed by a number that starts at 1, while the index in the array
    // starts at 0.
    const int module = array.indexOfItem(&item) + 1;
    for (CellInfo& cell : cells) {
        if (cell.section == skippedSection)
            continue;
        // Existing entries survive the resize. That matters below, where flag and type are only
        // partly rewritten for a cell inside the zone.
        cell.bands.resize(size_t(bands));
        for (int n = 0; n < bands; ++n) {
            const EqualizerZone* zone = zones->zoneForBand(n);
            const ZoneBounds b = zone ? ZoneBounds{zone->resolvedStartDistance(), zone->resolvedEndDistance(),
                                                   zone->resolvedStartHeight(), zone->resolvedEndHeight(),
                                                   zone->resolvedStartAngle(), zone->resolvedEndAngle()}
                                      : ZoneBounds{};
            // An array with a vertical coverage angle has its zones tested by angle, any other by
            // distance and height. A band without a zone goes through the same test with all
            // borders 0.
            const bool inside = array.verticalCoverageAngle()
                                    ? item.cellInZoneByAngles(b.startAngle, b.endAngle, cell.tagName)
                                    : item.cellInZoneByDistances(b.start, b.end, b.startZ, b.endZ, cell.tagName);
            PEQBand& entry = cell.bands[size_t(n)];
            if (!inside) {
                // The whole entry is replaced, so neither a flag nor a gain from an earlier zone
                // layout remains on a cell that is now outside.
                entry = PEQBand{0, 0, 0.0f, neutralFrequency, neutralQ};
                continue;
            }
            const bool enabled = zones->isEnabled() && zones->isPEQAllEnabled() && zones->isPEQEnabled(n);
            // Only the low byte carries the on/off state; the higher bits are kept. A flag of
            // 0x305 becomes 0x301 when enabled and 0x300 when not.
            entry.flag = (entry.flag & ~0xff) | (enabled ? 1 : 0);
            const int type = zones->peqType(n);
            const int subtype = zones->peqSubtype(n);
            // A type that is neither bell nor a known shelf leaves the entry's type as it was.
            if (type == peqTypeBell)
                entry.type = 0;
            else if (type == peqTypeShelf && subtype >= 0 && subtype < 4)
                entry.type = shelfCodes[subtype];
            // A weight scales the gain for one module and cell: 6 dB with a weight of 0.5 is
            // stored as 3 dB. Without a weight the full gain applies.
            float factor = 1.0f;
            if (zone) {
                const auto weight = zone->moduleWeights().find({module, cell.tagName});
                if (weight != zone->moduleWeights().end())
                    factor = weight->second;
            }
            entry.gain = zones->peqGain(n) * factor;
            entry.frequency = zones->peqFreq(n);
            entry.q = zones->peqQ(n);
        }
    }
}

} // namespace

const std::vector<double>& SplCalcThread::preparationFrequencies()
{
    // Built once, on the first call, and then shared. Initialisation of a local static is
    // thread-safe, and the returned reference stays valid for the rest of the run.
    static const std::vector<double> grid = [] {
        std::vector<double> points;
        for (int k = 0; k < preparationPoints; ++k)
            points.push_back(gridCentre * std::pow(10.0, double(k - gridCentreIndex) / gridPointsPerDecade));
        return points;
    }();
    return grid;
}

// Builds the module's response from the speaker's current options and its own equalizer, and
// raises arrayBoost to the highest boost met so far. The caller passes the same arrayBoost for
// each module of an array, so that applyArrayEqualizer can work with the maximum.
void SplCalcThread::composeModuleResponse(const LineArrayItem& item, bool maxSplMode, bool silent,
                                          ModuleProcessing& module, double& arrayBoost)
{
    // Clearing first means that a module without a speaker, or without a complete set of curves,
    // ends with an empty response instead of the previous one.
    module.response.clear();
    module.curveLevels.clear();
    const Speaker* speaker = item.speaker();
    if (!speaker)
        return;
    for (const Speaker::Setting& setting : speaker->settings()) {
        const Modifier* option = speaker->currentModifierOption(setting.first);
        // An option counts only if its points and both curves are present. The curve checks also
        // meet the precondition of sampledCurve.
        if (!option || option->points.isEmpty() || option->levelCurve.isEmpty()
            || option->minimumHeadroomCurve.isEmpty())
            continue;
        const std::vector<std::complex<double>> level = sampledCurve(option->levelCurve);
        const std::vector<std::complex<double>> headroom = sampledCurve(option->minimumHeadroomCurve);
        module.response.resize(level.size());
        module.curveLevels.resize(level.size());
        for (size_t k = 0; k < level.size(); ++k) {
            // Dividing the complex values subtracts levels and phases: a level of -3 dB over a
            // headroom of 5 dB gives -8 dB. curveLevels keeps the level before that division,
            // because boostOver compares the equalizer with it.
            module.response[k] = level[k] / headroom[k];
            module.curveLevels[k] = gridLevelDb(level[k]);
        }
        if (const Equalizer* equalizer = speaker->equalizer()) {
            const std::vector<std::complex<double>> eq = equalizerOnGrid(*equalizer);
            for (size_t k = 0; k < eq.size(); ++k)
                module.response[k] *= eq[k];
            // A silent module does not raise the boost; otherwise its equalizer would turn down
            // the modules that do sound.
            if (!silent)
                arrayBoost = std::max(arrayBoost, boostOver(eq, module.curveLevels, maxSplMode, 0.0));
        }
    }
}

// Expects arrayBoost to be complete for all modules. A positive boost is first taken off each
// module equally, which keeps their balance, and then the array's equalizer is multiplied in and
// modelBoost is raised where needed. A boost of 6 dB scales each response by about 0.501.
void SplCalcThread::applyArrayEqualizer(std::vector<ModuleProcessing>& modules, const Equalizer* equalizer,
                                        double arrayBoost, bool maxSplMode, double& modelBoost)
{
    if (arrayBoost > 0.0)
        for (ModuleProcessing& module : modules)
            scale(module.response, std::pow(10.0, -arrayBoost / 20.0));
    // A missing or muted equalizer ends the work here, after the boost has been taken off but with
    // modelBoost unchanged.
    if (!equalizer || (equalizer->isEnabled() && equalizer->isMuted()))
        return;
    const std::vector<std::complex<double>> eq = equalizerOnGrid(*equalizer);
    // A positive boost has already been removed by scaling, so only unused reserve is carried on:
    // with arrayBoost at -4 dB, an array equalizer peak of 6 dB over the curve counts as 2 dB.
    const double offset = arrayBoost < 0.0 ? arrayBoost : 0.0;
    for (ModuleProcessing& module : modules) {
        for (size_t k = 0; k < module.response.size() && k < eq.size(); ++k)
            module.response[k] *= eq[k];
        modelBoost = std::max(modelBoost, boostOver(eq, module.curveLevels, maxSplMode, offset));
    }
}

// Collects what the engine needs for one module: orientation, position, cells, processing and
// model. The item must have both a definition and a speaker. module and arrayBoost are filled
// through composeModuleResponse for the later applyArrayEqualizer.
SpeakerPreparation SplCalcThread::prepareSpeaker(const LineArrayItem& item, bool horizontalShape, bool maxSplMode,
                                                 ModuleProcessing& module, double& arrayBoost)
{
    const ZokDefinitionFile* definition = item.definition();
    const Speaker* speaker = item.speaker();
    const LineArray* array = item.parentArray();
    SpeakerPreparation prepared;
    // Modules of the same product in the same operating mode share this key, and with it one
    // loaded model.
    prepared.modelKey = QStringLiteral("%1 %2").arg(item.productName(), speaker->operatingMode()).toStdString();
    prepared.description = definition->description.toStdString();
    prepared.steerable = definition->acousticData && definition->acousticData->steerable;
    // For a horizontal shape the three angles keep their defaults, and the position below is
    // turned back by the array's roll to match.
    if (!horizontalShape) {
        prepared.tilt = item.tilt(false);
        prepared.angle2 = item.roll(false);
        prepared.angle3 = item.azimuth(false);
    }
    prepared.silent = item.excluded;
    prepared.surfaceHits = item.cellRecords();
    // The zone bands go into this copy of the cell records; the item's own records are not
    // written. They are left out while a rebuild is requested.
    if (array && array->zoneEqualizer() && !rebuildRequested)
        applyZoneValues(*array, item, prepared.surfaceHits);
    const Equalizer* own = speaker->equalizer();
    const bool ownActive = own && own->isEnabled();
    // Has to be settled before composeModuleResponse, which leaves silent modules out of the array
    // boost.
    if (ownActive && own->isMuted())
        prepared.silent = true;
    Point3D face = item.faceCenter(false);
    if (horizontalShape && array)
        face.rotate(-array->rollAngle(), 0.0f, 0.0f);
    // The scale turns a coordinate of 2500 into 2.5.
    prepared.position = face * 0.001f;
    Param distance;
    if (isDmvLModel(*definition) && speaker->speakerParameterByName(QLatin1String(airLossParameter), distance))
        prepared.airLossDistance = distance.toFloat();
    composeModuleResponse(item, maxSplMode, prepared.silent, module, arrayBoost);
    if (ownActive && own->delay() > 0.0f)
        prepared.processing = delayText(own->delay());
    loadProductModel(prepared, item);
    // The suffix is compared without regard to case; a package with another suffix, or with none,
    // counts as legacy.
    prepared.legacyModel = QFileInfo(definition->package).suffix().compare(QLatin1String(currentPackageSuffix),
                                                                           Qt::CaseInsensitive) != 0;
    return prepared;
}

void SplCalcThread::loadProductModel(SpeakerPreparation& speaker, const LineArrayItem& item)
{
    // One load per key is enough. For a later module with the same key the model fields of its
    // preparation stay unset.
    if (modelInterface_->hasProductModel(speaker.modelKey))
        return;
    const ZokDefinitionFile* definition = item.definition();
    const OperatingMode* mode = item.speaker()->operatingModeDefinition();
    QString entry;
    int kind = SpeakerPreparation::noModel;
    // The operating mode's pglo_file comes first, then its glo_file, and last the package's own
    // entry with the portable suffix, which is also used when there is no mode.
    if (mode && !mode->pglo_file.isEmpty()) {
        entry = mode->pglo_file;
        kind = SpeakerPreparation::portableModel;
    } else if (mode && !mode->glo_file.isEmpty()) {
        entry = mode->glo_file;
        kind = SpeakerPreparation::engineModel;
    } else {
        entry = definition->packageEntryNameWithSuffix(QLatin1String(portableModelSuffix));
        kind = SpeakerPreparation::portableModel;
    }
    // Without an entry name or its bytes nothing is loaded and modelKind keeps its default.
    if (entry.isEmpty())
        return;
    std::optional<QByteArray> bytes = definition->packageEntry(entry);
    if (!bytes)
        return;
    // The shared buffer must be in place before the raw pointer is taken from it. Copies of the
    // preparation share the buffer, so modelBytes stays valid as long as one of them lives.
    speaker.modelData = std::make_shared<const QByteArray>(std::move(*bytes));
    speaker.modelKind = kind;
    speaker.modelBytes = speaker.modelData->constData();
    speaker.modelSize = size_t(speaker.modelData->size());
    SpeakerSpec spec;
    spec.product = speaker.modelKey;
    spec.modelName = speaker.description;
    spec.modelKind = kind;
    spec.modelBytes = speaker.modelBytes;
    spec.modelSize = speaker.modelSize;
    modelInterface_->acousticModel().LoadProductModel(spec);
}

} // namespace zok
