#pragma once

#include <memory>

namespace zok {

// An analysis window: coefficients generated for a count and kept until the
// count changes.
class IMeasurementWindow
{
public:
    IMeasurementWindow() = default;
    IMeasurementWindow(const IMeasurementWindow&) = delete;
    IMeasurementWindow& operator=(const IMeasurementWindow&) = delete;
    virtual ~IMeasurementWindow() = default;

    // Fills count coefficients; false when it cannot.
    virtual bool generate(double* coefficients, unsigned count) = 0;

    // Multiplies each value by its coefficient; false for no values, a count
    // of 0 or coefficients that could not be generated.
    bool apply(double* values, unsigned count);

private:
    std::unique_ptr<double[]> coefficients;
    unsigned coefficientCount = 0;
};

// The periodic Hann window, scaled by the square root of 8/3 so that it
// keeps the signal's power.
class CWindowHann : public IMeasurementWindow
{
public:
    bool generate(double* coefficients, unsigned count) override;
};

} // namespace zok
