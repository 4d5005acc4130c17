/*
 * Pins down how a SweepDef lays out its frequency grid and moves along it, for logarithmic,
 * linear, list and single sweeps. Two helpers build linear and list sweeps; the tests then read
 * points, snap, step, insert and compare, often with exact equality, so that a change in rounding
 * shows up here. The sweeps are local to their tests, but the default is static, and the test that
 * replaces it has to put it back.
 */
#include "engine/LogFrequencyTable.h"
#include "engine/SweepDef.h"

#include "mfc/Archive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace {

SweepDef LinearSweep(double start, double stop, double spacing)
{
    return SweepDef(start, stop, 24.0, SweepDef::Linear, spacing);
}

SweepDef ListSweep(std::initializer_list<double> frequencies)
{
    SweepDef s(0.0, 0.0, 0.0, SweepDef::List);
    for (double f : frequencies)
        s.InsertFrequency(f);
    return s;
}

}

TEST(SweepDef, DefaultSweep)
{
    const SweepDef s;
    EXPECT_EQ(s.GetSweepType(), SweepDef::Logarithmic);
    EXPECT_NEAR(s.GetStartF(), 20.5353, 1e-4);
    EXPECT_NEAR(s.GetStopF(), 19952.6, 0.05);
    EXPECT_EQ(s.GetPointsPerOctave(), 24.0);
    EXPECT_EQ(s.GetNumPts(), 240);
    ASSERT_NE(s.GetFrequencyTable(), nullptr);
    EXPECT_EQ(s.GetFrequencyTable()->m_nPointsPerOctave, 24);
    // Indexes outside 0 to NumPts - 1 are held at the nearer end: 240 gives the stop and -1 the
    // start.
    EXPECT_EQ(s.FrequencyAt(s.NumPts), s.GetStopF());
    EXPECT_EQ(s.FrequencyAt(-1), s.GetStartF());
    EXPECT_EQ(s, SweepDef::GetDefault());
}

// A sweep rebuilt from its own ends is the same sweep, so that saving and
// restoring the default sweep leaves it as it was.
TEST(SweepDef, RebuiltFromItsEndsItStaysTheSame)
{
    for (const SweepDef& s : {SweepDef(), SweepDef(100, 10000, 12.0), SweepDef(21, 18000, 48.0)}) {
        const SweepDef rebuilt(s.m_StartF, s.m_StopF, s.m_PointsPerOctave, s.m_SweepType, s.m_LinSpc);
        EXPECT_EQ(rebuilt, s) << s.m_StartF;
        EXPECT_EQ(rebuilt.NumPts, s.NumPts);
    }
    // A linear grid that starts below 0 starts where it was asked to.
    const SweepDef negative = LinearSweep(-200, 200, 0.5);
    EXPECT_EQ(negative.m_StartF, -200.0);
    EXPECT_EQ(negative.NumPts, 801);
    // -199.9 / 0.5 is -399.8; the start moves up to step -399, or -199.5, because the nearest
    // step, -400, lies below the start asked for.
    EXPECT_EQ(LinearSweep(-199.9, 200, 0.5).m_StartF, -199.5);
    // Copied before it is replaced: without the restore, later tests in the same process would get
    // 100 to 1000 Hz at 3 points per octave from GetDefault().
    const SweepDef saved = SweepDef::GetDefault();
    SweepDef::SetDefault(SweepDef(100, 1000, 3.0));
    SweepDef::SetDefault(saved);
    const SweepDef restored = SweepDef::GetDefault();
    EXPECT_EQ(restored, saved);
    EXPECT_EQ(restored.NumPts, saved.NumPts);
}

TEST(SweepDef, Snapping)
{
    EXPECT_EQ(SweepDef().SnapFrequency(1000.0), 1000.0);
    EXPECT_EQ(SweepDef(100, 10000, 10.0).SnapFrequency(1000.0), 1000.0);
    const SweepDef linear = LinearSweep(0, 2000, 20);
    // 1015 / 20 is 50.75 and rounds to step 51, or 1020; 1009.9 / 20 is 50.495 and rounds to step
    // 50, or 1000.
    EXPECT_EQ(linear.SnapFrequency(1015.0), 1020.0);
    EXPECT_EQ(linear.SnapFrequency(1009.9), 1000.0);
    EXPECT_EQ(SweepDef(0, 0, 0, SweepDef::Single).SnapFrequency(440.0), 0.0);
    EXPECT_EQ(ListSweep({1, 2}).SnapFrequency(1.5), 1.5);
}

TEST(SweepDef, NominalFrequencies)
{
    struct Case {
        double frequency;
        double nominal;
    };
    for (const Case c : {Case{125.89, 125.0}, Case{794.3, 800.0}, Case{1995.3, 2000.0}}) {
        const SweepDef single = ListSweep({c.frequency});
        EXPECT_EQ(single.NominalFrequencyAt(0), c.nominal) << c.frequency;
    }
}

TEST(SweepDef, TablesAndThePowerFunction)
{
    SweepDef ten(20, 20000, 10.0);
    EXPECT_EQ(ten.GetFrequencyTable(), nullptr);
    EXPECT_DOUBLE_EQ(ten.FrequencyAt(7), ten.GetStartF() * std::pow(10.0, 7 * 0.3 / 10.0));

    SweepDef wide(1, 1e6, 24.0);
    // The table for 24 points per octave holds 15 * 24 + 1 = 361 ratios, so index 360 is the last
    // one read from it. Index 400 lies past its end and goes through the power function, here a
    // factor of 10^5.
    EXPECT_GT(wide.NumPts, 361);
    EXPECT_EQ(wide.FrequencyAt(360), wide.GetStartF() * wide.GetFrequencyTable()->m_dRatio[360]);
    EXPECT_EQ(wide.FrequencyAt(400), wide.GetStartF() * std::pow(10.0, 400 * 0.3 / 24.0));

    const LogFrequencyTable* before = ten.GetFrequencyTable();
    ten.SetPointsPerOctave(10.0);
    EXPECT_EQ(ten.GetFrequencyTable(), before);
    ten.SetPointsPerOctave(24.0);
    EXPECT_EQ(ten.GetFrequencyTable(), LogFrequencyTable::For(24.0));
    for (int p : {3, 6, 12, 24, 48})
        EXPECT_EQ(LogFrequencyTable::For(p)->m_dRatio.size(), static_cast<std::size_t>(15 * p + 1));
}

TEST(SweepDef, InsertFrequencyTurnsTheSweepIntoAList)
{
    SweepDef s = LinearSweep(100, 140, 20);
    ASSERT_EQ(s.NumPts, 3);
    EXPECT_EQ(s.InsertFrequency(110), 1);
    EXPECT_EQ(s.GetSweepType(), SweepDef::List);
    EXPECT_EQ(s.m_dFreq, (std::vector<double>{100, 110, 120, 140}));
    EXPECT_EQ(s.NumPts, 4);
    EXPECT_EQ(s.InsertFrequency(120), 2);
    EXPECT_EQ(s.InsertFrequency(150), 5);
    EXPECT_EQ(s.GetStopF(), 150.0);

    // Shrinking a list drops entries from its end, while a logarithmic sweep keeps the count its
    // range gives.
    s.SetNumPts(2);
    EXPECT_EQ(s.m_dFreq, (std::vector<double>{100, 110}));
    SweepDef log;
    log.SetNumPts(3);
    EXPECT_EQ(log.NumPts, 240);
}

TEST(SweepDef, IndexOfAList)
{
    const SweepDef s = ListSweep({100, 200, 400});
    // Positions in a list count from 1, and below the first entry they run from 0 Hz: 50 / 100
    // gives 0.5. 150 lies halfway between entries 1 and 2. A logarithmic sweep counts from 0, as
    // the last check shows.
    EXPECT_EQ(s.IndexOf(50), 0.5);
    EXPECT_EQ(s.IndexOf(100), 1.0);
    EXPECT_EQ(s.IndexOf(150), 1.5);
    EXPECT_EQ(s.IndexOf(400), 3.0);
    EXPECT_EQ(ListSweep({}).IndexOf(10), 0.0);
    const SweepDef log;
    EXPECT_NEAR(log.IndexOf(log.FrequencyAt(17)), 17.0, 1e-9);
}

TEST(SweepDef, Steps)
{
    const SweepDef log;
    EXPECT_NEAR(log.StepUp(1000, SweepDef::OneStep), 1000 * std::pow(10.0, 0.3 / 24), 1e-6);
    EXPECT_NEAR(log.StepDown(1000, 2), 1000 / std::pow(10.0, 0.6 / 24), 1e-9);
    // A hundred steps would multiply by 10^1.25, about 17.8, so the result is held at the stop.
    // Likewise 10 - 3 * 20 = -50 below is held at the start, 0.
    EXPECT_EQ(log.StepUp(19000, 100), log.GetStopF());
    const SweepDef linear = LinearSweep(0, 1000, 20);
    EXPECT_EQ(linear.StepDown(500, 3), 440.0);
    EXPECT_EQ(linear.StepDown(10, 3), 0.0);
}

TEST(SweepDef, Equality)
{
    SweepDef a;
    SweepDef b;
    // The tolerance on the start lies between 5e-10 and about 1e-8.
    b.m_StartF += 5e-10;
    EXPECT_EQ(a, b);
    b.m_StartF += 1e-8;
    EXPECT_NE(a, b);
    SweepDef linear = a;
    linear.m_SweepType = SweepDef::Linear;
    EXPECT_NE(a, linear);
    EXPECT_EQ(ListSweep({1, 2, 3}), ListSweep({1, 2, 3}));
    EXPECT_NE(ListSweep({1, 2, 3}), ListSweep({1, 2, 4}));
}

TEST(SweepDef, InvalidTypeFallsBack)
{
    SweepDef s;
    s.m_SweepType = 7;
    // The capture has to start before FrequencyAt writes its message, and reading it ends it, so
    // output of the calls further down is not checked.
    testing::internal::CaptureStderr();
    const double f = s.FrequencyAt(3);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Invalid sweep type.\n");
    EXPECT_EQ(f, s.GetStartF());
    s.CalcNumPts();
    EXPECT_EQ(s.NumPts, 0);
    EXPECT_EQ(s.IndexOf(100), 0.0);
}
