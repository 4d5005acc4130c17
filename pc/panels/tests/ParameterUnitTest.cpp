/*
 * Checks the speed of sound constant, the unit conversions and the unit labels against fixed
 * expected values. The conversions between time and length rest on that constant, so changing it
 * shifts their results as well.
 */
#include "panels/ParameterUnit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace zok;

TEST(ParameterUnits, SpeedOfSoundIsTheDevicesSinglePrecisionValue)
{
    // Compared exactly: 346 + 7918/32768 fits a float without rounding, so a shortened decimal
    // would fail.
    EXPECT_EQ(speedOfSound, 346.24163818359375);
}

TEST(ParameterUnits, ConversionsBetweenUnits)
{
    // The way sound travels in 10 ms, about 3.46 m.
    const double delayMetres = 346.24163818359375 * 0.01;
    const struct {
        ParameterUnit from;
        ParameterUnit to;
        double value;
        double expected;
        // A tolerance of 0 asks for the exact result. One octave gives a Q of sqrt(2) / (2 - 1),
        // about 1.414, checked only to 1e-6.
        double tolerance;
    } cases[] = {
        {MillisecondsUnit, MetresUnit, 10, 3.46241638183594, 1e-12},
        {MillisecondsUnit, FeetUnit, 10, delayMetres * 3.2808, 1e-12},
        {MillisecondsUnit, SecondsUnit, 1500, 1.5, 0},
        {MillisecondsUnit, DaysUnit, 86400000, 1, 0},
        {MetresUnit, FeetUnit, 1, 3.2808, 0},
        {FeetUnit, MetresUnit, 3.2808, 1, 1e-15},
        {MetresUnit, MillisecondsUnit, delayMetres, 10, 1e-12},
        {FeetUnit, MillisecondsUnit, delayMetres * 3.2808, 10, 1e-12},
        {MetresUnit, MinutesUnit, 346.24163818359375 * 60, 1, 1e-12},
        {OctavesUnit, QUnit, 1, std::sqrt(2.0), 1e-6},
        {QUnit, OctavesUnit, std::sqrt(2.0), 1, 1e-6},
        {CelsiusUnit, FahrenheitUnit, 100, 212, 1e-12},
        {FahrenheitUnit, CelsiusUnit, 212, 100, 1e-12},
        {CelsiusUnit, CelsiusUnit, 21.5, 21.5, 0},
        // Pairs without a rule pass the value through.
        {SecondsUnit, MillisecondsUnit, 1, 1, 0},
        {KilometresUnit, MetresUnit, 1, 1, 0},
        {HertzUnit, KilohertzUnit, 1000, 1000, 0},
        {FeetUnit, DecibelUnit, 7, 7, 0},
        {NoConversionUnit, QUnit, 3, 3, 0},
    };
    // Rules need not work both ways: 1500 ms become 1.5 s, but 1 s to milliseconds stays 1.
    for (const auto& c : cases) {
        EXPECT_NEAR(convertUnit(c.from, c.to, c.value), c.expected, c.tolerance)
            << c.from << " -> " << c.to << " of " << c.value;
    }
}

TEST(ParameterUnits, LabelsOfTheTable)
{
    EXPECT_EQ(unitLabel(CelsiusUnit), QString(QChar(0x00B0)) + "C");
    EXPECT_EQ(unitLabel(FahrenheitUnit), QString(QChar(0x00B0)) + "F");
    EXPECT_EQ(unitLabel(OhmsUnit), "Ohm");
    EXPECT_EQ(unitLabel(DecibelUnit), "dB");
    EXPECT_EQ(unitLabel(AmperesUnit), "A");
    EXPECT_TRUE(unitLabel(NoUnit).isEmpty());
    // Numbers cast to the enum, even a negative one, must give an empty label just as the units
    // without a text do.
    EXPECT_TRUE(unitLabel(ParameterUnit(23)).isEmpty());
    EXPECT_TRUE(unitLabel(ParameterUnit(-1)).isEmpty());
    EXPECT_TRUE(unitLabel(NoConversionUnit).isEmpty());
}

} // namespace
