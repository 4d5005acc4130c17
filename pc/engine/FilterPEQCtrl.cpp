/*
 * Holds one equaliser band as type, gain, frequency, Q and band number, and turns it into a
 * response, text lines or archive data. Editing, optimising and archive loading store values as
 * they come; Response holds them to the grids each time it is asked, while a text import holds
 * them before storing. The type number picks the response functor and also indexes the name and
 * processor code tables, so those must stay in step. Export depends on the mode and, for the
 * tabbed line, on flags of the root model.
 */
#include "engine/FilterPEQCtrl.h"

#include "engine/EngineText.h"
#include "engine/FilterControlText.h"
#include "engine/FilterPortableForms.h"
#include "engine/Model.h"
#include "engine/PEQFunctors.h"
#include "mfc/Archive.h"

#include <boost/algorithm/string/case_conv.hpp>
#include <boost/algorithm/string/replace.hpp>
#include <boost/archive/polymorphic_iarchive.hpp>
#include <boost/archive/polymorphic_oarchive.hpp>
#include <boost/serialization/base_object.hpp>
#include <boost/serialization/nvp.hpp>

#include <cmath>
#include <typeinfo>
#include <vector>

IMPLEMENT_SERIAL(CFilterPEQCtrl, CFilterCtrl, 1)

const char PEQTypeNames[PEQTypeCount][13] = {"Parametric", "6dB LoShelf", "6dB HiShelf", "12dB LoShelf",
    "12dB HiShelf", "Var-Q HiPass", "Var-Q LoPass"};

namespace {

constexpr double bandDecibelsPerDecade = 20.0;
// Parallel to PEQTypeNames: index 1, "6dB LoShelf", gives 5. A new type needs an entry at the same
// place in both.
constexpr int processorTypeCodes[PEQTypeCount] = {2, 5, 6, 3, 4, 12, 11};
constexpr int unknownTypeCode = 0;
constexpr int peakingParameters = 3;
constexpr int otherParameters = 2;
constexpr double defaultFrequency = 1000.0;
constexpr double defaultQ = 2.0;
// A peaking band's line has one word less than the others: its type is one word.
constexpr std::size_t peakingLineWords = 5;
// "6dB LoShelf" splits in two, so its line has the band, three numbers and two type words.
constexpr std::size_t lineWords = 6;
// A gain factor, not decibels: 2.0 is about 6.02 dB.
constexpr double bandwidthGainLimit = 2.0;

bool IsBandType(int type)
{
    return type >= 0 && type < PEQTypeCount;
}

// The factor by which the "IQ Q" notation scales Q at a gain in dB.
double IqFactor(double g)
{
    // Each bound belongs to the branch above it: -6 dB uses the second formula and 0 dB the third.
    // A cut of 3 dB gives 0.695, a boost of 6 dB gives 1.395, so a Q of 2 is then written as about
    // 2.79. The factor steps from about 0.71 just below 0 dB to 1.426 at 0 dB.
    if (g < -6.0)
        return 0.00406 * g * g + 0.14029 * g + 1.34921;
    if (g < 0.0)
        return 0.00471 * g + 0.7095;
    if (g < 6.0)
        return 1.426 - 0.00573 * g;
    return 0.01 * g * g - 0.23162 * g + 2.4245;
}

}

CFilterPEQCtrl::CFilterPEQCtrl()
    : CFilterPEQCtrl(nullptr)
{
}

CFilterPEQCtrl::CFilterPEQCtrl(XF_Filter* owner)
    : CFilterCtrl(owner)
    , m_sdFreq(10.0, 40000.0, 24.0, SweepDef::Logarithmic)
    , m_sdBoost(-15.0, 15.0, 0.0, SweepDef::Linear, 0.5)
    , m_sdQ(0.25, 64.0, 12.0, SweepDef::Logarithmic)
{
    m_nDlgID = classPEQ;
    m_xfCache = XferFxn(0.0, 0.0);
}

CFilterPEQCtrl::CFilterPEQCtrl(const CFilterPEQCtrl& other) = default;

// The order is type, gain, frequency, Q, number, which is not the order of the text lines. Loaded
// values are not checked here; Response copes with those outside the grids.
void CFilterPEQCtrl::Serialize(CArchive& ar)
{
    CFilterCtrl::Serialize(ar);
    SerializeControlVersion(ar);
    if (ar.IsStoring())
        ar << m_nEQType << m_dBoostDB << m_dFHz << m_dQ << m_nID;
    else
        ar >> m_nEQType >> m_dBoostDB >> m_dFHz >> m_dQ >> m_nID;
}

CFilterCtrl* CFilterPEQCtrl::Clone() const
{
    return new CFilterPEQCtrl(*this);
}

XferFxn CFilterPEQCtrl::Response(SweepDef sweep) const
{
    // Held to the grids, where every band has a finite response whatever an
    // archive holds.
    const double f = HeldToGrid(m_dFHz, m_sdFreq, defaultFrequency);
    const double db = HeldToGrid(m_dBoostDB, m_sdBoost, 0.0);
    const double q = HeldToGrid(m_dQ, m_sdQ, defaultQ);
    switch (m_nEQType) {
    case Parametric:
        // The peaking functor takes a linear factor, so 6 dB becomes about 1.995; the shelves
        // below take the decibels themselves. The two Var-Q types ignore the gain.
        return XferFxn(PEQFunctor(f, std::pow(10.0, db / bandDecibelsPerDecade), q), sweep, 0.0, false);
    case LoShelf6dB:
        return XferFxn(LoShelf6dBFunctor(f, db), sweep, 0.0, false);
    case HiShelf6dB:
        return XferFxn(HiShelf6dBFunctor(f, db), sweep, 0.0, false);
    case LoShelf12dB:
        return XferFxn(LoShelf12dBFunctor(f, db), sweep, 0.0, false);
    case HiShelf12dB:
        return XferFxn(HiShelf12dBFunctor(f, db), sweep, 0.0, false);
    case VarQHiPass:
        return XferFxn(VarQHiPassFunctor(f, q), sweep, 0.0, false);
    case VarQLoPass:
        return XferFxn(VarQLoPassFunctor(f, q), sweep, 0.0, false);
    // A type number that no case knows acts as a flat 1, so the band leaves the chain unchanged.
    default:
        return XferFxn(XferFxn(1.0, 0.0), sweep);
    }
}

// An unknown type gives an empty text, so its exported line ends in a bare tab.
const char* CFilterPEQCtrl::TypeName() const
{
    return IsBandType(m_nEQType) ? PEQTypeNames[m_nEQType] : "";
}

int CFilterPEQCtrl::ProcessorTypeCode() const
{
    return IsBandType(m_nEQType) ? processorTypeCodes[m_nEQType] : unknownTypeCode;
}

std::string CFilterPEQCtrl::ExportSettings(int mode) const
{
    // Without an owning model, or with neither flag set, Q is written as it is. If both flags are
    // set, the IQ notation wins because it is tested first.
    if (mode < exportProcessorLines) {
        XF_Model* model = OwnerModel();
        const XF_Model* root = model ? model->GetRootModel() : nullptr;
        if (root && root->m_bPEQQAsIQ) {
            return filter_text::Formatted(
                "PEQ%i\t%f\t%f\t%f(IQ Q)\t%s", m_nID, m_dFHz, m_dBoostDB, m_dQ * IqFactor(m_dBoostDB), TypeName());
        }
        if (root && root->m_bPEQQAsBandwidth) {
            // The sign of the gain is dropped, so a cut and a boost of equal size give the same
            // bandwidth. At 12 dB and a Q of 2, a is 3.98 and the result sqrt(1.99) / 2, about
            // 0.71; at 6 dB, a is 1.995 and the result 1 / 2. Both formulas agree at a = 2, so the
            // bandwidth does not jump there.
            const double a = std::pow(10.0, std::fabs(m_dBoostDB) / bandDecibelsPerDecade);
            const double bandwidth = a > bandwidthGainLimit ? std::sqrt(a / 2.0) / m_dQ : 1.0 / m_dQ;
            return filter_text::Formatted(
                "PEQ%i\t%f\t%f\t%f(BW)\t%s", m_nID, m_dFHz, m_dBoostDB, bandwidth, TypeName());
        }
        return filter_text::Formatted("PEQ%i\t%f\t%f\t%f\t%s", m_nID, m_dFHz, m_dBoostDB, m_dQ, TypeName());
    }
    const std::string band = "ePID_SNAPSHOT_OUTPUT1_4PEQ_BAND" + IntToString(m_nID) + "_";
    const std::string description = OwnerDescription();
    const bool dualBlock = filter_text::Contains(description, "DTSTD") || filter_text::Contains(description, "DTHP");
    // Blocks other than outputs have PEQ banks of their own, and so have the two
    // crossovers of the dual-block products.
    return ProcessorLines("ePID_SNAPSHOT_OUTPUT1_4PEQ_BYPASS 0\r\n" + band + "ENABLE 1\r\n" + band + "TYPE "
            + IntToString(ProcessorTypeCode()) + "\r\n" + band + "GAIN " + DoubleToString(m_dBoostDB) + "\r\n" + band
            + "FREQ " + DoubleToString(m_dFHz) + "\r\n" + band + "Q " + DoubleToString(m_dQ) + "\r\n",
        [dualBlock](std::string& lines, const Tag& tag) {
            // Output lines of other products keep the "_4PEQ_" name. In the rest, "?" only marks
            // where the bank goes: with bank "1", "_4PEQ_BAND2_" turns into "_PEQ1_BAND2_".
            if (filter_text::Contains(lines, "OUTPUT") && !dualBlock)
                return;
            boost::algorithm::replace_all(lines, "_4PEQ_", "_PEQ?_");
            boost::algorithm::replace_all(lines, "?", tag.bank);
        });
}

int CFilterPEQCtrl::ImportSettings(std::string line)
{
    if (!filter_text::Contains(line, "PEQ"))
        return importRefused;
    std::vector<std::string> words;
    SplitFields(line, words);
    // A line that names a PEQ but has another number of words counts as taken, yet leaves the band
    // as it was.
    if (words.size() != peakingLineWords && words.size() != lineWords)
        return importTaken;
    // The band number in the first word is not read, so a pasted line changes the settings but not
    // which band this is.
    m_dFHz = HeldToGrid(LeadingDecimal(words[1]), m_sdFreq, defaultFrequency);
    m_dBoostDB = HeldToGrid(LeadingDecimal(words[2]), m_sdBoost, 0.0);
    m_dQ = HeldToGrid(LeadingDecimal(words[3]), m_sdQ, defaultQ);
    // The two type words are joined by one space, as the names in the table are spelled. The
    // classic locale keeps the upper-casing independent of the user's language.
    std::string typeText = words.size() == lineWords ? words[4] + " " + words[5] : words[4];
    boost::algorithm::to_upper(typeText, std::locale::classic());
    m_nEQType = filter_text::LastNameIn(typeText, PEQTypeNames, Parametric);
    return importTaken;
}

// The count follows the current type, so it has to be asked again after the type changes. GetParam
// and SetParam do not consult it: they reach Q for every type.
int CFilterPEQCtrl::GetParamCount() const
{
    if (!Offered())
        return 0;
    return m_nEQType == Parametric ? peakingParameters : otherParameters;
}

double CFilterPEQCtrl::GetParam(int index) const
{
    switch (index) {
    case paramFrequency:
        return m_dFHz;
    case paramGain:
        return m_dBoostDB;
    case paramQ:
        return m_dQ;
    default:
        return 0.0;
    }
}

// The value is stored without being held to a grid, and returned unchanged. An unknown index
// changes nothing and returns 0.
double CFilterPEQCtrl::SetParam(int index, double value)
{
    switch (index) {
    case paramFrequency:
        m_dFHz = value;
        return value;
    case paramGain:
        m_dBoostDB = value;
        return value;
    case paramQ:
        m_dQ = value;
        return value;
    default:
        return 0.0;
    }
}

// These ranges lie inside the band's own grids: frequency ends at 22000 rather than 40000 and gain
// at 12 dB rather than 15, so Response has no need to pull a value from them back into range.
SweepDef CFilterPEQCtrl::GetParamSweep(int index) const
{
    switch (index) {
    case paramFrequency:
        return SweepDef(10.0, 22000.0, 96.0, SweepDef::Logarithmic);
    case paramGain:
        return SweepDef(-15.0, 12.0, 0.0, SweepDef::Linear, 0.0625);
    case paramQ:
        return SweepDef(0.7071, 8.0, 8.0, SweepDef::Logarithmic);
    default:
        return CFilterCtrl::GetParamSweep(index);
    }
}

// The same values that Response and ImportSettings pass as fallbacks; the gain falls to the last
// case, 0 dB.
double CFilterPEQCtrl::GetParamDefault(int index) const
{
    switch (index) {
    case paramFrequency:
        return defaultFrequency;
    case paramQ:
        return defaultQ;
    default:
        return 0.0;
    }
}

// The band number counts too, so two bands with the same curve but different numbers are unequal.
// An object of an unrelated class fails the cast and compares unequal.
bool CFilterPEQCtrl::IsEqual(const CFilterCtrl& other, bool& exactClassCompared) const
{
    if (!exactClassCompared)
        exactClassCompared = typeid(*this) == typeid(CFilterPEQCtrl);
    const auto* o = dynamic_cast<const CFilterPEQCtrl*>(&other);
    return o && m_nEQType == o->m_nEQType && m_dBoostDB == o->m_dBoostDB && m_dFHz == o->m_dFHz && m_dQ == o->m_dQ
        && m_nID == o->m_nID && CFilterCtrl::IsEqual(other, exactClassCompared);
}

namespace boost {
namespace serialization {

template <class Archive>
void serialize(Archive& ar, CFilterPEQCtrl& v, unsigned)
{
    ar & make_nvp("CFilterCtrl", base_object<CFilterCtrl>(v))
       & make_nvp("m_nEQType", v.m_nEQType)
       & make_nvp("m_dBoostDB", v.m_dBoostDB)
       & make_nvp("m_dFHz", v.m_dFHz)
       & make_nvp("m_dQ", v.m_dQ)
       & make_nvp("m_nID", v.m_nID);
}

// The template is defined only in this source file, so both archive directions are instantiated
// here for other files to link to.
template void serialize(archive::polymorphic_oarchive&, CFilterPEQCtrl&, unsigned);
template void serialize(archive::polymorphic_iarchive&, CFilterPEQCtrl&, unsigned);

}
}

// Registers the class so that Boost can save and rebuild it through a base pointer. The archive
// headers have to be included before this line.
BOOST_CLASS_EXPORT_IMPLEMENT(CFilterPEQCtrl)
