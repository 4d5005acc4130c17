/*
 * Converts between plain numbers or Qt variants and the typed records of a parameter, keeping
 * numeric results within the parameter's limits. recordOf does the conversion and presetValue
 * stores its result, while the last two functions turn a user's Q into a bandwidth and back for a
 * given gain.
 */
#include "devices/processor/TovraValues.h"

#include "devices/processor/services/ParamManagerI.h"

#include "devices/processor/services/TovraQCorrection.h"
#include "devices/tarix/services/TovraParameterXML.h"

#include <cmath>
#include <limits>

namespace zok::tovra {

bool fitsKind(const PParam& parameter, const QVariant& value)
{
    if (!value.isValid())
        return false;
    switch (parameter.kind()) {
    case PParam::ParamValue::Bool:
    case PParam::ParamValue::Integer:
    case PParam::ParamValue::Enumeration:
    case PParam::ParamValue::Float: {
        // Judged by whether the conversion succeeds, not by type, so the text "12" fits a number
        // and "abc" does not. Range is not checked.
        bool isNumber = false;
        value.toDouble(&isNumber);
        return isNumber;
    }
    case PParam::ParamValue::String:
        return value.canConvert<QString>();
    case PParam::ParamValue::Bytes:
        return value.canConvert<QByteArray>();
    }
    return false;
}

namespace {

// A number as a 32-bit word of the integer kinds; not-a-number is 0 and numbers
// beyond 64 bits are pulled in before they are cut.
uint32_t integerWord(double number)
{
    if (std::isnan(number))
        return 0;
    // Just below 2^63, about 9.22e18, since converting a larger double to int64_t is undefined.
    // The cut to 32 bits then wraps: -1 becomes 4294967295 and 4294967298 becomes 2, before the
    // caller clamps the result.
    constexpr double largest = 9.2e18;
    return uint32_t(int64_t(std::fmax(std::fmin(number, largest), -largest)));
}

} // namespace

PParam::ParamValue recordOf(const PParam& parameter, double number)
{
    using Value = PParam::ParamValue;
    switch (parameter.kind()) {
    case Value::Bool:
        return Value::boolean(number != 0.0);
    case Value::Integer:
        return Value::integer(parameter.clampedNumber(integerWord(number)));
    case Value::Enumeration:
        return Value::enumeration(parameter.clampedNumber(integerWord(number)));
    case Value::Float:
        return Value::real(parameter.clampedFloat(float(number)));
    case Value::String:
    case Value::Bytes:
        break;
    }
    // Texts and byte blocks cannot be made from a number, so the present value comes back
    // unchanged.
    return parameter.record(PParam::ValueRecord);
}

// A coupled parameter that is not the master gives its stored value, except to the device side,
// which gets the effective one.
QVariant readValue(const PParam& parameter, int source)
{
    const bool showsUser =
        parameter.coupled() != 0 && !parameter.isCoupledMaster() && source != ParamManagerI::FromDevice;
    return showsUser ? parameter.storedValue() : parameter.value();
}

// Sets value and default alike. For a text or byte block this makes the present value the default.
void presetValue(PParam& parameter, double number)
{
    const PParam::ParamValue record = recordOf(parameter, number);
    parameter.setRecord(PParam::ValueRecord, record);
    parameter.setRecord(PParam::DefaultRecord, record);
}

// Pulls a numeric default into the parameter's limits and leaves the current value alone; the
// other kinds stay as they are.
void clampDefault(PParam& parameter)
{
    using Value = PParam::ParamValue;
    const Value& byDefault = parameter.record(PParam::DefaultRecord);
    switch (parameter.kind()) {
    case Value::Float:
        parameter.setRecord(PParam::DefaultRecord, Value::real(parameter.clampedFloat(byDefault.toFloat())));
        break;
    case Value::Integer:
        parameter.setRecord(PParam::DefaultRecord, Value::integer(parameter.clampedNumber(byDefault.toUnsigned())));
        break;
    case Value::Enumeration:
        parameter.setRecord(PParam::DefaultRecord,
                            Value::enumeration(parameter.clampedNumber(byDefault.toUnsigned())));
        break;
    case Value::Bool:
    case Value::String:
    case Value::Bytes:
        break;
    }
}

float coupledWidth(float userQ, float gain)
{
    // A negative Q has no width, so it is answered with infinity before the conversion.
    if (userQ < 0.0f)
        return std::numeric_limits<float>::infinity();
    return TovraParameterXML::bandwidthFromQ(tovraQCorrectionFactor(gain) * userQ);
}

// Takes the steps of coupledWidth backwards, so it needs the same gain: with a factor of 2, a user
// Q of 3 is converted as 6, and 6 / 2 gives 3 again.
float coupledUserQ(float width, float gain)
{
    return TovraParameterXML::qFromBandwidth(width) / tovraQCorrectionFactor(gain);
}

} // namespace zok::tovra
