#include "devices/dante/DanteDeviceSpecificsYub.h"

#include "definitions/DefinitionLibrary.h"
#include "definitions/NetworkData.h"
#include "definitions/ZokDefinitionFile.h"
#include "devices/dante/DanteDeviceSpecificsYubPrivate.h"
#include "devices/dante/ParameterDefinitionLookup.h"

#include <QMutexLocker>
#include <QStringList>

#include <cmath>
#include <limits>

namespace zok {

namespace {

using TargetParameterMap = ZOKDeviceParameterInterface::TargetParameterMap;

// The product defaults, built once per product by the first specifics that load its
// dictionary and kept for the life of the program.
class ProductDefaultTable
{
public:
    static ProductDefaultTable& instance()
    {
        static ProductDefaultTable table;
        return table;
    }

    bool contains(const QString& product)
    {
        QMutexLocker lock(&mutex);
        return defaults.contains(product);
    }

    void insert(const QString& product, const TargetParameterMap& parameters)
    {
        QMutexLocker lock(&mutex);
        defaults.insert(product, parameters);
    }

    // Empty for a product without an entry.
    TargetParameterMap value(const QString& product)
    {
        QMutexLocker lock(&mutex);
        return defaults.value(product);
    }

private:
    QMutex mutex;
    QMap<QString, TargetParameterMap> defaults;
};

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

// Toward zero, kept inside the range of int so that a wild offset cannot overflow.
int truncatedOffset(double offset)
{
    return int(qBound(double(std::numeric_limits<int>::min()), std::trunc(offset),
                      double(std::numeric_limits<int>::max())));
}

// Qt reads "nan", "inf" and an overflowing exponent as numbers that are not finite;
// none of them is a decimal offset, so they count as unreadable.
double offsetValue(const QString& text)
{
    bool ok = false;
    const double offset = text.toDouble(&ok);
    return ok && std::isfinite(offset) ? offset : 0.0;
}

void addOffset(Param& parameter, double offset)
{
    const ParamValue value = parameter.value();
    switch (value.kind()) {
    case ParamValue::FloatTag:
        // Bounded before the narrowing, which a sum outside the float range would make undefined.
        parameter.setFloat(float(qBound(double(std::numeric_limits<float>::lowest()),
                                        double(value.floatPayload()) + offset,
                                        double(std::numeric_limits<float>::max()))));
        break;
    case ParamValue::BoolTag:
        parameter.setBool(qint64(value.toInt()) + truncatedOffset(offset) != 0);
        break;
    case ParamValue::IntTag: {
        // Clamped here in the signed reading the dictionary's texts give, so a sum
        // below the minimum stops there instead of wrapping round to the top.
        qint64 sum = qint64(value.toInt()) + truncatedOffset(offset);
        if (parameter.minimum() != parameter.maximum())
            sum = qBound(qint64(parameter.minimum().toInt()), sum, qint64(parameter.maximum().toInt()));
        parameter.setInt(uint32_t(sum));
        break;
    }
    }
}

// A header's model id; an unreadable one or a line without the closing bracket
// matches no loudspeaker.
quint64 sectionId(const QString& header)
{
    if (!header.endsWith(QLatin1Char(']')))
        return 0;
    bool ok = false;
    const quint64 id = header.mid(1, header.size() - 2).toULongLong(&ok, 16);
    return ok ? id : 0;
}

} // namespace

void DanteDeviceSpecificsYub::loadParameterDefinitions()
{
    loadParameterDefinitions(productName());
}

bool DanteDeviceSpecificsYub::loadParameterDefinitions(const QString& product)
{
    if (groupIdsKnown)
        return true;

    std::shared_ptr<const ZokDefinitionFile> definition;
    if (DefinitionLibrary* library = DefinitionLibrary::instance())
        definition = library->sharedByIdent(product);
    if (definition && definition->networkData) {
        const LoudspeakerParameterFile& dictionary = definition->networkData->loudspeakerParameters;
        d->definition = definition;
        useDictionary(dictionary);

        ProductDefaultTable& defaults = ProductDefaultTable::instance();
        if (!defaults.contains(product))
            defaults.insert(product, buildProductDefaults(dictionary, meterGroup));

        TargetParameterMap local = defaults.value(product);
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

    QMutexLocker lock(&parameterMutex);
    currentParameters = localParameters;
    return groupIdsKnown;
}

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
    for (const TargetParameterMap* lower : {&velmaric, &input}) {
        for (auto group = lower->constBegin(); group != lower->constEnd(); ++group) {
            ParameterGroup& into = merged[group.key()];
            for (auto entry = group->constBegin(); entry != group->constEnd(); ++entry) {
                if (!into.contains(entry.key()))
                    into.insert(entry.key(), entry.value());
            }
        }
    }

    bool changed = false;
    for (auto group = merged.constBegin(); group != merged.constEnd(); ++group) {
        if (groupIdsKnown && group.key() == meterGroup)
            continue;
        QMutexLocker lock(&parameterMutex);
        ParameterGroup& local = localParameters[group.key()];
        for (auto entry = group->constBegin(); entry != group->constEnd(); ++entry) {
            Param& target = local[entry.key()];
            if (sameParam(target, entry.value()))
                continue;
            target = entry.value();
            changed = true;
        }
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
    localParameters = ProductDefaultTable::instance().value(productName());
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
    const auto snapshot = parameters.find(groupIdOfKind(SnapshotKind));
    if (snapshot == parameters.end())
        return;
    const QString text = definition->readPackageEntryString(definition->networkData->offset_file);

    const quint64 model = modelId64();
    quint64 section = 0;
    bool matchingSeen = false;
    for (const QString& rawLine : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString line = rawLine.trimmed();
        if (line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            if (matchingSeen)
                break;
            section = sectionId(line);
            continue;
        }
        if (section != model)
            continue;
        matchingSeen = true;

        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.size() != 2)
            continue;
        int id = 0;
        if (!parameterId(SnapshotKind, fields.at(0), id))
            continue;
        const auto parameter = snapshot->find(id);
        if (parameter == snapshot->end())
            continue;
        addOffset(*parameter, offsetValue(fields.at(1)));
    }
}

} // namespace zok
