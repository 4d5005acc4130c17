#pragma once

namespace zok {

// The two inputs of the status bar's health light that the acoustic model feeds:
// whether it is being calculated, and whether the array parameters came out of it
// completely. An input that changes has the light recomputed.
class HealthIndicatorInputs
{
public:
    virtual void setModelCalculating(bool calculating) = 0;
    virtual void setFilterSettingsReady(bool ready) = 0;

protected:
    ~HealthIndicatorInputs() = default;
};

} // namespace zok
