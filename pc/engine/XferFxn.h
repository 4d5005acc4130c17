#pragma once

#include "engine/Complex.h"
#include "engine/ResponsePoint.h"
#include "engine/SweepDef.h"

#include <vector>

class CArchive;
class CSmoothDef;

// A complex response sampled on a sweep, with a pure delay held apart from the
// samples: the represented response at point i is m_xValue[i] times
// exp(-j 2 pi f_i t0).
class XferFxn final
{
public:
    // Evaluates a response at one frequency. Called from several threads at once.
    class ResponseFunctor
    {
    public:
        virtual ecomplex operator()(const double& f) const = 0;

    protected:
        ~ResponseFunctor() = default;
    };

    using ComplexOperation = ecomplex (*)(const ecomplex&, const ecomplex&);

    XferFxn();
    explicit XferFxn(const SweepDef& sweep);
    XferFxn(double value, double delay);
    XferFxn(const ecomplex& value, double delay);
    XferFxn(const ResponseFunctor& functor, const SweepDef& sweep, double delay, bool wideSweep);
    // The source resampled onto the sweep.
    XferFxn(const XferFxn& source, const SweepDef& sweep);
    // operation(a, b) point by point on a common sweep, stored with the given delay.
    XferFxn(const XferFxn& a, ComplexOperation operation, const XferFxn& b, double delay);

    virtual void Serialize(CArchive& ar);

    SweepDef GetSweep() const { return m_Sweep; }
    const SweepDef& Sweep() const { return m_Sweep; }
    int GetNumPts() const { return m_Sweep.NumPts; }
    double FrequencyAt(int i) const { return m_Sweep.FrequencyAt(i); }
    ecomplex& At(int i) { return m_xValue[static_cast<std::size_t>(i)]; }
    const ecomplex& At(int i) const { return m_xValue[static_cast<std::size_t>(i)]; }
    double GetT0() const { return t0; }
    void SetT0(double delay) { t0 = delay; }
    bool IsWideSweep() const { return m_bWideSweep; }
    void SetWideSweep(bool wide) { m_bWideSweep = wide; }

    void Resize(int n);
    ecomplex ValueAt(double f, bool applyDelay) const;
    ecomplex ValueAtIndex(int i, bool applyDelay) const;
    void InsertPoint(const ResponsePoint& point);
    ecomplex BandValue(double f, const CSmoothDef& definition, bool applyDelay) const;
    // The response of a digital filter at 48 kHz; a[0] is taken, and set, as 1.
    void SetFromFilterCoefficients(const double* b, int nb, double* a, int na, const SweepDef& sweep);
    // Moves the excess delay against the minimum-phase response of the same
    // magnitude from the values into the delay; returns the new delay.
    double ExtractDelay();

    // In place: this becomes operation(this, other) with the given delay.
    void Combine(ComplexOperation operation, const XferFxn& other, double delay);
    XferFxn& operator*=(const XferFxn& other);
    XferFxn& operator/=(const XferFxn& other);
    XferFxn& operator+=(const XferFxn& other);
    // *this = *this + other to the last bit, formed in place where it can be.
    void AddInPlace(const XferFxn& other);
    // *this += a * b and *this += a * XferFxn(scalar, 0), to the last bit, in one
    // pass over the points when the sweeps agree.
    void MultiplyAccumulate(const XferFxn& a, const XferFxn& b);
    void MultiplyAccumulate(const XferFxn& a, const ecomplex& scalar);

    bool operator==(const XferFxn& other) const;
    bool operator!=(const XferFxn& other) const { return !(*this == other); }

    std::vector<ecomplex> m_xValue;
    SweepDef m_Sweep;
    double t0 = 0.0;

private:
    // The stored value i, or 0 where a short (truncated) store has none.
    ecomplex StoredValue(int i) const;

    bool m_bWideSweep = false;
};

// The sweep on which responses on sweeps a and b are combined: a when the two are
// equal, else with wide the union of both ranges, otherwise their intersection; a
// single value takes the other's sweep.
SweepDef CommonSweep(const SweepDef& a, const SweepDef& b, bool wide);

XferFxn operator*(const XferFxn& a, const XferFxn& b);
XferFxn operator/(const XferFxn& a, const XferFxn& b);
XferFxn operator+(const XferFxn& a, const XferFxn& b);
XferFxn operator-(const XferFxn& a, const XferFxn& b);

// The single-precision value an archived double becomes: never rounded to 0
// unless it was 0, and never infinite (infinities become the largest float).
float ClampToFloat(double value);
