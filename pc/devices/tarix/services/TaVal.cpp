/*
 * Converts numbers into the form their data type stores and back. The constructors and factories
 * fix type and content together, and the getters convert on the way out without changing the
 * value.
 */
#include "devices/tarix/services/TaVal.h"

#include <cmath>

namespace zok {

using tarix::Storage;

TaVal::TaVal(const QByteArray& bytes) : code(tarix::DataType::Blob), blob(bytes) {}

TaVal TaVal::fromNumber(int type, double number)
{
    TaVal value;
    value.code = type;
    switch (tarix::dataTypeStorage(type)) {
    case Storage::Float:
        value.number = double(float(number));
        break;
    case Storage::Int16:
        // NaN is caught first because it has no integer value. 40000.7 is clamped to 32767, and
        // -2.9 is cut to -2.
        value.number = std::isnan(number) ? 0.0 : std::trunc(qBound(-32768.0, number, 32767.0));
        break;
    case Storage::Bool:
        value.number = number != 0.0 ? 1.0 : 0.0;
        break;
    case Storage::None:
    case Storage::Bytes:
        // Carried for a caller that asks for its number; never encoded.
        value.number = std::isnan(number) ? 0.0 : double(float(number));
        break;
    }
    return value;
}

TaVal TaVal::fromInt16(int type, qint16 number)
{
    return fromNumber(type, double(number));
}

TaVal TaVal::fromBool(bool value)
{
    return fromNumber(tarix::DataType::Bool, value ? 1.0 : 0.0);
}

qint16 TaVal::toInt16() const
{
    if (std::isnan(number))
        return 0;
    // Clamps again, since a float value may lie outside the 16-bit range.
    return qint16(std::trunc(qBound(-32768.0, number, 32767.0)));
}

QByteArray TaVal::bytes() const
{
    return storage() == Storage::Bytes ? blob : QByteArray();
}

bool TaVal::operator==(const TaVal& other) const
{
    // A float holding NaN is unequal even to itself.
    return code == other.code && number == other.number && bytes() == other.bytes();
}

} // namespace zok
