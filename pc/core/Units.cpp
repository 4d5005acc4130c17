/*
 * Turns internal quantities into what the user sees and back, by one path: displayUnit picks the
 * unit from isMetric at the moment of the call, convertValue applies a temperature formula or a
 * table factor, and unitText supplies the suffix. The format functions convert first, then write
 * the number through displayLocale, so decimal point and list separator always follow the same
 * locale. Nothing is cached between calls. The rest are free-standing helpers for band
 * frequencies, the SPL colour scale, and level, phase and peak of arrays.
 */
#include "core/Units.h"

#include "core/WorkspaceSettings.h"

#include <QCoreApplication>
#include <QLocale>
#include <QStringList>

#include <cfloat>
#include <cmath>
#include <optional>

namespace {

const double twoPi = 6.283185307179586;
const double degreesPerRadian = 57.29577951308232;
const double radiansPerDegree = 0.017453292519943295;
const float halfPiF = 1.5707964f;

struct ConversionFactor {
    UnitCode from;
    UnitCode to;
    double factor;
};

// Each direction has its own row and rows are never chained, so a new unit needs a row for every
// pair in use. The two directions are rounded separately and are not exact inverses: 1 m gives
// 3.28084 ft, and that times 0.3048 gives 1.000000032 m.
const ConversionFactor conversionFactors[] = {
    {UnitCode::Metres, UnitCode::Millimetres, 1000.0},   {UnitCode::Metres, UnitCode::Feet, 3.28084},
    {UnitCode::Millimetres, UnitCode::Metres, 0.001},    {UnitCode::Millimetres, UnitCode::Feet, 0.00328084},
    {UnitCode::Feet, UnitCode::Millimetres, 304.8},      {UnitCode::Feet, UnitCode::Metres, 0.3048},
    {UnitCode::Degrees, UnitCode::Radians, radiansPerDegree},
    {UnitCode::Radians, UnitCode::Degrees, degreesPerRadian},
    {UnitCode::Kilograms, UnitCode::Pounds, 2.20462},    {UnitCode::Pounds, UnitCode::Kilograms, 0.453592},
    {UnitCode::Hertz, UnitCode::Kilohertz, 0.001},       {UnitCode::Kilohertz, UnitCode::Hertz, 1000.0},
};

// Holds no value when neither a formula nor a table row joins the two units, which lets
// convertUnit report the failure while convertForDisplay falls back. 20 Celsius give 20 * 9 / 5 +
// 32 = 68 Fahrenheit.
std::optional<double> convertValue(double value, UnitCode from, UnitCode to)
{
    if (from == to)
        return value;
    // Temperatures have an offset, so they are no plain factor.
    if (from == UnitCode::Celsius && to == UnitCode::Fahrenheit)
        return value * 9.0 / 5.0 + 32.0;
    if (from == UnitCode::Fahrenheit && to == UnitCode::Celsius)
        return (value - 32.0) * 5.0 / 9.0;
    for (const ConversionFactor& rule : conversionFactors)
        if (rule.from == from && rule.to == to)
            return value * rule.factor;
    return std::nullopt;
}

// Computes in double and narrows once at the end. A pair without a rule returns the value
// unchanged instead of failing, so callers must pass units of the same kind.
float convertForDisplay(float value, UnitCode from, UnitCode to)
{
    return float(convertValue(value, from, to).value_or(value));
}

QString unitText(UnitCode unit)
{
    switch (unit) {
    case UnitCode::Metres:
        return QStringLiteral("m");
    case UnitCode::Feet:
        return QStringLiteral("ft");
    case UnitCode::Degrees:
        return QStringLiteral("\u00B0");
    case UnitCode::Kilograms:
        return QStringLiteral("kg");
    case UnitCode::Pounds:
        return QStringLiteral("lbs");
    case UnitCode::Celsius:
        return QStringLiteral("\u00B0C");
    case UnitCode::Fahrenheit:
        return QStringLiteral("\u00B0F");
    // Units that are never a display unit, such as millimetres and radians, have no text here;
    // formatFrequency writes its own suffix.
    default:
        return QString();
    }
}

// Group separators are left out: in the C locale they are the same comma that joins
// the coordinates of a point.
QLocale displayLocale()
{
    QLocale locale = QLocale::system();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

QString formatNumber(double value, int decimals)
{
    return displayLocale().toString(value, 'f', decimals < 0 ? 1 : decimals);
}

} // namespace

UnitCode displayUnit(QuantityKind kind)
{
    switch (kind) {
    case QuantityKind::Length:
        return isMetric() ? UnitCode::Metres : UnitCode::Feet;
    case QuantityKind::Angle:
        return UnitCode::Degrees;
    case QuantityKind::Weight:
        return isMetric() ? UnitCode::Kilograms : UnitCode::Pounds;
    case QuantityKind::Temperature:
        return isMetric() ? UnitCode::Celsius : UnitCode::Fahrenheit;
    }
    // Reached only by a number cast to QuantityKind that matches no enumerator.
    return UnitCode::NoUnit;
}

QVariant convertUnit(const QVariant& value, UnitCode from, UnitCode to)
{
    // Returned before the value is read, so with equal units even a value that is not a number
    // comes back untouched.
    if (from == to)
        return value;
    bool ok = false;
    // Values in the other units pass through float first, so a double loses digits beyond float
    // precision before it is converted.
    const bool readAsDouble = from == UnitCode::Degrees || from == UnitCode::Radians || from == UnitCode::Hertz
                              || from == UnitCode::Kilohertz;
    const double number = readAsDouble ? value.toDouble(&ok) : double(value.toFloat(&ok));
    if (!ok)
        return QVariant();
    const std::optional<double> converted = convertValue(number, from, to);
    return converted ? QVariant(*converted) : QVariant();
}

float toDisplayLength(float millimetres)
{
    return convertForDisplay(millimetres, UnitCode::Millimetres, displayUnit(QuantityKind::Length));
}

float fromDisplayLength(float value)
{
    return convertForDisplay(value, displayUnit(QuantityKind::Length), UnitCode::Millimetres);
}

float toDisplayAngle(float radians)
{
    return convertForDisplay(radians, UnitCode::Radians, displayUnit(QuantityKind::Angle));
}

float fromDisplayAngle(float degrees)
{
    if (degrees == 90.0f)
        return halfPiF;
    if (degrees == -90.0f)
        return -halfPiF;
    return convertForDisplay(degrees, displayUnit(QuantityKind::Angle), UnitCode::Radians);
}

float toDisplayTemperature(float celsius)
{
    return convertForDisplay(celsius, UnitCode::Celsius, displayUnit(QuantityKind::Temperature));
}

float fromDisplayTemperature(float value)
{
    return convertForDisplay(value, displayUnit(QuantityKind::Temperature), UnitCode::Celsius);
}

float normalizeAngle(float radians)
{
    const float period = float(twoPi);
    const float remainder = std::fmod(radians, period);
    // std::fmod keeps the sign of its first argument, so -1.5 stays -1.5 and is lifted by one turn
    // to about 4.783. An infinite or NaN angle gives NaN.
    return remainder < 0.0f ? remainder + period : remainder;
}

double normalizeAngle(double radians)
{
    const double remainder = std::fmod(radians, twoPi);
    return remainder < 0.0 ? remainder + twoPi : remainder;
}

QString lengthUnitSuffix()
{
    return unitText(displayUnit(QuantityKind::Length));
}

QString weightUnitSuffix()
{
    return unitText(displayUnit(QuantityKind::Weight));
}

QString angleUnitSuffix()
{
    return unitText(displayUnit(QuantityKind::Angle));
}

QString temperatureUnitText()
{
    return unitText(displayUnit(QuantityKind::Temperature));
}

// The suffix follows the number without a blank. In metric display with decimals 0, 2500 mm become
// 2.5 and read "3m".
QString formatLength(float millimetres, int decimals)
{
    const double length = toDisplayLength(millimetres);
    // std::round rounds halves away from zero whatever the locale's own rule is, and
    // unlike a conversion to an integer type it keeps infinities and huge values.
    const QString number = decimals == 0 ? formatNumber(std::round(length), 0) : formatNumber(length, decimals);
    return number + lengthUnitSuffix();
}

QString formatAngle(float radians, int decimals)
{
    float angle = normalizeAngle(radians);
    // After normalizeAngle one subtraction of a full turn is enough. The limit is the float
    // nearest pi and the test is strict, so exactly half a turn stays positive and reads 180
    // rather than -180.
    if (angle > 3.1415927f)
        angle -= 6.2831855f;
    return formatNumber(toDisplayAngle(angle), decimals) + angleUnitSuffix();
}

QString formatWeight(float kilograms, int decimals)
{
    const float weight = convertForDisplay(kilograms, UnitCode::Kilograms, displayUnit(QuantityKind::Weight));
    return formatNumber(weight, decimals) + weightUnitSuffix();
}

QString formatTemperature(float celsius)
{
    return formatNumber(toDisplayTemperature(celsius), 0) + temperatureUnitText();
}

QString formatFrequency(float hertz)
{
    if (hertz < 1000.0f)
        return formatNumber(hertz, 0) + QStringLiteral(" Hz");
    // The format "g" counts significant digits and drops trailing zeros: 1234 Hz read "1.23 kHz",
    // 2000 Hz read "2 kHz".
    return displayLocale().toString(double(hertz) / 1000.0, 'g', 3) + QStringLiteral(" kHz");
}

QString formatDecibels(float value, int decimals)
{
    return formatNumber(value, decimals) + QStringLiteral(" dB");
}

QString formatPoint3D(float x, float y, float z, bool withSecondCoordinate)
{
    // Each coordinate carries its own unit. With a decimal point and metric display, 1000, 2000
    // and 3000 mm read "(1.0m, 2.0m, 3.0m)"; without the second coordinate the y value is left out
    // entirely.
    QStringList coordinates{formatLength(x, 1)};
    if (withSecondCoordinate)
        coordinates << formatLength(y, 1);
    coordinates << formatLength(z, 1);
    return QStringLiteral("(%1)").arg(coordinates.join(listSeparator() + QLatin1Char(' ')));
}

QString formatValueRange(float low, float high, int decimals, const QString& unit)
{
    // The numbers are written as they come; converting them to the given unit is up to the caller.
    const QString values = formatNumber(low, decimals) + unit + listSeparator() + QLatin1Char(' ')
                           + formatNumber(high, decimals) + unit;
    return QStringLiteral("[%1]").arg(values);
}

QString formatLengthRange(float low, float high)
{
    return formatValueRange(low, high, 1, lengthUnitSuffix());
}

QString listSeparator()
{
    // Finds the decimal sign by writing 0.1 and removing its digits: "0,1" leaves "," and selects
    // ";", so a separator can't be mistaken for a decimal comma.
    QString decimalPoint = displayLocale().toString(0.1, 'g', 6);
    decimalPoint.remove(QLatin1Char('0')).remove(QLatin1Char('1'));
    return decimalPoint == QLatin1String(",") ? QStringLiteral(";") : QStringLiteral(",");
}

QString bandTypeName(int type)
{
    // These numbers are not the fraction codes of bandCenterFrequency: 2 is "3 Octave" here but
    // sixths of an octave there.
    switch (type) {
    case 0:
        return QCoreApplication::translate("Units", "1/3 Octave");
    case 1:
        return QCoreApplication::translate("Units", "1 Octave");
    case 2:
        return QCoreApplication::translate("Units", "3 Octave");
    case 3:
        return QCoreApplication::translate("Units", "Broadband");
    case 4:
        return QCoreApplication::translate("Units", "Broadband SPL A");
    case 5:
        return QCoreApplication::translate("Units", "Broadband SPL C");
    case 6:
        return QCoreApplication::translate("Units", "Raw");
    default:
        return QString();
    }
}

float bandCenterFrequency(int i, int fractionCode)
{
    int bandsPerOctave = 3;
    switch (fractionCode) {
    case 1:
        bandsPerOctave = 1;
        break;
    case 2:
        bandsPerOctave = 6;
        break;
    case 3:
        bandsPerOctave = 12;
        break;
    case 4:
        bandsPerOctave = 24;
        break;
    }
    // An octave is taken as a factor of 10 to the power 0.3. For thirds, i = 0 gives 1000 Hz and i
    // = 1 gives 1000 * 10^0.1, about 1258.9 Hz; for octaves, i = -1 gives about 501.2 Hz.
    return float(1000.0 * std::pow(10.0, 3.0 * i / (10.0 * bandsPerOctave)));
}

float bandCenterFrequencyFromLowest(int n, int fractionCode)
{
    // Bands per third octave; the display range starts 17 thirds below 1 kHz.
    double bandsPerThird = 1.0;
    // Each value is a third of bandsPerOctave in bandCenterFrequency for the same code, so the two
    // switches must change together.
    switch (fractionCode) {
    case 1:
        bandsPerThird = 1.0 / 3.0;
        break;
    case 2:
        bandsPerThird = 2.0;
        break;
    case 3:
        bandsPerThird = 4.0;
        break;
    case 4:
        bandsPerThird = 8.0;
        break;
    }
    // Only octaves make the offset fractional: for n = 0, -5.67 is rounded up to -5, which gives
    // 31.6 Hz. Thirds start at -17, about 19.95 Hz.
    return bandCenterFrequency(int(std::ceil(n - 17.0 * bandsPerThird)), fractionCode);
}

QColor splValueColor(float value, float minimum, float maximum)
{
    // NaN fails both comparisons below and would reach the conversion to int, which is undefined
    // for it.
    if (std::isnan(value))
        return QColor(Qt::black);
    if (value < minimum)
        return QColor(Qt::black);
    if (value > maximum)
        return QColor(Qt::white);

    // A scale without extent would divide by zero; its one value is its maximum.
    const double range = double(maximum) - double(minimum);
    // d runs from 0 at the maximum to 300 at the minimum. Up to 240 it is the hue, from red to
    // blue; beyond that blue fades to black. On a scale of 0 to 100, the value 50 gives hue 150,
    // and 10 gives d = 270, blue at brightness 127.
    const double d = range > 0.0 && std::isfinite(range) ? (double(maximum) - value) * 300.0 / range : 0.0;
    if (d <= 240.0)
        return QColor::fromHsv(int(d), 255, 255, 255);
    return QColor::fromHsv(240, 255, int(255.0 * (1.0 - (d - 240.0) / 60.0)), 255);
}

bool toLevelAndPhase(double* realToLevel, double* imaginaryToPhase, int count)
{
    if (!realToLevel || !imaginaryToPhase || count <= 0)
        return false;
    for (int i = 0; i < count; ++i) {
        // Both parts are read before either is overwritten, since the results go into the same
        // arrays.
        const double re = realToLevel[i];
        const double im = imaginaryToPhase[i];
        const double power = re * re + im * im;
        // A power of zero is replaced by DBL_MIN, which gives about -3076.5 dB instead of minus
        // infinity. The parts 3 and 4 give 10 * log10(25), about 13.98 dB, and a phase of 53.13
        // degrees.
        realToLevel[i] = 10.0 * std::log10(power == 0.0 ? DBL_MIN : power);
        imaginaryToPhase[i] = std::atan2(im, re) * degreesPerRadian;
    }
    return true;
}

int indexOfPeak(const double* values, int count)
{
    if (!values)
        return 0;
    int peak = 0;
    double largest = DBL_MIN;
    for (int i = 0; i < count; ++i) {
        const double magnitude = std::fabs(values[i]);
        // The strict comparison keeps the first of equal peaks and passes over NaN: -5, 3, 5 gives
        // index 0.
        if (magnitude > largest) {
            largest = magnitude;
            peak = i;
        }
    }
    return peak;
}
