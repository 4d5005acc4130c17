#include "engine/FFT.h"
#include "engine/XferFxn.h"

#include <gtest/gtest.h>

TEST(FFT, SweepsOfATimeAxis)
{
    CFFT fft;
    const SweepDef time(0, 1023.0 / 48000, 0, SweepDef::Linear, 1.0 / 48000);
    const SweepDef frequency = fft.FrequencySweepFor(time);
    EXPECT_EQ(frequency.m_StartF, 0.0);
    EXPECT_DOUBLE_EQ(frequency.m_StopF, 24000.0);
    EXPECT_DOUBLE_EQ(frequency.m_LinSpc, 46.875);
    EXPECT_EQ(frequency.NumPts, 513);
    EXPECT_EQ(fft.TimeSweepFor(frequency), time);
}

TEST(FFT, ImpulseResponseStartsAtTheDelay)
{
    CFFT fft;
    const SweepDef frequency(0, 24000, 0, SweepDef::Linear, 46.875);
    XferFxn flat(frequency);
    for (ecomplex& v : flat.m_xValue)
        v = ecomplex(1, 0);
    // A last bin of -1 is folded to a real value: no extra delay.
    flat.m_xValue.back() = ecomplex(-1, 0);
    flat.t0 = 0.002;
    ASSERT_TRUE(fft.FrequencyToImpulse(flat));
    EXPECT_EQ(flat.t0, 0.0);
    EXPECT_EQ(flat.GetNumPts(), 1024);
    EXPECT_DOUBLE_EQ(flat.Sweep().m_StartF, 0.002);
    EXPECT_NEAR(flat.At(0).R, 1.0 - 2.0 / 1024, 1e-12);
}

TEST(FFT, MissingBuffersAreRefused)
{
    CFFT fft;
    double bins[5] = {};
    double samples[8] = {};
    EXPECT_FALSE(fft.InverseReal(nullptr, bins, samples, 8, true));
    EXPECT_FALSE(fft.InverseReal(bins, bins, samples, 0, true));
    EXPECT_TRUE(fft.InverseReal(bins, bins, samples, 8, true));
}
