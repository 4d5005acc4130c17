/*
 * Exercises the formula evaluator through its entry points: named function calls, units, constants
 * and word classification, each handing its result back through an output argument beside a
 * status. Most tests bind an evaluator to a local room model first, because part of the functions,
 * the M unit and the S constant fail without one. Outputs are often preloaded with a recognisable
 * value, so that a failure which leaves them alone can be told from one which overwrites them.
 * Expected numbers are closed formulas where one exists, and otherwise fixed values within a
 * tolerance.
 */
#include "engine/FormulaEvaluator.h"
#include "engine/Model.h"
#include "engine/XferFxnOperations.h"
#include "engine/services/PassSections.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace {

// Fixed figures further down, such as 0.999054 s for 343 m or -0.466 dB of air loss, are expected
// in this room, so changing a condition means checking them again.
constexpr double roomTemperature = 20.0;
constexpr double halfHumidity = 50.0;
constexpr double standardPressure = 101325.0;

XF_Model RoomModel(const SweepDef& sweep = SweepDef())
{
    return XF_Model(roomTemperature, halfHumidity, standardPressure, sweep);
}

// The delay is set after the spread over the sweep and stays in t0; the points themselves remain
// exactly 1.
XferFxn Ones(const SweepDef& sweep, double delay = 0.0)
{
    XferFxn x(XferFxn(1.0, 0.0), sweep);
    x.t0 = delay;
    return x;
}

ecomplex At(const XferFxn& x, double f)
{
    return x.ValueAt(f, true);
}

// Stricter than IsZero: a full sweep of zeros or a zero with a delay does not pass, only a single
// zero point without delay.
bool IsZeroValue(const XferFxn& x)
{
    return x.Sweep().m_SweepType == SweepDef::Single && x.m_xValue.size() == 1 && x.m_xValue[0] == ecomplex()
        && x.t0 == 0.0;
}

}

TEST(FormulaEvaluatorCalls, ArgumentListsAndNames)
{
    XF_Model model = RoomModel();
    FormulaEvaluator e(&model);
    // The value 7 and the delay 0.5 match no expected answer, so equality with the copy proves
    // that a wrong argument count leaves the output alone.
    XferFxn result(7.0, 0.5);
    const XferFxn kept = result;
    EXPECT_EQ(e.Call("ABS", {}, result), formulaArgumentCount);
    EXPECT_EQ(result, kept);
    EXPECT_EQ(e.Call("RS426A", {}, result), formulaArgumentCount);
    EXPECT_EQ(result, kept);

    // Names are matched exactly.
    EXPECT_EQ(e.Call("abs", {XferFxn(ecomplex(-3, 4), 0)}, result), formulaInvalid);
    // An unknown name, unlike a wrong argument count, does overwrite the output, here with a plain
    // zero.
    EXPECT_TRUE(IsZeroValue(result));

    XferFxn one;
    XferFxn two;
    EXPECT_EQ(e.Call("ABS", {XferFxn(ecomplex(-3, 4), 0)}, one), formulaGood);
    // ABS takes the surplus 100 without complaint and ignores it: both calls give |-3+4i| = 5.
    EXPECT_EQ(e.Call("ABS", {XferFxn(ecomplex(-3, 4), 0), XferFxn(100.0, 0)}, two), formulaGood);
    EXPECT_EQ(one, two);
    EXPECT_EQ(one.At(0), ecomplex(5, 0));

    const XferFxn curve = Ones(SweepDef());
    XferFxn viaCall;
    XferFxn viaFunction;
    EXPECT_EQ(e.Call("PAVG", {curve}, viaCall), formulaGood);
    EXPECT_EQ(e.CallFunction("PAVG", curve, viaFunction), formulaGood);
    EXPECT_EQ(viaCall, viaFunction);
    EXPECT_NEAR(viaCall.At(0).R, 1.0, 0.02);
}

TEST(FormulaEvaluatorCalls, ClassifiesWords)
{
    FormulaEvaluator e;
    // The word classes overlap: MM is both a function and a unit, S both a constant and a unit, so
    // a caller has to decide from the context which one is meant.
    EXPECT_TRUE(e.IsFunction("MM"));
    EXPECT_TRUE(e.IsUnit("MM"));
    EXPECT_TRUE(e.IsConstant("S"));
    EXPECT_TRUE(e.IsUnit("S"));
    EXPECT_FALSE(e.IsFunction("abs"));
    EXPECT_FALSE(e.IsUnit("KM"));
}

// A bound model is what the model's functions read; without one they fail
// instead of reading through a null model.
TEST(FormulaEvaluatorCalls, FunctionsNeedingTheModelFailWithoutOne)
{
    FormulaEvaluator e;
    const XferFxn curve = Ones(SweepDef());
    for (const char* name : {"PAVG", "NORM", "SPLA", "SPLC", "RS426A", "S3GAIN", "AL", "ALPE", "DIR"}) {
        // Each name gets a fresh output holding 3, so a function that writes before it notices the
        // absent model is caught by name.
        XferFxn result(3.0, 0.0);
        EXPECT_EQ(e.Call(name, {curve}, result), formulaInvalid) << name;
        EXPECT_EQ(result, XferFxn(3.0, 0.0)) << name;
    }
    XferFxn delay;
    // M turns a length into a delay and needs the model for it, while MS is pure scaling: 2 ms
    // becomes 0.002 s even with no model bound.
    EXPECT_EQ(e.ApplyUnit("M", 1.0, delay), formulaInvalid);
    EXPECT_EQ(e.EvaluateConstant("S", delay), formulaInvalid);
    EXPECT_EQ(e.ApplyUnit("MS", 2.0, delay), formulaGood);
    EXPECT_DOUBLE_EQ(delay.t0, 0.002);
}

TEST(FormulaEvaluatorCalls, EachThreadHasItsOwnEvaluator)
{
    XF_Model model = RoomModel();
    FormulaEvaluator* mine = &FormulaEvaluator::ForThisThread();
    mine->SetModel(&model);
    FormulaEvaluator* theirs = nullptr;
    // Starts out non-null, so the null checked below can only have been written by the other
    // thread.
    XF_Model* theirModel = &model;
    std::thread other([&] {
        theirs = &FormulaEvaluator::ForThisThread();
        theirModel = theirs->GetModel();
    });
    // The join must come before the checks, since the thread writes both captured variables.
    // Afterwards only the address in theirs is compared; its thread has ended, so it must not be
    // dereferenced.
    other.join();
    EXPECT_NE(mine, theirs);
    EXPECT_EQ(theirModel, nullptr);
    EXPECT_EQ(mine->GetModel(), &model);
    // This thread's evaluator outlives the test while the model is a local, so the binding has to
    // be undone before the model goes out of scope.
    mine->SetModel(nullptr);
}

TEST(FormulaEvaluatorUnits, NumbersBecomeGainsDelaysAndImpedances)
{
    XF_Model model = RoomModel();
    FormulaEvaluator e(&model);
    XferFxn r;
    // Decibels become an amplitude gain, 10^(dB/20): 20 gives 10, and -6 gives about 0.501.
    EXPECT_EQ(e.ApplyUnit("DB", 20, r), formulaGood);
    EXPECT_DOUBLE_EQ(r.At(0).R, 10.0);
    e.ApplyUnit("DB", -6, r);
    EXPECT_NEAR(r.At(0).R, 0.501, 0.001);
    // An angle becomes a phasor of length 1, so 90 degrees is cos 90 + i sin 90 = i, within
    // rounding.
    e.ApplyUnit("DEG", 90, r);
    EXPECT_NEAR(r.At(0).R, 0.0, 1e-12);
    EXPECT_NEAR(r.At(0).X, 1.0, 1e-12);
    // A length changes only t0 and leaves the value at 1. 343 m in 0.999054 s means a speed of
    // sound of about 343.32 m/s.
    e.ApplyUnit("M", 343, r);
    EXPECT_NEAR(r.t0, 0.999054, 1e-6);
    EXPECT_EQ(r.At(0), ecomplex(1, 0));
    // Reactances depend on frequency and so fill the default sweep. At 1000 Hz, 1 uF gives -1/(2
    // pi 1000 * 1e-6) = -159.155 and 1 mH gives 2 pi 1000 * 1e-3 = 6.283.
    e.ApplyUnit("UF", 1, r);
    EXPECT_NEAR(At(r, 1000).X, -159.155, 0.001);
    EXPECT_EQ(r.Sweep(), SweepDef());
    e.ApplyUnit("MH", 1, r);
    EXPECT_NEAR(At(r, 1000).X, 6.283185, 1e-5);
    e.ApplyUnit("J", 2, r);
    EXPECT_EQ(r.At(0), ecomplex(0, 2));
    EXPECT_EQ(e.ApplyUnit("KM", 1, r), formulaInvalid);
    EXPECT_TRUE(IsZeroValue(r));
}

TEST(FormulaEvaluatorUnits, FrequencyMarksOnePointOfTheDefaultSweep)
{
    FormulaEvaluator e;
    XferFxn r;
    e.ApplyUnit("HZ", 1000, r);
    const SweepDef standard;
    ASSERT_EQ(r.GetNumPts(), standard.NumPts);
    // Counting the nonzero points shows that exactly one is marked; checking only the point at
    // 1000 Hz would miss a stray second one.
    int marked = 0;
    for (int i = 0; i < r.GetNumPts(); ++i) {
        if (r.At(i) != ecomplex()) {
            ++marked;
            EXPECT_DOUBLE_EQ(r.FrequencyAt(i), 1000.0);
            EXPECT_EQ(r.At(i), ecomplex(1, 0));
        }
    }
    EXPECT_EQ(marked, 1);
    // Off the sweep nothing is marked, and nothing is written past it.
    for (double f : {1.0, 1e6, 0.0, -5.0}) {
        e.ApplyUnit("HZ", f, r);
        EXPECT_EQ(r.GetNumPts(), standard.NumPts);
        EXPECT_TRUE(IsZero(r)) << f;
    }
}

TEST(FormulaEvaluatorUnits, ConstantsTakeTheirSweeps)
{
    // The model's sweep differs from the default on purpose: it shows that S follows the model,
    // whereas F and W stay on the default sweep.
    const SweepDef narrow(100, 10000, 12.0);
    XF_Model model = RoomModel(narrow);
    FormulaEvaluator e(&model);
    XferFxn r;
    EXPECT_EQ(e.EvaluateConstant("S", r), formulaGood);
    EXPECT_EQ(r.Sweep(), narrow);
    // S is imaginary, i 2 pi f, while W further down holds the same 2 pi f as a real number.
    EXPECT_NEAR(At(r, 1000).X, 2 * M_PI * 1000, 1e-6);
    e.EvaluateConstant("F", r);
    EXPECT_EQ(r.Sweep(), SweepDef());
    EXPECT_NEAR(At(r, 1000).R, 1000, 1e-9);
    e.EvaluateConstant("W", r);
    EXPECT_EQ(r.Sweep(), SweepDef());
    EXPECT_NEAR(At(r, 1000).R, 2 * M_PI * 1000, 1e-6);
    e.EvaluateConstant("PI", r);
    EXPECT_DOUBLE_EQ(r.At(0).R, M_PI);
    EXPECT_EQ(e.EvaluateConstant("E", r), formulaInvalid);
}

TEST(FormulaEvaluatorFunctions, ComplexPartsAndStatistics)
{
    XF_Model model = RoomModel();
    FormulaEvaluator e(&model);
    XferFxn r;
    // The imaginary part stays on the imaginary axis: 2+5i gives 0+5i, not the real number 5.
    e.Call("IMAG", {XferFxn(ecomplex(2, 5), 0)}, r);
    EXPECT_EQ(r.At(0), ecomplex(0, 5));

    // REAL cannot keep a delay beside the points, so it turns it into phase first and clears t0.
    // At 1000 Hz, 0.25 ms is a quarter turn, and its cosine is 0.
    e.Call("REAL", {Ones(SweepDef(), 0.00025)}, r);
    EXPECT_EQ(r.t0, 0.0);
    ASSERT_EQ(r.Sweep(), SweepDef());
    for (int i = 0; i < r.GetNumPts(); ++i) {
        EXPECT_NEAR(r.At(i).R, std::cos(-2 * M_PI * r.FrequencyAt(i) * 0.00025), 1e-9) << i;
        EXPECT_EQ(r.At(i).X, 0.0);
    }
    EXPECT_NEAR(At(r, 1000).R, 0.0, 1e-9);

    // Conjugation turns the phase round, and the phase held in the delay with it, so t0 changes
    // sign too.
    e.Call("CONJ", {XferFxn(ecomplex(1, 1), 0.001)}, r);
    EXPECT_DOUBLE_EQ(r.t0, -0.001);

    // Points 1 and 3 both have magnitude 2; the lower frequency wins and keeps its complex value.
    // A curve of zeros has no peak and reports frequency 0.
    XferFxn ties(SweepDef(100, 1000, 3.0));
    ties.At(1) = ecomplex(0, 2);
    ties.At(3) = ecomplex(2, 0);
    e.Call("MAXPOINT", {ties}, r);
    ASSERT_EQ(r.GetNumPts(), 1);
    EXPECT_DOUBLE_EQ(r.FrequencyAt(0), ties.FrequencyAt(1));
    EXPECT_EQ(r.At(0), ecomplex(0, 2));
    e.Call("MAXPOINT", {XferFxn(SweepDef(100, 1000, 3.0))}, r);
    EXPECT_EQ(r.FrequencyAt(0), 0.0);

    // Curves on different sweeps are not resampled to match; the result is a plain zero. A lone
    // curve comes back unchanged, delay included.
    e.Call("MAX", {Ones(SweepDef(100, 1000, 3.0)), Ones(SweepDef(100, 2000, 3.0))}, r);
    EXPECT_TRUE(IsZeroValue(r));
    const XferFxn delayed = Ones(SweepDef(), 0.002);
    e.Call("MAX", {delayed}, r);
    EXPECT_EQ(r, delayed);

    e.Call("AVG", {XferFxn(1.0, 0), XferFxn(3.0, 0)}, r);
    EXPECT_EQ(r.At(0), ecomplex(2, 0));

    // The average is geometric: magnitudes 1, 4 and 1 give the cube root of 4, about 1.587, where
    // an arithmetic mean would give 2.
    XferFxn a = Ones(SweepDef());
    XferFxn b(XferFxn(4.0, 0.0), SweepDef());
    XferFxn cavg;
    XferFxn rcavg;
    e.Call("CAVG", {a, b, a}, cavg);
    e.Call("RCAVG", {a, b, a}, rcavg);
    EXPECT_EQ(cavg, rcavg);
    EXPECT_NEAR(At(cavg, 1000).Magnitude(), std::pow(4.0, 1.0 / 3.0), 1e-6);
}

TEST(FormulaEvaluatorFunctions, MirrorAndRandomPhase)
{
    XF_Model model = RoomModel();
    FormulaEvaluator e(&model);
    // Each value equals its own frequency, so a result reads directly as the frequency it was
    // taken from: 48000 - 20000 = 28000, and with 40000 as second argument 40000 - 15000 = 25000.
    XferFxn ramp(SweepDef(0, 48000, 1.0, SweepDef::Linear, 100.0));
    for (int i = 0; i < ramp.GetNumPts(); ++i)
        ramp.At(i) = ecomplex(ramp.FrequencyAt(i), 0);
    XferFxn r;
    e.Call("MIRROR", {ramp}, r);
    EXPECT_NEAR(At(r, 20000).R, 28000, 1e-6);
    e.Call("MIRROR", {ramp, XferFxn(40000.0, 0)}, r);
    EXPECT_NEAR(At(r, 15000).R, 25000, 1e-6);

    XferFxn first;
    XferFxn second;
    // The argument acts as the seed: 7 twice gives identical curves, 8 a different one. Only the
    // phase varies, as each point keeps magnitude 1.
    e.Call("RAND", {XferFxn(7.0, 0)}, first);
    e.Call("RAND", {XferFxn(7.0, 0)}, second);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first.Sweep(), SweepDef());
    for (const ecomplex& v : first.m_xValue)
        EXPECT_NEAR(v.Magnitude(), 1.0, 1e-12);
    e.Call("RAND", {XferFxn(8.0, 0)}, second);
    EXPECT_NE(first, second);
}

TEST(FormulaEvaluatorFilters, Weightings)
{
    XF_Model model = RoomModel();
    FormulaEvaluator e(&model);
    const struct {
        const char* name;
        double at1k;
    } cases[] = {{"SPLA", 1.0044}, {"SPLB", 0.9807}, {"SPLC", 0.9929}};
    for (const auto& c : cases) {
        XferFxn r;
        // A single zero as argument yields the weighting curve itself on the model's sweep, while
        // a response of 2 below comes out at twice the curve.
        EXPECT_EQ(e.Call(c.name, {XferFxn(0.0, 0)}, r), formulaGood);
        EXPECT_EQ(r.Sweep(), model.StdSweep) << c.name;
        EXPECT_NEAR(At(r, 1000).Magnitude(), c.at1k, 0.0005) << c.name;
        // A response is weighted by the same curve.
        XferFxn weighted;
        e.Call(c.name, {XferFxn(XferFxn(2.0, 0.0), model.StdSweep)}, weighted);
        EXPECT_NEAR(At(weighted, 1000).Magnitude(), 2 * c.at1k, 0.001) << c.name;
    }
}

TEST(FormulaEvaluatorFilters, NoiseSpectraAndSensitivity)
{
    XF_Model model = RoomModel();
    FormulaEvaluator e(&model);
    for (const char* name : {"RS426A", "RS426B"}) {
        XferFxn shape;
        EXPECT_EQ(e.Call(name, {XferFxn(0.0, 0)}, shape), formulaGood);
        XferFxn level;
        // Whatever the shape of the noise spectrum, its PAVG level has to be 1; that is the
        // normalisation checked here.
        e.Call("PAVG", {shape}, level);
        EXPECT_NEAR(level.At(0).R, 1.0, 1e-9) << name;
    }

    XferFxn sens;
    // The answer is one value repeated at both band limits. These are moved to points of the
    // default sweep, hence the tolerance of one percent around 100 and 10000 Hz.
    EXPECT_EQ(e.Call("S3SENS", {Ones(SweepDef(), 0.0), XferFxn(100.0, 0), XferFxn(10000.0, 0)}, sens), formulaGood);
    ASSERT_EQ(sens.GetNumPts(), 2);
    EXPECT_NEAR(sens.FrequencyAt(0), 100, 1.0);
    EXPECT_NEAR(sens.FrequencyAt(1), 10000, 100.0);
    EXPECT_EQ(sens.FrequencyAt(0), SweepDef().SnapFrequency(sens.FrequencyAt(0)));
    EXPECT_EQ(sens.At(0), sens.At(1));

    XferFxn quiet = Ones(SweepDef());
    XferFxn loud(XferFxn(2.0, 0.0), SweepDef());
    XferFxn g1;
    XferFxn g2;
    // The order of two curves does not matter, and the pair gives the same gain as the louder
    // curve alone.
    e.Call("S3GAIN", {quiet, loud}, g1);
    e.Call("S3GAIN", {loud, quiet}, g2);
    EXPECT_EQ(g1, g2);
    XferFxn alone;
    e.Call("S3GAIN", {loud}, alone);
    EXPECT_EQ(g1, alone);
}

TEST(FormulaEvaluatorFilters, BiquadAndAllPass)
{
    XF_Model model = RoomModel();
    FormulaEvaluator e(&model);
    XferFxn r;
    // Five coefficients with only the first at 1 describe a filter that passes the signal
    // unchanged, so each point must be 1.
    const std::vector<XferFxn> flat = {XferFxn(1.0, 0), XferFxn(0.0, 0), XferFxn(0.0, 0), XferFxn(0.0, 0),
        XferFxn(0.0, 0)};
    EXPECT_EQ(e.Call("BIQUAD", flat, r), formulaGood);
    EXPECT_EQ(r.Sweep(), model.StdSweep);
    for (const ecomplex& v : r.m_xValue) {
        EXPECT_NEAR(v.R, 1.0, 1e-12);
        EXPECT_NEAR(v.X, 0.0, 1e-12);
    }
    XferFxn kept(5.0, 0);
    EXPECT_EQ(e.Call("BIQUAD", {XferFxn(1.0, 0)}, kept), formulaArgumentCount);
    EXPECT_EQ(kept, XferFxn(5.0, 0));

    XferFxn allPass(5.0, 0);
    EXPECT_EQ(e.Call("ALLPASS", {XferFxn(300.0, 0), XferFxn(45.0, 0), XferFxn(3.0, 0)}, allPass), formulaInvalid);
    EXPECT_EQ(allPass, XferFxn(5.0, 0));
    EXPECT_EQ(e.Call("ALLPASS", {XferFxn(100.0, 0), XferFxn(45.0, 0)}, allPass), formulaArgumentCount);
    // Same status as for the third argument 3, but here the output is written. A caller cannot
    // take formulaInvalid to mean that the result was left alone.
    EXPECT_EQ(e.Call("ALLPASS", {XferFxn(100.0, 0), XferFxn(45.0, 0), XferFxn(5.0, 0)}, allPass), formulaInvalid);
    ASSERT_EQ(allPass.Sweep(), model.StdSweep);
    for (const ecomplex& v : allPass.m_xValue)
        EXPECT_NEAR(v.Magnitude(), 1.0, 1e-5);
    // Magnitude 1 alone would also fit a curve of plain ones; the phase at 100 Hz shows that the
    // filter acted.
    EXPECT_GT(std::fabs(At(allPass, 100).Phase()), 0.01);
}

TEST(FormulaEvaluatorFilters, AirLossAndDirectivity)
{
    XF_Model model = RoomModel();
    FormulaEvaluator e(&model);
    XferFxn r;
    // The loss is driven by the argument's delay, here one second of travel, and must match a
    // second-order low-pass designed directly.
    EXPECT_EQ(e.Call("ALPE", {XferFxn(1.0, 1.0)}, r), formulaGood);
    zok::CLowPass12dB lowPass;
    lowPass.DesignSecondOrder(3974.0f, 2.0f, 48000.0f);
    // The array holds three numerator coefficients and then two denominator ones; the leading
    // denominator 1 is implied and has to be added. Each side is passed with its order, 2, not its
    // length.
    const float* c = lowPass.GetCoefficients();
    const double b[] = {c[0], c[1], c[2]};
    double a[] = {1.0, c[3], c[4]};
    XferFxn expected;
    expected.SetFromFilterCoefficients(b, 2, a, 2, model.StdSweep);
    for (double f : {1000.0, 4000.0, 10000.0})
        EXPECT_NEAR(At(r, f).Magnitude(), At(expected, f).Magnitude(), 0.002) << f;

    // No distance, no loss.
    e.Call("ALPE", {XferFxn(1.0, 0.0)}, r);
    EXPECT_EQ(r.Sweep(), model.StdSweep);
    for (const ecomplex& v : r.m_xValue)
        EXPECT_EQ(v, ecomplex(1, 0));

    // A negative delay would mean a negative distance, so all three functions refuse it and leave
    // the output untouched.
    for (const char* name : {"AL", "ALPE", "DIR"}) {
        XferFxn kept(9.0, 0);
        EXPECT_EQ(e.Call(name, {XferFxn(1.0, -0.001)}, kept), formulaInvalid) << name;
        EXPECT_EQ(kept, XferFxn(9.0, 0)) << name;
    }

    // Dividing 100 m by the evaluator's own speed of sound gives the delay that stands for that
    // distance.
    e.Call("AL", {XferFxn(1.0, 100.0 / e.SpeedOfSound())}, r);
    EXPECT_NEAR(ToDecibels(At(r, 1000).Magnitude()), -0.466, 0.01);
    model.SetAirLoss(false);
    // With air loss off, even a full second of travel leaves 10 kHz at exactly 1.
    e.Call("AL", {XferFxn(1.0, 1.0)}, r);
    EXPECT_EQ(At(r, 10000), ecomplex(1, 0));
    e.Call("DIR", {XferFxn(1.0, 0.01)}, r);
    EXPECT_EQ(r.Sweep(), model.StdSweep);
}
