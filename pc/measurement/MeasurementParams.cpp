/*
 * Looks up a parameter by index; two bad indexes on one thread yield the same object.
 */
#include "measurement/MeasurementParams.h"

namespace zok {

CMeasurementParam& CMeasurementParams::at(int i)
{
    if (i >= 0 && i < size())
        return params[size_t(i)];
    thread_local CMeasurementParam fallback;
    fallback = CMeasurementParam();
    return fallback;
}

} // namespace zok
