/*
 * Builds a device's parameter tables from its product's definition and keeps the values the device
 * is meant to have. loadDefinitionsForProduct resolves the sections to groups, fills the defaults
 * shared by devices of one product, and seeds targetValues and deviceValues; if the counts
 * disagree, it undoes the load. Later changes go through resetTargetParameters and
 * setTargetParameters, which lock parameterMutex to write. Loading has to come first, as the reset
 * draws on the defaults it stored.
 */
#include "devices/kestor/DanteDeviceSpecificsKestor.h"

#include "core/StartupTables.h"
#include "definitions/DefinitionLibrary.h"
#include "definitions/NetworkData.h"
#include "definitions/ParameterNames.h"
#include "definitions/ZokDefinitionFile.h"
#include "devices/dante/ModelTrimText.h"
#include "devices/dante/ParameterDefinitionLookup.h"
#include "devices/dante/ProductDefaultTable.h"
#include "devices/kestor/DanteDeviceSpecificsKestorPriv.h"

#include <QMutexLocker>

#include <numeric>

namespace zok {

namespace {

using TargetParameterMap = ZOKDeviceParameterInterface::TargetParameterMap;

// One table for the whole program, created on first use and keyed by product, so that a second
// device of a product finds the defaults ready.
ProductDefaultTable& productDefaults()
{
    static ProductDefaultTable table;
    return table;
}

// By section kind; index 0 unused.
const QString* const sectionGroupNames[] = {
    nullptr,          &kestorSectionMeters,  &kestorSectionDevice,  &kestorSectionStatus,
    &kestorSectionUser, &kestorSectionProfile, &kestorSectionThrow,  &kestorSectionVoicing,
    &kestorSectionFir,  &kestorSectionXOver,   &kestorSectionAirloss, &kestorSectionNoisegate,
};

const QString inputRoutingName = QStringLiteral("ePID_USER_INPUT_ROUTING");

} // namespace

void DanteDeviceSpecificsKestor::loadParameterDefinitions()
{
    loadDefinitionsForProduct(productName());
}

// Without a usable definition it returns with definitionsLoaded still false, so a later call tries
// again. After a successful load further calls do nothing.
void DanteDeviceSpecificsKestor::loadDefinitionsForProduct(const QString& product)
{
    if (definitionsLoaded)
        return;
    std::shared_ptr<const ZokDefinitionFile> definition;
    if (DefinitionLibrary* library = DefinitionLibrary::instance())
        definition = library->sharedByIdent(product);
    if (!definition || !definition->networkData || definition->networkData->loudspeakerParameters.segments.isEmpty())
        return;
    const LoudspeakerParameterFile& dictionary = definition->networkData->loudspeakerParameters;
    // The shared pointer is kept because the dictionary stored next to it points into the
    // definition.
    priv->definition = definition;
    priv->dictionary = &dictionary;

    // Kinds start at 1 and SectionKindCount is itself a valid kind, hence the inclusive bound.
    for (int kind = MetersSection; kind <= SectionKindCount; ++kind)
        sectionGroups[std::size_t(kind)] = dictionary.groupId(*sectionGroupNames[kind]);
    const LoudspeakerParameterFile::SegmentIndex& segments = dictionary.segmentIndex();
    // Adds up all segments, kept or not: sizes 3 and 5 give 8, and the id list below then runs
    // from 1 to 8.
    parameterCount = std::accumulate(segments.cbegin(), segments.cend(), 0,
                                     [](int sum, const LoudspeakerParameterFile::ParameterMap& segment) {
                                         return sum + segment.size();
                                     });
    sectionSizes[MetersSection] = 0;
    for (int kind = DeviceSection; kind <= SectionKindCount; ++kind)
        sectionSizes[std::size_t(kind)] = dictionary.segmentParameters(sectionGroupNames[kind]->toLower()).size();
    // Set before the table is checked, because keptKindOfGroup, groupOfKind and applyModelTrims
    // all give up while it is false. The failing branch below takes it back.
    definitionsLoaded = true;

    ProductDefaultTable& defaults = productDefaults();
    // Stored without trims: these depend on the model, so they go on this device's own copy
    // afterwards.
    if (!defaults.contains(product)) {
        TargetParameterMap kept;
        for (auto segment = segments.constBegin(); segment != segments.constEnd(); ++segment) {
            const int group = dictionary.groupId(segment.key());
            if (keptKindOfGroup(group) == 0)
                continue;
            ParameterGroup& parameters = kept[group];
            for (const LoudspeakerParameterFile::Parameter& record : segment.value())
                parameters.insert(record.index, parameterRange(record));
        }
        defaults.insert(product, kept);
    }

    TargetParameterMap targets = defaults.value(product);
    applyModelTrims(targets);
    // The four kept sections must account for every entry. Sizes of 40, 20, 6 and 10 call for 76;
    // two parameters sharing an index in one segment would collapse into one entry and give 75. A
    // new kind in isKeptKind has to be added to this sum too.
    const int expected = sectionSizes[UserSection] + sectionSizes[DeviceSection] + sectionSizes[AirlossSection]
                         + sectionSizes[XOverSection];
    QMutexLocker lock(&parameterMutex);
    if (entryCount(targets) == expected) {
        targetValues = targets;
        int routing = 0;
        const int userGroup = groupOfKind(UserSection);
        if (lookupParameterId(UserSection, inputRoutingName, &routing)
            && targetValues.value(userGroup).contains(routing))
            syncExcluded[userGroup][routing] = targetValues[userGroup][routing];
    } else {
        // A definition whose sections do not add up would have the program
        // address parameters the device does not have.
        priv->dictionary = nullptr;
        // Released after the raw dictionary pointer is cleared, so that pointer never outlives
        // what it points into.
        priv->definition.reset();
        targetValues.clear();
        definitionsLoaded = false;
        sectionGroups.fill(0);
        sectionSizes.fill(0);
        parameterCount = 0;
    }
    // Runs after a failed load too, where a count of 0 adds nothing. A list that is already filled
    // stays as it is.
    if (parameterListIds.empty())
        for (int id = 1; id <= parameterCount; ++id)
            parameterListIds.push_back(id);
    // Until the device reports its own values, it is taken to hold the targets.
    deviceValues = targetValues;
}

const LoudspeakerParameterFile* DanteDeviceSpecificsKestor::parameterDictionary() const
{
    return priv->dictionary;
}

// Touches only the user section, and leaves the map alone if nothing is loaded or that section is
// absent. It takes no lock: a caller passing targetValues must hold parameterMutex, as
// resetTargetParameters does.
void DanteDeviceSpecificsKestor::applyModelTrims(TargetParameterMap& map)
{
    const std::shared_ptr<const ZokDefinitionFile> definition = priv->definition;
    if (!definitionsLoaded || !definition || !definition->networkData)
        return;
    const auto user = map.find(groupOfKind(UserSection));
    if (user == map.end())
        return;
    applyModelTrimText(
        definition->readPackageEntryString(definition->networkData->offset_file), modelId(),
        [this](const QString& name, int& id) { return lookupParameterId(UserSection, name, &id); }, *user);
}

void DanteDeviceSpecificsKestor::applyOffsetFile(TargetParameterMap& map)
{
    applyModelTrims(map);
}

// Goes back to the product's defaults and forgets the stored sets and the expected source; -1
// stands for no channel. No change is notified from here.
void DanteDeviceSpecificsKestor::resetTargetParameters(bool applyTrims)
{
    priv->firstSet.clear();
    priv->secondSet.clear();
    priv->thirdSet.clear();
    priv->expectedSourceDevice.clear();
    priv->expectedSourceChannel = -1;

    QMutexLocker lock(&parameterMutex);
    targetValues = productDefaults().value(productName());
    if (applyTrims)
        applyModelTrims(targetValues);
}

// The reset must come first, since it empties the sets stored afterwards. For the same reason the
// arguments must not be the stored sets themselves.
void DanteDeviceSpecificsKestor::setParameterSets(bool applyTrims, const TargetParameterMap& first,
                                                  const TargetParameterMap& second, const TargetParameterMap& third,
                                                  const QString& sourceDevice, int sourceChannel)
{
    resetTargetParameters(applyTrims);
    priv->firstSet = first;
    priv->secondSet = second;
    priv->thirdSet = third;
    priv->expectedSourceDevice = sourceDevice;
    priv->expectedSourceChannel = sourceChannel;

    // The first set wins, then the third, then the second: a parameter found only in the second
    // and third takes the third's value.
    TargetParameterMap merged = first;
    addMissingParameters(merged, third);
    addMissingParameters(merged, second);
    setTargetParameters(merged);
}

void DanteDeviceSpecificsKestor::applyDesignParameters(bool applyTrims, const TargetParameterMap& first,
                                                       const TargetParameterMap& second,
                                                       const TargetParameterMap& third, const QString& sourceDevice,
                                                       int sourceChannel)
{
    setParameterSets(applyTrims, first, second, third, sourceDevice, sourceChannel);
}

// Groups outside the kept sections are skipped silently. The lock is taken per group and is
// released before notifyChanged, so whoever is notified can read the targets.
void DanteDeviceSpecificsKestor::setTargetParameters(const TargetParameterMap& map)
{
    bool changed = false;
    for (auto group = map.constBegin(); group != map.constEnd(); ++group) {
        if (keptKindOfGroup(group.key()) == 0)
            continue;
        QMutexLocker lock(&parameterMutex);
        // The call stands left of the || so that it runs for each group; the other way round, the
        // first change would stop later groups from being taken.
        changed = takeParameters(targetValues[group.key()], group.value()) || changed;
    }
    if (changed)
        notifyChanged(true, false);
}

// Returns a copy made under the lock, which later changes do not reach.
TargetParameterMap DanteDeviceSpecificsKestor::targetParameterMap()
{
    QMutexLocker lock(&parameterMutex);
    return targetValues;
}

TargetParameterMap DanteDeviceSpecificsKestor::targetParameters()
{
    return targetParameterMap();
}

} // namespace zok
