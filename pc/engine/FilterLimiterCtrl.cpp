/*
 * Moves four limiter settings between the object, MFC and Boost archives, and one tabbed text
 * line, and computes no response of its own. Ratio, attack and release are kept as indexes into
 * the text tables, so export looks a text up and import searches for it. An import cuts the pasted
 * line into fields strictly from left to right, so the reads in it cannot be reordered.
 */
#include "engine/FilterLimiterCtrl.h"

#include "engine/EngineText.h"
#include "engine/FilterControlText.h"
#include "engine/FilterPortableForms.h"
#include "mfc/Archive.h"

#include <boost/archive/polymorphic_iarchive.hpp>
#include <boost/archive/polymorphic_oarchive.hpp>
#include <boost/serialization/base_object.hpp>
#include <boost/serialization/nvp.hpp>

#include <typeinfo>

IMPLEMENT_SERIAL(CFilterLimiterCtrl, CFilterCtrl, 1)

const char LimiterRatioTexts[LimiterRatioCount][6] = {
    "inf:1", "20:1", "10:1", "6:1", "4:1", "3:1", "2:1", "1.5:1", "1.2:1"};
const char LimiterSpeedTexts[LimiterSpeedCount][5] = {"fast", "med", "slow"};

namespace {

// An index of -1 or 9 into the ratios gives "inf:1", so a bad archived index still exports a
// complete line.
template <std::size_t Count, std::size_t Length>
const char* TextAt(const char (&texts)[Count][Length], std::int32_t index)
{
    return index >= 0 && static_cast<std::size_t>(index) < Count ? texts[index] : texts[0];
}

// The fields of a pasted limiter line, cut one after the other. A remainder
// without a separator yields the previous field again and stays as it is, so the
// last field of a short line is always the release.
class FieldCutter
{
public:
    explicit FieldCutter(const std::string& line)
    {
        const std::size_t end = line.find_first_of(filter_text::fieldSeparators);
        m_field = line.substr(0, end);
        m_rest = end == std::string::npos ? std::string() : line.substr(end + 1);
    }

    const std::string& Next()
    {
        // Two separators in a row yield an empty field, not a skipped one. From "4:1", a remainder
        // with no separator, nothing is cut and the earlier field is returned.
        const std::size_t end = m_rest.find_first_of(filter_text::fieldSeparators);
        if (end != std::string::npos) {
            m_field = m_rest.substr(0, end);
            m_rest = m_rest.substr(end + 1);
        }
        return m_field;
    }

    const std::string& Rest() const { return m_rest; }

private:
    std::string m_field;
    std::string m_rest;
};

}

CFilterLimiterCtrl::CFilterLimiterCtrl()
    : CFilterLimiterCtrl(nullptr)
{
}

CFilterLimiterCtrl::CFilterLimiterCtrl(XF_Filter* owner)
    : CFilterCtrl(owner)
{
    m_nDlgID = classLimiter;
}

CFilterLimiterCtrl::CFilterLimiterCtrl(const CFilterLimiterCtrl& other) = default;

// Both branches must name the fields in the same order, since the archive holds bare values
// without names.
void CFilterLimiterCtrl::Serialize(CArchive& ar)
{
    CFilterCtrl::Serialize(ar);
    SerializeControlVersion(ar);
    if (ar.IsStoring())
        ar << m_dThreshold << m_nRatio << m_nAttack << m_nRelease;
    else
        ar >> m_dThreshold >> m_nRatio >> m_nAttack >> m_nRelease;
}

CFilterCtrl* CFilterLimiterCtrl::Clone() const
{
    return new CFilterLimiterCtrl(*this);
}

std::string CFilterLimiterCtrl::ExportSettings(int) const
{
    return filter_text::Formatted("LIMIT\t%f\t%s\t%s\t%s", m_dThreshold, TextAt(LimiterRatioTexts, m_nRatio),
        TextAt(LimiterSpeedTexts, m_nAttack), TextAt(LimiterSpeedTexts, m_nRelease));
}

int CFilterLimiterCtrl::ImportSettings(std::string line)
{
    if (!filter_text::Contains(line, "LIMIT"))
        return importRefused;
    FieldCutter fields(line);
    m_dThreshold = LeadingDecimal(fields.Next());
    // "1.2:1" also holds "2:1"; the later table entry wins, so index 8 is taken and not 6.
    // Reordering the table would break this.
    m_nRatio = filter_text::LastNameIn(fields.Next(), LimiterRatioTexts, 0);
    m_nAttack = filter_text::LastNameIn(fields.Next(), LimiterSpeedTexts, 0);
    // The release has no separator after it, so Next() would return the attack again; the
    // remainder is read instead.
    m_nRelease = filter_text::LastNameIn(fields.Rest(), LimiterSpeedTexts, 0);
    return importTaken;
}

// The flag is set before the base class is asked, and only when the object is exactly this class.
// The threshold is compared exactly, without tolerance.
bool CFilterLimiterCtrl::IsEqual(const CFilterCtrl& other, bool& exactClassCompared) const
{
    if (!exactClassCompared)
        exactClassCompared = typeid(*this) == typeid(CFilterLimiterCtrl);
    const auto* o = dynamic_cast<const CFilterLimiterCtrl*>(&other);
    return o && m_dThreshold == o->m_dThreshold && m_nRatio == o->m_nRatio && m_nAttack == o->m_nAttack
        && m_nRelease == o->m_nRelease && CFilterCtrl::IsEqual(other, exactClassCompared);
}

namespace boost {
namespace serialization {

// One function both saves and loads. The quoted names become tags in XML archives, so renaming one
// makes older files unreadable.
template <class Archive>
void serialize(Archive& ar, CFilterLimiterCtrl& v, unsigned)
{
    ar & make_nvp("CFilterCtrl", base_object<CFilterCtrl>(v))
       & make_nvp("m_dThreshold", v.m_dThreshold)
       & make_nvp("m_nRatio", v.m_nRatio)
       & make_nvp("m_nAttack", v.m_nAttack)
       & make_nvp("m_nRelease", v.m_nRelease);
}

template void serialize(archive::polymorphic_oarchive&, CFilterLimiterCtrl&, unsigned);
template void serialize(archive::polymorphic_iarchive&, CFilterLimiterCtrl&, unsigned);

}
}

BOOST_CLASS_EXPORT_IMPLEMENT(CFilterLimiterCtrl)
