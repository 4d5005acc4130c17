#pragma once

#include <vector>

namespace zok {

// Maps a normalised position to a value and back.
class Taper
{
public:
    virtual ~Taper();
    virtual float valueAt(float position) const = 0;
    virtual float positionOf(float value) const = 0;
};

// Straight lines between breakpoints, held constant beyond both ends. Breakpoints
// keep the order they are given in (normally ascending positions); there is always
// at least one when an operation is called.
class PiecewiseLinearTaper : public Taper
{
public:
    struct Breakpoint
    {
        float position;
        float value;
    };

    PiecewiseLinearTaper() = default;
    explicit PiecewiseLinearTaper(std::vector<Breakpoint> breakpoints) : breakpoints(std::move(breakpoints)) {}

    float valueAt(float position) const override;
    float positionOf(float value) const override;
    // The value of the breakpoint nearest to position; ties keep the earlier one.
    float nearestValue(float position) const;
    float minValue() const;
    float maxValue() const;

    std::vector<Breakpoint> breakpoints;
};

class LinearTaper : public PiecewiseLinearTaper
{
public:
    LinearTaper(float position0, float value0, float position1, float value1)
        : PiecewiseLinearTaper({{position0, value0}, {position1, value1}}) {}
};

// From minimum to maximum (both positive) in equal ratios, as a frequency axis.
class LogarithmicTaper : public Taper
{
public:
    LogarithmicTaper(float minimum, float maximum);

    float valueAt(float position) const override;
    float positionOf(float value) const override;

    float minimum;
    float maximum;
    float logMinimum;
    float logMaximum;
};

} // namespace zok
