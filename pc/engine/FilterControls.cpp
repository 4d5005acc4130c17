#include "engine/FilterControls.h"

#include <cmath>
#include <vector>

namespace {

constexpr double gainDecibelsPerDecade = 20.0;

// Denominators of the alignments in s normalised to the corner, lowest power
// first. The Butterworth polynomials read the same backwards, so the high-pass is
// s^n over the same polynomial.
const std::vector<double>& Denominator(int type)
{
    static const std::vector<double> thru = {1.0};
    static const std::vector<double> firstOrder = {1.0, 1.0};
    static const std::vector<double> thirdOrder = {1.0, 2.0, 2.0, 1.0};
    // (s^2 + 0.765367 s + 1)(s^2 + 1.847759 s + 1)
    static const std::vector<double> fourthOrder = {1.0, 2.613125929752753, 3.414213562373095, 2.613125929752753,
        1.0};
    switch (type) {
    case CFilterHPLPCtrl::FirstOrder6dB:
        return firstOrder;
    case CFilterHPLPCtrl::Butterworth18dB:
        return thirdOrder;
    case CFilterHPLPCtrl::Butterworth24dB:
        return fourthOrder;
    default:
        return thru;
    }
}

ecomplex Polynomial(const std::vector<double>& c, const ecomplex& s)
{
    ecomplex sum;
    for (auto k = c.rbegin(); k != c.rend(); ++k)
        sum = sum * s + *k;
    return sum;
}

}

XferFxn CFilterGainCtrl::Response(const SweepDef&) const
{
    return XferFxn(std::pow(10.0, gain / gainDecibelsPerDecade), 0.0);
}

CFilterHPLPCtrl::CFilterHPLPCtrl(XF_Filter* owner, bool highPass)
    : m_bHighPass(highPass)
    , m_pOwner(owner)
{
}

XferFxn CFilterHPLPCtrl::Response(const SweepDef& sweep) const
{
    XferFxn r(sweep);
    const std::vector<double>& d = Denominator(type);
    const int order = static_cast<int>(d.size()) - 1;
    for (int i = 0; i < static_cast<int>(r.m_xValue.size()); ++i) {
        const ecomplex s(0.0, r.FrequencyAt(i) / frequency);
        ecomplex numerator(1.0, 0.0);
        if (m_bHighPass) {
            for (int k = 0; k < order; ++k)
                numerator = numerator * s;
        }
        r.At(i) = numerator / Polynomial(d, s);
    }
    return r;
}
