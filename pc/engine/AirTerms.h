#pragma once

#include <cmath>

// The terms of the ISO 9613-1 atmospheric absorption at the reference pressure
// that do not depend on frequency.
namespace air_terms {

constexpr double KelvinOffset = 273.15;
constexpr double ReferenceKelvin = 293.15;
constexpr double TriplePointKelvin = 273.16;

// The molar concentration of water vapour at T kelvin and a relative humidity in
// percent.
inline double WaterVapour(double kelvin, double humidity)
{
    return humidity * std::pow(10.0, 4.6151 - 6.8346 * std::pow(TriplePointKelvin / kelvin, 1.261));
}

// The relaxation frequency of oxygen at a water-vapour concentration.
inline double OxygenRelaxation(double h)
{
    return 24.0 + 40400.0 * h * (0.02 + h) / (0.391 + h);
}

}
