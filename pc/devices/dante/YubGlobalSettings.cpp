#include "devices/dante/DanteDeviceSpecificsYub.h"

#include "devices/dante/DanteDeviceSpecificsYubPrivate.h"
#include "devices/dante/ParameterDefinitionLookup.h"
#include "win/DebugOutput.h"

#include <QMutexLocker>

namespace zok {

namespace {

const QString frontPanelMask = QStringLiteral("ePID_GLOBAL_FPERRORMASK");
const QString frontPanelMaskSecond = QStringLiteral("ePID_GLOBAL_TILTX");
const QString backPanelMask = QStringLiteral("ePID_GLOBAL_BPERRORMASK");
const QString backPanelMaskSecond = QStringLiteral("ePID_GLOBAL_TILTZ");
const QString idleLed = QStringLiteral("ePID_GLOBAL_IDLEDFLAGS");
const QString idleLedSecond = QStringLiteral("ePID_GLOBAL_TILTY");
const QString dspIdleLed = QStringLiteral("ePID_GLOBAL_DSP1_IDLEDFLAGS");
const QString smartMute = QStringLiteral("ePID_GLOBAL_SMARTMUTETIME");
const QString smartMuteSecond = QStringLiteral("ePID_GLOBAL_TILTXTARE");
const QString fans[] = {QStringLiteral("ePID_GLOBAL_FAN1"), QStringLiteral("ePID_GLOBAL_FAN2")};
const QString overrideEnableName = QStringLiteral("ePID_GLOBAL_DC_INPUT_OVERRIDE_ENABLE");
const QString overrideSourceName = QStringLiteral("ePID_GLOBAL_DC_INPUT_OVERRIDE_SOURCE");
const QString presetSelectName = QStringLiteral("ePID_GLOBAL_DC_PRESET_SELECT_ENABLE");
const QString faultEnableName = QStringLiteral("ePID_GLOBAL_DC_FAULT_ENABLE");
// The segment whose definitions give the global values their type and limits.
const QString settingsSegment = QStringLiteral("Global");

const int readLockMs = 50;

// The DSP1, DSP2 and DSP3 names of the product with one idle-LED setting per DSP.
QStringList dspIdleLedNames()
{
    QStringList names;
    for (QChar digit : {QLatin1Char('1'), QLatin1Char('2'), QLatin1Char('3')}) {
        QString name = dspIdleLed;
        name[15] = digit;
        names << name;
    }
    return names;
}

// Equal limits leave a value unconstrained.
Param floatValue(float value)
{
    return Param(value, value, 0.0f, 0.0f);
}

Param switchValue(bool on)
{
    return Param(on, false, false, true);
}

// The idle-LED flags in the type of the parameter's definition, clamped into
// its limits; a float when the Global segment has no definition of the name.
Param idleLedValue(const LoudspeakerParameterFile* dictionary, const QString& name, int flags)
{
    Param value = floatValue(float(flags));
    quint32 id = 0;
    Param definition;
    if (!dictionary || !parameterDefinition(id, definition, settingsSegment, name, dictionary->segmentIndex()))
        return value;
    value = definition;
    switch (value.value().kind()) {
    case ParamValue::FloatTag:
        value.setFloat(float(flags));
        break;
    case ParamValue::BoolTag:
        value.setBool(flags != 0);
        break;
    case ParamValue::IntTag:
        value.setInt(uint32_t(flags));
        break;
    }
    return value;
}

} // namespace

bool DanteDeviceSpecificsYub::applyGlobalDefaults()
{
    const int global = groupIdOfKind(GlobalKind);
    TargetParameterMap upload;
    TargetParameterMap request;
    int id = 0;
    const auto firstFound = [&](const QString& first, const QString& second) {
        return parameterId(GlobalKind, first, id) || parameterId(GlobalKind, second, id);
    };

    if (firstFound(frontPanelMask, frontPanelMaskSecond))
        upload[global][id] = floatValue(17.0f);
    if (firstFound(backPanelMask, backPanelMaskSecond))
        upload[global][id] = floatValue(17.0f);
    const QStringList idleLedNames = productName() == QLatin1String("QK5") ? dspIdleLedNames() : QStringList();
    for (const QString& name : idleLedNames) {
        if (parameterId(GlobalKind, name, id))
            request[global][id] = floatValue(7.0f);
    }
    if (idleLedNames.isEmpty() && firstFound(idleLed, idleLedSecond))
        request[global][id] = floatValue(7.0f);
    if (firstFound(smartMute, smartMuteSecond))
        upload[global][id] = floatValue(0.0f);
    for (const QString& fan : fans) {
        if (parameterId(GlobalKind, fan, id))
            upload[global][id] = switchValue(false);
    }

    {
        QMutexLocker locker(&parameterMutex);
        const ParameterGroup requested = request.value(global);
        for (auto entry = requested.constBegin(); entry != requested.constEnd(); ++entry)
            localParameters[global][entry.key()] = entry.value();
    }

    const int uploaded = uploadParameters(upload, false, false, nullptr);
    if (request.isEmpty())
        return false;
    const int downloaded = downloadParameters(request, nullptr);
    return uploaded == ResultSuccess && downloaded == ResultSuccess;
}

QList<QPair<bool, int>> DanteDeviceSpecificsYub::idleLedFlags()
{
    const auto readPair = [this](const QString& name) {
        int id = 0;
        Param value;
        if (!parameterId(GlobalKind, name, id) || !readCurrentParameter(value, GlobalKind, id))
            return qMakePair(false, 0);
        return qMakePair(true, value.toInt());
    };

    int id = 0;
    if (parameterId(GlobalKind, idleLedSecond, id))
        return {readPair(idleLedSecond)};
    if (productName() == QLatin1String("QK5")) {
        QList<QPair<bool, int>> pairs;
        for (const QString& name : dspIdleLedNames())
            pairs << readPair(name);
        return pairs;
    }
    const QPair<bool, int> pair = readPair(idleLed);
    if (!pair.first)
        return {};
    return {pair};
}

void DanteDeviceSpecificsYub::setIdleLedFlags(int flags)
{
    const int global = groupIdOfKind(GlobalKind);
    const auto writeOne = [&](const QString& name) {
        int id = 0;
        if (!parameterId(GlobalKind, name, id))
            return;
        const Param value = idleLedValue(parameterDictionary(), name, flags);
        setParameter(value, nullptr, GlobalKind, name);
        QMutexLocker locker(&parameterMutex);
        localParameters[global][id] = value;
    };

    writeOne(idleLedSecond);
    if (productName() != QLatin1String("QK5")) {
        writeOne(idleLed);
        return;
    }
    TargetParameterMap upload;
    for (const QString& name : dspIdleLedNames()) {
        int id = 0;
        if (!parameterId(GlobalKind, name, id))
            continue;
        const Param value = idleLedValue(parameterDictionary(), name, flags);
        upload[global][id] = value;
        QMutexLocker locker(&parameterMutex);
        localParameters[global][id] = value;
    }
    if (!upload.isEmpty())
        uploadParameters(upload, false, false, nullptr);
}

bool DanteDeviceSpecificsYub::setDryContactSettings(bool overrideEnable, int overrideSource,
                                                     bool presetSelectEnable, bool faultEnable)
{
    if (productName() != QLatin1String("QK5"))
        return false;
    const int global = groupIdOfKind(GlobalKind);
    TargetParameterMap upload;
    const auto put = [&](const QString& name, const Param& value) {
        int id = 0;
        if (parameterId(GlobalKind, name, id))
            upload[global][id] = value;
    };
    put(overrideEnableName, switchValue(overrideEnable));
    put(presetSelectName, switchValue(presetSelectEnable));
    put(faultEnableName, switchValue(faultEnable));
    if (overrideEnable) {
        const uint32_t source = uint32_t(overrideSource);
        put(overrideSourceName, Param(source, source, 0u, 0u));
    }
    if (upload.isEmpty())
        return false;
    {
        QMutexLocker locker(&parameterMutex);
        const ParameterGroup written = upload.value(global);
        for (auto entry = written.constBegin(); entry != written.constEnd(); ++entry)
            localParameters[global][entry.key()] = entry.value();
    }
    uploadParameters(upload, false, false, nullptr);
    return true;
}

bool DanteDeviceSpecificsYub::dryContactSettings(bool& overrideEnable, int& overrideSource, bool& presetSelectEnable,
                                                 bool& faultEnable)
{
    if (productName() != QLatin1String("QK5"))
        return false;
    Param values[4];
    const QString names[4] = {overrideEnableName, overrideSourceName, presetSelectName, faultEnableName};
    for (int i = 0; i < 4; ++i) {
        int id = 0;
        if (!parameterId(GlobalKind, names[i], id) || !readCurrentParameter(values[i], GlobalKind, id))
            return false;
    }
    overrideEnable = values[0].toBool();
    overrideSource = values[1].toInt();
    presetSelectEnable = values[2].toBool();
    faultEnable = values[3].toBool();
    return true;
}

bool DanteDeviceSpecificsYub::readCurrentParameter(Param& value, int kind, int id)
{
    if (!groupIdsKnown || (kind != SnapshotKind && kind != GlobalKind))
        return false;
    return readParameterWithin(parameterMutex, readLockMs, currentParameters, groupIdOfKind(kind), id, value);
}

void DanteDeviceSpecificsYub::mergeCurrentParameters(const TargetParameterMap& parameters)
{
    bool changed = false;
    for (auto group = parameters.constBegin(); group != parameters.constEnd(); ++group) {
        if (groupIdsKnown && group.key() == meterGroup)
            continue;
        QMutexLocker locker(&parameterMutex);
        ParameterGroup& stored = currentParameters[group.key()];
        for (auto incoming = group->constBegin(); incoming != group->constEnd(); ++incoming) {
            auto entry = stored.find(incoming.key());
            // A new entry takes the incoming definition whole, also when its
            // value happens to equal a default-made one.
            if (entry == stored.end()) {
                stored.insert(incoming.key(), incoming.value());
                changed = true;
                continue;
            }
            const ParamValue arriving = incoming.value().value();
            if (entry->value().tag == arriving.tag && entry->value() == arriving)
                continue;
            const Param before = *entry;
            *entry = incoming.value();
            changed = changed || !sameParam(before, *entry);
        }
    }
    if (changed)
        notifyChanged(true, false);
}

} // namespace zok
