#pragma once

#include "engine/XferFxn.h"

// The responses of the parametric EQ band's types at a frequency, with
// s = j f / f0. Gains G are in dB; the shelves reach 2^(|G| / 6) far from f0, for
// both slopes.

// A digital peaking band of gain A (a factor) on the unit circle of a 960 kHz
// sample rate.
class PEQFunctor : public XferFxn::ResponseFunctor
{
public:
    PEQFunctor(double f0, double gain, double q);
    ecomplex operator()(const double& f) const override;

private:
    double m_dF0;
    double m_dGain;
    double m_dQ;
};

// The shelves and the second-order passes: a corner and one value.
class PEQCornerFunctor : public XferFxn::ResponseFunctor
{
public:
    PEQCornerFunctor(double f0, double value);

protected:
    ~PEQCornerFunctor() = default;
    // s at the frequency.
    ecomplex S(double f) const;

    double m_dF0;
    // The gain in dB of a shelf, the Q of a pass.
    double m_dValue;
};

class LoShelf6dBFunctor : public PEQCornerFunctor
{
public:
    using PEQCornerFunctor::PEQCornerFunctor;
    ecomplex operator()(const double& f) const override;
};

class HiShelf6dBFunctor : public PEQCornerFunctor
{
public:
    using PEQCornerFunctor::PEQCornerFunctor;
    ecomplex operator()(const double& f) const override;
};

class LoShelf12dBFunctor : public PEQCornerFunctor
{
public:
    using PEQCornerFunctor::PEQCornerFunctor;
    ecomplex operator()(const double& f) const override;
};

class HiShelf12dBFunctor : public PEQCornerFunctor
{
public:
    using PEQCornerFunctor::PEQCornerFunctor;
    ecomplex operator()(const double& f) const override;
};

class VarQHiPassFunctor : public PEQCornerFunctor
{
public:
    using PEQCornerFunctor::PEQCornerFunctor;
    ecomplex operator()(const double& f) const override;
};

class VarQLoPassFunctor : public PEQCornerFunctor
{
public:
    using PEQCornerFunctor::PEQCornerFunctor;
    ecomplex operator()(const double& f) const override;
};

// The sections of the dynamic EQ band, with f0 and Q: the second-order passes
// are the variable-Q ones above, and the band-pass (s / Q) / (s^2 + s / Q + 1).
using LoPass12dBFunctor = VarQLoPassFunctor;
using HiPass12dBFunctor = VarQHiPassFunctor;

class BandPass2ndOrderFunctor : public PEQCornerFunctor
{
public:
    using PEQCornerFunctor::PEQCornerFunctor;
    ecomplex operator()(const double& f) const override;
};
