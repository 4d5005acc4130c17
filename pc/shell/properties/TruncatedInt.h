#pragma once

#include <climits>
#include <cmath>

// The whole part of a value shown in an integer row: 0 for one that is no number,
// and the nearest end of the int range for one beyond it.
inline int truncatedInt(float value)
{
    if (std::isnan(value))
        return 0;
    if (value >= float(INT_MAX))
        return INT_MAX;
    if (value <= float(INT_MIN))
        return INT_MIN;
    return int(value);
}
