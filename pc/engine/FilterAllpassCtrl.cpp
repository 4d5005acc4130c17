/*
 * Designs a phase-turning filter from a frequency, an angle and a fixed order, and multiplies the
 * responses of its two sections. Response takes its sweep from the owning model; this is also the
 * sweep XF_Filter::Update passes, so the factors of the chain's product share one grid. The
 * optimiser reaches frequency and phase by index, and the parameter methods must agree on what
 * each index means. Both archive forms keep the base part, the frequency and the phase, while the
 * two ranges come from the constructor.
 */
#include "engine/FilterAllpassCtrl.h"

#include "engine/EngineText.h"
#include "engine/FilterPortableForms.h"
#include "engine/Model.h"
#include "engine/XferFxnOperations.h"
#include "engine/services/LinearPhaseFilter.h"
#include "mfc/Archive.h"

#include <boost/archive/polymorphic_iarchive.hpp>
#include <boost/archive/polymorphic_oarchive.hpp>
#include <boost/serialization/base_object.hpp>
#include <boost/serialization/nvp.hpp>

#include <iterator>
#include <typeinfo>

IMPLEMENT_SERIAL(CFilterAllpassCtrl, CFilterCtrl, 1)

namespace {

// Equals the initial value of m_dFreqHz in the class definition; the two are written separately
// and must change together.
constexpr double allpassDefaultFrequency = 5.0;
constexpr double lowestFrequency = 5.0;
constexpr double highestFrequency = 200.0;
constexpr double frequencyStep = 1.0;
constexpr double halfTurn = 180.0;
constexpr double phaseStep = 1.0;
constexpr float switchedOn = 1.0f;
constexpr float filterOrder = 3.0f;
constexpr float sampleRate = 48000.0f;
constexpr int sectionCount = 2;
constexpr int parameterCount = 2;

}

CFilterAllpassCtrl::CFilterAllpassCtrl()
    : CFilterAllpassCtrl(nullptr)
{
}

// The frequency runs from 5 to 200 and the phase from -180 to 180, both in steps of 1: 196 and 361
// values, counting both ends.
CFilterAllpassCtrl::CFilterAllpassCtrl(XF_Filter* owner)
    : CFilterCtrl(owner)
    , m_sdFreq(lowestFrequency, highestFrequency, 0.0, SweepDef::Linear, frequencyStep)
    , m_sdPhase(-halfTurn, halfTurn, 0.0, SweepDef::Linear, phaseStep)
{
    m_nDlgID = classAllpass;
}

CFilterAllpassCtrl::CFilterAllpassCtrl(const CFilterAllpassCtrl& other) = default;

void CFilterAllpassCtrl::Serialize(CArchive& ar)
{
    CFilterCtrl::Serialize(ar);
    SerializeControlVersion(ar);
    // Frequency comes before phase in both directions; swapping them on one side alone would
    // exchange the two values on loading.
    if (ar.IsStoring())
        ar << m_dFreqHz << m_dPhaseAngleDeg;
    else
        ar >> m_dFreqHz >> m_dPhaseAngleDeg;
}

CFilterCtrl* CFilterAllpassCtrl::Clone() const
{
    return new CFilterAllpassCtrl(*this);
}

XferFxn CFilterAllpassCtrl::Response(SweepDef) const
{
    const XF_Model* model = OwnerModel();
    if (!model)
        return XferFxn(1.0, 0.0);
    // Keep this object in scope until the last section has been read, since the coefficients are
    // reached through a pointer it hands out.
    zok::CLinearPhaseFilter corrector;
    // Values beyond single precision, from a file or the optimiser, are designed
    // as the largest it holds.
    const float parameters[] = {switchedOn, ClampToFloat(m_dFreqHz), ClampToFloat(m_dPhaseAngleDeg), filterOrder};
    // The values are passed by position: switch, frequency, phase, order.
    corrector.SetParameters(parameters, static_cast<int>(std::size(parameters)), sampleRate);
    const float* coefficients = corrector.GetCoefficients();
    XferFxn response = SectionResponse(coefficients, model->StdSweep);
    // The sections lie SectionSize floats apart and act in series, so their responses multiply.
    // The first is already in the response; k = 1 reads the second.
    for (int k = 1; k < sectionCount; ++k)
        response *= SectionResponse(coefficients + k * zok::CEffect::SectionSize, model->StdSweep);
    return response;
}

std::string CFilterAllpassCtrl::ExportSettings(int mode) const
{
    if (mode < exportProcessorLines)
        return std::string();
    // "ENABLE 1" and "ORDER 3" repeat switchedOn and filterOrder as text, so a change of those
    // constants must be made here too.
    const std::string id = "ePID_SNAPSHOT_OUTPUT1_LINEARPHASEFILTER_";
    return ProcessorLines(id + "ENABLE 1\r\n" + id + "FREQ " + DoubleToString(m_dFreqHz) + "\r\n" + id + "PHASE "
        + DoubleToString(m_dPhaseAngleDeg) + "\r\n" + id + "ORDER 3");
}

int CFilterAllpassCtrl::ImportSettings(std::string)
{
    return importRefused;
}

int CFilterAllpassCtrl::GetParamCount() const
{
    return Offered() ? parameterCount : 0;
}

double CFilterAllpassCtrl::GetParam(int index) const
{
    switch (index) {
    case paramFrequency:
        return m_dFreqHz;
    case paramPhase:
        return m_dPhaseAngleDeg;
    default:
        return 0.0;
    }
}

double CFilterAllpassCtrl::SetParam(int index, double value)
{
    // The values are stored as given, without limiting them to the ranges. An unknown index stores
    // nothing and answers 0.
    switch (index) {
    case paramFrequency:
        m_dFreqHz = value;
        return value;
    case paramPhase:
        m_dPhaseAngleDeg = value;
        return value;
    default:
        return 0.0;
    }
}

SweepDef CFilterAllpassCtrl::GetParamSweep(int index) const
{
    switch (index) {
    case paramFrequency:
        return m_sdFreq;
    case paramPhase:
        return m_sdPhase;
    default:
        // An unknown index gets the range from 0 to 0, which leaves nothing to vary.
        return SweepDef(0.0, 0.0, 0.0, SweepDef::Linear, frequencyStep);
    }
}

double CFilterAllpassCtrl::GetParamDefault(int index) const
{
    return index == paramFrequency ? allpassDefaultFrequency : 0.0;
}

bool CFilterAllpassCtrl::IsEqual(const CFilterCtrl& other, bool& exactClassCompared) const
{
    if (!exactClassCompared)
        exactClassCompared = typeid(*this) == typeid(CFilterAllpassCtrl);
    return dynamic_cast<const CFilterAllpassCtrl*>(&other) && CFilterCtrl::IsEqual(other, exactClassCompared);
}

namespace boost {
namespace serialization {

// The names are part of the stored form in archives that write them, such as XML, so renaming one
// makes older data unreadable there.
template <class Archive>
void serialize(Archive& ar, CFilterAllpassCtrl& v, unsigned)
{
    ar & make_nvp("CFilterCtrl", base_object<CFilterCtrl>(v))
       & make_nvp("m_dFreqHz", v.m_dFreqHz)
       & make_nvp("m_dPhaseAngleDeg", v.m_dPhaseAngleDeg);
}

// Other sources see no definition of the template, so both archive types are instantiated here.
template void serialize(archive::polymorphic_oarchive&, CFilterAllpassCtrl&, unsigned);
template void serialize(archive::polymorphic_iarchive&, CFilterAllpassCtrl&, unsigned);

}
}

// Registers the class so that a chain's list of CFilterCtrl pointers can store and recreate it.
BOOST_CLASS_EXPORT_IMPLEMENT(CFilterAllpassCtrl)
