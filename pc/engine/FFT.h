#pragma once

#include "engine/SweepDef.h"

#include <memory>

class XferFxn;

// The real FFT of the engine over FFTW 2's rfftw, with one plan per size kept for
// the life of the object. Impulse responses are transfer functions on a linear
// time axis whose "frequencies" are seconds.
class CFFT
{
public:
    CFFT();
    virtual ~CFFT();

    CFFT(const CFFT&) = delete;
    CFFT& operator=(const CFFT&) = delete;

    // n / 2 + 1 bins to n real samples; false when a buffer or a plan cannot be made.
    bool InverseReal(const double* re, const double* im, double* samples, int n, bool scale);

    // The time axis of the impulse response that belongs to a frequency sweep.
    SweepDef TimeSweepFor(const SweepDef& frequencySweep) const;
    // 0 Hz to the Nyquist frequency of the time axis, in steps of one over its length.
    SweepDef FrequencySweepFor(const SweepDef& timeSweep) const;

    // In place: the response becomes its impulse response, starting at its delay.
    bool FrequencyToImpulse(XferFxn& response);

private:
    struct PlanCache;

    std::unique_ptr<PlanCache> m_pPlans;
};
