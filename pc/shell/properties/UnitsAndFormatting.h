#pragma once

#include "core/Units.h"

// The units of the view-model objects: the document holds millimetres, radians
// and degrees Celsius, the rows show the display units of the setting "metric".
// Holds nothing; every call reads the setting anew.
class UnitsAndFormatting
{
public:
    static float toDisplayLength(float millimetres) { return ::toDisplayLength(millimetres); }
    static float fromDisplayLength(float value) { return ::fromDisplayLength(value); }
    static float toDisplayAngle(float radians) { return ::toDisplayAngle(radians); }
    static float fromDisplayAngle(float degrees) { return ::fromDisplayAngle(degrees); }
    static float toDisplayTemperature(float celsius) { return ::toDisplayTemperature(celsius); }
    static float fromDisplayTemperature(float value) { return ::fromDisplayTemperature(value); }
    static QString lengthUnitSuffix() { return ::lengthUnitSuffix(); }
    static QString angleUnitSuffix() { return ::angleUnitSuffix(); }
    static QString temperatureUnitText() { return ::temperatureUnitText(); }
};
