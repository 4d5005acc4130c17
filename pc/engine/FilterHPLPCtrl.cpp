#include "engine/FilterHPLPCtrl.h"

#include "engine/EngineText.h"
#include "engine/FilterControlText.h"
#include "engine/FilterPortableForms.h"
#include "mfc/Archive.h"

#include <boost/archive/polymorphic_iarchive.hpp>
#include <boost/archive/polymorphic_oarchive.hpp>
#include <boost/serialization/base_object.hpp>
#include <boost/serialization/nvp.hpp>

#include <cmath>
#include <iterator>
#include <typeinfo>
#include <vector>

IMPLEMENT_SERIAL(CFilterHPLPCtrl, CFilterCtrl, 1)

const char HPLPTypeNames[HPLPTypeCount][12] = {"thru", "6dB", "12dB Bessel", "12dB Btrwth", "18dB Bessel",
    "18dB Btrwth", "24dB Bessel", "24dB LnkRly", "24dB Btrwth", "30dB Bessel", "30dB Btrwth", "36dB Bessel",
    "36dB Btrwth", "48dB Btrwth", "48dB LnkRly", "4th Velth", "8th Velth"};

namespace {

using Polynomial = std::vector<double>;

// A prototype low-pass: a numerator over a product of factors, each polynomial
// in s with its lowest power first, squared as a whole for the Linkwitz-Riley
// types. The coefficients are the processors' own, rounded as they round them.
struct Prototype {
    Polynomial numerator;
    std::vector<Polynomial> factors;
    bool squared = false;
};

constexpr double velth4thZero = 1.0 / 1.847;
constexpr double velth8thZero = 0.5414185165132648;

const Prototype& PrototypeOf(int type)
{
    static const Prototype table[HPLPTypeCount] = {
        {{1.0}, {}},
        {{1.0}, {{1.0, 1.0}}},
        {{1.6221}, {{1.6221, 2.206, 1.0}}},
        {{1.0}, {{1.0, 1.414, 1.0}}},
        {{2.7992}, {{2.7992, 4.8985, 3.4288, 1.0}}},
        {{1.0}, {{1.0, 2.0, 2.0, 1.0}}},
        {{5.1002}, {{5.1002, 10.8641, 9.9178, 4.6946, 1.0}}},
        {{1.0}, {{1.0, 1.414, 1.0}}, true},
        {{1.0}, {{1.0, 2.6133, 3.4144, 2.6132, 1.0}}},
        {{11.3849}, {{11.3849, 27.5519, 29.634, 17.9288, 6.1983, 1.0}}},
        {{1.0}, {{1.0, 3.2362, 5.2361, 5.236, 3.236, 1.0}}},
        {{26.8334}, {{26.8334, 72.4487, 88.9126, 64.016, 28.8069, 7.7778, 1.0}}},
        {{1.0}, {{1.0, 3.8632, 7.4633, 9.1409, 7.4637, 3.8636, 1.0}}},
        {{1.0}, {{1.0, 1.0}, {1.0, 0.347, 1.0}, {1.0, 1.0, 1.0}, {1.0, 1.532, 1.0}, {1.0, 1.879, 1.0}}},
        {{1.0}, {{1.0, 2.6133, 3.4144, 2.6132, 1.0}}, true},
        {{1.0, 0.0, velth4thZero * velth4thZero},
            {{1.0, 2.0 * std::cos(M_PI / 8.0), 1.0}, {1.0, 2.0 * std::cos(3.0 * M_PI / 8.0), 1.0}}},
        {{1.0, 0.0, velth8thZero * velth8thZero},
            {{1.0, 2.0 * std::cos(M_PI / 28.0), 1.0}, {1.0, 2.0 * std::cos(3.0 * M_PI / 20.0), 1.0}}},
    };
    return table[type];
}

ecomplex EvaluatePolynomial(const Polynomial& c, const ecomplex& s)
{
    ecomplex sum;
    for (auto k = c.rbegin(); k != c.rend(); ++k)
        sum = sum * s + *k;
    return sum;
}

bool IsPassType(int type)
{
    return type > CFilterHPLPCtrl::Thru && type < HPLPTypeCount;
}

// The codes the processors take for a type: family (Butterworth 0,
// Linkwitz-Riley 1, Bessel 2) and slope (6 dB steps from 0); negative for a
// type they do not have.
int FamilyCode(const std::string& name)
{
    if (filter_text::Contains(name, "Bessel"))
        return 2;
    if (filter_text::Contains(name, "Btrwth"))
        return 0;
    if (filter_text::Contains(name, "LnkRly"))
        return 1;
    return -1;
}

int SlopeCode(const std::string& name)
{
    // Tested in this order, each overriding the one before: "36dB" holds "6dB".
    static const char* const slopes[] = {"6dB", "12dB", "18dB", "24dB", "30dB", "36dB"};
    int code = -1;
    for (int k = 0; k < static_cast<int>(std::size(slopes)); ++k) {
        if (filter_text::Contains(name, slopes[k]))
            code = k;
    }
    return code;
}

const SweepDef& OptimiserSweep()
{
    static const SweepDef sweep(10.0, 22000.0, 96.0, SweepDef::Logarithmic);
    return sweep;
}

constexpr std::size_t keywordLength = 3;
constexpr std::size_t shortestLine = 4;

}

HPLPFilterFunctor::HPLPFilterFunctor(int type, bool highPass, double corner)
    : m_nType(type)
    , m_bHighPass(highPass)
    , m_dCorner(corner)
{
}

ecomplex HPLPFilterFunctor::operator()(const double& f) const
{
    if (!IsPassType(m_nType))
        return ecomplex(1.0, 0.0);
    if (m_bHighPass && f == 0.0)
        return ecomplex();
    // A corner of 0 Hz is the limit of a corner that falls towards it: a low-pass
    // keeps only 0 Hz, a high-pass everything above it. So is a corner so close to
    // 0 that f over it is no number.
    const double ratio = f / m_dCorner;
    if (m_dCorner == 0.0 || !std::isfinite(ratio))
        return m_bHighPass || f == 0.0 ? ecomplex(1.0, 0.0) : ecomplex();
    // A high-pass whose corner lies so far above f that the square of f over it
    // is 0 in doubles has fallen to 0 there; 1 / s would divide by 0 and read 0,
    // passing everything.
    if (m_bHighPass && ratio * ratio == 0.0)
        return ecomplex();
    ecomplex s(0.0, ratio);
    if (m_bHighPass)
        s = ecomplex(1.0, 0.0) / s;
    const Prototype& p = PrototypeOf(m_nType);
    ecomplex denominator(1.0, 0.0);
    for (const Polynomial& factor : p.factors)
        denominator = denominator * EvaluatePolynomial(factor, s);
    const ecomplex h = EvaluatePolynomial(p.numerator, s) / denominator;
    const ecomplex value = p.squared ? h * h : h;
    // Only an s so large that its powers overflow gives no number: there every
    // prototype has fallen to 0.
    if (!std::isfinite(value.R) || !std::isfinite(value.X))
        return ecomplex();
    return value;
}

CFilterHPLPCtrl::CFilterHPLPCtrl()
    : CFilterHPLPCtrl(nullptr, false)
{
}

CFilterHPLPCtrl::CFilterHPLPCtrl(XF_Filter* owner, bool highPass)
    : CFilterCtrl(owner)
    , m_bHighPass(highPass)
    , m_sdParam(10.0, 40000.0, 24.0, SweepDef::Logarithmic)
{
    m_nDlgID = classHPLP;
}

CFilterHPLPCtrl::CFilterHPLPCtrl(const CFilterHPLPCtrl& other) = default;

void CFilterHPLPCtrl::Serialize(CArchive& ar)
{
    CFilterCtrl::Serialize(ar);
    SerializeControlVersion(ar);
    if (ar.IsStoring()) {
        ar << m_nFilterType << m_dFc << static_cast<std::int32_t>(m_bHighPass ? 1 : 0);
        return;
    }
    std::int32_t highPass;
    ar >> m_nFilterType >> m_dFc >> highPass;
    m_bHighPass = highPass == 1;
}

CFilterCtrl* CFilterHPLPCtrl::Clone() const
{
    return new CFilterHPLPCtrl(*this);
}

XferFxn CFilterHPLPCtrl::Response(SweepDef sweep) const
{
    // A corner that is not finite is held to the grid; every finite one has a
    // response, 0 Hz included.
    const double corner = std::isfinite(m_dFc) ? m_dFc : HeldToGrid(m_dFc, m_sdParam, GetParamDefault(0));
    return XferFxn(HPLPFilterFunctor(m_nFilterType, m_bHighPass, corner), sweep, 0.0, false);
}

const char* CFilterHPLPCtrl::TypeName() const
{
    return HPLPTypeNames[IsPassType(m_nFilterType) ? m_nFilterType : Thru];
}

std::string CFilterHPLPCtrl::ExportSettings(int mode) const
{
    const char* keyword = m_bHighPass ? "HPF" : "LPF";
    if (mode < exportProcessorLines)
        return filter_text::Formatted("%s\t%f\t%s", keyword, m_dFc, TypeName());
    int family = FamilyCode(TypeName());
    int slope = SlopeCode(TypeName());
    const char* enable = "1";
    if (family < 0 || slope < 0) {
        enable = "0";
        family = 0;
        slope = 0;
    }
    const std::string id = std::string("ePID_SNAPSHOT_OUTPUT1_") + keyword + "_";
    return ProcessorLines(id + "ENABLE " + enable + "\r\n" + id + "FREQ " + DoubleToString(m_dFc) + "\r\n" + id
        + "TYPE " + IntToString(family) + "\r\n" + id + "SLOPE " + IntToString(slope) + "\r\n");
}

int CFilterHPLPCtrl::ImportSettings(std::string line)
{
    const bool high = filter_text::Contains(line, "HPF");
    const bool low = filter_text::Contains(line, "LPF");
    if (line.size() < shortestLine || (!high && !low))
        return importRefused;
    if ((m_bHighPass && low) || (!m_bHighPass && high))
        return importRefused;
    const std::string rest = filter_text::From(line, keywordLength + 1);
    const std::size_t tab = rest.find('\t');
    m_dFc = HeldToGrid(tab == std::string::npos ? 0.0 : LeadingDecimal(rest.substr(0, tab)), m_sdParam, 0.0);
    const std::size_t separator = rest.find_first_of(" \t");
    const std::string typeText = separator == std::string::npos ? std::string() : rest.substr(separator + 1);
    // "36DB BESSEL" holds "6DB" too, and the later name wins.
    m_nFilterType = filter_text::LastNameIn(typeText, HPLPTypeNames, Thru);
    return importTaken;
}

int CFilterHPLPCtrl::GetParamCount() const
{
    return Offered() ? 1 : 0;
}

double CFilterHPLPCtrl::GetParam(int) const
{
    return m_dFc;
}

double CFilterHPLPCtrl::SetParam(int, double value)
{
    m_dFc = value;
    return value;
}

SweepDef CFilterHPLPCtrl::GetParamSweep(int) const
{
    return OptimiserSweep();
}

double CFilterHPLPCtrl::GetParamDefault(int) const
{
    return m_bHighPass ? m_sdParam.FrequencyAt(0) : m_sdParam.FrequencyAt(m_sdParam.NumPts - 1);
}

bool CFilterHPLPCtrl::IsEqual(const CFilterCtrl& other, bool& exactClassCompared) const
{
    if (!exactClassCompared)
        exactClassCompared = typeid(*this) == typeid(CFilterHPLPCtrl);
    const auto* o = dynamic_cast<const CFilterHPLPCtrl*>(&other);
    return o && m_nFilterType == o->m_nFilterType && m_dFc == o->m_dFc && m_bHighPass == o->m_bHighPass
        && CFilterCtrl::IsEqual(other, exactClassCompared);
}

namespace boost {
namespace serialization {

template <class Archive>
void serialize(Archive& ar, CFilterHPLPCtrl& v, unsigned)
{
    ar & make_nvp("CFilterCtrl", base_object<CFilterCtrl>(v))
       & make_nvp("m_nFilterType", v.m_nFilterType)
       & make_nvp("m_dFc", v.m_dFc)
       & make_nvp("m_bHighPass", v.m_bHighPass);
}

template void serialize(archive::polymorphic_oarchive&, CFilterHPLPCtrl&, unsigned);
template void serialize(archive::polymorphic_iarchive&, CFilterHPLPCtrl&, unsigned);

}
}

BOOST_CLASS_EXPORT_IMPLEMENT(CFilterHPLPCtrl)
