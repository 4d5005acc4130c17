/*
 * Ties a loudspeaker to the parameter dictionary of its product and keeps the target values that
 * uploads start from. Loading finds the definition, records group ids and counts, and fills a
 * default table shared by the whole process; the target map is a copy of those defaults with the
 * offset file applied. A design replaces that map from the defaults up, so nothing of an earlier
 * design remains. The ids and counts are written under stateMutex, the parameter maps under
 * parameterMutex, and the two are not held together here.
 */
#include "devices/dante/DanteDeviceSpecificsYub.h"

#include "definitions/DefinitionLibrary.h"
#include "definitions/NetworkData.h"
#include "definitions/ZokDefinitionFile.h"
#include "devices/dante/DanteDeviceSpecificsYubPrivate.h"
#include "devices/dante/ModelTrimText.h"
#include "devices/dante/ParameterDefinitionLookup.h"
#include "devices/dante/ProductDefaultTable.h"

#include <QMutexLocker>

namespace zok {

namespace {

using TargetParameterMap = ZOKDeviceParameterInterface::TargetParameterMap;

// One table serves every device object, so a product's defaults are built from its dictionary
// once. It is created on first use.
ProductDefaultTable& productDefaults()
{
    static ProductDefaultTable table;
    return table;
}

// Every parameter of every segment but the meters, by group id and position.
TargetParameterMap buildProductDefaults(const LoudspeakerParameterFile& dictionary, int meterGroup)
{
    TargetParameterMap defaults;
    const LoudspeakerParameterFile::SegmentIndex& index = dictionary.segmentIndex();
    for (auto segment = index.constBegin(); segment != index.constEnd(); ++segment) {
        const int group = dictionary.groupId(segment.key());
        if (group == meterGroup)
            continue;
        ZOKDeviceParameterInterface::ParameterGroup& parameters = defaults[group];
        for (const LoudspeakerParameterFile::Parameter& record : segment.value())
            parameters.insert(record.index, parameterRange(record));
    }
    return defaults;
}

} // namespace

void DanteDeviceSpecificsYub::loadParameterDefinitions()
{
    loadParameterDefinitions(productName());
}

// Does its work once: as soon as the group ids are known, later calls return true and leave the
// maps alone. If no usable definition turns up the result is false, and the next call tries again.
bool DanteDeviceSpecificsYub::loadParameterDefinitions(const QString& product)
{
    if (groupIdsKnown)
        return true;

    std::shared_ptr<const ZokDefinitionFile> definition;
    if (DefinitionLibrary* library = DefinitionLibrary::instance())
        definition = library->sharedByIdent(product);
    if (definition && definition->networkData) {
        const LoudspeakerParameterFile& dictionary = definition->networkData->loudspeakerParameters;
        // The dictionary is a plain pointer into the definition, so this shared pointer has to be
        // held for as long as d->dictionary is set.
        d->definition = definition;
        useDictionary(dictionary);

        ProductDefaultTable& defaults = productDefaults();
        // Stored before the offset file is applied: the table is shared by product, while the
        // offsets are looked up by this device's model id.
        if (!defaults.contains(product))
            defaults.insert(product, buildProductDefaults(dictionary, meterGroup));

        TargetParameterMap local = defaults.value(product);
        // Needs useDictionary to have run, because names are resolved through the group ids and
        // the dictionary set there.
        applyOffsetFile(local);
        // A dictionary with any other segment beside these would have the PC address
        // groups the governor does not have.
        if (entryCount(local) != snapshotCount + globalCount) {
            d->dictionary = nullptr;
            d->definition.reset();
            local.clear();
            QMutexLocker lock(&stateMutex);
            meterGroup = globalGroup = snapshotGroup = 0;
            meterCount = globalCount = snapshotCount = 0;
            groupIdsKnown = false;
        }
        QMutexLocker lock(&parameterMutex);
        localParameters = local;
    }

    // Also reached when no definition was found; the current map then takes over whatever the
    // target map holds.
    QMutexLocker lock(&parameterMutex);
    currentParameters = localParameters;
    return groupIdsKnown;
}

// The caller keeps the definition that owns the dictionary alive; just its address is stored here.
void DanteDeviceSpecificsYub::useDictionary(const LoudspeakerParameterFile& dictionary)
{
    d->dictionary = &dictionary;
    QMutexLocker lock(&stateMutex);
    meterGroup = dictionary.groupId(QStringLiteral("Meters"));
    globalGroup = dictionary.groupId(QStringLiteral("Global"));
    snapshotGroup = dictionary.groupId(QStringLiteral("Snapshot"));
    meterCount = dictionary.allMeters().size();
    globalCount = dictionary.segmentParameters(QStringLiteral("global")).size();
    snapshotCount = dictionary.segmentParameters(QStringLiteral("snapshot")).size();
    groupIdsKnown = true;
}

const LoudspeakerParameterFile* DanteDeviceSpecificsYub::parameterDictionary() const
{
    return d->dictionary;
}

// The id is 0 whenever no dictionary is loaded.
bool DanteDeviceSpecificsYub::parameterId(int kind, const QString& name, int& id) const
{
    id = 0;
    if (!d->dictionary)
        return false;
    return d->dictionary->parameterId(groupIdOfKind(kind), name, id);
}

int DanteDeviceSpecificsYub::groupIdOfKind(int kind) const
{
    if (!groupIdsKnown)
        return 0;
    switch (kind) {
    case SnapshotKind:
        return snapshotGroup;
    case GlobalKind:
        return globalGroup;
    case MetersKind:
        return meterGroup;
    default:
        return 0;
    }
}

// Starts again from the product defaults, keeps the three maps apart as uploaded, then merges them
// into the target map, eq first, velmaric next and input last.
void DanteDeviceSpecificsYub::applyDesignParameters(bool applyOffsets, const TargetParameterMap& eq,
                                                    const TargetParameterMap& velmaric,
                                                    const TargetParameterMap& input,
                                                    const QString& expectedSourceName, int expectedChannel)
{
    resetTargetParameters(applyOffsets);
    d->uploadedEq = eq;
    d->uploadedVelmaric = velmaric;
    d->uploadedInput = input;
    d->expectedInputSourceName = expectedSourceName;
    d->expectedInputChannel = expectedChannel;

    TargetParameterMap merged = eq;
    addMissingParameters(merged, velmaric);
    addMissingParameters(merged, input);

    bool changed = false;
    for (auto group = merged.constBegin(); group != merged.constEnd(); ++group) {
        if (groupIdsKnown && group.key() == meterGroup)
            continue;
        // Locked per group and released before notifyChanged, so listeners are not called with the
        // mutex held.
        QMutexLocker lock(&parameterMutex);
        // takeParameters stands left of the ||: the other way round, the first change would keep
        // the remaining groups from being taken.
        changed = takeParameters(localParameters[group.key()], group.value()) || changed;
    }
    if (changed)
        notifyChanged(false, true);
}

void DanteDeviceSpecificsYub::resetTargetParameters(bool applyOffsets)
{
    d->uploadedEq.clear();
    d->uploadedVelmaric.clear();
    d->uploadedInput.clear();
    d->expectedInputSourceName.clear();
    d->expectedInputChannel = -1;

    QMutexLocker lock(&parameterMutex);
    localParameters = productDefaults().value(productName());
    // Runs with parameterMutex held, which works because the offset code here and its name lookup
    // take no lock themselves.
    if (applyOffsets)
        applyOffsetFile(localParameters);
}

ZOKDeviceParameterInterface::TargetParameterMap DanteDeviceSpecificsYub::targetParameters()
{
    QMutexLocker lock(&parameterMutex);
    return localParameters;
}

void DanteDeviceSpecificsYub::applyOffsetFile(TargetParameterMap& parameters)
{
    const std::shared_ptr<const ZokDefinitionFile> definition = d->definition;
    if (!definition || !definition->networkData)
        return;
    // A find rather than an index, so a map without a snapshot group is left as it is and gains no
    // empty one.
    const auto snapshot = parameters.find(groupIdOfKind(SnapshotKind));
    if (snapshot == parameters.end())
        return;
    const QString text = definition->readPackageEntryString(definition->networkData->offset_file);
    applyModelTrimText(
        text, modelId64(), [this](const QString& name, int& id) { return parameterId(SnapshotKind, name, id); },
        *snapshot);
}

} // namespace zok
