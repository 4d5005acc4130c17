#pragma once

#include "engine/XferFxn.h"

// The frequency variable and the impedances of the formula language's unit
// suffixes, evaluated point by point on a sweep.

class FrequencyFunctor : public XferFxn::ResponseFunctor
{
public:
    ecomplex operator()(const double& f) const override { return ecomplex(f, 0.0); }
};

// Neither impedance guards f = 0 or a zero part: the reactance is then infinite.
class CapacitorImpedanceFunctor : public XferFxn::ResponseFunctor
{
public:
    explicit CapacitorImpedanceFunctor(double capacitance)
        : m_C(capacitance)
    {
    }
    ecomplex operator()(const double& f) const override { return ecomplex(0.0, -1.0 / (f * TwoPi * m_C)); }

    static constexpr double TwoPi = 6.283185307179586;

private:
    double m_C;
};

class InductorImpedanceFunctor : public XferFxn::ResponseFunctor
{
public:
    explicit InductorImpedanceFunctor(double inductance)
        : m_L(inductance)
    {
    }
    ecomplex operator()(const double& f) const override
    {
        return ecomplex(0.0, f * CapacitorImpedanceFunctor::TwoPi * m_L);
    }

private:
    double m_L;
};
