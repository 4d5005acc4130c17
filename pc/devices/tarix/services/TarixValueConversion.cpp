/*
 * Converts between typed values, the 16-bit field of a message and QVariant. The data type's class
 * picks the wire scaling, while its storage picks the C++ type used on the QVariant side. Encoding
 * first clamps to the type's range, then scales, rounds and saturates to the field.
 */
#include "devices/tarix/services/TovraParameterXML.h"

#include <cmath>

namespace zok {

using tarix::DataClass;
using tarix::DataType;
using tarix::Storage;

namespace {

// Celsius travels unsigned (up to 326 degrees, 65200 on the wire); every other
// number signed. A number beyond the field's range saturates rather than wrapping
// round to a small one.
quint16 fieldOf(int dataType, double rounded)
{
    if (dataType == DataType::Celsius)
        return quint16(qBound(0.0, rounded, 65535.0));
    // The step through qint16 keeps the two's complement bits, so -1 becomes 0xFFFF; converting a
    // negative double straight to an unsigned type is undefined.
    return quint16(qint16(qBound(-32768.0, rounded, 32767.0)));
}

// Keeps the low bits instead of saturating: 65535 becomes -1 and 70000 becomes 4464.
qint16 low16Bits(int value)
{
    return qint16(quint16(value));
}

} // namespace

TaVal TovraParameterXML::decodeValue(int dataType, quint16 field)
{
    const qint16 signedField = qint16(field);
    // Bool belongs to the Integer class, so it must be taken out before the switch; any nonzero
    // field is true.
    if (dataType == DataType::Bool)
        return TaVal::fromBool(field != 0);
    switch (tarix::dataTypeClass(dataType)) {
    case DataClass::Logarithmic:
        if (dataType == DataType::dB)
            return TaVal::fromNumber(dataType, float(signedField) / 200.0f);
        // Undoes the factor 4000 of the encoder: field 0 gives 1, field 4000 gives 10 and field
        // -4000 gives 0.1.
        return TaVal::fromNumber(dataType, std::pow(10.0f, float(signedField) / 20.0f / 200.0f));
    case DataClass::Linear:
        // The raw scale: encoding multiplies by 200, decoding does not divide.
        return TaVal::fromNumber(dataType, dataType == DataType::Celsius ? float(field) : float(signedField));
    case DataClass::Integer:
        return TaVal::fromInt16(dataType, signedField);
    case DataClass::NoValue:
        break;
    }
    return TaVal();
}

quint16 TovraParameterXML::encodeValue(const TaVal& value)
{
    const int dataType = value.type();
    if (dataType == DataType::Bool)
        return value.toBool() ? 1 : 0;
    switch (tarix::dataTypeClass(dataType)) {
    case DataClass::Logarithmic: {
        // The minimum of the types that reach the logarithm is above zero, so clamping also keeps
        // zero, negatives and NaN away from log10. For kHz, 0 becomes 6.5e-06 and then field
        // -20748.
        const double clamped = tarix::clampToType(dataType, value.toNumber());
        if (dataType == DataType::dB)
            return fieldOf(dataType, std::round(clamped * 200.0));
        return fieldOf(dataType, std::round(std::log10(clamped) * 4000.0));
    }
    case DataClass::Linear:
        return fieldOf(dataType, std::round(tarix::clampToType(dataType, value.toNumber()) * 200.0));
    case DataClass::Integer:
        return quint16(tarix::clampInt16ToType(dataType, value.toInt16()));
    case DataClass::NoValue:
        break;
    }
    return 0;
}

TaVal TovraParameterXML::valueFromVariant(int dataType, const QVariant& variant)
{
    switch (dataType) {
    case DataType::Bool:
        return TaVal::fromBool(variant.toBool());
    case DataType::Select:
    case DataType::Int16:
        return TaVal::fromInt16(dataType, low16Bits(variant.toInt()));
    case DataType::Blob:
        return TaVal(variant.toByteArray());
    default:
        // Null and unassigned codes also come here and are passed on as numbers.
        return TaVal::fromNumber(dataType, variant.toFloat());
    }
}

QVariant TovraParameterXML::valueToVariant(const TaVal& value)
{
    switch (value.type()) {
    case DataType::Bool:
        return QVariant(value.toBool());
    case DataType::Select:
    case DataType::Int16:
        return QVariant(int(value.toInt16()));
    case DataType::Blob:
        return QVariant(value.bytes());
    default:
        return QVariant(value.toFloat());
    }
}

QVariant TovraParameterXML::variantFromRaw(int dataType, quint16 field)
{
    const TaVal value = decodeValue(dataType, field);
    switch (tarix::dataTypeStorage(dataType)) {
    case Storage::Float:
        return QVariant(value.toFloat());
    case Storage::Int16:
        return QVariant(int(value.toInt16()));
    case Storage::Bool:
        return QVariant(value.toBool());
    case Storage::None:
    case Storage::Bytes:
        break;
    }
    // Types without a number in the field give an invalid QVariant, which a caller can tell from a
    // real 0.
    return QVariant();
}

quint16 TovraParameterXML::rawFromVariant(int dataType, const QVariant& variant)
{
    switch (tarix::dataTypeStorage(dataType)) {
    case Storage::Float:
        // Text that is not a number converts to 0, which encoding then clamps like any other
        // number.
        return encodeValue(TaVal::fromNumber(dataType, variant.toFloat()));
    case Storage::Int16:
        return encodeValue(TaVal::fromInt16(dataType, low16Bits(variant.toInt())));
    case Storage::Bool:
        return encodeValue(TaVal::fromBool(variant.toBool()));
    case Storage::None:
    case Storage::Bytes:
        break;
    }
    return 0;
}

quint16 TovraParameterXML::rawFromValue(const TaVal& value)
{
    return rawFromVariant(value.type(), QVariant(value.toNumber()));
}

// One octave gives 2 / 1 under the root's rule, about 1.414; the Q grows without limit as the
// width nears 0.
float TovraParameterXML::qFromBandwidth(float octaves)
{
    const float power = std::pow(2.0f, octaves);
    return std::sqrt(power) / (power - 1.0f);
}

// For a Q of 1.414 the inverse is 0.707, the inner term (2.121 + 0.707) / 2 is 1.414, and twice
// its base-2 logarithm is 1 octave.
float TovraParameterXML::bandwidthFromQ(float q)
{
    const float inverse = 1.0f / q;
    return (2.0f / std::log10(2.0f)) * std::log10((std::sqrt(inverse * inverse + 4.0f) + inverse) / 2.0f);
}

} // namespace zok
