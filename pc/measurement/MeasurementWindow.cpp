/*
 * Multiplies samples by window coefficients, which apply has the subclass generate only when the
 * count changes.
 */
#include "measurement/MeasurementWindow.h"

#include "measurement/ZeroedArray.h"

#include <cmath>

namespace zok {

namespace {

const double powerKeepingScale = 1.6329931618554523;

} // namespace

bool IMeasurementWindow::apply(double* values, unsigned count)
{
    if (!values || count == 0)
        return false;
    if (count != coefficientCount) {
        coefficients = zeroedDoubles(count);
        coefficientCount = count;
        if (!generate(coefficients.get(), count)) {
            // Back to count 0, which no accepted call matches, so the next call generates again.
            coefficients.reset();
            coefficientCount = 0;
            return false;
        }
    }
    for (unsigned i = 0; i < count; ++i)
        values[i] *= coefficients[i];
    return true;
}

bool CWindowHann::generate(double* coefficients, unsigned count)
{
    if (!coefficients || count == 0)
        return false;
    // Dividing by count, not count - 1, makes the window periodic: 4 points give 0, 0.5, 1, 0.5
    // before scaling.
    for (unsigned i = 0; i < count; ++i)
        coefficients[i] = (0.5 - 0.5 * std::cos(2.0 * M_PI * double(i) / double(count))) * powerKeepingScale;
    return true;
}

} // namespace zok
