#include "devices/processor/InputParamOverride.h"
#include "devices/processor/TovraChanMap.h"
#include "devices/processor/TovraValues.h"
#include "devices/processor/services/ProcEnumI.h"
#include "model/ProcessorEqualizer.h"

namespace zok {

using eq_data::FilterT;
using Value = PParam::ParamValue;

namespace {

// A coupled parameter that follows its master: its value is the device's, what its
// user sees is its stored value.
bool followsMaster(const PParam& parameter)
{
    return parameter.coupled() != 0 && !parameter.isCoupledMaster();
}

// The Q of a coupled PEQ band, whose device value is the band's width.
bool isCoupledWidth(const PParam& parameter)
{
    return parameter.coupled() == 1 && parameter.eqBound && parameter.eqRole == ProcParamI::WidthRole;
}

} // namespace

bool TovraChanMap::setParam(int id, const QVariant& value, int source, bool force)
{
    PParam* found = suspended_ ? nullptr : find(id);
    if (!found)
        return false;
    PParam& parameter = *found;

    QVariant candidate = value;
    bool checkUnchanged = !force;
    bool keepUnchanged = false;
    QVariant deviceForm;
    if (followsMaster(parameter) && source != FromDevice) {
        // A new user value is always stored, and it goes to the device in its form.
        // An unchanged one is not converted again: the equalizer's echo of a gain
        // change would otherwise move the device's value at the new gain, which is
        // the gain rule's to decide.
        const bool sameUserValue =
            parameter.withinTolerance(parameter.storedValue().toFloat(), candidate.toFloat());
        checkUnchanged = false;
        keepUnchanged = !force && sameUserValue;
        candidate = toDeviceForm(source, parameter, candidate);
        deviceForm = candidate;
    }

    if (InputParamOverride* override = parameter.paramOverride()) {
        if (!override->input(this, parameter, candidate, source))
            return true;
    }

    QVariant coerced;
    if (!coerce(parameter, candidate, &coerced))
        return false;

    if (!keepUnchanged && (!checkUnchanged || !parameter.equals(coerced))) {
        if (followsMaster(parameter)) {
            float gain = 0.0f;
            // The user's own Q stays as given while the device takes its width as it
            // came: the Q the width gives back differs in its last digits, and a
            // project read and saved again would not be the same.
            const bool widthAsConverted = deviceForm.isValid() && coerced.toFloat() == deviceForm.toFloat();
            if (isCoupledWidth(parameter) && widthAsConverted)
                parameter.setStoredValue(value.toFloat());
            else if (isCoupledWidth(parameter) && bandGain(parameter, &gain))
                parameter.setStoredValue(tovra::coupledUserQ(coerced.toFloat(), gain));
            else
                parameter.setStoredValue(coerced);
        }
        parameter.setValue(synced_, coerced);
    }

    if (parameter.eqBound)
        applyToEqualizer(parameter, followsMaster(parameter) ? parameter.storedValue() : coerced);
    if (parameter.isCoupledMaster())
        onCoupledGainChanged(parameter);
    return true;
}

bool TovraChanMap::coerce(const PParam& parameter, const QVariant& value, QVariant* out) const
{
    if (!tovra::fitsKind(parameter, value))
        return false;
    switch (parameter.kind()) {
    case Value::Integer:
    case Value::Enumeration:
        *out = parameter.clampedNumber(value.toUInt());
        return true;
    case Value::Float:
        *out = parameter.clampedFloat(value.toFloat());
        return true;
    case Value::String:
        *out = parameter.limitedText(value.toString());
        return true;
    case Value::Bool:
    case Value::Bytes:
        break;
    }
    *out = value;
    return true;
}

bool TovraChanMap::bandGain(const PParam& parameter, float* gain) const
{
    const PParam* master = firstParam([&](const PParam& p) {
        return p.eqBound && p.eqKey == parameter.eqKey && p.eqRole == ProcParamI::GainRole;
    });
    if (!master)
        return false;
    *gain = master->value().toFloat();
    return true;
}

QVariant TovraChanMap::toDeviceForm(int source, const PParam& parameter, const QVariant& value) const
{
    if (!isCoupledWidth(parameter) || source == FromDevice)
        return value;
    const float userQ = value.toFloat();
    float gain = 0.0f;
    if (userQ < 0.0f || bandGain(parameter, &gain))
        return tovra::coupledWidth(userQ, gain);
    return value;
}

void TovraChanMap::onCoupledGainChanged(const PParam& master)
{
    if (master.coupled() != 1 || !master.eqBound || master.eqRole != ProcParamI::GainRole)
        return;
    const PParam* width = firstParam([&](const PParam& p) {
        return p.eqBound && p.eqKey == master.eqKey && p.eqRole == ProcParamI::WidthRole;
    });
    if (!width)
        return;
    const float gain = master.value().toFloat();
    if (synced_) {
        setParam(width->id(), tovra::coupledUserQ(width->value().toFloat(), gain), FromProgram, false);
        return;
    }
    const float deviceWidth = tovra::coupledWidth(width->storedValue().toFloat(), gain);
    if (!width->equals(deviceWidth))
        setParam(width->id(), deviceWidth, FromDevice, false);
}

void TovraChanMap::refreshCoupledValues()
{
    for (auto& entry : params_) {
        PParam& parameter = entry.second;
        if (!followsMaster(parameter))
            continue;
        const QVariant userValue = parameter.value();
        parameter.setValue(false, toDeviceForm(FromProgram, parameter, userValue));
        parameter.setStoredValue(userValue);
    }
}

void TovraChanMap::applyToEqualizer(const PParam& parameter, const QVariant& value)
{
    ProcessorEqualizer& eq = *channelEqualizer();
    const FilterT key = parameter.eqKey;
    const int band = eq.indexOfBand(eq.bandForFilter(key));
    switch (parameter.eqRole) {
    case ProcParamI::GainRole:
        eq.setFilterGain(band, value.toFloat());
        break;
    case ProcParamI::MuteRole:
        eq.setMuted(value.toBool());
        break;
    case ProcParamI::PolarityRole:
        eq.setInvert(value.toBool());
        break;
    case ProcParamI::DelayRole:
        eq.setDelay(value.toFloat());
        break;
    case ProcParamI::FrequencyRole:
        eq.setFilterFreq(band, value.toFloat());
        break;
    case ProcParamI::SlopeRole:
    case ProcParamI::WidthRole:
        eq.setFilterQ(band, value.toFloat());
        break;
    case ProcParamI::EnableRole:
        eq.setFilterEnabled(key, value.toBool());
        break;
    case ProcParamI::TypeRole: {
        // The parameter holds a position in its enumeration, the equalizer the item's
        // value.
        QVariant code = value.toInt();
        if (const ProcEnumI* items = parameter.enumeration())
            items->valueAt(value.toInt(), code);
        eq.setFilterSubtype(key, uint32_t(code.toInt()));
        break;
    }
    default:
        break;
    }
}

} // namespace zok
