#include "governor-builds/dornet/velmaric/Velmaric.h"
#include "governor/ParamStore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

// The settings' lengths in binary16: round to nearest even on the way in,
// exact on the way out, infinities and NaNs kept.

TEST(VelmaricHalf, LengthsRoundToTheNearestHalfWithTiesToEven)
{
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float given;
        float held;
        uint16_t bits;
    } table[] = {
        // 12.3 lies between 12.296875 and 12.3046875, nearer the first.
        {12.3f, 12.296875f, 0x4A26},
        {13.716f, 13.71875f, 0x4ADC},
        {3.0f, 3.0f, 0x4200},
        {1.9332f, 1.93359375f, 0x3FBC},
        {65504.0f, 65504.0f, 0x7BFF},
        {65519.99f, 65504.0f, 0x7BFF},
        // The tie above the largest half goes to the even neighbour: infinity.
        {65520.0f, inf, 0x7C00},
        {-70000.0f, -inf, 0xFC00},
        // Ties between two halves: 1 + 2^-11 to 1, 1 + 3 x 2^-11 up to 1 + 2^-9.
        {1.00048828125f, 1.0f, 0x3C00},
        {1.00146484375f, 1.001953125f, 0x3C02},
        // Subnormal halves, and the ties at their bottom.
        {std::ldexp(1.0f, -24), std::ldexp(1.0f, -24), 0x0001},
        {std::ldexp(1.0f, -25), 0.0f, 0x0000},
        {std::ldexp(3.0f, -25), std::ldexp(1.0f, -23), 0x0002},
        {std::ldexp(1023.5f, -24), std::ldexp(1.0f, -14), 0x0400},
        {-0.0f, -0.0f, 0x8000},
        {inf, inf, 0x7C00},
    };
    for (const auto& row : table) {
        EXPECT_EQ(Velmaric_FloatToHalf(row.given), row.bits) << row.given;
        EXPECT_EQ(prm_FloatToWord(Velmaric_RoundTrip(row.given)), prm_FloatToWord(row.held)) << row.given;
    }
    EXPECT_TRUE(std::isnan(Velmaric_RoundTrip(std::numeric_limits<float>::quiet_NaN())));
    EXPECT_TRUE(std::isnan(Velmaric_RoundTrip(-std::numeric_limits<float>::signaling_NaN())));
    EXPECT_EQ(Velmaric_FloatToHalf(-std::numeric_limits<float>::quiet_NaN()) & 0x8000, 0x8000);
}

TEST(VelmaricHalf, EveryHalfComesBackFromItsFloatUnchanged)
{
    for (uint32_t half = 0; half <= 0xFFFF; ++half) {
        const float value = Velmaric_HalfToFloat(uint16_t(half));
        if ((half & 0x7C00) == 0x7C00 && (half & 0x03FF) != 0) {
            EXPECT_TRUE(std::isnan(value)) << half;
            EXPECT_TRUE((Velmaric_FloatToHalf(value) & 0x7C00) == 0x7C00 && (Velmaric_FloatToHalf(value) & 0x3FF))
                << half;
            continue;
        }
        ASSERT_EQ(Velmaric_FloatToHalf(value), half) << half;
    }
}

#ifdef __FLT16_MANT_DIG__
// Where the compiler has a binary16 type, its conversion is the standard
// one: every float of a sweep over all bit patterns converts alike.
TEST(VelmaricHalf, ConvertsAsTheCompilersBinary16Does)
{
    const uint32_t stride = 997;
    for (uint64_t bits = 0; bits <= 0xFFFFFFFFu; bits += stride) {
        const float value = prm_WordToFloat(uint32_t(bits));
        if (std::isnan(value))
            continue;
        const _Float16 expected = static_cast<_Float16>(value);
        uint16_t expectedBits;
        std::memcpy(&expectedBits, &expected, sizeof expectedBits);
        ASSERT_EQ(Velmaric_FloatToHalf(value), expectedBits) << std::hex << bits;
    }
}
#endif
