#pragma once

#include <cmath>

// The terms of the ISO 9613-1 atmospheric absorption at the reference pressure
// that do not depend on frequency, and the frequency at which the classical and
// oxygen terms reach a loss.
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

// The frequency at which the classical and oxygen terms of the absorption add up
// to the loss in dB over the distance in metres, at a temperature in degrees
// Celsius and a relative humidity in percent: the root of
// c F^2 + m fr F^2 / (fr^2 + F^2) = loss * 100 / distance.
inline double LossFrequency(double distance, double celsius, double humidity, double lossDb)
{
    const double t = celsius + KelvinOffset;
    const double frO = OxygenRelaxation(WaterVapour(t, humidity));
    const double l = 1.6e-8 * std::sqrt(t / ReferenceKelvin);
    const double m = 11.07975 * std::exp(-2239.1 / t);
    const double d = lossDb * 100.0 / distance;
    const double o = m * frO + l * frO * frO - d;
    const double x = (std::sqrt(o * o + 4.0 * l * d * frO * frO) - o) / (2.0 * l);
    return std::sqrt(x);
}

}
