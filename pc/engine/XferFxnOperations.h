#pragma once

#include "engine/Complex.h"
#include "engine/ResponsePoint.h"

class SweepDef;
class XferFxn;

// Operations on whole responses. Their operands are never changed; the full
// response of a transfer function is its values times their delay factors.

double ToDecibels(double x);
double FromDecibels(double x);

// exp(-j 2 pi f t), exactly 1 + 0j for t = 0.
ecomplex DelayFactor(double t, double f);

// Point-wise forms. The magnitude, real and imaginary parts have delay 0; the real
// and imaginary parts are those of the full response.
XferFxn AbsXferFxn(const XferFxn& a);
XferFxn RealPartXferFxn(const XferFxn& a);
XferFxn ImagPartXferFxn(const XferFxn& a);
// The full response as values, with delay 0.
XferFxn BakeDelay(const XferFxn& a);
// The conjugate: imaginary parts and delay negated.
XferFxn ConjXferFxn(const XferFxn& a);

// True when every value of the full response is exactly 0 (also with no points).
bool IsZero(const XferFxn& a);

// The log form of the full response: natural log magnitude and the phase
// unwrapped outward from the point nearest to fref (the power centroid when none
// is given).
XferFxn LogXferFxn(const XferFxn& a, double fref);
XferFxn LogXferFxn(const XferFxn& a);
XferFxn Log10XferFxn(const XferFxn& a);
// The complex exponential of a log form; its linear-phase trend becomes the delay.
XferFxn ExpXferFxn(const XferFxn& l);
XferFxn PowXferFxn(const XferFxn& a, double x);
// a to the point-wise complex power b.
XferFxn PowXferFxn(const XferFxn& a, const XferFxn& b);

// Which response the cepstrum builds.
enum MinimumPhaseMode {
    // The minimum-phase response of a's magnitude.
    minimumPhaseOfMagnitude = 1,
    // The variant built from the logarithm of a's phase angle.
    minimumPhaseOfPhase = 2,
};
XferFxn MinimumPhaseXferFxn(const XferFxn& a, int mode);

// The response of one second-order section of the engine's effects at 48 kHz,
// its coefficients b0, b1, b2, a1, a2 (a0 = 1), on the sweep.
XferFxn SectionResponse(const float* coefficients, const SweepDef& sweep);

// a with its best-fitting pure delay moved from the values into the delay.
XferFxn RemovePureDelay(const XferFxn& a);
// The lag of a against b in seconds, negative when a leads.
double EstimateDelay(const XferFxn& a, const XferFxn& b);
// The envelope of the impulse response of a spectrum, from its Hilbert transform.
XferFxn EnvelopeXferFxn(const XferFxn& spectrum, const XferFxn& impulse);

// The power-weighted mean frequency, 0 when there is no power.
double PowerCentroid(const XferFxn& a);
// The RMS level per octave over the given number of octaves, as a constant.
XferFxn PowerAverage(const XferFxn& a, int sweepType, double octaves);
// That constant's value.
double PowerAverageValue(const XferFxn& a, int sweepType, double octaves);
// The first point of the largest stored magnitude; (0 Hz, 0) when all are 0.
ResponsePoint MaxPoint(const XferFxn& a);
// The deepest point as a one-point list, within the pass band of the reference
// when one is given.
XferFxn MinPoint(const XferFxn& a, const XferFxn* reference);
// Point-wise the value of larger magnitude (ties to b), on equal sweeps only.
XferFxn MaxXferFxn(const XferFxn& a, const XferFxn& b);
// The pass-band level as a two-point list at the band's ends; the band itself is
// written to bandSweep when one is given.
XferFxn PassbandLevel(const XferFxn& a, SweepDef* bandSweep);
// The lower and upper end of the pass band, in Hz.
void PassbandEdges(const XferFxn& a, double& low, double& high);

// Magnitude sqrt(|a|^2 + |b|^2) with the power-weighted mean of the two phases.
XferFxn PowerSumXferFxn(const XferFxn& a, const XferFxn& b);
// The power sum, corrected by the ratio of the complex sum to it smoothed over x
// octaves: coherent for x = 0, more and more a power sum as x grows.
XferFxn PartiallyCoherentSum(const XferFxn& a, const XferFxn& b, double x);
// The log-domain blend from a (x = 0) to b (x = 1): magnitudes geometric, phases
// and delays linear in x.
XferFxn InterpolateXferFxn(const XferFxn& a, const XferFxn& b, double x);
void InterpolateXferFxnInto(const XferFxn& a, const XferFxn& b, double x, XferFxn& result);
