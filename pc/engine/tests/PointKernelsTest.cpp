/*
 * Holds every kernel set the machine can run against a slow reference: a long double formula, or
 * the maths library's own sine, cosine and Bessel function. The sets come from
 * RunnablePointKernels, and the loops call their function pointers directly, so narrower sets are
 * tested as well as the one in use. Only the first test changes the pinned set, which is shared
 * state, and it puts the default back at its end. Sweep frequencies and seeded random arrays
 * supply the input. SCOPED_TRACE names the set at fault when a check inside a loop fails.
 */
#include "engine/Complex.h"
#include "engine/PointKernels.h"
#include "engine/SweepDef.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// The default sweep's -2 pi f, and its largest magnitude.
struct Omega {
    // The minus sign makes w times a delay the phase of a lag, so a positive delay turns the
    // response backwards. All values are zero or negative, hence the fabs for the largest
    // magnitude, which addShare takes beside the array.
    Omega()
    {
        const SweepDef sweep(20.0, 20000.0, 24.0);
        for (int i = 0; i < sweep.GetNumPts(); ++i) {
            w.push_back(-2.0 * M_PI * sweep.FrequencyAt(i));
            largest = std::max(largest, std::fabs(w.back()));
        }
    }
    int n() const { return static_cast<int>(w.size()); }

    std::vector<double> w;
    double largest = 0.0;
};

// A fixed seed gives the same values on each run. Callers pass different seeds so that real part,
// imaginary part and pattern do not coincide, which could hide a mix-up between them.
std::vector<double> RandomValues(std::size_t n, double low, double high, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> value(low, high);
    std::vector<double> values(n);
    for (double& v : values)
        v = value(random);
    return values;
}

// The share as the plain formula states it, in long double.
std::complex<long double> PlainShare(const SourceShare& s, double w, std::size_t i)
{
    // Starting from a long double carries the wider precision through every later product. A null
    // pattern or null air counts as a factor of one.
    long double g = s.scale;
    if (s.pattern)
        g *= s.pattern[i];
    if (s.air)
        g *= std::exp(static_cast<long double>(s.air[i]) * s.distance);
    // The cast comes before the product; otherwise the phase would be rounded to double first and
    // the reference would share that error.
    const long double phase = static_cast<long double>(w) * s.delay;
    return g * std::complex<long double>(s.re[i], s.im[i]) * std::polar(1.0L, phase);
}

TEST(PointKernels, TheChosenSetIsTheWidestTheMachineRunsUnlessANarrowerOneIsPinned)
{
    // The list runs from the portable set at the front to the default choice at the back.
    // Addresses are compared below, so it must be the very same object and not an equal copy.
    const std::vector<const PointKernelSet*> sets = RunnablePointKernels();
    ASSERT_FALSE(sets.empty());
    EXPECT_EQ(std::string(sets.front()->name), "portable");
    EXPECT_EQ(&PointKernels(), sets.back());
    for (const PointKernelSet* set : sets) {
        PinPointKernels(set);
        EXPECT_EQ(&PointKernels(), set);
    }
    // Null lifts the pin. Without this the last set of the loop would stay pinned for the tests
    // that run afterwards in the same process.
    PinPointKernels(nullptr);
    EXPECT_EQ(&PointKernels(), sets.back());
}

TEST(PointKernels, DelayFactorsAreTheCosineAndSineOfThePhase)
{
    const Omega omega;
    for (const PointKernelSet* set : RunnablePointKernels()) {
        SCOPED_TRACE(set->name);
        // Zero, both signs and a very long time: at 1e3 seconds and 20 kHz the phase is about
        // 1.26e8 radians.
        for (const double t : {0.0, 1e-5, 0.0123, -0.25, 3.0, 1e3}) {
            std::vector<double> c(omega.w.size()), s(omega.w.size());
            set->delayFactors(omega.w.data(), t, omega.n(), c.data(), s.data());
            for (std::size_t i = 0; i < omega.w.size(); ++i) {
                const double phase = omega.w[i] * t;
                // A product rounded to double is off in proportion to its size, so the tolerance
                // grows with the phase: 4e-16 up to one radian, about 5e-8 at 1.26e8.
                EXPECT_NEAR(c[i], std::cos(phase), 4e-16 * std::max(1.0, std::fabs(phase))) << t << " " << i;
                EXPECT_NEAR(s[i], std::sin(phase), 4e-16 * std::max(1.0, std::fabs(phase))) << t << " " << i;
            }
        }
    }
}

// Every set adds the share of the plain formula to the last few bits, with and
// without pattern and air, over phases the kernel reduces itself and beyond, into
// a sum that already holds something.
TEST(PointKernels, TheShareIsTheSourcesResponseDelayedAndLoweredByTheAir)
{
    const Omega omega;
    const std::size_t n = omega.w.size();
    const std::vector<double> re = RandomValues(n, -2.0, 2.0, 1);
    const std::vector<double> im = RandomValues(n, -2.0, 2.0, 2);
    const std::vector<double> pattern = RandomValues(n, 0.0, 1.5, 3);
    // Loss exponents per metre of air from 20 Hz to 20 kHz.
    std::vector<double> air(n);
    for (std::size_t i = 0; i < n; ++i)
        air[i] = -1e-6 * std::pow(1.03, double(i));
    const std::vector<double> startRe = RandomValues(n, -1.0, 1.0, 4);
    const std::vector<double> startIm = RandomValues(n, -1.0, 1.0, 5);
    // The last delays lie beyond the kernel's own reduction.
    const double delays[] = {0.0, 2.5e-4, 0.037, -0.11, 1.7, 1e8 / omega.largest * 0.999, 3e8 / omega.largest};
    for (const PointKernelSet* set : RunnablePointKernels()) {
        // Multiplied by the largest w, the last two delays give top phases of 9.99e7 and 3e8, one
        // just below 1e8 and one well above.
        for (const double delay : delays) {
            // Two bits: 1 switches the pattern on and 2 the air, so 0 has neither and 3 has both.
            for (const int kind : {0, 1, 2, 3}) {
                SCOPED_TRACE(std::string(set->name) + " " + std::to_string(delay) + " " + std::to_string(kind));
                SourceShare share;
                share.re = re.data();
                share.im = im.data();
                share.pattern = kind & 1 ? pattern.data() : nullptr;
                share.air = kind & 2 ? air.data() : nullptr;
                share.scale = 1.0 / 17.5;
                share.distance = 17.5;
                share.delay = delay;
                // Fresh copies for each case, as addShare adds in place and errors would otherwise
                // pile up from case to case.
                std::vector<double> sumRe = startRe, sumIm = startIm;
                set->addShare(share, omega.w.data(), omega.largest, omega.n(), sumRe.data(), sumIm.data());
                for (std::size_t i = 0; i < n; ++i) {
                    const std::complex<long double> expected =
                        std::complex<long double>(startRe[i], startIm[i]) + PlainShare(share, omega.w[i], i);
                    // The phase itself is only as exact as its double.
                    const double phaseError = 4e-16 * std::fabs(omega.w[i] * delay);
                    // The added 1.0 keeps the tolerance above zero where start value and share
                    // nearly cancel.
                    const double tolerance = 2e-15 * (std::abs(expected) + 1.0) + phaseError;
                    EXPECT_NEAR(sumRe[i], double(expected.real()), tolerance) << i;
                    EXPECT_NEAR(sumIm[i], double(expected.imag()), tolerance) << i;
                }
            }
        }
    }
}

TEST(PointKernels, FarAirLeavesNothingAndAPhaseThatIsNoNumberSpoilsTheSum)
{
    const Omega omega;
    const std::size_t n = omega.w.size();
    const std::vector<double> one(n, 1.0);
    const std::vector<double> zero(n, 0.0);
    const std::vector<double> air(n, -1.0);
    for (const PointKernelSet* set : RunnablePointKernels()) {
        SCOPED_TRACE(set->name);
        SourceShare share;
        share.re = one.data();
        share.im = zero.data();
        share.air = air.data();
        // The exponent is -1 times 800, and exp(-800) is about 4e-348, below the smallest double.
        // The share vanishes, so the sums must keep their start values exactly.
        share.distance = 800.0;
        share.delay = 0.01;
        std::vector<double> sumRe(n, 0.25), sumIm(n, -0.5);
        set->addShare(share, omega.w.data(), omega.largest, omega.n(), sumRe.data(), sumIm.data());
        for (std::size_t i = 0; i < n; ++i) {
            EXPECT_EQ(sumRe[i], 0.25) << i;
            EXPECT_EQ(sumIm[i], -0.5) << i;
        }
        // With the air gone the share has weight again. Ordered comparisons with NaN are false, so
        // a kernel's range check on the phase can send it down either branch; both have to pass
        // the NaN on.
        share.air = nullptr;
        share.delay = std::numeric_limits<double>::quiet_NaN();
        set->addShare(share, omega.w.data(), omega.largest, omega.n(), sumRe.data(), sumIm.data());
        for (std::size_t i = 0; i < n; ++i) {
            EXPECT_TRUE(std::isnan(sumRe[i])) << i;
            EXPECT_TRUE(std::isnan(sumIm[i])) << i;
        }
    }
}

// The pattern of a piston of 12 cm radius seen from 0 to 90 degrees off axis, and
// of scales that reach the last points beyond the kernel's own sine or that are no
// number; on a rising sweep, on the same frequencies out of order, and with a
// negative radius.
TEST(PointKernels, ThePistonPatternIsTwiceTheBesselFunctionOverItsArgumentAsTheMathsLibraryGivesIt)
{
    std::vector<double> f;
    const SweepDef sweep(10.0, 23713.7, 48.0);
    for (int i = 0; i < sweep.GetNumPts(); ++i)
        f.push_back(sweep.FrequencyAt(i));
    std::vector<double> shuffled = f;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
    const double divisor = 12.5;
    // The wave number per hertz times the radius, at 343 m/s: about 0.0022, so the argument
    // reaches some 52 at the top of the sweep.
    const double piston = 2.0 * M_PI * 0.12 / 343.0;
    const double notANumber = std::numeric_limits<double>::quiet_NaN();
    for (const PointKernelSet* set : RunnablePointKernels()) {
        SCOPED_TRACE(set->name);
        for (const std::vector<double>* frequencies : {&f, &shuffled}) {
            // J1 is odd, so J1(x)/x is even and the negative radius must give the same pattern.
            // The factor 5e3 takes the argument from about 5e4 up to 1.2e8.
            for (const double a : {0.0, 1e-6, 0.1 * piston, 0.5 * piston, piston, -piston, 5e3, notANumber}) {
                const int n = static_cast<int>(frequencies->size());
                // The pattern never falls to -1, so an entry the kernel skipped stands out.
                std::vector<double> out(frequencies->size(), -1.0);
                set->pistonPattern(frequencies->data(), n, a, divisor, out.data());
                for (int i = 0; i < n; ++i) {
                    const double x = a * (*frequencies)[std::size_t(i)];
                    // At zero the quotient would be 0/0; its limit is 1, which gives 1/12.5 =
                    // 0.08.
                    const double expected = (x == 0.0 ? 1.0 : 2.0 * ::j1(x) / x) / divisor;
                    if (std::isnan(a))
                        EXPECT_TRUE(std::isnan(out[std::size_t(i)])) << i;
                    else if (x == 0.0)
                        EXPECT_EQ(out[std::size_t(i)], expected) << i;
                    else
                        EXPECT_NEAR(out[std::size_t(i)], expected, 1e-15 / divisor) << a << " " << x;
                }
            }
        }
    }
}

TEST(PointKernels, ThePowerSumAddsTheSquaredMagnitudes)
{
    const std::vector<double> parts = RandomValues(483, -3.0, 3.0, 6);
    std::vector<ecomplex> values;
    // The 483 parts make 241 pairs, and the odd last one is left over. The counts below sit on and
    // beside multiples of eight, 240 and 241 included, to exercise both full blocks and
    // remainders.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2)
        values.push_back(ecomplex(parts[i], parts[i + 1]));
    for (const PointKernelSet* set : RunnablePointKernels()) {
        SCOPED_TRACE(set->name);
        for (const int count : {0, 1, 7, 8, 9, 240, int(values.size())}) {
            long double expected = 0.0L;
            for (int i = 0; i < count; ++i)
                expected += static_cast<long double>(values[std::size_t(i)].MagnitudeSquared());
            // A sum of n positive terms in double carries at most about n rounding
            // errors, whatever order a kernel adds them in.
            const double bound = std::numeric_limits<double>::epsilon() * count * double(expected);
            // For a count of 0 the bound is 0 as well, so an empty sum must be exactly zero. For 8
            // it is about 1.8e-15 of the sum.
            EXPECT_NEAR(set->powerSum(values.data(), count), double(expected), bound) << count;
        }
    }
}

} // namespace
