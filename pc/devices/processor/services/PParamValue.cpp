#include "devices/processor/services/PParam.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace zok {

PParam::ParamValue PParam::ParamValue::integer(uint32_t number)
{
    ParamValue value;
    value.word = number;
    value.tag = Integer;
    return value;
}

PParam::ParamValue PParam::ParamValue::enumeration(uint32_t index)
{
    ParamValue value = integer(index);
    value.tag = Enumeration;
    return value;
}

PParam::ParamValue PParam::ParamValue::real(float number)
{
    ParamValue value;
    value.number = number;
    value.tag = Float;
    return value;
}

PParam::ParamValue PParam::ParamValue::realFromDouble(double number)
{
    // A double beyond the float range would make the conversion undefined.
    if (!std::isnan(number))
        number = std::clamp(number, double(-FLT_MAX), double(FLT_MAX));
    return real(float(number));
}

PParam::ParamValue PParam::ParamValue::boolean(bool flag)
{
    ParamValue value;
    value.word = flag ? 1 : 0;
    value.tag = Bool;
    return value;
}

PParam::ParamValue PParam::ParamValue::text(const QString& text)
{
    ParamValue value;
    value.block = text.toUtf8();
    value.tag = String;
    return value;
}

PParam::ParamValue PParam::ParamValue::bytes(const QByteArray& bytes)
{
    ParamValue value;
    value.block = bytes;
    value.tag = Bytes;
    return value;
}

uint32_t PParam::ParamValue::toUnsigned() const
{
    if (tag != Float)
        return word;
    if (std::isnan(number))
        return 0;
    // Negative numbers wrap as a negative integer would.
    const double bounded = std::fmax(std::fmin(double(number), 4294967295.0), -2147483648.0);
    return uint32_t(int64_t(bounded));
}

float PParam::ParamValue::toFloat() const
{
    return tag == Float ? number : float(word);
}

bool PParam::ParamValue::toBool() const
{
    return tag == Float ? number != 0.0f : word != 0;
}

} // namespace zok
