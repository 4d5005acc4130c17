/*
 * Keeps the values a device has reported beside the values wanted for it, and judges how far two
 * such sets agree. Reported words are merged into deviceValues under parameterMutex, and only when
 * something changed do the section checksums, the input listener and the change notification
 * follow. A section checksum lets two sets be compared without walking both, while
 * compareParameters finds the single differing entries and can log them. The mutex is released
 * before those follow-up steps, because the checksum methods lock it themselves.
 */
#include "devices/kestor/DanteDeviceSpecificsKestor.h"

#include "devices/dante/ParameterDefinitionLookup.h"
#include "devices/dante/wire/Crc32.h"
#include "devices/kestor/DanteDeviceSpecificsKestorPriv.h"

#include <QMutexLocker>

namespace zok {

namespace {

using TargetParameterMap = ZOKDeviceParameterInterface::TargetParameterMap;

enum { DeviceReadLockMs = 50 };

// The segment names of the section kinds, by kind; index 0 unused.
const char* const sectionSegments[] = {"",        "meters",  "device", "status", "user",     "profile",
                                       "throw",   "voicing", "fir",    "xover",  "airloss", "noisegate"};

// The value read as the type of the parameter it is compared with.
QString valueTextAs(const ParamValue& value, ParamValue::Tag type)
{
    switch (type) {
    case ParamValue::FloatTag:
        return QString::number(double(value.toFloat()), 'g');
    case ParamValue::BoolTag:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case ParamValue::IntTag:
        break;
    }
    // An integer prints its payload directly; a value of another kind goes through toInt first, so
    // both sides of a logged difference appear in one notation.
    return value.kind() == ParamValue::IntTag ? QString::number(value.intPayload()) : QString::number(value.toInt());
}

// A reported word as the entry's type reads it.
ParamValue wordAs(const Param& entry, quint32 word)
{
    switch (entry.value().kind()) {
    case ParamValue::FloatTag:
        // The word becomes the payload as it stands, without a numeric conversion. On the way out,
        // wordOf likewise hands over a float's payload unconverted.
        return ParamValue{word, ParamValue::FloatTag};
    case ParamValue::BoolTag:
        return ParamValue::fromBool(word != 0);
    case ParamValue::IntTag:
        break;
    }
    return ParamValue::fromInt(word);
}

// Stores the value kept inside the entry's range, announcing a change.
void storeClamped(Param& entry, const ParamValue& value)
{
    switch (value.kind()) {
    case ParamValue::FloatTag:
        entry.setFloat(value.floatPayload());
        break;
    case ParamValue::BoolTag:
        entry.setBool(value.boolPayload());
        break;
    case ParamValue::IntTag:
        entry.setInt(value.intPayload());
        break;
    }
}

} // namespace

bool DanteDeviceSpecificsKestor::getDeviceParam(Param* out, int kind, int id)
{
    // Fails before the mutex is tried when the definitions are not loaded or the kind is not a
    // kept one.
    if (!definitionsLoaded || !isKeptKind(kind))
        return false;
    Param value;
    if (!readParameterWithin(parameterMutex, DeviceReadLockMs, deviceValues, groupOfKind(kind), id, value))
        return false;
    // A null out turns the call into a plain check that the value can be read. On failure *out
    // keeps its old content.
    if (out)
        *out = value;
    return true;
}

void DanteDeviceSpecificsKestor::setTargetValue(const QString& name, int value, int type)
{
    // Sends one value of the device section and then records it as the target. A name without an
    // id is dropped, with neither an upload nor a stored target.
    int id = 0;
    if (!lookupParameterId(DeviceSection, name, &id))
        return;
    Param parameter;
    switch (type) {
    case ParamValue::FloatTag:
        // The integer is converted by value here, so 3 becomes 3.0f; it is not taken as a float's
        // bit pattern the way wordAs takes a reported word.
        parameter = Param(float(value), 0.0f, 0.0f, 0.0f);
        break;
    case ParamValue::BoolTag:
        parameter = Param(value != 0, false, false, true);
        break;
    default:
        parameter = Param(uint32_t(value), 0u, 0u, 0u);
        break;
    }
    // With no worker the message only goes out and no answer is awaited. The mutex is locked after
    // this call, so it is not held while sending, and the target is stored whatever the upload
    // returns.
    uploadParameter(parameter, nullptr, name);
    QMutexLocker lock(&parameterMutex);
    targetValues[groupOfKind(DeviceSection)][id] = parameter;
}

bool DanteDeviceSpecificsKestor::storeReportedWord(Param& entry, quint32 word)
{
    // The caller holds parameterMutex, as the entry belongs to deviceValues. The word is compared
    // before it is stored, so the result tells whether the device reported something new, and an
    // equal word touches nothing.
    const ParamValue value = wordAs(entry, word);
    if (entry.value() == value)
        return false;
    storeClamped(entry, value);
    return true;
}

void DanteDeviceSpecificsKestor::applyDeviceValues(int group, const ParameterValues& values)
{
    // A kind of 0 means the group is not kept; leaving here also keeps the unused index 0 of
    // sectionSegments out of the lookup below.
    if (values.isEmpty() || keptKindOfGroup(group) == 0)
        return;
    bool changed = false;
    {
        // This block ends the lock before updateSectionChecksums runs, which takes the same mutex
        // again.
        QMutexLocker lock(&parameterMutex);
        ParameterGroup& entries = deviceValues[group];
        const QString segment = QLatin1String(sectionSegments[keptKindOfGroup(group)]);
        for (const QPair<quint32, quint32>& reported : values) {
            auto entry = entries.find(int(reported.first));
            if (entry == entries.end()) {
                // A value for an id the definition lacks would be a difference
                // that names no parameter, in the checksums for good.
                if (parameterNameAt(priv->dictionary, segment, int(reported.first)).isEmpty())
                    continue;
                // The new entry starts as integer 0, so its first word is read as an integer. The
                // change is noted here because a first reported word of 0 equals that start value,
                // and storeReportedWord would then return false.
                entry = entries.insert(int(reported.first), Param(uint32_t(0), 0u, 0u, 0u));
                changed = true;
            }
            // A change even when the range brings the value back to the old one.
            changed = storeReportedWord(*entry, reported.second) || changed;
        }
    }
    if (!changed)
        return;
    // The checksums come first, so that whoever reacts to the notification can already compare
    // against the new values.
    updateSectionChecksums();
    refreshInputListener();
    notifyChanged(true, false);
}

void DanteDeviceSpecificsKestor::applyReceivedValues(const TargetParameterMap& received)
{
    bool changed = false;
    for (auto group = received.constBegin(); group != received.constEnd(); ++group) {
        if (keptKindOfGroup(group.key()) == 0)
            continue;
        // Locked anew for each group and released at the end of each pass, so nothing is held when
        // the checksums are updated below.
        QMutexLocker lock(&parameterMutex);
        const auto known = deviceValues.find(group.key());
        if (known == deviceValues.end())
            continue;
        // Only ids already present in deviceValues are updated; unlike applyDeviceValues, this
        // loop inserts nothing.
        for (auto entry = group->constBegin(); entry != group->constEnd(); ++entry) {
            const auto existing = known->find(entry.key());
            if (existing == known->end() || existing->value() == entry->value())
                continue;
            changed = true;
            if (existing->value().kind() == entry->value().kind())
                existing->setValue(entry->value());
        }
    }
    if (!changed)
        return;
    updateSectionChecksums();
    refreshInputListener();
    notifyChanged(true, false);
}

quint32 DanteDeviceSpecificsKestor::sectionChecksum(int kind, const TargetParameterMap& map)
{
    // Runs a CRC over the payload words of one section, leaving out the ids in syncExcluded. The
    // ids themselves do not enter the sum. Targets and device values must both go through this
    // method for their results to be comparable.
    const int groupId = groupOfKind(kind);
    const auto group = map.constFind(groupId);
    if (group == map.constEnd())
        return 0;
    ParameterGroup excluded;
    {
        // A copy is taken so that the CRC loop runs without the lock.
        QMutexLocker lock(&parameterMutex);
        excluded = syncExcluded.value(groupId);
    }
    // With no entry left to add, the result is ~0xFFFFFFFF = 0, the same as for a section missing
    // from the map.
    quint32 crc = 0xFFFFFFFFu;
    for (auto entry = group->constBegin(); entry != group->constEnd(); ++entry)
        if (!excluded.contains(entry.key()))
            crc = Crc32_updateWord(crc, entry->value().payload);
    return ~crc;
}

void DanteDeviceSpecificsKestor::updateSectionChecksums()
{
    // Works on a snapshot, since sectionChecksum locks parameterMutex itself for each section.
    TargetParameterMap device;
    {
        QMutexLocker lock(&parameterMutex);
        device = deviceValues;
    }
    for (auto group = device.constBegin(); group != device.constEnd(); ++group) {
        const int kind = keptKindOfGroup(group.key());
        if (kind == 0)
            continue;
        const quint32 checksum = sectionChecksum(kind, device);
        {
            QMutexLocker lock(&parameterMutex);
            // A section without a stored checksum counts as 0, so one whose checksum comes out as
            // 0 is neither stored nor announced.
            if (priv->sectionChecksums.value(kind, 0) == checksum)
                continue;
            priv->sectionChecksums[kind] = checksum;
        }
        // Sent once per changed section, after the inner lock has been released.
        notifyChanged(false, true);
    }
}

quint32 DanteDeviceSpecificsKestor::storedSectionChecksum(int kind) const
{
    // Gives 0 for a section whose checksum was never stored, which matches what sectionChecksum
    // gives for a missing one.
    QMutexLocker lock(&parameterMutex);
    return priv->sectionChecksums.value(kind, 0);
}

bool DanteDeviceSpecificsKestor::compareParameters(const TargetParameterMap& local, const TargetParameterMap& remote,
                                                   int group, bool report)
{
    // The comparison runs one way: entries found only in remote are not noticed. A group of -1
    // takes in all sections. Without report the first difference ends the search; with it the walk
    // goes on, so that each difference is logged.
    const QString prefix = logName() + QStringLiteral(" : ");
    bool equal = true;
    for (auto section = local.constBegin(); section != local.constEnd(); ++section) {
        if (group != -1 && section.key() != group)
            continue;
        const auto other = remote.constFind(section.key());
        if (other == remote.constEnd()) {
            if (!report)
                return false;
            equal = false;
            logInternal(prefix + QStringLiteral("Section %1 not found in device params").arg(section.key()));
            continue;
        }
        const int kind = sectionKind(section.key());
        // A section with no known kind gets an empty segment, and its differences are then logged
        // without a parameter name.
        const QString segment = kind > 0 ? QLatin1String(sectionSegments[kind]) : QString();
        for (auto entry = section->constBegin(); entry != section->constEnd(); ++entry) {
            const auto counterpart = other->constFind(entry.key());
            if (counterpart != other->constEnd() && entry->value() == counterpart->value())
                continue;
            if (!report)
                return false;
            equal = false;
            const QString name =
                segment.isEmpty() ? QString() : parameterNameAt(priv->dictionary, segment, entry.key());
            if (counterpart == other->constEnd()) {
                logInternal(prefix + QStringLiteral("Parameter %1 not found in device params").arg(name));
                continue;
            }
            const ParamValue::Tag type = entry->value().kind();
            logInternal(prefix + QStringLiteral("Parameter %1 - Local %2 != Remote %3")
                                     .arg(name, valueTextAs(entry->value(), type),
                                          valueTextAs(counterpart->value(), type)));
        }
    }
    return equal;
}

} // namespace zok
