/*
 * Models one dynamic equaliser band and predicts its response at a chosen activation. The settings
 * are the source; UpdateSections derives from them the frequency, Q and shelf share that Response
 * hands to the functor. Construction, both ways of loading and NotifyChanged run UpdateSections,
 * so code that sets the fields directly must call one of the two before asking for a response.
 * Out-of-range settings are kept, stored and exported as they are, and are held to their grids
 * only where the response is computed.
 */
#include "engine/FilterDynEQCtrl.h"

#include "engine/FilterControlText.h"
#include "engine/FilterPortableForms.h"
#include "engine/PEQFunctors.h"
#include "mfc/Archive.h"

#include <boost/archive/polymorphic_iarchive.hpp>
#include <boost/archive/polymorphic_oarchive.hpp>
#include <boost/serialization/base_object.hpp>
#include <boost/serialization/nvp.hpp>

#include <algorithm>
#include <cmath>
#include <typeinfo>

IMPLEMENT_SERIAL(CFilterDynEQCtrl, CFilterCtrl, 1)

namespace {

constexpr int typeCount = 3;
// Indexed by the type number, so the order must follow the Type enumeration and a new type needs a
// name here.
constexpr const char* typeNames[typeCount] = {"PEQ", "LOSHELF", "HISHELF"};
constexpr std::int32_t dynamicBandArchiveVersion = 2;
constexpr std::int32_t versionWithEnable = 2;
constexpr double dynamicBandDecibelsPerDecade = 20.0;
constexpr double percent = 100.0;
constexpr std::int32_t fullActivation = 100;
// Where the peaking band's section Q changes formula, as a gain factor.
constexpr double upperPeakingLimit = 2.0;
constexpr double lowerPeakingLimit = 0.5;

// An archive can bring in any 32-bit number, so the type is tested before it indexes the name
// table or selects a response.
bool IsDynamicBandType(std::int32_t type)
{
    return type >= 0 && type < typeCount;
}

// The band at an applied gain: 1 + (g - 1) C(f).
class DynamicBandFunctor : public XferFxn::ResponseFunctor
{
public:
    // All three sections are built on the same frequency and Q whatever the type; the type decides
    // only which of them are evaluated.
    DynamicBandFunctor(int type, double f0, double q, double shelfMix, double gain)
        : m_nType(type)
        , m_bandPass(f0, q)
        , m_lowPass(f0, q)
        , m_highPass(f0, q)
        , m_dShelfMix(shelfMix)
        , m_dGain(gain)
    {
    }

    ecomplex operator()(const double& f) const override
    {
        const ecomplex band = m_bandPass(f);
        ecomplex shape = band;
        if (m_nType == CFilterDynEQCtrl::LowShelf)
            shape = m_lowPass(f) + ecomplex(m_dShelfMix, 0.0) * band;
        else if (m_nType == CFilterDynEQCtrl::HighShelf)
            shape = m_highPass(f) + ecomplex(m_dShelfMix, 0.0) * band;
        // Where the shape is 0 the band leaves the signal at 1, and where it is 1 the result is
        // the gain itself. A gain of 2 with a shape of 0.5 gives 1 + 1 * 0.5 = 1.5.
        return 1.0 + ecomplex(m_dGain - 1.0, 0.0) * shape;
    }

private:
    int m_nType;
    BandPass2ndOrderFunctor m_bandPass;
    LoPass12dBFunctor m_lowPass;
    HiPass12dBFunctor m_highPass;
    double m_dShelfMix;
    double m_dGain;
};

}

CFilterDynEQCtrl::CFilterDynEQCtrl()
    : CFilterDynEQCtrl(nullptr)
{
}

// The ends of the frequency, boost and Q grids are also the limits of the prediction: 10 Hz to 40
// kHz, -15 to 15 dB, and a Q of 0.25 to 64.
CFilterDynEQCtrl::CFilterDynEQCtrl(XF_Filter* owner)
    : CFilterCtrl(owner)
    , m_sdFreq(10.0, 40000.0, 24.0, SweepDef::Logarithmic)
    , m_sdBoost(-15.0, 15.0, 0.0, SweepDef::Linear, 0.5)
    , m_sdQ(0.25, 64.0, 12.0, SweepDef::Logarithmic)
    , m_sdThreshold(-99.0, 20.0, 0.0, SweepDef::Linear, 0.5)
    , m_sdTime(0.04, 400.0, 6.0, SweepDef::Logarithmic)
    , m_sdRatio(1.0, 64.0, 2.0, SweepDef::Logarithmic)
{
    m_nDlgID = classDynamicEQ;
    // The chain that builds the band is not ready to hear of it yet.
    UpdateSections();
}

CFilterDynEQCtrl::CFilterDynEQCtrl(const CFilterDynEQCtrl& other)
    : CFilterCtrl(other)
    , m_sdFreq(other.m_sdFreq)
    , m_sdBoost(other.m_sdBoost)
    , m_sdQ(other.m_sdQ)
    , m_sdThreshold(other.m_sdThreshold)
    , m_sdTime(other.m_sdTime)
    , m_sdRatio(other.m_sdRatio)
    , m_nID(other.m_nID)
    , m_nEQType(other.m_nEQType)
    , m_dBoostDB(other.m_dBoostDB)
    , m_dFHz(other.m_dFHz)
    , m_dQ(other.m_dQ)
    , m_dThreshold(other.m_dThreshold)
    , m_dAttackTimeMS(other.m_dAttackTimeMS)
    , m_dReleaseTimeMS(other.m_dReleaseTimeMS)
    , m_dRatio(other.m_dRatio)
    , m_bPeakMode(other.m_bPeakMode)
    , m_nActiveAboveThresh(other.m_nActiveAboveThresh)
    , m_bFreqSelective(other.m_bFreqSelective)
    , m_nActivate(other.m_nActivate)
    , m_bEnable(other.m_bEnable)
    , m_dSectionFHz(other.m_dSectionFHz)
    , m_dSectionQ(other.m_dSectionQ)
    , m_dShelfMix(other.m_dShelfMix)
{
    // The section fields were copied as well, because a type outside the three makes this call
    // leave them alone and the copy must still match its source.
    UpdateSections();
}

void CFilterDynEQCtrl::Serialize(CArchive& ar)
{
    CFilterCtrl::Serialize(ar);
    std::int32_t version = dynamicBandArchiveVersion;
    if (ar.IsStoring())
        ar << version << m_nID << m_nEQType;
    else
        ar >> version >> m_nID >> m_nEQType;
    // The order of this list is the order in the archive; moving an entry would make stored bands
    // read back with their values exchanged.
    for (double* value : {&m_dBoostDB, &m_dFHz, &m_dQ, &m_dThreshold, &m_dAttackTimeMS, &m_dReleaseTimeMS, &m_dRatio}) {
        if (ar.IsStoring())
            ar << *value;
        else
            ar >> *value;
    }
    SerializeSwitch(ar, m_bPeakMode);
    SerializeSwitch(ar, m_bFreqSelective);
    if (ar.IsStoring())
        ar << m_nActivate;
    else
        ar >> m_nActivate;
    // Storing takes this branch because it writes version 2. A version 1 archive ends before these
    // two fields, which then keep the values the band already had.
    if (version >= versionWithEnable) {
        if (ar.IsStoring())
            ar << m_nActiveAboveThresh;
        else
            ar >> m_nActiveAboveThresh;
        SerializeSwitch(ar, m_bEnable);
    }
    // The section values are not in the archive, so they have to be derived again once all the
    // settings are read.
    if (ar.IsLoading())
        UpdateSections();
}

CFilterCtrl* CFilterDynEQCtrl::Clone() const
{
    return new CFilterDynEQCtrl(*this);
}

// The sections come first so that a chain asking for the response as soon as it is told gets the
// new one.
void CFilterDynEQCtrl::NotifyChanged()
{
    UpdateSections();
    CFilterCtrl::NotifyChanged();
}

double CFilterDynEQCtrl::HeldBoost() const
{
    return HeldToGrid(m_dBoostDB, m_sdBoost, 0.0);
}

void CFilterDynEQCtrl::UpdateSections()
{
    // Held to the grids, where every band has finite sections whatever an archive
    // holds; the fields keep what was read.
    const double boost = HeldBoost();
    const double frequency = HeldToGrid(m_dFHz, m_sdFreq, DefaultFrequency);
    const double q = HeldToGrid(m_dQ, m_sdQ, DefaultQ);
    // The boost as an amplitude factor: 0 dB gives 1, and the grid's ends of -15 and 15 dB give
    // about 0.178 and 5.62.
    const double g = std::pow(10.0, boost / dynamicBandDecibelsPerDecade);
    switch (m_nEQType) {
    case Peaking:
        m_dSectionFHz = frequency;
        m_dShelfMix = 0.0;
        // The three formulas meet at their limits: at g = 2 both sides give 1.414 q, and at g =
        // 0.5 both give 0.707 q. The limits also keep the roots real, since g * g - 2 exceeds 2 in
        // the first branch and 1 - 2 * g * g is at least 0.5 in the last.
        if (g > upperPeakingLimit)
            m_dSectionQ = q * g / std::sqrt(g * g - 2.0);
        else if (g > lowerPeakingLimit)
            m_dSectionQ = q * std::sqrt(g);
        else
            m_dSectionQ = q * g / std::sqrt(1.0 - 2.0 * g * g);
        break;
    case LowShelf:
    case HighShelf: {
        // A cut moves the sections away from the flat side, by the root of the gain.
        const double shift = m_nEQType == LowShelf ? 1.0 / std::sqrt(g) : std::sqrt(g);
        // Only a cut is shifted. With g = 0.25, a low shelf set to 1000 Hz gets sections at 2000
        // Hz and a high shelf gets them at 500 Hz.
        m_dSectionFHz = boost < 0.0 ? frequency * shift : frequency;
        m_dSectionQ = q;
        // (sqrt G - 1) / (G - 1), without its 0 / 0 at a flat band.
        m_dShelfMix = 1.0 / (std::sqrt(g) + 1.0);
        break;
    }
    default:
        break;
    }
}

const char* CFilterDynEQCtrl::TypeName() const
{
    return IsDynamicBandType(m_nEQType) ? typeNames[m_nEQType] : "";
}

XferFxn CFilterDynEQCtrl::Response(SweepDef sweep) const
{
    const double boost = HeldBoost();
    // A boost that is not a number also ends here, because HeldBoost turns it into 0.
    if (boost == 0.0 || !IsDynamicBandType(m_nEQType))
        return XferFxn(1.0, 0.0);
    const double activation = std::clamp(m_nActivate, std::int32_t(0), fullActivation);
    // The activation scales decibels, not the factor: 50 percent of 6 dB is 3 dB, a factor of
    // about 1.41. The sections stay those of the full boost, so activation changes the gain but
    // not the section Q or frequency.
    const double applied = std::pow(10.0, (activation * boost / percent) / dynamicBandDecibelsPerDecade);
    return XferFxn(DynamicBandFunctor(m_nEQType, m_dSectionFHz, m_dSectionQ, m_dShelfMix, applied), sweep, 0.0, false);
}

// Writes the fields as they stand, not as held: a boost of 20 dB is written as 20.000000 although
// the response takes 15. A type outside the three leaves its name empty between two spaces.
std::string CFilterDynEQCtrl::ExportSettings(int) const
{
    return filter_text::Formatted("DYNAMICEQ%i %s %s %f %f %f %f %f %f %s %f %s %s", m_nID, filter_text::TrueFalse(m_bEnable),
        TypeName(), m_dBoostDB, m_dFHz, m_dQ, m_dThreshold, m_dAttackTimeMS, m_dReleaseTimeMS,
        filter_text::TrueFalse(m_nActiveAboveThresh == 0), m_dRatio, m_bPeakMode ? "RMS" : "PEAK", filter_text::TrueFalse(m_bFreqSelective));
}

int CFilterDynEQCtrl::ImportSettings(std::string line)
{
    return filter_text::Contains(line, "DYNAMICEQ") ? importTaken : importRefused;
}

bool CFilterDynEQCtrl::IsEqual(const CFilterCtrl& other, bool& exactClassCompared) const
{
    if (!exactClassCompared)
        exactClassCompared = typeid(*this) == typeid(CFilterDynEQCtrl);
    // The cast gives null for another class, which ends the comparison before any field is read.
    // The section values are left out because they follow from the settings, and the base comes
    // last because it may compare whole chains.
    const auto* o = dynamic_cast<const CFilterDynEQCtrl*>(&other);
    return o && m_nID == o->m_nID && m_nEQType == o->m_nEQType && m_dBoostDB == o->m_dBoostDB && m_dFHz == o->m_dFHz
        && m_dQ == o->m_dQ && m_dThreshold == o->m_dThreshold && m_dAttackTimeMS == o->m_dAttackTimeMS
        && m_dReleaseTimeMS == o->m_dReleaseTimeMS && m_dRatio == o->m_dRatio && m_bPeakMode == o->m_bPeakMode
        && m_bFreqSelective == o->m_bFreqSelective && m_nActivate == o->m_nActivate
        && CFilterCtrl::IsEqual(other, exactClassCompared);
}

namespace boost {
namespace serialization {

template <class Archive>
void serialize(Archive& ar, CFilterDynEQCtrl& v, unsigned)
{
    ar & make_nvp("CFilterCtrl", base_object<CFilterCtrl>(v))
       & make_nvp("m_nID", v.m_nID)
       & make_nvp("m_nEQType", v.m_nEQType)
       & make_nvp("m_dBoostDB", v.m_dBoostDB)
       & make_nvp("m_dFHz", v.m_dFHz)
       & make_nvp("m_dQ", v.m_dQ)
       & make_nvp("m_dThreshold", v.m_dThreshold)
       & make_nvp("m_dAttackTimeMS", v.m_dAttackTimeMS)
       & make_nvp("m_dReleaseTimeMS", v.m_dReleaseTimeMS)
       & make_nvp("m_dRatio", v.m_dRatio)
       & make_nvp("m_bPeakMode", v.m_bPeakMode)
       & make_nvp("m_bFreqSelective", v.m_bFreqSelective)
       & make_nvp("m_nActivate", v.m_nActivate)
       & make_nvp("m_nActiveAboveThresh", v.m_nActiveAboveThresh);
    // As in Serialize, loading must end by deriving the sections; saving leaves the band
    // untouched.
    if (Archive::is_loading::value)
        v.UpdateSections();
}

template void serialize(archive::polymorphic_oarchive&, CFilterDynEQCtrl&, unsigned);
template void serialize(archive::polymorphic_iarchive&, CFilterDynEQCtrl&, unsigned);

}
}

BOOST_CLASS_EXPORT_IMPLEMENT(CFilterDynEQCtrl)
