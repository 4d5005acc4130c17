/*
 * Evaluates air absorption for single values and derives from it a gain and corner frequency that
 * compensate for a listener's distance. AirLossDb goes from frequency to loss, AirLossFrequency
 * from loss to frequency. AirLossCompensation steps through losses with the second and turns the
 * one it settles on into a gain with the first.
 */
#include "engine/AirLoss.h"

#include "engine/AirTerms.h"

#include <algorithm>
#include <cmath>

namespace {

using namespace air_terms;

constexpr double capFrequency = 15000.0;
constexpr double highestLossDb = 12.0;
constexpr double lowestLossDb = 2.0;
constexpr double searchStepShare = 0.0625;
constexpr double closestDistance = 0.01;
constexpr double silentGainDb = -1000.0;
constexpr double strengthScale = 10.0;
constexpr float corner3dB = 3.0F;

}

// Includes the nitrogen term, which AirLossFrequency leaves out, so the two are not exact
// inverses. The loss grows in proportion to the distance.
float AirLossDb(float distance, float temperature, float humidity, float frequency)
{
    const double t = temperature + KelvinOffset;
    const double tr = t / ReferenceKelvin;
    const double h = WaterVapour(t, humidity);
    const double frO = OxygenRelaxation(h);
    const double frN = std::pow(tr, -0.5) * (9.0 + 280.0 * h * std::exp(-4.17 * (std::pow(tr, -0.33333333) - 1.0)));
    const double f2 = static_cast<double>(frequency) * frequency;
    const double alpha = 8.686 * f2
        * (1.84e-11 * std::sqrt(tr)
            + std::pow(tr, -2.5)
                * (0.01275 * std::exp(-2239.1 / t) / (frO + f2 / frO) + 0.1068 * std::exp(-3352.0 / t) / (frN + f2 / frN)));
    return static_cast<float>(alpha * distance);
}

float AirLossFrequency(float distance, float temperature, float humidity, float lossDb)
{
    return static_cast<float>(air_terms::LossFrequency(distance, temperature, humidity, lossDb));
}

float AirLoss3dBFrequency(float distance, float temperature, float humidity)
{
    return AirLossFrequency(distance, temperature, humidity, corner3dB);
}

// The letters are the listener distance, the strength and the near, middle and far distances, in
// that order. Beyond the far distance the gain is -1000 dB.
void AirLossCompensation(double& gainDb, double& frequency, double p, double s, double n, double m, double f,
    double temperature, double humidity)
{
    const auto lossDb = [&](double distance, double at) {
        return static_cast<double>(AirLossDb(static_cast<float>(distance), static_cast<float>(temperature),
            static_cast<float>(humidity), static_cast<float>(at)));
    };
    const auto frequencyOf = [&](double distance, double loss) {
        return static_cast<double>(AirLossFrequency(static_cast<float>(distance), static_cast<float>(temperature),
            static_cast<float>(humidity), static_cast<float>(loss)));
    };
    if (p > f) {
        gainDb = silentGainDb;
        frequency = capFrequency;
        return;
    }
    double cap = capFrequency;
    double l = lossDb(std::max(n, p), capFrequency);
    // At most 12 dB is compensated; beyond that, the cap falls to the frequency where the loss
    // reaches 12 dB.
    if (l > highestLossDb) {
        l = highestLossDb;
        cap = frequencyOf(std::max(n, p), highestLossDb);
    }
    const double middle = std::max(n, m);
    // A sixteenth of the span: from 12 dB the step is 0.625 dB, which makes 17 trials down to 2
    // dB.
    const double step = (l - lowestLossDb) * searchStepShare;
    double hi;
    double lo;
    double searchDistance;
    if (p < n) {
        hi = std::min(frequencyOf(closestDistance, l), cap);
        lo = std::min(frequencyOf(n, lowestLossDb), cap);
        // Searches over n, not p, because p may be close to 0 and the frequency is found by
        // dividing by the distance.
        searchDistance = n;
    } else if (p < middle) {
        hi = std::min(frequencyOf(n, l), cap);
        lo = std::min(frequencyOf(middle, lowestLossDb), cap);
        searchDistance = p;
    } else {
        hi = std::min(frequencyOf(middle, l), cap);
        lo = std::min(frequencyOf(f, lowestLossDb), cap);
        searchDistance = p;
    }
    double x = l;
    double w = capFrequency;
    // A smaller loss means a lower frequency, so the search descends until w is no longer above
    // the window. If l starts below 2 dB the loop is skipped and w stays at 15000 Hz.
    while (x >= lowestLossDb) {
        w = frequencyOf(searchDistance, x);
        if ((lo <= w && w <= hi) || w < lo)
            break;
        x -= step;
    }
    double gain;
    // Nearer than n the gain is a cut, as less air is crossed than at n. Up to the middle distance
    // it makes up the loss beyond n. Past it the compensated stretch stays at middle - n: with n
    // 10, middle 40 and p 60, the loss over 30 m is taken from that over 60 m.
    if (p < n)
        gain = lossDb(p, w) - x;
    else if (p < middle)
        gain = x - lossDb(n, w);
    else
        gain = x - lossDb(p - middle + n, w);
    // A strength of 10 applies the gain in full, 5 applies half.
    gainDb = std::max(silentGainDb, (s / strengthScale) * gain);
    frequency = w;
}
