#pragma once

#include <QColor>
#include <QString>
#include <QVariant>

// The program computes in millimetres, radians, kilograms and degrees Celsius; these
// functions are the one place that knows what the user sees instead. The setting
// "metric" chooses metres, kilograms and Celsius or feet, pounds and Fahrenheit and is
// read on every call, so a change of it shows at once. Angles are always degrees.

enum class UnitCode : int {
    Metres = 0,
    Millimetres = 1,
    Feet = 2,
    Degrees = 3,
    Radians = 4,
    Kilograms = 5,
    Pounds = 6,
    Celsius = 7,
    Fahrenheit = 8,
    Hertz = 9,
    Kilohertz = 10,
    NoUnit = 11
};

enum class QuantityKind : int { Length = 0, Angle = 1, Weight = 2, Temperature = 3 };

// The unit in which values of the kind are shown; NoUnit for a kind without one.
UnitCode displayUnit(QuantityKind kind);

// The value converted between the units as a double; the value itself when both units
// are the same, and an invalid QVariant when no rule joins the units or the value is
// not a number.
QVariant convertUnit(const QVariant& value, UnitCode from, UnitCode to);

float toDisplayLength(float millimetres);
float fromDisplayLength(float value);
float toDisplayAngle(float radians);
// Exactly 90 and -90 degrees give the float of plus or minus pi/2, so that vertical
// angles typed by the user compare equal to the ones the program computes.
float fromDisplayAngle(float degrees);
float toDisplayTemperature(float celsius);
float fromDisplayTemperature(float value);

// The angle wrapped into [0, 2 pi).
float normalizeAngle(float radians);
double normalizeAngle(double radians);

QString lengthUnitSuffix();
QString weightUnitSuffix();
QString angleUnitSuffix();
QString temperatureUnitText();

// Numbers are written by the system locale without group separators, so that they
// never clash with the list separator of points and ranges. A negative count of
// decimals means one decimal.
QString formatLength(float millimetres, int decimals);
// Shown in (-180, 180] degrees: 350 degrees reads -10.0°.
QString formatAngle(float radians, int decimals);
QString formatWeight(float kilograms, int decimals);
QString formatTemperature(float celsius);
// Hertz below 1000 Hz, kilohertz with three significant digits from there on.
QString formatFrequency(float hertz);
QString formatDecibels(float value, int decimals);
// "(x, y, z)" in display lengths with one decimal; millimetres in.
QString formatPoint3D(float x, float y, float z, bool withSecondCoordinate = true);
// "[low, high]", each value followed by the unit text.
QString formatValueRange(float low, float high, int decimals, const QString& unit);
// Takes values already in the display length unit.
QString formatLengthRange(float low, float high);
// "," unless the system locale writes a decimal comma, then ";".
QString listSeparator();

// The name of a band type of the SPL results; empty for an unknown type.
QString bandTypeName(int type);
// Band i of the base-10 fractional-octave series around 1 kHz. Fraction codes: 1
// octaves, 2 sixths, 3 twelfths, 4 twenty-fourths, any other thirds.
float bandCenterFrequency(int i, int fractionCode);
// Band n counted from the lowest band of the display range (about 20 Hz, or 31.6 Hz
// for octaves).
float bandCenterFrequencyFromLowest(int n, int fractionCode);

// The colour of an SPL value on a map scaled from minimum (black) to maximum (red);
// values outside the scale are white above and black below, NaN is black.
QColor splValueColor(float value, float minimum, float maximum);

// Turns real and imaginary parts, in place, into the level in dB and the phase in
// degrees. False, and nothing changed, when an array is missing or count is not
// positive.
bool toLevelAndPhase(double* realToLevel, double* imaginaryToPhase, int count);
// The index of the first value of the largest magnitude; 0 when there is none above
// the smallest positive double.
int indexOfPeak(const double* values, int count);
