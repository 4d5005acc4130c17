#include "core/Taper.h"

#include <algorithm>
#include <cmath>

namespace zok {

namespace {

using Breakpoint = PiecewiseLinearTaper::Breakpoint;

// The walk of both directions: from is the coordinate the segments are found by, to
// the one that comes back.
float interpolateAlong(const std::vector<Breakpoint>& table, float x, float Breakpoint::*from,
                       float Breakpoint::*to)
{
    for (std::size_t k = 0; k + 1 < table.size(); ++k) {
        const float p0 = table[k].*from, p1 = table[k + 1].*from;
        const bool inside = p1 > p0 ? (x >= p0 && x < p1) : (x >= p1 && x < p0);
        if (inside) {
            const float v0 = table[k].*to, v1 = table[k + 1].*to;
            return v0 + (x - p0) * (v0 - v1) / (p0 - p1);
        }
    }
    const float first = table.front().*from, last = table.back().*from;
    if (last > first)
        return x <= first ? table.front().*to : table.back().*to;
    return x >= first ? table.front().*to : table.back().*to;
}

} // namespace

Taper::~Taper() = default;

float PiecewiseLinearTaper::valueAt(float position) const
{
    return interpolateAlong(breakpoints, position, &Breakpoint::position, &Breakpoint::value);
}

float PiecewiseLinearTaper::positionOf(float value) const
{
    return interpolateAlong(breakpoints, value, &Breakpoint::value, &Breakpoint::position);
}

float PiecewiseLinearTaper::nearestValue(float position) const
{
    const Breakpoint* best = &breakpoints.front();
    double bestDistance = std::fabs(double(best->position) - double(position));
    for (const Breakpoint& b : breakpoints) {
        const double distance = std::fabs(double(b.position) - double(position));
        if (distance < bestDistance) {
            best = &b;
            bestDistance = distance;
        }
    }
    return best->value;
}

float PiecewiseLinearTaper::minValue() const
{
    return std::min_element(breakpoints.begin(), breakpoints.end(),
                            [](const Breakpoint& a, const Breakpoint& b) { return a.value < b.value; })
        ->value;
}

float PiecewiseLinearTaper::maxValue() const
{
    return std::max_element(breakpoints.begin(), breakpoints.end(),
                            [](const Breakpoint& a, const Breakpoint& b) { return a.value < b.value; })
        ->value;
}

LogarithmicTaper::LogarithmicTaper(float minimum, float maximum)
    : minimum(minimum)
    , maximum(maximum)
    , logMinimum(std::log(minimum))
    , logMaximum(std::log(maximum))
{
}

float LogarithmicTaper::valueAt(float position) const
{
    if (position <= 0.0f)
        return minimum;
    if (position >= 1.0f)
        return maximum;
    return std::exp(logMinimum + (logMaximum - logMinimum) * position);
}

float LogarithmicTaper::positionOf(float value) const
{
    if (value >= maximum)
        return 1.0f;
    if (value <= minimum)
        return 0.0f;
    return (std::log(value) - logMinimum) / (logMaximum - logMinimum);
}

} // namespace zok
