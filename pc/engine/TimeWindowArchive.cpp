// The time window in both archive forms: the framework's binary record, read back
// from every older version, and the portable form under "XF_Formula" and the
// fields' own names.

#include "engine/PortableForms.h"
#include "engine/TimeWindow.h"

#include "engine/EngineWindow.h"
#include "mfc/Archive.h"

#include <boost/archive/polymorphic_iarchive.hpp>
#include <boost/archive/polymorphic_oarchive.hpp>
#include <boost/serialization/base_object.hpp>
#include <boost/serialization/nvp.hpp>

// The schema number 1 is the framework's own and stays apart from the version that Serialize
// writes into the record.
IMPLEMENT_SERIAL(XF_TWnd, XF_Formula, 1)

namespace {

// Has to equal the highest threshold below: a new field needs a raised number here and a threshold
// of its own for loading.
constexpr std::int32_t windowArchiveVersion = 6;
// The first versions that hold each field; the window values come after version 1.
constexpr std::int32_t versionWithTapers = 3;
constexpr std::int32_t versionWithCausal = 4;
constexpr std::int32_t versionWithSamplingFreq = 5;
constexpr std::int32_t versionWithPreview = 6;
constexpr std::int32_t versionWithWindowValues = 2;
constexpr double olderSamplingFreq = 48000.0;
constexpr std::int32_t storedOn = 1;
constexpr std::int32_t storedOff = 0;

void WriteFlag(CArchive& ar, bool flag)
{
    ar << (flag ? storedOn : storedOff);
}

// Only a stored 1 reads as on; 0 and any other number read as off.
bool ReadFlag(CArchive& ar)
{
    std::int32_t stored;
    ar >> stored;
    return stored == storedOn;
}

}

// The formula part comes first, then the version, so the version covers only this class's fields.
// Loading has to follow the storing order exactly, as the record carries no field names. A field
// that the version lacks is not read: tapers and the causal flag then keep what the object held,
// while the sampling rate and the preview flag are set explicitly.
void XF_TWnd::Serialize(CArchive& ar)
{
    XF_Formula::Serialize(ar);
    if (ar.IsStoring()) {
        ar << windowArchiveVersion << m_dSamplingFreq << m_nTWndType;
        WriteFlag(ar, m_bTrackPropT);
        ar << m_dTWidth << m_dT0 << m_dTailTaper << m_dHeadTaper;
        WriteFlag(ar, m_bCausal);
        WriteFlag(ar, m_bPreviewExport);
        m_xfTWnd.Serialize(ar);
        return;
    }
    std::int32_t version;
    ar >> version;
    m_dSamplingFreq = olderSamplingFreq;
    // The rate lies between the version and the window type, so it has to be read before the type.
    if (version >= versionWithSamplingFreq)
        ar >> m_dSamplingFreq;
    ar >> m_nTWndType;
    m_bTrackPropT = ReadFlag(ar);
    ar >> m_dTWidth >> m_dT0;
    if (version >= versionWithTapers)
        ar >> m_dTailTaper >> m_dHeadTaper;
    if (version >= versionWithCausal)
        m_bCausal = ReadFlag(ar);
    // The version test comes first so that ReadFlag does not run on an older record, where it
    // would consume bytes of the window values that follow.
    m_bPreviewExport = version >= versionWithPreview && ReadFlag(ar);
    if (version >= versionWithWindowValues)
        m_xfTWnd.Serialize(ar);
    // Storing has returned above, so an existing dialog is refreshed only after loading, once
    // every field is in place.
    if (m_pDialog)
        m_pDialog->Refresh();
}

namespace boost {
namespace serialization {

template <class Archive>
void save(Archive& ar, const XF_TWnd& v, unsigned)
{
    const int type = v.m_nTWndType;
    ar << make_nvp("XF_Formula", base_object<XF_Formula>(v)) << make_nvp("m_dSamplingFreq", v.m_dSamplingFreq)
       << make_nvp("m_nTWndType", type) << make_nvp("m_bTrackPropT", v.m_bTrackPropT)
       << make_nvp("m_dTWidth", v.m_dTWidth) << make_nvp("m_dT0", v.m_dT0)
       << make_nvp("m_dTailTaper", v.m_dTailTaper) << make_nvp("m_dHeadTaper", v.m_dHeadTaper)
       << make_nvp("m_bCausal", v.m_bCausal) << make_nvp("m_bPreviewExport", v.m_bPreviewExport)
       << make_nvp("m_xfTWnd", v.m_xfTWnd);
}

// Reads the same names in the same order as save; a field added to one has to be added at the same
// place in the other.
template <class Archive>
void load(Archive& ar, XF_TWnd& v, unsigned)
{
    int type;
    ar >> make_nvp("XF_Formula", base_object<XF_Formula>(v)) >> make_nvp("m_dSamplingFreq", v.m_dSamplingFreq)
        >> make_nvp("m_nTWndType", type) >> make_nvp("m_bTrackPropT", v.m_bTrackPropT)
        >> make_nvp("m_dTWidth", v.m_dTWidth) >> make_nvp("m_dT0", v.m_dT0)
        >> make_nvp("m_dTailTaper", v.m_dTailTaper) >> make_nvp("m_dHeadTaper", v.m_dHeadTaper)
        >> make_nvp("m_bCausal", v.m_bCausal) >> make_nvp("m_bPreviewExport", v.m_bPreviewExport)
        >> make_nvp("m_xfTWnd", v.m_xfTWnd);
    v.m_nTWndType = type;
}

// The templates are defined in this source file, so the two archive types that other sources link
// against are instantiated here.
template void save(archive::polymorphic_oarchive&, const XF_TWnd&, unsigned);
template void load(archive::polymorphic_iarchive&, XF_TWnd&, unsigned);

}
}

BOOST_CLASS_EXPORT_IMPLEMENT(XF_TWnd)
