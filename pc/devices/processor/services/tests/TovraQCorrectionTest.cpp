#include "devices/processor/services/TovraQCorrection.h"

#include <gtest/gtest.h>

namespace {

using namespace zok;

TEST(TovraQCorrection, FollowsTheCubicOfTheGainsMagnitude)
{
    const struct
    {
        float gain;
        float factor;
    } cases[] = {{0.0f, 0.46148f}, {0.5f, 1.6272675f}, {-0.5f, 1.6272675f}, {1.0f, 1.7991f},
                 {2.0f, 1.8854f},  {-12.0f, 1.0698f}, {6.0f, 1.95072f}};
    for (const auto& c : cases)
        EXPECT_NEAR(tovraQCorrectionFactor(c.gain), c.factor, 1e-4f) << c.gain;
}

} // namespace
