/*
 * Converts a complex spectrum to level and phase, and finds the entry of largest magnitude.
 */
#include "core/SpectrumFunctions.h"

#include <cmath>
#include <limits>

namespace zok {

void toDbAndPhase(double* re, double* im, unsigned count)
{
    if (!re || !im)
        return;
    constexpr double degreesPerRadian = 180.0 / 3.14159265358979323846;
    for (unsigned i = 0; i < count; ++i) {
        double power = re[i] * re[i] + im[i] * im[i];
        if (power == 0.0)
            power = std::numeric_limits<double>::min();
        // Taken before re[i] is overwritten, since both results need the old pair: 3 and 4 give
        // about 13.98 dB and 53.13 degrees.
        const double phase = std::atan2(im[i], re[i]) * degreesPerRadian;
        re[i] = 10.0 * std::log10(power);
        im[i] = phase;
    }
}

unsigned absMaxIndex(const double* values, unsigned count)
{
    if (!values)
        return 0;
    unsigned best = 0;
    for (unsigned i = 1; i < count; ++i) {
        if (std::fabs(values[i]) > std::fabs(values[best]))
            best = i;
    }
    return best;
}

} // namespace zok
