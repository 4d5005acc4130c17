#pragma once

#include <QString>

namespace zok {

// The units in which processor parameters are stored and shown. Rows keep them as
// plain ints, so a value outside the table (such as NoConversionUnit) is a unit
// without label and without conversion.
enum ParameterUnit : int {
    HertzUnit = 0,
    KilohertzUnit = 1,
    OctavesUnit = 2,
    QUnit = 3,
    DecibelUnit = 4,
    SecondsUnit = 5,
    MillisecondsUnit = 6,
    MinutesUnit = 7,
    HoursUnit = 8,
    DaysUnit = 9,
    FactorUnit = 10,
    NoUnit = 11,
    WattsUnit = 12,
    OhmsUnit = 13,
    MillihenryUnit = 14,
    VoltsUnit = 15,
    RpmUnit = 16,
    CelsiusUnit = 17,
    FahrenheitUnit = 18,
    MetresUnit = 19,
    KilometresUnit = 20,
    FeetUnit = 21,
    AmperesUnit = 22,
    // What enumerated and on/off rows carry: beyond the table on purpose.
    NoConversionUnit = 25,
};

// The speed of sound at 25 degrees Celsius, as the devices compute delay distances.
extern const double speedOfSound;
constexpr double feetPerMetre = 3.2808;

// The translated suffix of the unit; empty for NoUnit and any value outside the table.
QString unitLabel(ParameterUnit unit);

// The value in the other unit: bandwidth between octaves and Q, delay time to
// distance and back, times from milliseconds, metres and feet, and the two
// temperature scales. Every other pair gives the value unchanged.
double convertUnit(ParameterUnit from, ParameterUnit to, double value);

} // namespace zok
