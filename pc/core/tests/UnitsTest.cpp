/*
 * Checks the conversion, formatting, band, colour and level functions of the units module. Tests
 * on the UnitsTest fixture switch between metric and imperial through the stored setting, which
 * the functions under test follow on their next call. Inputs to the display and format functions
 * are in base units (millimetres, radians, kilograms, Celsius, hertz), except for range bounds,
 * which arrive already converted. Texts that depend on the locale are written in C form and pass
 * through localized() before comparison; the German test spells its texts out instead. The band,
 * colour and level tests need no settings and use plain TEST.
 */
#include "SettingsFixture.h"

#include "core/Units.h"

#include <QLocale>

#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

namespace {

const double piD = 3.141592653589793;
// Rounded to float, pi lies slightly above the true value, which matters wherever a test sits
// exactly on the half turn.
const float pi = float(piD);
const float infinity = std::numeric_limits<float>::infinity();

// Expected texts are written in the C locale's form; this turns one into the form of
// the locale the test runs in (decimal point and list separator).
QString localized(const char* cText)
{
    const QChar decimalPoint = QLocale::system().decimalPoint();
    const QChar separator = decimalPoint == QLatin1Char(',') ? QLatin1Char(';') : QLatin1Char(',');
    QString text = QString::fromUtf8(cText);
    // Each character is replaced at most once, so a point turned into a comma is not then taken
    // for a separator: "(1.0m, 2.0m)" becomes "(1,0m; 2,0m)".
    for (QChar& c : text) {
        if (c == QLatin1Char('.'))
            c = decimalPoint;
        else if (c == QLatin1Char(','))
            c = separator;
    }
    return text;
}

// The aliases below give conversion and format tests suite names of their own while sharing this
// setter. Tests that never call setMetric rely on the fixture starting out metric.
class UnitsTest : public SettingsFixture
{
protected:
    void setMetric(bool metric) { settings->setValue("metric", metric); }
};

using UnitsConversionTest = UnitsTest;
using UnitsFormatTest = UnitsTest;

TEST_F(UnitsConversionTest, DisplayUnitsFollowTheMetricSettingAtOnce)
{
    EXPECT_EQ(displayUnit(QuantityKind::Length), UnitCode::Metres);
    EXPECT_EQ(displayUnit(QuantityKind::Angle), UnitCode::Degrees);
    EXPECT_EQ(displayUnit(QuantityKind::Weight), UnitCode::Kilograms);
    EXPECT_EQ(displayUnit(QuantityKind::Temperature), UnitCode::Celsius);
    // A kind without a display unit yields NoUnit instead of borrowing the unit of another kind.
    EXPECT_EQ(displayUnit(static_cast<QuantityKind>(4)), UnitCode::NoUnit);
    EXPECT_EQ(lengthUnitSuffix(), "m");
    EXPECT_EQ(weightUnitSuffix(), "kg");
    EXPECT_EQ(angleUnitSuffix(), "\u00B0");
    EXPECT_EQ(temperatureUnitText(), "\u00B0C");
    EXPECT_FLOAT_EQ(toDisplayLength(3048.0f), 3.048f);

    setMetric(false);
    EXPECT_EQ(displayUnit(QuantityKind::Length), UnitCode::Feet);
    EXPECT_EQ(displayUnit(QuantityKind::Angle), UnitCode::Degrees);
    EXPECT_EQ(displayUnit(QuantityKind::Weight), UnitCode::Pounds);
    EXPECT_EQ(displayUnit(QuantityKind::Temperature), UnitCode::Fahrenheit);
    EXPECT_EQ(lengthUnitSuffix(), "ft");
    EXPECT_EQ(weightUnitSuffix(), "lbs");
    EXPECT_EQ(angleUnitSuffix(), "\u00B0");
    EXPECT_EQ(temperatureUnitText(), "\u00B0F");
    // The stored 3048 mm stay the same and only the divisor changes: 1000 gives 3.048 m above,
    // 304.8 gives 10 ft here.
    EXPECT_FLOAT_EQ(toDisplayLength(3048.0f), 10.0f);
}

TEST_F(UnitsConversionTest, ConvertUnitAppliesEveryRuleInDoublePrecision)
{
    struct Case {
        double value;
        UnitCode from, to;
        double expected;
    };
    // The two directions of a pair use separately rounded factors. 3048 mm times 0.00328084 is
    // 10.00000032 ft, while 10 ft times 304.8 is 3048 mm exactly. The length inputs are all exact
    // in single precision, so reading them as float costs nothing here.
    const std::vector<Case> cases = {
        {2.5, UnitCode::Metres, UnitCode::Millimetres, 2500.0},
        {2.5, UnitCode::Metres, UnitCode::Feet, 8.2021},
        {2500.0, UnitCode::Millimetres, UnitCode::Metres, 2.5},
        {3048.0, UnitCode::Millimetres, UnitCode::Feet, 10.00000032},
        {10.0, UnitCode::Feet, UnitCode::Millimetres, 3048.0},
        {10.0, UnitCode::Feet, UnitCode::Metres, 3.048},
        {180.0, UnitCode::Degrees, UnitCode::Radians, 3.141592653589793},
        {3.141592653589793, UnitCode::Radians, UnitCode::Degrees, 180.0},
        {100.0, UnitCode::Kilograms, UnitCode::Pounds, 220.462},
        {100.0, UnitCode::Pounds, UnitCode::Kilograms, 45.3592},
        {-40.0, UnitCode::Celsius, UnitCode::Fahrenheit, -40.0},
        {21.0, UnitCode::Celsius, UnitCode::Fahrenheit, 69.8},
        {212.0, UnitCode::Fahrenheit, UnitCode::Celsius, 100.0},
        {1250.0, UnitCode::Hertz, UnitCode::Kilohertz, 1.25},
        {1.25, UnitCode::Kilohertz, UnitCode::Hertz, 1250.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.value << " from " << int(c.from) << " to " << int(c.to));
        const QVariant result = convertUnit(c.value, c.from, c.to);
        ASSERT_EQ(result.userType(), QMetaType::Double);
        // The tolerance is relative, with a tiny absolute part for results near zero. For the 3048
        // mm case it is about 1e-8, so a plain 10.0, off by 3.2e-7, would fail, as would
        // arithmetic in float.
        EXPECT_NEAR(result.toDouble(), c.expected, 1e-9 * std::fabs(c.expected) + 1e-12);
    }
}

TEST_F(UnitsConversionTest, ConvertUnitRefusesUnknownPairsAndNonNumbers)
{
    const QVariant text(QStringLiteral("tall"));
    // Equal units hand the value back before it is looked at as a number, so even a text survives,
    // and NoUnit to NoUnit counts as equal.
    EXPECT_EQ(convertUnit(text, UnitCode::Metres, UnitCode::Metres), text);
    EXPECT_EQ(convertUnit(text, UnitCode::NoUnit, UnitCode::NoUnit), text);
    // Refusal shows as an invalid QVariant, which a caller can tell from a converted zero.
    EXPECT_FALSE(convertUnit(text, UnitCode::Metres, UnitCode::Millimetres).isValid());
    EXPECT_FALSE(convertUnit(QVariant(), UnitCode::Degrees, UnitCode::Radians).isValid());
    for (const auto& pair : {std::make_pair(UnitCode::Metres, UnitCode::Degrees),
                             std::make_pair(UnitCode::Radians, UnitCode::Millimetres),
                             std::make_pair(UnitCode::Celsius, UnitCode::Kilograms),
                             std::make_pair(UnitCode::Kilograms, UnitCode::Kilohertz),
                             std::make_pair(UnitCode::Metres, UnitCode::NoUnit),
                             std::make_pair(UnitCode::NoUnit, UnitCode::Feet)})
        EXPECT_FALSE(convertUnit(1.0, pair.first, pair.second).isValid()) << int(pair.first) << "->" << int(pair.second);

    // Lengths are read in single precision, angles in double.
    EXPECT_EQ(convertUnit(0.1, UnitCode::Metres, UnitCode::Millimetres).toDouble(), double(0.1f) * 1000.0);
    // The comparisons are exact: 0.1f widens to about 0.1000000015, so the length above comes to
    // about 100.0000015 mm, where reading it as double would give 100.
    EXPECT_EQ(convertUnit(0.1, UnitCode::Degrees, UnitCode::Radians).toDouble(), 0.1 * 0.017453292519943295);
}

TEST_F(UnitsConversionTest, DisplayValuesConvertBothWays)
{
    EXPECT_FLOAT_EQ(fromDisplayLength(3.0f), 3000.0f);
    EXPECT_FLOAT_EQ(toDisplayTemperature(21.0f), 21.0f);
    EXPECT_FLOAT_EQ(toDisplayAngle(pi), 180.0f);
    EXPECT_FLOAT_EQ(fromDisplayAngle(45.0f), pi / 4);

    setMetric(false);
    EXPECT_FLOAT_EQ(fromDisplayLength(10.0f), 3048.0f);
    // 21 times 1.8 plus 32 is 69.8; -40 on the next line is the point where both scales agree.
    EXPECT_FLOAT_EQ(toDisplayTemperature(21.0f), 69.8f);
    EXPECT_FLOAT_EQ(toDisplayTemperature(-40.0f), -40.0f);
    EXPECT_FLOAT_EQ(toDisplayAngle(pi), 180.0f);
}

TEST_F(UnitsConversionTest, VerticalAnglesComeBackAsTheFloatOfHalfPi)
{
    // EXPECT_EQ demands the very same float. EXPECT_FLOAT_EQ would let a result a few float steps
    // beside the vertical pass.
    EXPECT_EQ(fromDisplayAngle(90.0f), 1.5707964f);
    EXPECT_EQ(fromDisplayAngle(-90.0f), -1.5707964f);
    EXPECT_EQ(fromDisplayAngle(90.0f), float(piD / 2));
}

TEST(UnitsAngleTest, NormalizeAngleWrapsIntoOneTurn)
{
    struct Case {
        double radians;
        double expected;
    };
    const double twoPi = 2.0 * piD;
    // Whole turns are added or removed until the angle fits: -7.5 pi plus 8 pi is 0.5 pi, and 7 pi
    // minus 6 pi is pi. A full turn in either direction comes back as 0.
    const std::vector<Case> cases = {
        {0.0, 0.0},
        {1.0, 1.0},
        {-piD / 2, 1.5 * piD},
        {twoPi, 0.0},
        {-twoPi, 0.0},
        {7 * piD, piD},
        {-7.5 * piD, 0.5 * piD},
        {100 * twoPi + 0.25, 0.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radians);
        const double d = normalizeAngle(c.radians);
        EXPECT_NEAR(d, c.expected, 1e-9);
        // The result range is half open: 0 may occur, two pi may not.
        EXPECT_GE(d, 0.0);
        EXPECT_LT(d, twoPi);
        // A float near 628.57 has steps of about 6e-5, hence the wider tolerance. As a float,
        // minus one turn lies about 1.7e-7 beyond -2 pi, yet it has to come out near 0 and not
        // near a full turn.
        EXPECT_NEAR(normalizeAngle(float(c.radians)), float(c.expected), 2e-5f);
    }
}

TEST_F(UnitsFormatTest, LengthsFollowUnitsDecimalsAndRounding)
{
    struct Case {
        bool metric;
        float millimetres;
        int decimals;
        const char* expected;
    };
    // Halves round away from zero: 2.5 m reads 3m and -2.5 m reads -3m, where rounding to even
    // would give 2. A value that rounds to zero loses its minus sign, so -0.4 m reads 0m. Negative
    // decimals mean one decimal, and large values get no thousands separators.
    const std::vector<Case> cases = {
        {false, 3048.0f, 1, "10.0ft"},
        {true, 3048.0f, 1, "3.0m"},
        {true, 3048.0f, 0, "3m"},
        {true, 1234.0f, 3, "1.234m"},
        {true, 1234.0f, -1, "1.2m"},
        {true, 500.0f, 0, "1m"},
        {true, 2500.0f, 0, "3m"},
        {true, -2500.0f, 0, "-3m"},
        {true, -400.0f, 0, "0m"},
        {true, 50000000.0f, 0, "50000m"},
        {true, -50000000.0f, 2, "-50000.00m"},
        {false, 152.4f, 0, "1ft"},
        {true, infinity, 0, "infm"},
        {true, -infinity, 1, "-infm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.millimetres << " mm, " << c.decimals << " decimals");
        // One fixture serves the whole loop and the setting persists, so each row has to set it
        // anew.
        setMetric(c.metric);
        EXPECT_EQ(formatLength(c.millimetres, c.decimals), localized(c.expected));
    }
}

TEST_F(UnitsFormatTest, AnglesReadBetweenMinusAndPlusHalfATurn)
{
    struct Case {
        float radians;
        int decimals;
        const char* expected;
    };
    // Angles read above -180 up to and including 180 degrees, so 3 pi / 2 reads -90 and 350
    // degrees reads -10. Both pi and -pi must read 180, although the float pi is already a little
    // past the half turn.
    const std::vector<Case> cases = {
        {-pi / 2, 0, "-90\u00B0"},
        {3 * pi / 2, 0, "-90\u00B0"},
        {pi, 0, "180\u00B0"},
        {-pi, 0, "180\u00B0"},
        {350.0f * pi / 180.0f, 1, "-10.0\u00B0"},
        {pi / 4, -1, "45.0\u00B0"},
        {2 * pi + pi / 6, 2, "30.00\u00B0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radians);
        EXPECT_EQ(formatAngle(c.radians, c.decimals), localized(c.expected));
    }
    setMetric(false);
    // Degrees are used in both systems, so the text must not change with the setting.
    EXPECT_EQ(formatAngle(-pi / 2, 0), "-90\u00B0");
}

TEST_F(UnitsFormatTest, WeightsTemperaturesAndLevels)
{
    EXPECT_EQ(formatWeight(100.0f, 1), localized("100.0kg"));
    EXPECT_EQ(formatWeight(12.5f, -3), localized("12.5kg"));
    // Temperatures carry no decimals: -3.4 reads -3, and 21 °C, which is 69.8 °F, reads 70 further
    // down.
    EXPECT_EQ(formatTemperature(21.0f), "21\u00B0C");
    EXPECT_EQ(formatTemperature(-3.4f), "-3\u00B0C");
    EXPECT_EQ(formatDecibels(94.04f, 1), localized("94.0 dB"));
    EXPECT_EQ(formatDecibels(-3.0f, -1), localized("-3.0 dB"));
    EXPECT_EQ(formatDecibels(120.0f, 0), "120 dB");

    setMetric(false);
    EXPECT_EQ(formatWeight(100.0f, 1), localized("220.5lbs"));
    EXPECT_EQ(formatTemperature(21.0f), "70\u00B0F");
    EXPECT_EQ(formatDecibels(94.04f, 1), localized("94.0 dB"));
}

TEST_F(UnitsFormatTest, FrequenciesSwitchToKilohertzAtOneThousandHertz)
{
    struct Case {
        float hertz;
        const char* expected;
    };
    // The unit is chosen from the value before rounding: 999.6 is below 1000 and therefore reads
    // 1000 Hz, while 1000.0 reads 1 kHz. Trailing zeros are dropped in kilohertz, so 19999 Hz
    // rounds to 20 kHz with no decimals.
    const std::vector<Case> cases = {
        {20.0f, "20 Hz"},       {31.6f, "32 Hz"},       {999.4f, "999 Hz"},    {999.6f, "1000 Hz"},
        {1000.0f, "1 kHz"},     {1250.0f, "1.25 kHz"},  {1258.9f, "1.26 kHz"}, {12500.0f, "12.5 kHz"},
        {19999.0f, "20 kHz"},   {20000.0f, "20 kHz"},   {125000.0f, "125 kHz"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatFrequency(c.hertz), localized(c.expected)) << c.hertz;
}

TEST_F(UnitsFormatTest, PointsAndRangesJoinWithTheListSeparator)
{
    EXPECT_EQ(formatPoint3D(1000.0f, 2000.0f, 3000.0f), localized("(1.0m, 2.0m, 3.0m)"));
    // The false argument leaves out the middle coordinate, not the last one.
    EXPECT_EQ(formatPoint3D(1000.0f, 2000.0f, 3000.0f, false), localized("(1.0m, 3.0m)"));
    EXPECT_EQ(formatPoint3D(-12345.0f, 0.0f, 50000000.0f), localized("(-12.3m, 0.0m, 50000.0m)"));
    EXPECT_EQ(formatValueRange(1.0f, 2.5f, 2, " dB"), localized("[1.00 dB, 2.50 dB]"));
    // The unit text follows both bounds exactly as passed, so a leading space has to be part of
    // it; -1 decimals again means one.
    EXPECT_EQ(formatValueRange(-1.0f, 1.0f, -1, "\u00B0"), localized("[-1.0\u00B0, 1.0\u00B0]"));
    EXPECT_EQ(formatLengthRange(1.5f, 12.0f), localized("[1.5m, 12.0m]"));

    setMetric(false);
    EXPECT_EQ(formatPoint3D(304.8f, 0.0f, -609.6f), localized("(1.0ft, 0.0ft, -2.0ft)"));
    // Range values arrive already converted.
    EXPECT_EQ(formatLengthRange(1.5f, 12.0f), localized("[1.5ft, 12.0ft]"));
}

TEST_F(UnitsFormatTest, GermanLocaleWritesDecimalCommasAndSemicolons)
{
    // The test takes the machine's locale as it is and can check this form only where the decimal
    // point is a comma.
    if (QLocale::system().decimalPoint() != QLatin1Char(','))
        GTEST_SKIP() << "the system locale writes no decimal comma";
    EXPECT_EQ(listSeparator(), ";");
    EXPECT_EQ(formatPoint3D(1000.0f, 2000.0f, 3000.0f), "(1,0m; 2,0m; 3,0m)");
    EXPECT_EQ(formatLengthRange(1.5f, 12.0f), "[1,5m; 12,0m]");
    EXPECT_EQ(formatLength(50000000.0f, 1), "50000,0m");
    EXPECT_EQ(formatAngle(350.0f * pi / 180.0f, 1), "-10,0\u00B0");
    EXPECT_EQ(formatFrequency(999.6f), "1000 Hz");
    EXPECT_EQ(formatFrequency(1250.0f), "1,25 kHz");
    setMetric(false);
    EXPECT_EQ(formatLength(3048.0f, 1), "10,0ft");
}

TEST(UnitsBandTest, BandTypeNames)
{
    // Codes outside 0 to 6 give an empty name.
    const std::vector<std::pair<int, const char*>> cases = {
        {0, "1/3 Octave"},      {1, "1 Octave"},        {2, "3 Octave"}, {3, "Broadband"},
        {4, "Broadband SPL A"}, {5, "Broadband SPL C"}, {6, "Raw"},      {-1, ""},
        {7, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bandTypeName(c.first), c.second) << c.first;
}

TEST(UnitsBandTest, CenterFrequenciesFollowTheBaseTenSeries)
{
    struct Case {
        int band;
        int fractionCode;
        double expected;
    };
    // Band 0 is 1000 Hz, and each band multiplies by a power of ten set by the fraction code:
    // 10^0.1 for code 0, 10^0.3 for 1, 10^0.05 for 2, 10^0.025 for 3 and 10^0.0125 for 4. Band -17
    // of code 0 is thus 1000 times 10^-1.7, or 19.9526 Hz. The unknown code 7 behaves like code 0.
    const std::vector<Case> cases = {
        {0, 0, 1000.0},     {-17, 0, 19.9526},  {13, 0, 19952.6}, {1, 0, 1258.93},   {1, 7, 1258.93},
        {-1, 1, 501.187},   {1, 1, 1995.26},    {1, 2, 1122.02},  {1, 3, 1059.25},   {1, 4, 1029.20},
        {0, 4, 1000.0},     {-24, 4, 501.187},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(bandCenterFrequency(c.band, c.fractionCode), c.expected, c.expected * 1e-5)
            << c.band << " of fraction code " << c.fractionCode;
}

TEST(UnitsBandTest, BandsCountFromTheLowestOfTheDisplayRange)
{
    struct Case {
        int n;
        int fractionCode;
        double expected;
    };
    // Counting starts at 31.6228 Hz for code 1 and at 19.9526 Hz for the other codes here. With
    // code 1, n = 6 is band 6 - 5 = 1, or 1995.26 Hz; with code 3, 68 steps of 10^0.025 climb from
    // 19.9526 to 1000 Hz.
    const std::vector<Case> cases = {
        {0, 1, 31.6228},  {1, 1, 63.0957},  {6, 1, 1995.26},  {0, 0, 19.9526},  {17, 0, 1000.0},
        {0, 9, 19.9526},  {0, 2, 19.9526},  {0, 3, 19.9526},  {0, 4, 19.9526},  {68, 3, 1000.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(bandCenterFrequencyFromLowest(c.n, c.fractionCode), c.expected, c.expected * 1e-5)
            << c.n << " of fraction code " << c.fractionCode;
}

TEST(UnitsSplColourTest, ScaleRunsFromRedThroughBlueToBlack)
{
    struct Case {
        float value;
        float minimum;
        float maximum;
        QColor expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // On the 70 to 120 scale the hue grows by 6 degrees per unit below the maximum: 100 gives 20
    // times 6 = 120, and 80 gives 240, blue. Under 80 the hue stays blue and the brightness falls
    // to black, with 75 at 127. Hues are cut, not rounded, so 119.9 (0.6 degrees) is still 0.
    // Values above the maximum are white, those below the minimum and NaN black. An empty range
    // shows red at its single value.
    const std::vector<Case> cases = {
        {120.0f, 70.0f, 120.0f, QColor(255, 0, 0)},
        {80.0f, 70.0f, 120.0f, QColor(0, 0, 255)},
        {70.0f, 70.0f, 120.0f, QColor(0, 0, 0)},
        {120.5f, 70.0f, 120.0f, QColor(255, 255, 255)},
        {69.5f, 70.0f, 120.0f, QColor(0, 0, 0)},
        {nan, 70.0f, 120.0f, QColor(0, 0, 0)},
        {100.0f, 70.0f, 120.0f, QColor::fromHsv(120, 255, 255)},
        {95.0f, 70.0f, 120.0f, QColor::fromHsv(150, 255, 255)},
        {75.0f, 70.0f, 120.0f, QColor::fromHsv(240, 255, 127)},
        {119.9f, 70.0f, 120.0f, QColor::fromHsv(0, 255, 255)},
        {90.0f, 90.0f, 90.0f, QColor(255, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.value << " in [" << c.minimum << ", " << c.maximum << "]");
        const QColor colour = splValueColor(c.value, c.minimum, c.maximum);
        // QColor's own comparison also looks at the colour model, so one built from HSV would
        // differ from an RGB one of the same colour; rgba() compares what is seen.
        EXPECT_EQ(colour.rgba(), c.expected.rgba());
        EXPECT_EQ(colour.alpha(), 255);
    }
}

TEST(UnitsLevelTest, ToLevelAndPhaseConvertsInPlace)
{
    double re[] = {1.0, 0.0, -1.0, 0.0, 3.0, 0.1};
    double im[] = {0.0, 1.0, 0.0, 0.0, 4.0, -0.1};
    ASSERT_TRUE(toLevelAndPhase(re, im, 6));
    // The level, 10 log10(re² + im²), replaces the real part and the phase in degrees the
    // imaginary part: 3 + 4i becomes 10 log10(25), about 13.98, and 53.13. A power of zero is
    // raised to DBL_MIN so that the logarithm stays finite.
    const double levels[] = {0.0, 0.0, 0.0, 10.0 * std::log10(DBL_MIN), 10.0 * std::log10(25.0), -16.9897};
    const double phases[] = {0.0, 90.0, 180.0, 0.0, 53.1301, -45.0};
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(re[i], levels[i], 1e-4) << i;
        EXPECT_NEAR(im[i], phases[i], 1e-4) << i;
    }
    EXPECT_NEAR(re[3], -3076.53, 0.01);
}

TEST(UnitsLevelTest, ToLevelAndPhaseRefusesMissingInput)
{
    double re[] = {3.0};
    double im[] = {4.0};
    EXPECT_FALSE(toLevelAndPhase(nullptr, im, 1));
    EXPECT_FALSE(toLevelAndPhase(re, nullptr, 1));
    EXPECT_FALSE(toLevelAndPhase(re, im, 0));
    EXPECT_FALSE(toLevelAndPhase(re, im, -1));
    // A refused call must leave the arrays as they were.
    EXPECT_EQ(re[0], 3.0);
    EXPECT_EQ(im[0], 4.0);
}

TEST(UnitsLevelTest, IndexOfPeakFindsTheFirstLargestMagnitude)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Magnitudes are compared, and of equals the first wins, so -5 at index 1 beats 5 at index 2.
    // Subnormal values such as 1e-310 do not count as a peak, and a NaN is passed over. Empty
    // input also gives 0, so callers must check the length before using the index.
    const std::vector<std::pair<std::vector<double>, int>> cases = {
        {{1.0, -5.0, 5.0, 3.0}, 1},
        {{1.0, 4.0, -5.0}, 2},
        {{0.0, 0.0, 2.0}, 2},
        {{0.0, 0.0, 0.0}, 0},
        {{0.0, 1e-310}, 0},
        {{nan, 0.5}, 1},
        {{}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(indexOfPeak(c.first.data(), int(c.first.size())), c.second) << ::testing::PrintToString(c.first);
    EXPECT_EQ(indexOfPeak(nullptr, 3), 0);
}

} // namespace
