/*
 * Exercises CFFT through two interfaces: raw arrays of samples and bins, and XferFxn curves
 * converted in place between a frequency response and an impulse response. In the curve
 * conversions the delay changes place: t0 of a response becomes the start of the time axis, and
 * that start becomes t0 again on the way back. The remaining tests cover refusals that must leave
 * data untouched, repair of non-finite bins, and concurrent first use of one size.
 */
#include "engine/FFT.h"
#include "engine/XferFxn.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

// 1024 samples at 48 kHz give a spacing of 48000 / 1024 = 46.875 Hz and 1024 / 2 + 1 = 513 bins,
// the last at 24 kHz. Converting back must give an equal sweep, not merely a close one.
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
    // The 2 ms now lie in the start of the time axis. If t0 kept them too, the delay would count
    // twice.
    EXPECT_EQ(flat.t0, 0.0);
    EXPECT_EQ(flat.GetNumPts(), 1024);
    EXPECT_DOUBLE_EQ(flat.Sweep().m_StartF, 0.002);
    // The first sample is the mean over the full two-sided spectrum: bin 0 counts once, the 511
    // inner bins twice and the last bin once, so (1 + 1022 - 1) / 1024 = 1 - 2 / 1024.
    EXPECT_NEAR(flat.At(0).R, 1.0 - 2.0 / 1024, 1e-12);
}

TEST(FFT, ForwardOfConstantSamples)
{
    CFFT fft;
    const std::vector<double> ones(8, 1.0);
    std::array<double, 5> re {};
    std::array<double, 5> im {};
    ASSERT_TRUE(fft.ForwardReal(ones.data(), re.data(), im.data(), 8, false));
    // Unscaled, bin 0 is the plain sum of the eight ones.
    EXPECT_EQ(re, (std::array<double, 5> {8, 0, 0, 0, 0}));
    EXPECT_EQ(im, (std::array<double, 5> {}));
    ASSERT_TRUE(fft.ForwardReal(ones.data(), re.data(), im.data(), 8, true));
    // The scaled form multiplies by 2 / size, here 8 * 2 / 8 = 2. Bin 0 gets the same factor as
    // the rest, so a constant reads as twice its value.
    EXPECT_EQ(re[0], 2.0);
}

TEST(FFT, OddSizeHasNoNyquistBin)
{
    CFFT fft;
    // A cosine and a sine at bin 3 of 7 samples.
    std::vector<double> samples(7);
    for (int i = 0; i < 7; ++i)
        samples[static_cast<std::size_t>(i)] = std::cos(2 * M_PI * 3 * i / 7) + std::sin(2 * M_PI * 3 * i / 7);
    std::array<double, 4> re {};
    std::array<double, 4> im {};
    ASSERT_TRUE(fft.ForwardReal(samples.data(), re.data(), im.data(), 7, false));
    // A unit cosine gives size / 2 = 3.5 in the real part and a unit sine -3.5 in the imaginary
    // part. With 7 samples the top bin 3 is an ordinary bin, so its imaginary part carries signal
    // and must survive.
    EXPECT_NEAR(re[3], 3.5, 1e-12);
    EXPECT_NEAR(im[3], -3.5, 1e-12);
    EXPECT_EQ(fft.BinCount(7, true), 4);

    std::vector<double> back(7);
    // The inverse has to count bin 3 twice, as it has a mirror image: 2 * (3.5 cos + 3.5 sin) / 7
    // restores the samples. Treating it as a last bin of an even size would halve them.
    ASSERT_TRUE(fft.InverseReal(re.data(), im.data(), back.data(), 7, true));
    for (int i = 0; i < 7; ++i)
        EXPECT_NEAR(back[static_cast<std::size_t>(i)], samples[static_cast<std::size_t>(i)], 1e-12);
}

TEST(FFT, BadArgumentsAreRefusedWithTheOutputsUntouched)
{
    CFFT fft;
    const std::vector<double> samples(8, 1.0);
    // The sevens are markers: a refused call that cleared or partly filled an output would show in
    // the comparisons below.
    std::vector<double> re(5, 7.0);
    std::vector<double> im(5, 7.0);
    std::vector<double> out(8, 7.0);
    EXPECT_FALSE(fft.ForwardReal(nullptr, re.data(), im.data(), 8, false));
    EXPECT_FALSE(fft.ForwardReal(samples.data(), nullptr, im.data(), 8, false));
    EXPECT_FALSE(fft.ForwardReal(samples.data(), re.data(), im.data(), 0, false));
    EXPECT_FALSE(fft.ForwardReal(samples.data(), re.data(), im.data(), -8, false));
    EXPECT_FALSE(fft.InverseReal(re.data(), nullptr, out.data(), 8, true));
    EXPECT_FALSE(fft.InverseReal(re.data(), im.data(), out.data(), 0, true));
    EXPECT_EQ(re, std::vector<double>(5, 7.0));
    EXPECT_EQ(im, std::vector<double>(5, 7.0));
    EXPECT_EQ(out, std::vector<double>(8, 7.0));

    EXPECT_EQ(fft.BinCount(0, true), 0);
    EXPECT_EQ(fft.BinCount(8, true), 5);
    EXPECT_EQ(fft.BinCount(8, false), 5);
    // One past the limit answers 0 bins, the same as an empty size, so a caller can test for 0
    // before allocating.
    EXPECT_EQ(fft.BinCount(CFFT::largestTransform + 1, true), 0);
}

TEST(FFT, OversizedTimeAxesAreRefusedBeforeAllocation)
{
    CFFT fft;
    // 0.001 Hz steps up to 20 kHz ask for a 40-million-sample axis.
    XferFxn fine(SweepDef(0, 1, 0, SweepDef::Linear, 1));
    // Replacing the sweep alone leaves two stored values under an axis that claims millions, so
    // the test itself never allocates the large curve.
    fine.m_Sweep = SweepDef(0, 20000, 0, SweepDef::Linear, 0.001);
    const XferFxn before = fine;
    EXPECT_FALSE(fft.FrequencyToImpulse(fine));
    EXPECT_EQ(fine.m_xValue.size(), 2u);
    EXPECT_EQ(fine.Sweep(), before.Sweep());

    XferFxn longAxis(SweepDef(0, 1, 0, SweepDef::Linear, 1));
    longAxis.m_Sweep = SweepDef(0, 1000, 0, SweepDef::Linear, 1.0 / 48000);
    // GetNumPts follows the sweep and not the stored values: 1000 s at 48 kHz claims 48,000,001
    // points while two values exist.
    ASSERT_GT(longAxis.GetNumPts(), CFFT::largestTransform);
    EXPECT_FALSE(fft.ImpulseToFrequency(longAxis));
    EXPECT_EQ(longAxis.m_xValue.size(), 2u);

    // A short axis that is not linear: its spacing alone sets the spectrum's grid,
    // here ten million points.
    XferFxn logAxis(SweepDef(20, 20000, 24.0));
    logAxis.m_Sweep.m_LinSpc = 1e-3;
    const XferFxn logBefore = logAxis;
    // Checking the length of the input would not catch this case, as the logarithmic axis is
    // short. The size of the resulting spectrum has to be checked as well.
    ASSERT_GT(fft.FrequencySweepFor(logAxis.Sweep()).NumPts, CFFT::largestTransform);
    EXPECT_FALSE(fft.ImpulseToFrequency(logAxis));
    EXPECT_EQ(logAxis, logBefore);
}

TEST(FFT, UnitImpulseGivesAFlatSpectrumDelayedToItsFirstSample)
{
    CFFT fft;
    XferFxn impulse(SweepDef(0.003, 0.003 + 1023.0 / 48000, 0, SweepDef::Linear, 1.0 / 48000));
    ASSERT_EQ(impulse.GetNumPts(), 1024);
    impulse.At(0) = ecomplex(1, 0);
    ASSERT_TRUE(fft.ImpulseToFrequency(impulse));
    // The start of the axis, 3 ms, becomes the delay. The spectrum itself stays free of the
    // matching phase turn, which is why the bins below are exactly 1 + 0i.
    EXPECT_EQ(impulse.t0, 0.003);
    EXPECT_EQ(impulse.Sweep().m_StartF, 0.0);
    ASSERT_EQ(impulse.GetNumPts(), 513);
    for (int k = 0; k < 513; ++k)
        EXPECT_EQ(impulse.At(k), ecomplex(1, 0)) << k;

    // Start and stop coincide, so the axis has one sample. The conversion refuses it and leaves
    // the value and sweep as they were.
    XferFxn single(SweepDef(0, 0, 0, SweepDef::Linear, 1.0 / 48000));
    single.At(0) = ecomplex(5, 0);
    const XferFxn before = single;
    EXPECT_FALSE(fft.ImpulseToFrequency(single));
    EXPECT_EQ(single, before);
}

TEST(FFT, ImpulseResponseAndBackReproducesTheResponse)
{
    CFFT fft;
    const SweepDef linear(0, 24000, 0, SweepDef::Linear, 46.875);
    XferFxn response(linear);
    for (int k = 0; k < response.GetNumPts(); ++k) {
        const double f = response.FrequencyAt(k);
        // A first-order low-pass with its corner at 2 kHz, so both magnitude and phase vary along
        // the curve and an error in either shows.
        response.At(k) = ecomplex(1, 0) / ecomplex(1, f / 2000);
    }
    // A real last bin adds no excess delay of its own.
    response.m_xValue.back() = ecomplex(response.m_xValue.back().Magnitude(), 0);
    response.t0 = 0.002;
    XferFxn h = response;
    ASSERT_TRUE(fft.FrequencyToImpulse(h));
    ASSERT_TRUE(fft.ImpulseToFrequency(h));
    // The delay has passed through the start of the time axis and back, hence a tolerance for
    // rounding rather than equality.
    EXPECT_NEAR(h.t0, 0.002, 1e-15);
    ASSERT_EQ(h.GetNumPts(), response.GetNumPts());
    EXPECT_NEAR(h.Sweep().m_LinSpc, 46.875, 1e-9);
    for (int k = 0; k < h.GetNumPts(); ++k) {
        EXPECT_NEAR(h.At(k).R, response.At(k).R, 1e-12) << k;
        EXPECT_NEAR(h.At(k).X, response.At(k).X, 1e-12) << k;
    }
}

TEST(FFT, NonFiniteBinsAreRepairedFromTheirNeighbours)
{
    CFFT fft;
    XferFxn flat(SweepDef(0, 24000, 0, SweepDef::Linear, 46.875));
    for (ecomplex& v : flat.m_xValue)
        v = ecomplex(1, 0);
    XferFxn spoiled = flat;
    // The first, an inner and the last bin are spoiled, since an edge bin has a neighbour on one
    // side alone.
    spoiled.At(0) = ecomplex(NAN, 0);
    spoiled.At(100) = ecomplex(INFINITY, -INFINITY);
    spoiled.m_xValue.back() = ecomplex(NAN, NAN);
    ASSERT_TRUE(fft.FrequencyToImpulse(flat));
    ASSERT_TRUE(fft.FrequencyToImpulse(spoiled));
    for (int i = 0; i < spoiled.GetNumPts(); ++i)
        ASSERT_TRUE(std::isfinite(spoiled.At(i).R)) << i;
    // The last bin is dropped to 0: half a bin's worth less at the first sample.
    EXPECT_NEAR(spoiled.At(0).R, flat.At(0).R - 1.0 / 1024, 1e-12);
}

// The planner of the library is shared by every plan, so first uses of one size
// from several threads, on one instance or on several, must not race.
TEST(FFT, ThreadsFirstUsingOneSizeAgree)
{
    // 15015 samples, a size used nowhere else in this file, so the calls from the threads are its
    // first use here.
    constexpr int size = 3 * 5 * 7 * 11 * 13;
    std::vector<double> samples(size);
    for (int i = 0; i < size; ++i)
        samples[static_cast<std::size_t>(i)] = std::sin(0.01 * i * i);
    CFFT own[2];
    // The result vectors are sized before the threads start, and each thread writes to its own, so
    // the test adds no race of its own.
    std::vector<std::vector<double>> results(4, std::vector<double>(size / 2 + 1));
    std::atomic<int> waiting {4};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            // Threads 0 and 1 share one instance, while 2 and 3 use own[0] and own[1]. This covers
            // a race inside an instance and one between instances.
            CFFT& fft = t < 2 ? CFFT::Shared() : own[t - 2];
            std::vector<double> im(size / 2 + 1);
            // A countdown gate: each thread lowers the count and spins until it reaches 0, so the
            // four enter the transform at nearly the same moment.
            --waiting;
            while (waiting.load() > 0)
                std::this_thread::yield();
            EXPECT_EQ(fft.BinCount(size, false), size / 2 + 1);
            EXPECT_TRUE(fft.ForwardReal(samples.data(), results[static_cast<std::size_t>(t)].data(), im.data(), size,
                true));
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // The reference runs after the joins, with no other thread of the test at work. The results
    // must match it bit for bit.
    CFFT reference;
    std::vector<double> re(size / 2 + 1);
    std::vector<double> im(size / 2 + 1);
    ASSERT_TRUE(reference.ForwardReal(samples.data(), re.data(), im.data(), size, true));
    for (const std::vector<double>& result : results)
        EXPECT_EQ(result, re);
}
