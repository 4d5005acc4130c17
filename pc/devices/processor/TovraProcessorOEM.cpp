/*
 * Carries Sablinks between the project and the blob a device keeps. On the way in,
 * readDeviceOEMBlob checks and parses the captured bytes, and applyDeviceSablinks rebuilds the
 * project's list from them, with the captured parameter values as the saved state behind each
 * Sablink. On the way out, storeSablinksInOEMBlob serializes the list into a second parameter.
 * Reading depends on the values the device state has captured, so the capture has to come first.
 */
#include "devices/processor/OEMBlobSectionSablinks.h"
#include "devices/processor/OnlineDeviceState.h"
#include "devices/processor/Sablink.h"
#include "devices/processor/TovraChanMap.h"
#include "devices/processor/TovraLog.h"
#include "devices/processor/TovraParamMap.h"
#include "devices/processor/TovraProcessor.h"
#include "devices/processor/TovraSablinkApplier.h"
#include "devices/processor/services/OEMBlob.h"
#include "devices/processor/services/ProcParamI.h"
#include "devices/processor/services/SablinkFile.h"
#include "devices/tarix/OnlineDevice.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

namespace zok {

namespace {

// Amplifiers and processors learnt to keep the blob in different firmware builds.
constexpr int firstAmplifierBlobBuild = 1442;
constexpr int firstProcessorBlobBuild = 1462;
// The key of a leg's air distance among its output's kept values.
constexpr int outputAirDistanceKey = 0;

// The parameter of exactly that name: the device's blob and the one sent to it share
// their ending.
int exactParamId(const TovraParamMap& map, const QString& name)
{
    for (const auto& entry : map.params())
        if (entry.second.name() == name)
            return entry.first;
    return -1;
}

// True for anything before 2.6.1: 1.9.9 and 2.6.0 are below, 2.6.1, 2.7.0 and 3.0.0 are not.
bool isBelowFirstBlobVersion(std::int32_t major, std::int32_t minor, std::int32_t patch)
{
    return major < 2 || (major == 2 && (minor < 6 || (minor == 6 && patch < 1)));
}

// Zero stands for a parameter that was not found as well as for a missing device state, so callers
// cannot tell these from a captured zero.
double capturedDouble(const OnlineDeviceState* state, int id, bool found)
{
    return found && state ? state->value(id).toDouble() : 0.0;
}

double mainValue(const OnlineDeviceState* state, const TovraChanMap& channel, int role)
{
    int id = 0;
    return capturedDouble(state, id, channel.paramValueById(role, &id));
}

double filterFrequency(const OnlineDeviceState* state, const TovraChanMap& channel, eq_data::FilterKind kind)
{
    int id = 0;
    return capturedDouble(state, id,
                          channel.roleParamIdByOrdinal(eq_data::FilterT(kind, 0, 0), ProcParamI::FrequencyRole, &id));
}

double namedValue(const OnlineDeviceState* state, const TovraChanMap& channel, const QString& name)
{
    int id = 0;
    return capturedDouble(state, id, channel.findParamBySuffix(name, &id));
}

} // namespace

// Only leaves a request in the device state for a later synchronisation; nothing is read here, and
// without a device state the call has no effect.
void TovraProcessor::pullOnNextSync()
{
    if (state)
        state->setPullRequested(true);
}

// Each check that fails returns before the outputs are touched, so the caller's id and blob change
// only on success. Either pointer may be null when the caller wants just the answer or one of the
// two.
bool TovraProcessor::readDeviceOEMBlob(int* outId, OEMBlob* outBlob) const
{
    if (!map)
        return false;
    const int id = exactParamId(*map, QStringLiteral("OEMDataBlob"));
    if (id < 0)
        return false;
    // The bound device comes first. Before the binding there is none yet, and the device being
    // captured, known to the state, takes its place.
    OnlineDevice* source = device ? device.data() : (state ? state->device() : nullptr);
    if (!source)
        return false;
    // The limit depends on the product type: build 1450 is enough for an amplifier but not for a
    // processor.
    const int build = source->firmwareVersion();
    if (build < (isAmplifier() ? firstAmplifierBlobBuild : firstProcessorBlobBuild))
        return false;
    const QByteArray captured = state ? state->value(id).toByteArray() : QByteArray();
    OEMBlob blob;
    if (!blob.parse(OEMBytes(captured.begin(), captured.end())))
        return false;
    const OEMSection* version = nullptr;
    for (const OEMSection& section : blob.sections)
        if (section.type == OEMSection::versionType) {
            version = &section;
            break;
        }
    // A blob without a version section is refused, which is why storeSablinksInOEMBlob appends
    // one.
    if (!version)
        return false;
    std::int32_t format = 0, major = 0, minor = 0, patch = 0, number = 0;
    if (version->readVersion(format, major, minor, patch, number)) {
        qCDebug(tovraLog) << "VERSION" << format << major << minor << patch << number;
        if (isBelowFirstBlobVersion(major, minor, patch))
            return false;
    }
    if (outId)
        *outId = id;
    if (outBlob)
        *outBlob = std::move(blob);
    return true;
}

void TovraProcessor::applyDeviceSablinks(const OEMBlob& blob)
{
    const OEMSection* sablinkSection = nullptr;
    for (const OEMSection& section : blob.sections)
        if (section.type == OEMSection::sablinkType) {
            sablinkSection = &section;
            break;
        }
    // A blob without a Sablink section means that the device has none, so the project's are
    // removed. A section that cannot be parsed leaves the project as it is.
    if (!sablinkSection) {
        clearSablinks();
        return;
    }
    const std::unique_ptr<OEMBlobSectionSablinks> parsed = createSablinkSection(*sablinkSection);
    if (!parsed || !map)
        return;
    std::vector<std::unique_ptr<Sablink>> listed = parsed->toSablinks();
    // Compared pair by pair in list order, so the same Sablinks in another order count as
    // different. When all match, the existing nodes and their state stay untouched.
    bool same = int(listed.size()) == sablinkCount();
    for (size_t i = 0; same && i < listed.size(); ++i)
        same = listed[i]->sameSetup(*sablinkList[i]);
    if (same)
        return;

    clearSablinks();
    // A Sablink whose file this computer lacks is not released and is deleted with the list. The
    // others pass to addSablink.
    for (std::unique_ptr<Sablink>& sablink : listed)
        if (sablinkFileExists(sablink->id))
            addSablink(sablink.release());

    TovraSablinkApplier::SavedStates saved;
    // The saved states are keyed by position in the new list, not in the blob's, since skipped
    // Sablinks shift the positions.
    for (size_t position = 0; position < sablinkList.size(); ++position) {
        Sablink& sablink = *sablinkList[position];
        SablinkSavedState values;
        // The input channel counts from 1 and the leg's output channel from 0, so input channel 1
        // is map input 0 while output channel 1 is map output 1.
        const TovraChanMap* input = map->input(sablink.inputChannel - 1);
        values.setValue(SablinkSavedState::InputHighPass,
                        input ? float(filterFrequency(state, *input, eq_data::HPF)) : 0.0f);
        bool first = true;
        for (SablinkLeg& leg : sablink.legs) {
            const TovraChanMap* output = map->output(leg.outputChannel);
            if (!output)
                continue;
            leg.listDist = namedValue(state, *output, QStringLiteral("OutputInfoAirDistance"));
            leg.ampGain = namedValue(state, *output, QStringLiteral("AmpAmplifierGain"));
            // The low pass, gain and delay are kept once per Sablink, from the first leg whose
            // output exists in the map. Legs without such an output are passed over and do not use
            // up the turn.
            if (first) {
                values.setValue(SablinkSavedState::OutputLowPass, float(filterFrequency(state, *output, eq_data::LPF)));
                values.setValue(SablinkSavedState::SharedGain, float(mainValue(state, *output, ProcParamI::GainRole)));
                values.setValue(SablinkSavedState::SharedDelay, float(mainValue(state, *output, ProcParamI::DelayRole)));
                first = false;
            }
            // Legs on the same output share one entry, so it is searched for before one is added.
            SablinkSavedState::OutputValues* entry = nullptr;
            for (SablinkSavedState::OutputValues& existing : values.outputs)
                if (existing.output == leg.outputChannel)
                    entry = &existing;
            if (!entry) {
                values.outputs.push_back({leg.outputChannel, {}});
                // Taken after push_back, which may move the elements. The pointer is used within
                // this leg's turn only.
                entry = &values.outputs.back();
            }
            // The entry's values are moved into a temporary state so that setValue can write the
            // distance among them, and then moved back.
            SablinkSavedState distance;
            distance.values = std::move(entry->values);
            distance.setValue(outputAirDistanceKey, float(leg.listDist));
            entry->values = std::move(distance.values);
        }
        saved.emplace_back(int(position), std::move(values));
    }
    // The applier receives the captured values as the saved ones, in place of whatever the
    // project's channels held.
    TovraSablinkApplier applier(*this, std::move(saved));
    applier.applyAll();
}

void TovraProcessor::storeSablinksInOEMBlob()
{
    if (!map)
        return;
    const int id = exactParamId(*map, QStringLiteral("DeviceSettingsOEMDataBlob"));
    if (id < 0)
        return;
    // Pointers for reading only; the processor's list keeps the nodes. An empty list is written
    // too, so removing the last Sablink also reaches the parameter.
    std::vector<const Sablink*> nodes(sablinkList.begin(), sablinkList.end());
    OEMBlob blob = buildSablinkBlob(nodes);
    blob.sections.push_back(OEMSection::makeVersion());
    const OEMBytes bytes = blob.serialize();
    // QByteArray copies the bytes here, so the stored value does not depend on the local buffer.
    map->setParam(id, QByteArray(reinterpret_cast<const char*>(bytes.data()), int(bytes.size())),
                  ParamManagerI::FromProgram, false);
}

} // namespace zok
