/*
 * Recomputes the air-loss EQ and throw values of a line array's cabinets and stores them in their
 * speakers. computeAirLossOptimisation gathers climate and coverage into an OptimisationContext,
 * lets collectCabinets add the counts and build one record per bound cabinet, then runs
 * applyAirLoss and applyThrow on each record. Collecting finishes before the first write, so an
 * array that is refused keeps its old values. Lengths come from the model in millimetres and are
 * metres from the context onward.
 */
#include "devices/kestor/KestorAirLossOptimisation.h"

#include "core/StartupTables.h"
#include "core/WorkspaceSettings.h"
#include "definitions/GeometricData.h"
#include "definitions/ProductLineRules.h"
#include "definitions/ZokDefinitionFile.h"
#include "devices/dante/DanteManager.h"
#include "model/LineArray.h"
#include "model/LineArrayItem.h"
#include "model/Model.h"
#include "model/NetworkDanteDevice.h"
#include "model/Speaker.h"
#include "model/SpeakerParameters.h"
#include "model/Venue.h"
#include "network/services/NetworkLogWindow.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace zok {

namespace {

const QString airLossEnableName = QStringLiteral("ePID_AIRLOSS_EQ_ENABLE");
const QString airLossFrequencyName = QStringLiteral("ePID_AIRLOSS_EQ_FREQ");
const QString throwName = QStringLiteral("ePID_DEVICE_ACTIVE_THROW");
const QString optimisedName = QStringLiteral("ePID_DEVICE_ARRAY_WAS_OPTIMIZED");

constexpr float defaultTemperature = 22.0f;
constexpr float defaultHumidity = 50.0f;
constexpr float millimetresPerMetre = 1000.0f;
// The EQ's corner when it is off, and the highest it ever takes.
constexpr float eqOffFrequency = 100000.0f;
constexpr int logKind = 0;

// The throw steps of the models that switch their throw: the bound cabinets from
// which throw 1, 2 and 3 apply. The models are the Kestor line's at positions 7, 8
// and 12 of its model list; their product definitions know them by these idents.
struct ThrowSteps
{
    int modelPosition;
    // Compared with the record's product name as a whole, so a name that differs in any character
    // counts as a model without throw steps.
    const char* ident;
    int low;
    int mid;
    int high;
};

// Each row must rise from low to high, because ComputeAutoOptimize tests the highest bound first
// and takes the first that fits.
const std::array<ThrowSteps, 3> throwSteps = {{
    {7, "DMV340L", 2, 4, 6},
    {8, "DMV330L", 2, 4, 8},
    {12, "DMQ320L", 4, 7, 12},
}};

// What the cabinets of one run share. After collectCabinets succeeds, speakerCount is
// subwooferCount plus boundCount: distances are spread over speakerCount, while the throw follows
// boundCount.
struct OptimisationContext
{
    float temperature = defaultTemperature;
    float humidity = defaultHumidity;
    bool groundStacked = false;
    int speakerCount = 0;
    int subwooferCount = 0;
    int boundCount = 0;
    float minDistance = 0.0f;
    float maxDistance = 0.0f;
    float referenceHeight = 0.0f;
};

void logLine(const QString& text)
{
    if (isLoggingEnabled())
        NetworkLogWindow::log(text, logKind);
}

void logWrite(const QString& name, const QString& value)
{
    logLine(QStringLiteral("    %1 = %2").arg(name, value));
}

// The extent in z of the product's outline, in metres; 0 without one.
float itemHeight(const ZokDefinitionFile& product)
{
    if (!product.geometricData || product.geometricData->corners.isEmpty())
        return 0.0f;
    float low = std::numeric_limits<float>::max();
    // lowest() is the most negative float; min() would be the smallest positive one and give a
    // wrong height for an outline lying wholly below zero.
    float high = std::numeric_limits<float>::lowest();
    for (const Point3D& corner : product.geometricData->corners) {
        low = std::min(low, corner.z);
        high = std::max(high, corner.z);
    }
    return (high - low) / millimetresPerMetre;
}

// A binding is enough here; the device itself may be absent from the network, in which case the
// record's device stays null and the calculation still runs.
bool isBound(const LineArrayItem& item)
{
    const NetworkDanteDevice* binding = item.networkDevice();
    return binding && binding->hasDevice();
}

// Call only after isBound() returned true, since the item's binding is dereferenced without a
// check.
DanteDevice* boundDevice(const LineArrayItem& item)
{
    DanteManager* dante = DanteManager::existingInstance();
    return dante ? dante->findDeviceById(item.networkDevice()->id()) : nullptr;
}

// Walks the items in order, adding up their heights. One item without a definition, or one unbound
// speaker that is no subwoofer, refuses the whole array; so does an array that yields no record.
bool collectCabinets(const LineArray& array, OptimisationContext& context, std::vector<KestorCabinetRecord>& records)
{
    float offset = 0.0f;
    for (LineArrayItem* item : array.items()) {
        const ZokDefinitionFile* product = item->definition();
        if (!product)
            return false;
        const float height = itemHeight(*product);
        // An item without a speaker takes up height but gets no position.
        if (!item->speaker()) {
            offset += height;
            continue;
        }
        ++context.speakerCount;
        // A subwoofer uses up a position and its height but gets no record, so the cabinet after
        // it is numbered as if the subwoofer were a cabinet too.
        if (item->isSubwoofer()) {
            ++context.subwooferCount;
            offset += height;
            continue;
        }
        if (!isBound(*item))
            return false;
        ++context.boundCount;
        KestorCabinetRecord record;
        record.item = item;
        record.device = boundDevice(*item);
        record.position = context.speakerCount;
        record.productName = item->productName();
        record.offset = offset;
        record.height = height;
        records.push_back(record);
        offset += height;
    }
    if (context.groundStacked) {
        // A stack is counted and measured from its base.
        for (KestorCabinetRecord& record : records) {
            // With four speakers, position 1 becomes 4 and position 4 becomes 1. In a stack 2.0 m
            // high, a 0.5 m cabinet at offset 0 moves to 2.0 - 0.5 = 1.5 m; the max() keeps
            // rounding from giving a negative offset.
            record.position = context.speakerCount - record.position + 1;
            record.offset = std::max(0.0f, offset - (record.offset + record.height));
        }
        context.referenceHeight = offset;
    }
    return !records.empty();
}

// The listeners' distance from the cabinet, in metres: the cabinets share the
// coverage range from its far end down, the top one aiming farthest.
float listeningDistance(const OptimisationContext& context, const KestorCabinetRecord& record)
{
    // For coverage from 10 to 50 m and five speakers, position 1 gets 50 m, position 2 gets 50 - 1
    // * 40 / 4 = 40 m and position 5 gets 10 m. A single speaker takes the middle, 30 m, which
    // also avoids dividing by zero.
    const float span = context.maxDistance - context.minDistance;
    const float horizontal = context.speakerCount < 2
                                 ? span / 2.0f + context.minDistance
                                 : context.maxDistance - float(record.position - 1) * span / float(context.speakerCount - 1);
    const float vertical = context.referenceHeight - record.offset - record.height / 2.0f;
    return std::sqrt(horizontal * horizontal + vertical * vertical);
}

bool storedEnable(const Speaker& speaker, bool& on)
{
    Param stored;
    if (!speaker.speakerParameterByName(airLossEnableName, stored))
        return false;
    // The stored value may be a bool or a number; any number other than zero counts as on.
    on = stored.value().kind() == ParamValue::BoolTag ? stored.toBool() : stored.toFloat() != 0.0f;
    return true;
}

void applyAirLoss(const OptimisationContext& context, const KestorCabinetRecord& record, int eqMode, Speaker& speaker)
{
    bool on = eqMode == AirLossEqOn;
    // In keep mode a speaker without a stored enable is left entirely alone, as there is no state
    // to follow.
    if (eqMode == AirLossEqKeepEnable && !storedEnable(speaker, on))
        return;
    float frequency = eqOffFrequency;
    float distance = 0.0f;
    if (on) {
        distance = listeningDistance(context, record);
        logLine(QStringLiteral("    airloss dist = %1m").arg(double(distance), 0, 'g'));
        logLine(QStringLiteral("    temp=%1C  humidity=%2%")
                    .arg(double(context.temperature), 0, 'g')
                    .arg(double(context.humidity), 0, 'g'));
        frequency = airLossEqFrequency(context.temperature, context.humidity, distance);
    }
    // Climate or geometry that is no number leaves the cabinet's values as they were.
    if (std::isfinite(frequency) && std::isfinite(distance)) {
        speaker.setSpeakerParameterByName(airLossFrequencyName, Param(frequency, frequency, 0.0f, 0.0f));
        logWrite(airLossFrequencyName, QString::number(double(frequency), 'g'));
        speaker.setAirLossDistance(distance);
    }
    if (eqMode != AirLossEqKeepEnable) {
        speaker.setSpeakerParameterByName(airLossEnableName, boolParameter(on));
        logWrite(airLossEnableName, QString::number(on ? 1u : 0u));
    }
}

// Single-box mode stores throw 0 and fits to a length of 1; any other mode takes the step for the
// number of bound cabinets. A model without steps gets 0 from ComputeAutoOptimize, so its result
// needs no check here.
void applyThrow(const OptimisationContext& context, const KestorCabinetRecord& record, int throwMode, Speaker& speaker)
{
    int value = 0;
    if (throwMode == ThrowSingleBox) {
        speaker.setThrowEnabled(false);
        speaker.fitThrowToArrayLength(1, false);
    } else {
        ComputeAutoOptimize(record, context.boundCount, &value);
        speaker.setThrowEnabled(true);
        speaker.fitThrowToArrayLength(context.boundCount, false);
    }
    speaker.setSpeakerParameterByName(throwName, intParameter(value));
    logWrite(throwName, QString::number(unsigned(value)));
    speaker.setSpeakerParameterByName(optimisedName, boolParameter(false));
    logWrite(optimisedName, QString::number(0u));
}

// One matching item admits the array; after that every bound cabinet is processed, whatever its
// model.
bool holdsAirLossModel(const LineArray& array)
{
    return std::any_of(array.items().begin(), array.items().end(), [](const LineArrayItem* item) {
        const ZokDefinitionFile* product = item->definition();
        return product && isDmvLModel(*product);
    });
}

} // namespace

float airLossEqFrequency(float t, float hr, float r)
{
    // The loss sought in dB per 100 m: 9 dB over 30 m is 900 / 30 = 30. Below 1 cm a huge figure
    // replaces the division, which near zero would overflow.
    const float D = r < 0.01f ? 100000000.0f : 900.0f / r;
    const float T = t + 273.15f;
    const float hm = hr * std::pow(10.0f, 4.6151f - 6.8346f * std::pow(273.16f / T, 1.261f));
    const float fO = 24.0f + 40400.0f * hm * (0.02f + hm) / (0.391f + hm);
    float c = 1.6e-8f * std::sqrt(T / 293.15f);
    if (c == 0.0f)
        c = 1e-12f;
    const float k = 11.07975f * std::exp(-2239.1f / T);
    // With x as the frequency squared, loss = D becomes c * x * x + b * x - D * fO * fO = 0. The
    // next line takes its positive root, dividing by c, hence the guard against zero above.
    const float b = k * fO + c * fO * fO - D;
    const float x = (std::sqrt(b * b + 4.0f * c * D * fO * fO) - b) / (2.0f * c);
    // The order of the arguments matters: std::min returns its first when the comparison fails, so
    // a NaN passes through and applyAirLoss can reject it.
    return std::min(std::sqrt(x), eqOffFrequency);
}

bool ComputeAutoOptimize(const KestorCabinetRecord& record, int deviceCount, int* throwValue)
{
    *throwValue = 0;
    for (const ThrowSteps& steps : throwSteps) {
        if (record.productName != QLatin1String(steps.ident))
            continue;
        // For DMV330L with five devices, 5 is below 8 but not below 4, so the throw is 2; with one
        // device it stays 0.
        if (deviceCount >= steps.high)
            *throwValue = 3;
        else if (deviceCount >= steps.mid)
            *throwValue = 2;
        else if (deviceCount >= steps.low)
            *throwValue = 1;
        return true;
    }
    logLine(QStringLiteral("WARNING:  calling ComputeAutoOptimize on unsupported speaker %1 !").arg(record.productName));
    return false;
}

bool computeAirLossOptimisation(LineArray* array, int eqMode, int throwMode)
{
    if (!array || !holdsAirLossModel(*array))
        return false;
    OptimisationContext context;
    context.maxDistance = array->coverageEnd() / millimetresPerMetre;
    context.minDistance = array->coverageStart() / millimetresPerMetre;
    context.referenceHeight = array->hangPoint(true).z / millimetresPerMetre;
    if (const Model* model = array->findModel(); model && model->venue()) {
        context.temperature = model->venue()->temperature();
        context.humidity = model->venue()->humidity();
    }
    // Must be set before collectCabinets, which renumbers the records of a stack and replaces the
    // reference height taken from the hang point.
    context.groundStacked = array->isGroundStacked();
    std::vector<KestorCabinetRecord> records;
    if (!collectCabinets(*array, context, records))
        return false;
    for (const KestorCabinetRecord& record : records) {
        Speaker* speaker = record.item->speaker();
        if (eqMode != AirLossEqUntouched)
            applyAirLoss(context, record, eqMode, *speaker);
        if (throwMode != ThrowUntouched)
            applyThrow(context, record, throwMode, *speaker);
    }
    return true;
}

void KestorAirLossOptimiserImpl::computeAirLossOptimisation(int, int airlossValue, LineArray& array, int throwValue)
{
    // The qualifier selects the free function; the bare name would find this member and not
    // compile.
    zok::computeAirLossOptimisation(&array, airlossValue, throwValue);
}

} // namespace zok
