/*
 * Folds the gain to its magnitude, so boost and cut share one factor, then evaluates that range's
 * cubic by Horner's scheme.
 */
#include "devices/processor/services/TovraQCorrection.h"

#include <cmath>

namespace zok {

float tovraQCorrectionFactor(float gain)
{
    const float m = std::fabs(gain);
    if (m < 1.0f)
        return ((3.09082f * m - 6.53596f) * m + 4.82685f) * m + 0.46148f;
    if (m < 6.0f)
        return ((0.00288f * m - 0.03903f) * m + 0.18323f) * m + 1.65202f;
    return ((-0.00127f * m + 0.05064f) * m - 0.7383f) * m + 4.8318f;
}

} // namespace zok
