#pragma once

#include "engine/SweepDef.h"

#include <memory>

class XferFxn;

// The real FFT of the engine over FFTW 2's rfftw, with one plan per size and
// direction kept for the life of the object. Impulse responses are transfer
// functions on a linear time axis whose "frequencies" are seconds.
class CFFT
{
public:
    // Transforms, time axes and spectrum grids longer than this (about 87 s at
    // 48 kHz) are refused: their sizes come from sweeps read from model files.
    static constexpr int largestTransform = 1 << 22;

    CFFT();
    virtual ~CFFT();

    CFFT(const CFFT&) = delete;
    CFFT& operator=(const CFFT&) = delete;

    // The instance the engine's operations share, alive for the whole process.
    static CFFT& Shared();

    // n real samples to n / 2 + 1 bins, scaled by 2 / n when asked; false (and the
    // outputs untouched) when a pointer is null, n is not a usable size, or a
    // buffer or a plan cannot be made.
    bool ForwardReal(const double* samples, double* re, double* im, int n, bool scale);
    // n / 2 + 1 bins to n real samples, scaled by 1 / n when asked.
    bool InverseReal(const double* re, const double* im, double* samples, int n, bool scale);
    // n / 2 + 1 when a plan of that size and direction exists or can be made, else 0.
    int BinCount(int n, bool forward);

    // The time axis of the impulse response that belongs to a frequency sweep.
    SweepDef TimeSweepFor(const SweepDef& frequencySweep) const;
    // 0 Hz to the Nyquist frequency of the time axis, in steps of one over its length.
    SweepDef FrequencySweepFor(const SweepDef& timeSweep) const;

    // In place: an impulse response becomes its spectrum, the time of its first
    // sample becoming the delay.
    bool ImpulseToFrequency(XferFxn& response);
    // In place: the response becomes its impulse response, starting at its delay.
    bool FrequencyToImpulse(XferFxn& response);

private:
    struct PlanCache;

    std::unique_ptr<PlanCache> m_pPlans;
};
