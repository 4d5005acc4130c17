#pragma once

#include "engine/Complex.h"

class XferFxn;

// exp(-j 2 pi f t), exactly 1 + 0j for t = 0.
ecomplex DelayFactor(double t, double f);

// True when every value of the full response is exactly 0 (also with no points).
bool IsZero(const XferFxn& a);

// The log form of the full response: natural log magnitude and the phase
// unwrapped outward from the point nearest to fref.
XferFxn LogXferFxn(const XferFxn& a, double fref);

// The complex exponential of a log form; its linear-phase trend becomes the delay.
XferFxn ExpXferFxn(const XferFxn& l);
