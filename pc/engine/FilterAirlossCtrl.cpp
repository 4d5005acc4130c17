/*
 * Turns a listening distance and the air of the owning model into a low-pass response. The
 * distance is the one setting stored here: AirLossFrequency9dB derives the frequency from it on
 * each call, so new temperature or humidity values take effect the next time the response is asked
 * for. A frequency of 0 means that there is nothing to filter, and Response then answers a flat
 * curve. Both archive forms keep the base part and the distance, while the range for the optimiser
 * comes from the constructor.
 */
#include "engine/FilterAirlossCtrl.h"

#include "engine/AirTerms.h"
#include "engine/EngineText.h"
#include "engine/FilterGainDelayCtrl.h"
#include "engine/FilterPortableForms.h"
#include "engine/Model.h"
#include "engine/XferFxnOperations.h"
#include "engine/services/PassSections.h"
#include "mfc/Archive.h"

#include <boost/archive/polymorphic_iarchive.hpp>
#include <boost/archive/polymorphic_oarchive.hpp>
#include <boost/serialization/base_object.hpp>
#include <boost/serialization/nvp.hpp>

#include <algorithm>
#include <limits>
#include <typeinfo>

IMPLEMENT_SERIAL(CFilterAirlossCtrl, CFilterCtrl, 1)

namespace {

constexpr double compensatedLossDb = 9.0;
constexpr float lowPassQ = 2.0f;
constexpr float lowPassRate = 48000.0f;
constexpr double longestDistance = 2000.0;
constexpr double distanceGridStep = 0.5;

}

XferFxn AirLossFilterResponse(double frequency, const SweepDef& sweep)
{
    // The biquad is designed in single precision; a frequency beyond its range (the
    // loss of a vanishing distance) is its largest.
    const double designable = std::min(frequency, static_cast<double>(std::numeric_limits<float>::max()));
    zok::CLowPass12dB lowPass;
    lowPass.DesignSecondOrder(static_cast<float>(designable), lowPassQ, lowPassRate);
    return SectionResponse(lowPass.GetCoefficients(), sweep);
}

// Loading creates the control before its values are known; the owner follows when the chain
// appends it.
CFilterAirlossCtrl::CFilterAirlossCtrl()
    : CFilterAirlossCtrl(nullptr)
{
}

CFilterAirlossCtrl::CFilterAirlossCtrl(XF_Filter* owner)
    : CFilterCtrl(owner)
    , m_sdParam(0.0, longestDistance, 0.0, SweepDef::Linear, distanceGridStep)
{
    m_nDlgID = classAirloss;
}

CFilterAirlossCtrl::CFilterAirlossCtrl(const CFilterAirlossCtrl& other) = default;

void CFilterAirlossCtrl::Serialize(CArchive& ar)
{
    // The order is the format: base part, control version, distance, the same for storing and
    // loading.
    CFilterCtrl::Serialize(ar);
    SerializeControlVersion(ar);
    if (ar.IsStoring())
        ar << m_dDistM;
    else
        ar >> m_dDistM;
}

CFilterCtrl* CFilterAirlossCtrl::Clone() const
{
    return new CFilterAirlossCtrl(*this);
}

double CFilterAirlossCtrl::AirLossFrequency9dB() const
{
    const XF_Model* model = OwnerModel();
    // Written as a negated comparison so that a distance that is not a number also answers 0.
    if (!(m_dDistM > 0.0) || !model)
        return 0.0;
    return air_terms::LossFrequency(m_dDistM, model->m_temperature, model->m_humidity, compensatedLossDb);
}

XferFxn CFilterAirlossCtrl::Response(SweepDef sweep) const
{
    const XferFxn flat(1.0, 0.0);
    const double f = AirLossFrequency9dB();
    if (f > 0.0)
        return AirLossFilterResponse(f, sweep);
    // On these two sweep types the constant is spread over the sweep; for any other type it is
    // returned as it is.
    if (sweep.m_SweepType == SweepDef::Logarithmic || sweep.m_SweepType == SweepDef::Linear)
        return XferFxn(flat, sweep);
    return flat;
}

std::string CFilterAirlossCtrl::ExportSettings(int mode) const
{
    if (mode < exportProcessorLines)
        return std::string();
    // The text "Q 2" repeats lowPassQ, so the two must change together.
    const std::string id = "ePID_SNAPSHOT_OUTPUT1_AIRLOSS_";
    return ProcessorLines(id + "ENABLE 1\r\n" + id + "DIST " + DoubleToString(m_dDistM) + "\r\n" + id + "FREQ "
        + DoubleToString(AirLossFrequency9dB()) + "\r\n" + id + "Q 2\r\n" + id + "GAIN 0\r\n" + id + "TYPE 0");
}

int CFilterAirlossCtrl::ImportSettings(std::string line)
{
    return CFilterGainCtrl::ImportGainLine(line, m_dDistM, m_sdParam);
}

int CFilterAirlossCtrl::GetParamCount() const
{
    return Offered() ? 1 : 0;
}

double CFilterAirlossCtrl::GetParam(int) const
{
    return m_dDistM;
}

double CFilterAirlossCtrl::SetParam(int, double value)
{
    // The value is stored as given, without limiting it to m_sdParam. With one parameter the index
    // is not looked at.
    m_dDistM = value;
    return value;
}

SweepDef CFilterAirlossCtrl::GetParamSweep(int) const
{
    return CFilterGainCtrl::OptimiserGrid(m_sdParam);
}

bool CFilterAirlossCtrl::IsEqual(const CFilterCtrl& other, bool& exactClassCompared) const
{
    if (!exactClassCompared)
        exactClassCompared = typeid(*this) == typeid(CFilterAirlossCtrl);
    const auto* o = dynamic_cast<const CFilterAirlossCtrl*>(&other);
    return o && m_dDistM == o->m_dDistM && CFilterCtrl::IsEqual(other, exactClassCompared);
}

namespace boost {
namespace serialization {

// The range m_sdParam is not stored; a loaded control has the one its constructor set.
template <class Archive>
void serialize(Archive& ar, CFilterAirlossCtrl& v, unsigned)
{
    ar & make_nvp("CFilterCtrl", base_object<CFilterCtrl>(v))
       & make_nvp("m_dDistM", v.m_dDistM);
}

// The template is defined in this source alone, so it is instantiated here for the archive types
// that other sources link against.
template void serialize(archive::polymorphic_oarchive&, CFilterAirlossCtrl&, unsigned);
template void serialize(archive::polymorphic_iarchive&, CFilterAirlossCtrl&, unsigned);

}
}

// Lets the library save and create the control through a CFilterCtrl pointer, which is how the
// chain's list holds it.
BOOST_CLASS_EXPORT_IMPLEMENT(CFilterAirlossCtrl)
