/*
 * Checks the XF_TWnd time window at two levels. The shape tests evaluate WindowValue on a
 * GridWindow, which needs no model, and compare edges, tapers and periodic repetition with
 * hand-worked values. The TimeWindowModel tests add a measured curve to a model, point a window's
 * formula at it by key, call Update and compare the stored impulse and spectrum with a fresh
 * transform or with the source curve. Settings have to be in place before Update, because the
 * results are read from what it stored. Widths and offsets are in milliseconds, while sweeps,
 * WindowValue and GetT0 work in seconds.
 */
#include "TimeWindowFixtures.h"

#include "NoticeLog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr double ms = 1e-3;

// A window on a long grid of the given spacing, ten times the 8 ms width, fixed in
// time.
struct GridWindow {
    // The spacing shapes only the grid: m_dSamplingFreq keeps its default, so a test at another
    // rate has to set that too. The grid ends one spacing short of the period because the sample
    // at the period is the first one again. With the defaults, 0.1 s at 48 kHz gives 4800 points,
    // from 0 to 4799 / 48000 s.
    explicit GridWindow(int type, double spacing = 1.0 / 48000.0, double period = 0.1)
    {
        window.m_nTWndType = type;
        window.m_dTWidth = 8.0;
        window.m_bTrackPropT = false;
        // With the preview on, the window would be one sample shorter and the plain 8 ms figures
        // used below would not hold.
        window.m_bPreviewExport = false;
        window.m_xfTWnd = XferFxn(SweepDef(0.0, period - spacing, 0.0, SweepDef::Linear, spacing));
    }

    // Evaluates the window afresh on each call, so a setting changed after construction shows in
    // the next result. The grid starts at time 0, so the part of the window before 0 appears at
    // the end of the vector, one period later.
    std::vector<double> Values() const
    {
        std::vector<double> values;
        for (int i = 0; i < window.m_xfTWnd.GetNumPts(); ++i)
            values.push_back(window.WindowValue(window.m_xfTWnd.FrequencyAt(i)));
        return values;
    }

    // The tolerance admits rounding but no taper: one sample off the centre of an 8 ms Hann window
    // at 48 kHz the value is already about 7e-5 below 1.
    int CountAtOne() const
    {
        int count = 0;
        for (double v : Values())
            count += std::fabs(v - 1.0) < 1e-12;
        return count;
    }

    XF_TWnd window;
};

}

// The tests on TimeWindowModel set only formula, type and width through Window(), so they run with
// the rest of these defaults: preview on, 48 kHz, not causal, offset 0. Changing a default here
// shifts their expected sample counts.
TEST(TimeWindow, NewCurveDefaults)
{
    const XF_TWnd window;
    EXPECT_EQ(window.GetFormula(), "1");
    EXPECT_EQ(window.m_nTWndType, XF_TWnd::windowFlatTop);
    EXPECT_EQ(window.m_dTWidth, 32.0);
    EXPECT_EQ(window.m_dT0, 0.0);
    EXPECT_TRUE(window.m_bTrackPropT);
    EXPECT_EQ(window.m_dTailTaper, 25.0);
    EXPECT_EQ(window.m_dHeadTaper, 25.0);
    EXPECT_FALSE(window.m_bCausal);
    EXPECT_EQ(window.m_dSamplingFreq, 48000.0);
    EXPECT_TRUE(window.m_bPreviewExport);
    EXPECT_FALSE(window.m_bOnline);
}

TEST(TimeWindow, PreviewingTheExportShortensTheWindowByOneSample)
{
    // 8 ms at 48 kHz is 384 sample periods. The start at -4 ms belongs to the window and the end
    // at +4 ms does not, so samples -192 to 191 count, which makes 384 and not 385.
    GridWindow rectangular(XF_TWnd::windowRectangular);
    EXPECT_EQ(rectangular.CountAtOne(), 384);
    rectangular.window.m_bPreviewExport = true;
    EXPECT_EQ(rectangular.CountAtOne(), 383);
}

TEST(TimeWindow, CosineWindowsAreOneAtTheCentreAndZeroOutside)
{
    // The edge is the value at the very start of the window. Hann and Blackman reach 0 there,
    // while Hamming stops at 0.54 - 0.46 = 0.08.
    struct Case {
        int type;
        double edge;
    };
    for (const Case c : {Case{XF_TWnd::windowHann, 0.0}, Case{XF_TWnd::windowHamming, 0.08},
             Case{XF_TWnd::windowBlackman, 0.0}}) {
        SCOPED_TRACE(c.type);
        GridWindow g(c.type);
        const XF_TWnd& w = g.window;
        EXPECT_NEAR(w.WindowValue(0.0), 1.0, 1e-15);
        EXPECT_NEAR(w.WindowValue(-4 * ms), c.edge, 1e-12);
        // Just before +4 ms the value is still the edge value, and at +4 ms it is exactly 0.
        // Hamming makes the exclusive end visible, as it drops from 0.08 to 0 there.
        EXPECT_NEAR(w.WindowValue(4 * ms - 1e-9), c.edge, 1e-6);
        EXPECT_EQ(w.WindowValue(4 * ms), 0.0);
        EXPECT_EQ(w.WindowValue(-4.1 * ms), 0.0);
        EXPECT_EQ(w.WindowValue(20 * ms), 0.0);
        EXPECT_NEAR(w.WindowValue(2 * ms), w.WindowValue(-2 * ms), 1e-12);
    }
}

TEST(TimeWindow, TukeyTapersRangeFromRectangularToNoFlatPart)
{
    GridWindow rectangular(XF_TWnd::windowRectangular);
    GridWindow tukey(XF_TWnd::windowTukey);
    tukey.window.m_dHeadTaper = 0.0;
    tukey.window.m_dTailTaper = 0.0;
    EXPECT_EQ(tukey.Values(), rectangular.Values());

    // Each taper is a percentage of the whole width, so 50 % of 8 ms is 4 ms and the two tapers
    // meet at the centre. At 2 ms the cosine slope is halfway down, which gives 0.5.
    tukey.window.m_dHeadTaper = 50.0;
    tukey.window.m_dTailTaper = 50.0;
    EXPECT_LE(tukey.CountAtOne(), 1);
    EXPECT_NEAR(tukey.window.WindowValue(0.0), 1.0, 1e-15);
    EXPECT_NEAR(tukey.window.WindowValue(2 * ms), 0.5, 1e-12);
    EXPECT_NEAR(tukey.window.WindowValue(-2 * ms), 0.5, 1e-12);

    // The default quarter tapers leave the middle half flat.
    tukey.window.m_dHeadTaper = 25.0;
    tukey.window.m_dTailTaper = 25.0;
    // A 25 % taper takes 2 ms at each end, which leaves -2 ms to 2 ms flat and puts 3 ms on the
    // slope.
    EXPECT_EQ(tukey.window.WindowValue(1.9 * ms), 1.0);
    EXPECT_EQ(tukey.window.WindowValue(-1.9 * ms), 1.0);
    EXPECT_LT(tukey.window.WindowValue(3 * ms), 1.0);
}

TEST(TimeWindow, FlatTopRunsFromAQuarterBeforeToThreeQuartersAfter)
{
    GridWindow g(XF_TWnd::windowFlatTop);
    const XF_TWnd& w = g.window;
    // The 8 ms run from -2 ms to 6 ms. With the default 25 % tapers the rise takes -2 ms to 0, the
    // flat part 0 to 4 ms and the fall 4 ms to 6 ms, so the slopes are at 0.5 in their middles, -1
    // ms and 5 ms.
    for (double t : {0.0, 1 * ms, 3.99 * ms})
        EXPECT_EQ(w.WindowValue(t), 1.0) << t;
    for (double t : {-1.9 * ms, -1 * ms, 4.1 * ms, 5 * ms, 5.9 * ms}) {
        EXPECT_GT(w.WindowValue(t), 0.0) << t;
        EXPECT_LT(w.WindowValue(t), 1.0) << t;
    }
    for (double t : {-2.1 * ms, 6 * ms, 6.1 * ms, 50 * ms})
        EXPECT_NEAR(w.WindowValue(t), 0.0, 1e-15) << t;
    EXPECT_NEAR(w.WindowValue(5 * ms), 0.5, 1e-12);
    EXPECT_NEAR(w.WindowValue(-1 * ms), 0.5, 1e-12);
}

TEST(TimeWindow, ValuesRepeatOverTheGridPeriod)
{
    for (int type : {XF_TWnd::windowRectangular, XF_TWnd::windowHann, XF_TWnd::windowFlatTop, XF_TWnd::windowTukey}) {
        GridWindow g(type);
        // An offset of 1.5 ms moves the symmetric windows to -2.5 ms to 5.5 ms. None of the times
        // tried lies on an edge, where the rounding in t + periods * 0.1 could flip a rectangular
        // value between 0 and 1.
        g.window.m_dT0 = 1.5;
        for (double t : {-3 * ms, 0.5 * ms, 3 * ms, 5 * ms})
            for (double periods : {-3.0, -1.0, 1.0, 2.0})
                EXPECT_NEAR(g.window.WindowValue(t + periods * 0.1), g.window.WindowValue(t), 1e-9)
                    << type << " " << t << " " << periods;
    }
    // Far beyond the grid the value comes at once, without stepping period by period.
    GridWindow far(XF_TWnd::windowHann);
    for (double t : {1e300, -1e300}) {
        const double v = far.window.WindowValue(t);
        // Both comparisons are false for NaN, so this also rejects a value lost in the reduction
        // of a huge time.
        EXPECT_TRUE(v >= 0.0 && v <= 1.0) << v;
    }
    // A grid shorter than the window folds its second half back.
    GridWindow shortGrid(XF_TWnd::windowRectangular, 1.0 / 48000.0, 6 * ms);
    // The 6 ms grid has 288 samples. Samples 0 to 191 lie in the window directly, and 192 to 287
    // are -96 to -1 one period earlier, which lie in it too, so the whole grid is at 1.
    EXPECT_EQ(shortGrid.CountAtOne(), 288);
}

TEST(TimeWindow, HannBranchFollowsTheUnshortenedWidth)
{
    // At 1 kHz a previewed 8 ms window is 7 ms wide; on a 7.2 ms grid the samples
    // from 3.7 ms up to the full half width of 4 ms still take their own time.
    GridWindow g(XF_TWnd::windowHann, 0.1 * ms, 7.2 * ms);
    g.window.m_dSamplingFreq = 1000.0;
    g.window.m_bPreviewExport = true;
    const double W = 7 * ms;
    const double t = 3.8 * ms;
    EXPECT_NEAR(g.window.WindowValue(t), 0.5 + 0.5 * std::cos(t * 2 * M_PI / W), 1e-12);
    // One period earlier, 3.8 ms is -3.4 ms, where the Hann formula gives about 0.002 instead of
    // about 0.018. The two readings are far enough apart to tell which time was used.
    EXPECT_GT(std::fabs(g.window.WindowValue(t) - (0.5 + 0.5 * std::cos((t - 7.2 * ms) * 2 * M_PI / W))), 1e-3);
    // 3.6 ms lies outside the shortened half width of 3.5 ms, and so does its image at 3.6 - 7.2 =
    // -3.6 ms.
    EXPECT_EQ(g.window.WindowValue(3.6 * ms), 0.0);
}

TEST_F(TimeWindowModel, UpdateWindowsTheImpulseAndTakesItsSpectrum)
{
    std::vector<double> samples(recordLength, 1.0);
    const int key = Measured(samples);
    XF_TWnd* window = Window("#" + std::to_string(key), XF_TWnd::windowRectangular, 8.0);
    window->m_bPreviewExport = false;
    EXPECT_EQ(window->Update(true), 1);
    const XferFxn& impulse = window->m_Impulse;
    ASSERT_EQ(impulse.GetNumPts(), recordLength);
    EXPECT_EQ(impulse.Sweep(), RecordAxis());
    for (int i = 0; i < recordLength; ++i) {
        // The record is circular: the 192 samples before time 0 sit at its end, from index 832 on.
        const bool inside = i < 192 || i >= recordLength - 192;
        // The samples have been to the frequency domain and back, so they match only to within
        // rounding.
        EXPECT_NEAR(impulse.At(i).R, inside ? 1.0 : 0.0, 1e-9) << i;
    }
    // The stored spectrum has to be the transform of the windowed impulse exactly, so the same
    // transform is run on a copy and compared without tolerance.
    XferFxn spectrum = impulse;
    CFFT::Shared().ImpulseToFrequency(spectrum);
    EXPECT_EQ(window->m_XferFxn, spectrum);
    const int revision = window->revision;

    // Nothing changed: the window stays as it is.
    EXPECT_EQ(window->Update(false), 0);
    EXPECT_EQ(window->revision, revision);
}

TEST_F(TimeWindowModel, RecomputingTheSmoothedDisplayDoesNotWindowTwice)
{
    XF_TWnd* window = Window("#" + std::to_string(Measured(std::vector<double>(recordLength, 1.0))),
        XF_TWnd::windowHann, 8.0);
    window->m_bSmoothingActive = true;
    window->m_SmoothDef = CSmoothDef(1.0 / 3.0);
    window->Update(true);
    const XferFxn once = window->m_XferFxn;
    // An outdated cache revision makes Update(false) rebuild the smoothed display although no
    // input has changed. If that path windowed the stored spectrum again, a Hann value of 0.5
    // would act as 0.25 and the comparison with the first result would fail.
    window->m_nCacheRevision = window->revision - 1;
    window->Update(false);
    EXPECT_EQ(window->m_XferFxn, once);
    EXPECT_TRUE(window->m_bSmoothingActive);
    EXPECT_EQ(window->m_nCacheRevision, window->revision);
}

TEST_F(TimeWindowModel, CausalResultStartsAtTheWindowsStart)
{
    std::vector<double> samples(recordLength);
    // A varying signal is needed here, because a constant one would hide a rotation by the wrong
    // number of samples.
    for (int i = 0; i < recordLength; ++i)
        samples[static_cast<std::size_t>(i)] = std::cos(0.05 * i) + 0.25 * std::sin(0.3 * i);
    const std::string formula = "#" + std::to_string(Measured(samples));
    XF_TWnd* plain = Window(formula, XF_TWnd::windowRectangular, 8.0);
    plain->m_dT0 = 0.01;
    plain->Update(true);
    XF_TWnd* causal = Window(formula, XF_TWnd::windowRectangular, 8.0);
    causal->m_dT0 = 0.01;
    causal->m_bCausal = true;
    causal->Update(true);

    // H = 0.01 ms - 4 ms = -3.99 ms, q = round(-191.52) = -192: sample -192 first,
    // with the 10 us left over as the delay.
    const XferFxn& impulse = causal->m_Impulse;
    ASSERT_EQ(impulse.GetNumPts(), recordLength);
    EXPECT_EQ(impulse.Sweep(), RecordAxis());
    EXPECT_NEAR(impulse.GetT0(), 10e-6, 1e-12);
    // Result sample j is record sample j - 192, wrapped: j = 0 reads index 832 and j = 192 reads
    // index 0.
    for (int j = 0; j < recordLength; ++j)
        ASSERT_EQ(impulse.At(j), plain->m_Impulse.At((j - 192 + recordLength) % recordLength)) << j;
    // The previewed window holds 383 samples, from the second on.
    EXPECT_EQ(impulse.At(0), ecomplex());
    // Sample -192 is at -4 ms, before the start at -3.99 ms, and is therefore 0. The 383 samples
    // are -191 to 191, which are j = 1 to 383.
    EXPECT_NE(impulse.At(1), ecomplex());
    EXPECT_NE(impulse.At(383), ecomplex());
    EXPECT_EQ(impulse.At(384), ecomplex());

    XferFxn spectrum = impulse;
    ASSERT_TRUE(CFFT::Shared().ImpulseToFrequency(spectrum));
    // The values must match exactly, while the delay is checked on its own with a tolerance, since
    // it comes from a subtraction of rounded times.
    EXPECT_EQ(causal->m_XferFxn.m_xValue, spectrum.m_xValue);
    EXPECT_NEAR(causal->m_XferFxn.GetT0(), 10e-6, 1e-12);
}

TEST_F(TimeWindowModel, IIREstimateReproducesAFourthOrderResponse)
{
    const std::vector<double> h = FourthOrderResponse();
    XF_TWnd* window = Window("#" + std::to_string(Measured(h)), XF_TWnd::windowIIREstimate, 8.0);
    window->Update(true);
    const XferFxn& impulse = window->m_Impulse;
    ASSERT_EQ(impulse.GetNumPts(), recordLength);
    double peak = 0.0;
    for (double v : h)
        peak = std::max(peak, std::fabs(v));
    // The model has to continue the response over the whole record, although the window covers
    // only 8 ms of it. The tolerance follows the peak because late samples are close to 0 and a
    // tolerance relative to them would be meaningless.
    for (int i = 0; i < recordLength; ++i)
        ASSERT_NEAR(impulse.At(i).R, h[static_cast<std::size_t>(i)], 1e-6 * peak) << i;
}

TEST_F(TimeWindowModel, IIREstimateLimits)
{
    // An all-zero window gives singular equations: no model replaces the response.
    XF_TWnd* silent = Window("0", XF_TWnd::windowIIREstimate, 8.0);
    silent->Update(true);
    for (const ecomplex& v : silent->m_XferFxn.m_xValue)
        ASSERT_EQ(v, ecomplex());
    for (const ecomplex& v : silent->m_Impulse.m_xValue)
        ASSERT_EQ(v, ecomplex());

    // Eight samples: the exact equations need the ninth, which counts as 0, so the
    // model meets the eight samples and then a 0.
    const std::vector<double> fast = FourthOrderResponse(0.1, 0.15);
    // A fourth-order model has nine free coefficients, five in the numerator and four in the
    // denominator, hence the need for a ninth sample. The extra half sample in the width keeps
    // rounding at the edge from adding or dropping one.
    XF_TWnd* eight = Window("#" + std::to_string(Measured(fast)), XF_TWnd::windowIIREstimate, 8.5 / 48.0);
    eight->Update(true);
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(eight->m_Impulse.At(i).R, fast[static_cast<std::size_t>(i)], 1e-12) << i;
    EXPECT_NEAR(eight->m_Impulse.At(8).R, 0.0, 1e-12);
    // Shows that the true ninth sample is not 0 itself, so the 0 found above comes from the model
    // and not from the response.
    EXPECT_GT(std::fabs(fast[8]), 1e-5);
    for (const ecomplex& v : eight->m_XferFxn.m_xValue)
        ASSERT_TRUE(std::isfinite(v.R) && std::isfinite(v.X));

    // A model that grows without bound replaces nothing either.
    const std::vector<double> h = FourthOrderResponse();
    const std::string formula = "#" + std::to_string(Measured(h));
    XF_TWnd* unstable = Window(formula, XF_TWnd::windowIIREstimate, 8.5 / 48.0);
    unstable->Update(true);
    // The same short width with slower poles gives the growing model. The source spectrum must
    // then come through exactly; substr(1) strips the # to get the curve's key.
    EXPECT_EQ(unstable->m_XferFxn, model.FindCurve(formula.substr(1))->m_XferFxn);
    for (int i = 0; i < recordLength; ++i)
        ASSERT_NEAR(unstable->m_Impulse.At(i).R, h[static_cast<std::size_t>(i)], 1e-9) << i;

    // A causal estimate is delayed to the window's start, in seconds.
    XF_TWnd* causal = Window(formula, XF_TWnd::windowIIREstimate, 8.0);
    // The offset of 1 ms less half the 8 ms width puts the start 3 ms before 0, and GetT0 gives
    // those 3 ms as 0.003 s.
    causal->m_bCausal = true;
    causal->m_dT0 = 1.0;
    causal->Update(true);
    EXPECT_NEAR(causal->m_Impulse.GetT0(), 0.003, 1e-15);
    EXPECT_NEAR(causal->m_XferFxn.GetT0(), 0.003, 1e-15);
}

TEST_F(TimeWindowModel, UnusableWindowsLeaveTheResponseUnwindowed)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double width;
        double rate;
        double t0;
    };
    const int key = Measured(FourthOrderResponse());
    const XferFxn measured = model.FindCurve(std::to_string(key))->m_XferFxn;
    // Each case spoils one value and keeps the others usable. At 48 kHz a width of 4194304 / 48 ms
    // holds 4194304 samples, and the factor 1.0001 takes it just over the limit.
    for (const Case c : {Case{nan, 48000.0, 0.0}, Case{inf, 48000.0, 0.0}, Case{0.0, 48000.0, 0.0},
             Case{-8.0, 48000.0, 0.0}, Case{8.0, 0.0, 0.0}, Case{8.0, nan, 0.0}, Case{8.0, -48000.0, 0.0},
             Case{8.0, 192001.0, 0.0}, Case{8.0, 48000.0, nan}, Case{8.0, 48000.0, -inf},
             Case{4194304.0 / 48.0 * 1.0001, 48000.0, 0.0}}) {
        SCOPED_TRACE(testing::Message() << c.width << " " << c.rate << " " << c.t0);
        for (int type : {XF_TWnd::windowHann, XF_TWnd::windowIIREstimate}) {
            XF_TWnd* window = Window("#" + std::to_string(key), type, c.width);
            window->description = "[1:MFX] Main";
            window->m_dSamplingFreq = c.rate;
            window->m_dT0 = c.t0;
            window->m_bCausal = true;
            window->Update(true);
            EXPECT_EQ(window->m_XferFxn, measured);
            EXPECT_EQ(window->WindowTapsText(), "");
            // The loop steps through the export modes as consecutive integers, so a mode added
            // outside this range would not be covered.
            for (int mode = XF_TWnd::exportCoefficientList; mode <= XF_TWnd::exportProcessorLines; ++mode)
                EXPECT_EQ(window->ExportSettings(mode), "") << mode;
        }
    }
    // The largest width and rate still usable are windowed.
    XF_TWnd* widest = Window("#" + std::to_string(key), XF_TWnd::windowHann, 4194304.0 / 192.0);
    // 4194304 / 192 ms at 192 kHz is again 4194304 samples, so this case sits on both limits at
    // once and shows that they are inclusive.
    widest->m_dSamplingFreq = 192000.0;
    EXPECT_TRUE(widest->IsUsable());
    widest->Update(true);
    EXPECT_NE(widest->m_XferFxn, measured);
}

TEST(TimeWindow, GoingOnlineFailsWithAMessage)
{
    NoticeLog notices;
    XF_TWnd window;
    window.description = "[1:MFX] Main";
    EXPECT_FALSE(window.SetOnline(true));
    EXPECT_FALSE(window.m_bOnline);
    ASSERT_EQ(notices.Shown().size(), 1);
    EXPECT_EQ(notices.Shown().front(), QStringLiteral("[1:MFX] Main TWnd\r\ncould not connect to processor."));
    // SetOnline(false) also returns false, but it is no failure and must not add a second notice.
    EXPECT_FALSE(window.SetOnline(false));
    EXPECT_EQ(notices.Shown().size(), 1);
}
