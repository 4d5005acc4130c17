#include "engine/SmoothDef.h"
#include "engine/Smoothing.h"
#include "engine/XferFxn.h"
#include "engine/XferFxnOperations.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

XferFxn Alternating(const SweepDef& sweep)
{
    XferFxn x(sweep);
    for (int i = 0; i < x.GetNumPts(); ++i)
        x.At(i) = ecomplex(i % 2 ? 2.0 : 1.0, 0.0);
    return x;
}

}

TEST(Smoothing, TrackingTheDelayKeepsTheMagnitudeOfADelayedResponse)
{
    XferFxn delayed(SweepDef(20, 20000, 24.0));
    for (ecomplex& v : delayed.m_xValue)
        v = ecomplex(1, 0);
    delayed.t0 = 0.05;
    const XferFxn kept = SmoothXferFxn(delayed, CSmoothDef(1.0, 1, 1, 0, 100.0, true));
    const XferFxn smeared = SmoothXferFxn(delayed, CSmoothDef(1.0, 1, 1, 0, 100.0, false));
    const int top = delayed.GetNumPts() - 20;
    EXPECT_NEAR(kept.At(top).Magnitude(), 1.0, 1e-9);
    EXPECT_DOUBLE_EQ(kept.t0, 0.05);
    EXPECT_LT(smeared.At(top).Magnitude(), 0.5);
    EXPECT_EQ(smeared.t0, 0.0);
}

TEST(Smoothing, WidthAndTypeRules)
{
    const SweepDef sweep(20, 20000, 24.0);
    const XferFxn x = Alternating(sweep);
    EXPECT_EQ(SmoothXferFxn(x, CSmoothDef(0.0, 1, 1, 0, 0.0, true)), x);
    EXPECT_EQ(SmoothXferFxn(x, CSmoothDef(1.0 / 3, 3, 1, 0, 0.0, false)),
        SmoothXferFxn(x, CSmoothDef(1.0 / 3, 2, 9, 0, 0.0, false)));
    const XferFxn unsmoothed = SmoothXferFxn(x, CSmoothDef(1.0 / 3, 1, 1, 2, 100.0, true));
    EXPECT_EQ(unsmoothed, x);
    // Smoothing evens the alternation out towards its mean in the middle.
    const XferFxn s = SmoothXferFxn(x, CSmoothDef(1.0, 1, 1, 0, 100.0, true));
    EXPECT_NEAR(s.At(120).R, 1.5, 0.05);
}

TEST(Smoothing, AZeroHertzFirstPointKeepsItsValueInOctaveSmoothing)
{
    XferFxn x = Alternating(SweepDef(0, 1000, 0, SweepDef::Linear, 10));
    x.At(0) = ecomplex(7, 0);
    const XferFxn s = SmoothXferFxn(x, CSmoothDef(1.0 / 3, 1, 1, 0, 100.0, true));
    EXPECT_EQ(s.At(0), ecomplex(7, 0));
    EXPECT_NE(s.At(50), x.At(50));
}

TEST(Smoothing, EquallySpacedListFromZeroIsRegriddedLinearly)
{
    XferFxn list(SweepDef(0, 0, 0, SweepDef::List));
    for (int i = 0; i <= 100; ++i)
        list.InsertPoint(ResponsePoint(i * 200.0, 1.0, 0.0));
    const XferFxn s = SmoothXferFxn(list, CSmoothDef(1.0 / 3));
    EXPECT_EQ(s.Sweep().m_SweepType, SweepDef::Linear);
    EXPECT_EQ(s.Sweep().m_LinSpc, 200.0);
    for (int i = 0; i < s.GetNumPts(); i += 10)
        EXPECT_NEAR(s.At(i).R, 1.0, 1e-9);
}

TEST(Smoothing, DegenerateListsStayAsTheyAre)
{
    for (std::initializer_list<double> frequencies : {std::initializer_list<double>{}, {100.0}, {0.0, 100.0}}) {
        XferFxn list(SweepDef(0, 0, 0, SweepDef::List));
        for (double f : frequencies)
            list.InsertPoint(ResponsePoint(f, 1.0, 0.0));
        const XferFxn s = SmoothXferFxn(list, CSmoothDef(1.0 / 3));
        EXPECT_EQ(s.GetNumPts(), list.GetNumPts());
    }
}

TEST(Smoothing, BandValue)
{
    XferFxn flat(SweepDef(20, 20000, 24.0));
    for (ecomplex& v : flat.m_xValue)
        v = ecomplex(0, 2);
    const ecomplex power = flat.BandValue(1000, CSmoothDef(1.0, 0, 1, 0, 100, false), false);
    EXPECT_NEAR(power.R, 0.0, 1e-12);
    EXPECT_NEAR(power.X, 2.0, 1e-12);
    const ecomplex mean = flat.BandValue(1000, CSmoothDef(1.0, 1, 1, 1, 300, false), false);
    EXPECT_NEAR(mean.X, 2.0, 1e-12);
    EXPECT_EQ(flat.BandValue(1000, CSmoothDef(0.0, 1, 1, 0, 300, false), false), ecomplex(2, 0));
    EXPECT_EQ(flat.BandValue(1000, CSmoothDef(1.0, 5, 1, 0, 300, false), false), ecomplex());
}

TEST(Smoothing, ZeroSpacingAndZeroStartGiveNoPointsInsteadOfUndefinedCounts)
{
    EXPECT_EQ(SweepDef(0, 100, 0, SweepDef::Linear, 0.0).NumPts, 0);
    EXPECT_EQ(SweepDef(0, 100, 24.0).NumPts, 0);
    EXPECT_EQ(SweepDef(0, 100, 24.0).SnapFrequency(0.0), 0.0);
    const SweepDef list = [] {
        SweepDef s(0, 0, 0, SweepDef::List);
        s.InsertFrequency(0.0);
        return s;
    }();
    EXPECT_EQ(list.NominalFrequencyAt(0), 0.0);
}
