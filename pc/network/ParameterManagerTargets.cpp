/*
 * Turns a change to one equalizer into new targets for the network devices it acts on.
 * recomputeEqualizerTargets finds where the equalizer sits, walks the device bindings below that
 * place and updates their equalizer targets; buildDeviceTargets then gathers those with the input
 * source and the speaker settings into three maps, which go to the device's specifics in one call.
 * checkArrayHardwareVersions supplies the flag for a group that mixes hardware and modes. The
 * equalizer step has to come before the gathering, which reads the targets from the binding.
 */
#include "network/ParameterManager.h"

#include "definitions/DefinitionLibrary.h"
#include "definitions/NetworkData.h"
#include "definitions/OperatingMode.h"
#include "definitions/ProductLineRules.h"
#include "definitions/ZokDefinitionFile.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsMIRT2.h"
#include "devices/dante/DanteDeviceSpecificsYub.h"
#include "devices/dante/DanteManager.h"
#include "devices/kestor/DanteDeviceSpecificsKestor.h"
#include "model/AbstractLineArray.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/LineArrayItem.h"
#include "model/NetworkDanteDevice.h"
#include "model/ParentWalks.h"
#include "model/Speaker.h"
#include "model/SpeakerParameters.h"
#include "model/ZoneEqualizer.h"

#include <algorithm>
#include <utility>

// From one equalizer of the design to the complete target sets of every loudspeaker
// it acts on.

namespace zok {

namespace {

const char audioSourceName[] = "ePID_SNAPSHOT_INPUT1_AUDIOSRC";
const char inputModeName[] = "ePID_DEVICE_INPUT_MODE";
const char* const inputOptionLists[] = {"audio_mode", "inputsource"};

// The Kestor line's speaker settings that go with the equalizer targets, and those
// that go with the second set, in the order they are copied.
const char* const kestorFirstSetNames[] = {
    "ePID_DEVICE_ACTIVE_XOVER",   "ePID_DEVICE_ARRAY_WAS_OPTIMIZED", "ePID_DEVICE_ARRAY_SIZE_LAST",
    "ePID_DEVICE_ARRAY_INDEX_LAST", "ePID_DEVICE_ACTIVE_THROW",     "ePID_DEVICE_ACTIVE_PROFILE",
    "ePID_DEVICE_ACTIVE_VOICING", "ePID_AIRLOSS_EQ_ENABLE",          "ePID_AIRLOSS_EQ_FREQ"};
const char* const kestorSecondSetNames[] = {"ePID_DEVICE_LOGO_MODE", "ePID_USER_INPUT_FUNCGEN_FADER",
                                            "ePID_DEVICE_TEST_LF", "ePID_DEVICE_TEST_MF", "ePID_DEVICE_TEST_HF"};

// An int value that is the only thing the parameter holds: default and limits 0.
Param bareIndex(int value)
{
    return Param(uint32_t(value), 0u, 0u, 0u);
}

// The option texts of a list in the order of their values.
QStringList optionTexts(const LoudspeakerParameterFile::EnumType& list)
{
    // Positions, not values, count for the caller: texts A = 5 and B = 2 come out as B, A, so A is
    // at index 1.
    std::vector<std::pair<int, QString>> options;
    for (auto option = list.values.cbegin(); option != list.values.cend(); ++option)
        options.emplace_back(option.value(), option.key());
    std::stable_sort(options.begin(), options.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList texts;
    for (const auto& option : options)
        texts << option.second;
    return texts;
}

// Mixed modes outweigh the hardware counts. As soon as there is hardware but no V2 mode, the
// answer is a non-V2 code, even if no mode was counted at all. Two MIRT and three MIRT2 devices
// with five V2 modes and no others give MixedV2Modes.
int mixCodeOf(int mirt, int mirt2, int v2Modes, int otherModes)
{
    if (v2Modes > 0 && otherModes > 0)
        return ParameterManager::MixedModes;
    const bool v2Only = v2Modes > 0;
    if (mirt == 0 && mirt2 == 0)
        return ParameterManager::NoMirt;
    if (mirt == 0)
        return v2Only ? ParameterManager::Mirt2V2Modes : ParameterManager::Mirt2NonV2Modes;
    if (mirt2 == 0)
        return v2Only ? ParameterManager::MirtV2Modes : ParameterManager::MirtNonV2Modes;
    return v2Only ? ParameterManager::MixedV2Modes : ParameterManager::MixedNonV2Modes;
}

} // namespace

void ParameterManager::recomputeEqualizerTargets(Equalizer* equalizer)
{
    if (!equalizer)
        return;
    auto* zone = dynamic_cast<ZoneEqualizer*>(equalizer);
    node::BaseNode* owner = equalizer->node::BaseNode::parent();
    if (!owner)
        return;
    // The bindings below the equalizer's owner, or for a speaker's equalizer below
    // the speaker's item, which holds the binding beside the speaker.
    node::BaseNode* scope = owner;
    bool speakerEqualizer = false;
    LineArray* line = nullptr;
    // A zone keeps its owner as the scope and leaves line null, so it never counts as ground
    // stacked.
    if (!zone) {
        if (auto* array = dynamic_cast<AbstractLineArray*>(owner)) {
            if (!array->isControlUnit())
                return;
            line = dynamic_cast<LineArray*>(array);
        } else {
            auto* item = dynamic_cast<LineArrayItem*>(owner->parent());
            if (!item)
                return;
            // Only a module of the DMV line runs a speaker equalizer of its own; any
            // other module's input stage is its array's.
            const ZokDefinitionFile* product = item->definition();
            if (!product || !isDmvProductLine(*product))
                return;
            speakerEqualizer = true;
            line = item->parentArray();
            scope = item;
        }
    }
    const bool groundStack = line && line->usesGroundStackPlate();
    const auto* group = findParentOf<LineArrayGroup>(equalizer);
    // Worked out once for the whole group; an equalizer outside a LineArrayGroup gets false
    // without any check.
    const bool hardwareMix = group && checkArrayHardwareVersions(group, nullptr);
    DanteManager* dante = DanteManager::existingInstance();
    if (!dante)
        return;

    for (NetworkDanteDevice* binding : node::findDescendants<NetworkDanteDevice>(scope)) {
        const LineArrayItem* item = findParentLineArrayItem(binding);
        const ZokDefinitionFile* product = item ? item->definition() : nullptr;
        if (!product || !product->networkData || product->networkData->loudspeakerParameters.segments.isEmpty())
            continue;
        const LoudspeakerParameterFile& definitions = product->networkData->loudspeakerParameters;
        // A binding without a device, or one whose specifics do not take device parameters, is
        // passed over and keeps the targets it has.
        DanteDevice* device = binding->hasDevice() ? dante->findDeviceById(binding->id()) : nullptr;
        auto* parameters = device ? dynamic_cast<ZOKDeviceParameterInterface*>(device->specifics()) : nullptr;
        if (!parameters)
            continue;
        if (!dynamic_cast<DanteDeviceSpecificsKestor*>(device->specifics())) {
            if (zone)
                zoneEqualizerTargets(binding, parameters, zone, definitions);
            else
                arrayEqualizerTargets(binding, parameters, equalizer, definitions);
        } else if (!groundStack || speakerEqualizer) {
            // An array equalizer of a ground-stacked line does not get here: its Kestor bindings
            // keep their equalizer targets, yet the maps below are still built and applied. A DMV
            // module's own equalizer is taken on a ground stack too.
            kestorEqualizerTargets(binding, parameters, equalizer, definitions, groundStack);
        }
        // Fresh for each binding. If buildDeviceTargets knows neither kind of specifics, the maps
        // stay empty and number stays -1, and they are applied like that.
        TargetParameterMap first;
        TargetParameterMap second;
        TargetParameterMap third;
        QString text;
        int number = -1;
        buildDeviceTargets(binding, device, hardwareMix, first, second, third, text, number);
        parameters->applyDesignParameters(hardwareMix, first, second, third, text, number);
    }
}

// Replaces first and adds to second and third, for Yub and Kestor specifics only; for other kinds
// it returns with the outputs untouched.
void ParameterManager::buildDeviceTargets(NetworkDanteDevice* binding, DanteDevice* device, bool hardwareMix,
                                          TargetParameterMap& first, TargetParameterMap& second,
                                          TargetParameterMap& third, QString& text, int& number)
{
    if (!binding || !device)
        return;
    DanteDeviceSpecifics* specifics = device->specifics();
    // A type the product's list lacks asks for its first source.
    const int source = std::max(0, inputSourceIndex(binding->inputType(), device));
    if (auto* yub = dynamic_cast<DanteDeviceSpecificsYub*>(specifics)) {
        const int snapshot = yub->groupIdOfKind(DanteDeviceSpecificsYub::SnapshotKind);
        first = binding->targetParameters();
        // Empty settings leave second without a snapshot entry instead of one that maps to
        // nothing.
        const NetworkDanteDevice::ParamMap settings = binding->deviceSettings();
        if (!settings.isEmpty())
            second[snapshot] = settings;
        int id = 0;
        // If the name is not found, third stays empty and no source is asked for.
        if (yub->parameterId(DanteDeviceSpecificsYub::SnapshotKind, QLatin1String(audioSourceName), id))
            third[snapshot][id] = bareIndex(source);
        // Has to follow the settings, since it works on the map that holds them.
        if (hardwareMix)
            yub->applyOffsetFile(second);
    } else if (auto* kestor = dynamic_cast<DanteDeviceSpecificsKestor*>(specifics)) {
        first = binding->targetParameters();
        const int deviceGroup = kestor->groupOfKind(DanteDeviceSpecificsKestor::DeviceSection);
        int id = 0;
        // The group is tested before the name, so a negative group never becomes a key of third.
        if (deviceGroup >= 0
            && kestor->lookupParameterId(DanteDeviceSpecificsKestor::DeviceSection, QLatin1String(inputModeName), &id))
            third[deviceGroup][id] = bareIndex(source);
        const auto* item = dynamic_cast<const LineArrayItem*>(binding->parent());
        if (Speaker* speaker = item ? item->speaker() : nullptr) {
            // These go on top of the targets already in first; a setting with the same group and
            // id replaces the target there.
            for (const char* name : kestorFirstSetNames)
                copySpeakerParameter(first, QLatin1String(name), speaker);
            for (const char* name : kestorSecondSetNames)
                copySpeakerParameter(second, QLatin1String(name), speaker);
        }
    } else {
        return;
    }
    text = QString::fromStdString(binding->danteSourceName());
    number = binding->danteChannelId();
}

// Gives the position of the input type in the product's option texts, or -1 when the device, its
// definition, the list or the text is missing. buildDeviceTargets turns that -1 into source 0.
int ParameterManager::inputSourceIndex(const std::string& inputType, DanteDevice* device)
{
    DanteDeviceSpecifics* specifics = device ? device->specifics() : nullptr;
    DefinitionLibrary* library = specifics ? DefinitionLibrary::instance() : nullptr;
    const ZokDefinitionFile* definition = library ? library->findByIdent(specifics->productName()) : nullptr;
    if (!definition || !definition->networkData)
        return -1;
    // Lists in the order of their keys, so "audio_mode" comes before "inputsource".
    const auto& lists = definition->networkData->loudspeakerParameters.enums;
    // The first list found decides. If audio_mode exists but lacks the text, the result is -1 and
    // inputsource is not tried.
    for (auto list = lists.cbegin(); list != lists.cend(); ++list)
        for (const char* key : inputOptionLists)
            if (list.key() == QLatin1String(key))
                return int(optionTexts(list.value()).indexOf(QString::fromStdString(inputType)));
    return -1;
}

// Looks the name up in the parameter file of the speaker's own product and writes the speaker's
// value under the group and id found there. A missing link leaves the map as it was, so callers
// can run through a list of names without testing each one.
void ParameterManager::copySpeakerParameter(TargetParameterMap& map, const QString& name, Speaker* speaker)
{
    SpeakerParameters* parameters = speaker ? speaker->parameters() : nullptr;
    const ZokDefinitionFile* product = speaker ? LineArrayItem::definitionOfParent(speaker) : nullptr;
    if (!parameters || !product || !product->networkData)
        return;
    int group = 0;
    int id = 0;
    if (!ZOKDeviceParameterInterface::parseParameterName(product->networkData->loudspeakerParameters, name, &group,
                                                         &id))
        return;
    // Read into a local first: indexing the map would create an entry even for a parameter the
    // speaker lacks.
    Param value;
    if (parameters->parameter(group, id, value))
        map[group][id] = value;
}

// Counts hardware kinds and V2 modes over the items, then reports whether there are more MIRT2
// devices than V2 modes. Four MIRT2 devices with three V2 modes give true, with four V2 modes
// false. mixCode may be null.
bool ParameterManager::checkArrayHardwareVersions(const AbstractLineArray* array, int* mixCode)
{
    // Set before the early return, so the caller's value is defined on that path too.
    if (mixCode)
        *mixCode = NoMirt;
    if (!array)
        return false;
    DanteManager* dante = DanteManager::existingInstance();
    int mirt = 0;
    int mirt2 = 0;
    int v2Modes = 0;
    int otherModes = 0;
    for (const LineArrayItem* item : array->getItems()) {
        const NetworkDanteDevice* binding = item->networkDevice();
        // Without a DanteManager or a device the item adds nothing to the hardware counts, but its
        // mode still counts below.
        const DanteDevice* device = dante && binding && binding->hasDevice()
                                        ? dante->findDeviceById(binding->id())
                                        : nullptr;
        // MIRT2 is tested first, so a device that passes both casts counts as MIRT2 only.
        if (device && dynamic_cast<const DanteDeviceSpecificsMIRT2*>(device->specifics()))
            ++mirt2;
        else if (device && dynamic_cast<const DanteDeviceSpecificsMIRT*>(device->specifics()))
            ++mirt;
        // Case matters: a mode name with "v2" counts among the others.
        if (const Speaker* speaker = item->speaker())
            if (const OperatingMode* mode = speaker->operatingModeDefinition())
                ++(mode->name.contains(QLatin1String("V2"), Qt::CaseSensitive) ? v2Modes : otherModes);
    }
    if (mixCode)
        *mixCode = mixCodeOf(mirt, mirt2, v2Modes, otherModes);
    // v2Modes covers all items, not just the MIRT2 ones: two MIRT2 and two MIRT devices, all four
    // in V2 modes, give 4 < 2 and so false.
    return mirt2 > 0 && v2Modes < mirt2;
}

} // namespace zok
