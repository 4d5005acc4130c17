#include "governor-builds/dornet/velmaric/Velmaric.h"

#include "governor/ParamStore.h"

#include <cmath>

namespace {

const uint32_t velmaricHalf_floatSign = 0x80000000u;
const uint32_t velmaricHalf_floatMagnitude = 0x7FFFFFFFu;
const uint32_t velmaricHalf_floatInfinity = 0x7F800000u;
// Magnitudes from the halfway point between the largest half (65504) and
// 65536 up round to infinity.
const uint32_t velmaricHalf_overflowFrom = 0x477FF000u;
// Below 2^-14 a half is subnormal.
const uint32_t velmaricHalf_normalFrom = 0x38800000u;
const float velmaricHalf_subnormalScale = 16777216.0f; // 2^24
// The exponent bias difference, 127 - 15, and in place in a half.
const uint32_t velmaricHalf_biasDifference = 112;
const uint32_t velmaricHalf_rebias = velmaricHalf_biasDifference << 10;
const int velmaricHalf_floatExponentShift = 23;
const int velmaricHalf_mantissaDrop = 13;
const uint32_t velmaricHalf_dropped = 0x1FFFu;
const uint32_t velmaricHalf_halfway = 0x1000u;

const uint16_t velmaricHalf_sign = 0x8000u;
const uint16_t velmaricHalf_infinity = 0x7C00u;
const uint16_t velmaricHalf_quiet = 0x0200u;
const uint16_t velmaricHalf_mantissa = 0x03FFu;
const int velmaricHalf_exponentShift = 10;
const uint32_t velmaricHalf_exponentMax = 31;
const int velmaricHalf_subnormalExponent = -24;

} // namespace

uint16_t Velmaric_FloatToHalf(float value)
{
    const uint32_t bits = prm_FloatToWord(value);
    const uint16_t sign = uint16_t((bits & velmaricHalf_floatSign) >> 16);
    const uint32_t magnitude = bits & velmaricHalf_floatMagnitude;
    if (magnitude > velmaricHalf_floatInfinity) {
        // A NaN stays a NaN: quiet, with the upper bits of its payload.
        return uint16_t(sign | velmaricHalf_infinity | velmaricHalf_quiet
                        | ((magnitude >> velmaricHalf_mantissaDrop) & velmaricHalf_mantissa));
    }
    if (magnitude >= velmaricHalf_overflowFrom)
        return uint16_t(sign | velmaricHalf_infinity);
    if (magnitude < velmaricHalf_normalFrom) {
        // Scaling by a power of two is exact; the default rounding mode then
        // rounds to nearest even, and 1024 is the smallest normal's code.
        const float scaled = std::fabs(value) * velmaricHalf_subnormalScale;
        return uint16_t(sign | uint16_t(std::nearbyint(scaled)));
    }
    uint32_t half = (magnitude >> velmaricHalf_mantissaDrop) - velmaricHalf_rebias;
    const uint32_t dropped = magnitude & velmaricHalf_dropped;
    if (dropped > velmaricHalf_halfway || (dropped == velmaricHalf_halfway && (half & 1u)))
        ++half;
    return uint16_t(sign | half);
}

float Velmaric_HalfToFloat(uint16_t half)
{
    const uint32_t sign = uint32_t(half & velmaricHalf_sign) << 16;
    const uint32_t exponent = (half & velmaricHalf_infinity) >> velmaricHalf_exponentShift;
    const uint32_t mantissa = half & velmaricHalf_mantissa;
    if (exponent == 0) {
        const float magnitude = std::ldexp(float(mantissa), velmaricHalf_subnormalExponent);
        return sign ? -magnitude : magnitude;
    }
    if (exponent == velmaricHalf_exponentMax)
        return prm_WordToFloat(sign | velmaricHalf_floatInfinity | (mantissa << velmaricHalf_mantissaDrop));
    return prm_WordToFloat(sign | (exponent + velmaricHalf_biasDifference) << velmaricHalf_floatExponentShift
                           | mantissa << velmaricHalf_mantissaDrop);
}

float Velmaric_RoundTrip(float value)
{
    return Velmaric_HalfToFloat(Velmaric_FloatToHalf(value));
}
