/*
 * Three on/off controls of a filter chain: one forces the response to 0, one flips its sign, and
 * one carries a link request. Mute and invert turn their switch into a constant response and into
 * a settings or processor line, and read it back from a settings line. A control is stored in two
 * ways, through Serialize for a CArchive and through the boost templates at the end, so a new
 * stored member has to be added to both.
 */
#include "engine/FilterSwitchCtrls.h"

#include "engine/FilterControlText.h"
#include "engine/FilterPortableForms.h"
#include "mfc/Archive.h"

#include <boost/archive/polymorphic_iarchive.hpp>
#include <boost/archive/polymorphic_oarchive.hpp>
#include <boost/serialization/base_object.hpp>
#include <boost/serialization/nvp.hpp>

#include <typeinfo>

IMPLEMENT_SERIAL(CFilterMuteCtrl, CFilterCtrl, 1)
IMPLEMENT_SERIAL(CFilterInvertCtrl, CFilterCtrl, 1)
IMPLEMENT_SERIAL(CFilterOnlineCtrl, CFilterCtrl, 1)

namespace {

const char* OneZero(bool on)
{
    return on ? "1" : "0";
}

}

// Creation from an archive needs a constructor without arguments; the control then has no owner.
CFilterMuteCtrl::CFilterMuteCtrl()
    : CFilterMuteCtrl(nullptr)
{
}

CFilterMuteCtrl::CFilterMuteCtrl(XF_Filter* owner)
    : CFilterCtrl(owner)
{
    m_nDlgID = classMute;
}

CFilterMuteCtrl::CFilterMuteCtrl(const CFilterMuteCtrl& other) = default;

void CFilterMuteCtrl::Serialize(CArchive& ar)
{
    // Base part, version and switch are read in the order they were written, so that order is part
    // of the stored format.
    CFilterCtrl::Serialize(ar);
    SerializeControlVersion(ar);
    SerializeSwitch(ar, m_bMute);
}

CFilterCtrl* CFilterMuteCtrl::Clone() const
{
    return new CFilterMuteCtrl(*this);
}

XferFxn CFilterMuteCtrl::Response(SweepDef) const
{
    return XferFxn(m_bMute ? 0.0 : 1.0, 0.0);
}

std::string CFilterMuteCtrl::ExportSettings(int mode) const
{
    if (mode < exportProcessorLines)
        return std::string("MUTE ") + filter_text::TrueFalse(m_bMute);
    return ProcessorLines(std::string("ePID_SNAPSHOT_OUTPUT1_MUTE ") + OneZero(m_bMute));
}

int CFilterMuteCtrl::ImportSettings(std::string line)
{
    // A line without the keyword is refused with the switch untouched; a line that is taken sets
    // it, to off when TRUE is not found.
    if (!filter_text::Contains(line, "MUTE"))
        return importRefused;
    m_bMute = filter_text::Contains(filter_text::AfterFirstSeparator(line, line), "TRUE");
    return importTaken;
}

bool CFilterMuteCtrl::IsEqual(const CFilterCtrl& other, bool& exactClassCompared) const
{
    // The override of the object's own class answers this first, and a true answer is not
    // overwritten on the way down to the base. For an object of a derived class it stays false
    // here.
    if (!exactClassCompared)
        exactClassCompared = typeid(*this) == typeid(CFilterMuteCtrl);
    const auto* o = dynamic_cast<const CFilterMuteCtrl*>(&other);
    return o && m_bMute == o->m_bMute && CFilterCtrl::IsEqual(other, exactClassCompared);
}

CFilterInvertCtrl::CFilterInvertCtrl()
    : CFilterInvertCtrl(nullptr)
{
}

CFilterInvertCtrl::CFilterInvertCtrl(XF_Filter* owner)
    : CFilterCtrl(owner)
{
    m_nDlgID = classInvert;
}

CFilterInvertCtrl::CFilterInvertCtrl(const CFilterInvertCtrl& other) = default;

void CFilterInvertCtrl::Serialize(CArchive& ar)
{
    CFilterCtrl::Serialize(ar);
    SerializeControlVersion(ar);
    SerializeSwitch(ar, m_bInvert);
}

CFilterCtrl* CFilterInvertCtrl::Clone() const
{
    return new CFilterInvertCtrl(*this);
}

XferFxn CFilterInvertCtrl::Response(SweepDef) const
{
    return XferFxn(m_bInvert ? -1.0 : 1.0, 0.0);
}

std::string CFilterInvertCtrl::ExportSettings(int mode) const
{
    if (mode < exportProcessorLines)
        return std::string("INVERT ") + filter_text::TrueFalse(m_bInvert);
    return ProcessorLines(std::string("ePID_SNAPSHOT_OUTPUT1_POLARITY ") + OneZero(m_bInvert));
}

int CFilterInvertCtrl::ImportSettings(std::string line)
{
    if (!filter_text::Contains(line, "INVERT"))
        return importRefused;
    // INVERT TRUE and INVERT ON both turn the switch on; INVERT OFF holds neither word and turns
    // it off.
    const std::string words = filter_text::AfterFirstSeparator(line, std::string());
    m_bInvert = filter_text::Contains(words, "TRUE") || filter_text::Contains(words, "ON");
    return importTaken;
}

int CFilterInvertCtrl::GetParamCount() const
{
    // With a count of 0 a control that is not offered gives the optimiser nothing to vary.
    return Offered() ? 1 : 0;
}

double CFilterInvertCtrl::GetParam(int) const
{
    return m_bInvert ? 1.0 : 0.0;
}

double CFilterInvertCtrl::SetParam(int, double value)
{
    // The value is returned as given: SetParam(0, 0.3) returns 0.3, while GetParam then gives 1.
    m_bInvert = value != 0.0;
    return value;
}

bool CFilterInvertCtrl::IsEqual(const CFilterCtrl& other, bool& exactClassCompared) const
{
    if (!exactClassCompared)
        exactClassCompared = typeid(*this) == typeid(CFilterInvertCtrl);
    const auto* o = dynamic_cast<const CFilterInvertCtrl*>(&other);
    return o && m_bInvert == o->m_bInvert && CFilterCtrl::IsEqual(other, exactClassCompared);
}

CFilterOnlineCtrl::CFilterOnlineCtrl()
    : CFilterOnlineCtrl(nullptr)
{
}

CFilterOnlineCtrl::CFilterOnlineCtrl(XF_Filter* owner)
    : CFilterCtrl(owner)
{
    m_nDlgID = classOnline;
    m_xfCache = XferFxn(0.0, 0.0);
}

CFilterOnlineCtrl::CFilterOnlineCtrl(const CFilterOnlineCtrl& other) = default;

void CFilterOnlineCtrl::Serialize(CArchive& ar)
{
    CFilterCtrl::Serialize(ar);
    // No switch follows the version, so a control created for loading keeps m_bOnline at false.
    SerializeControlVersion(ar);
}

CFilterCtrl* CFilterOnlineCtrl::Clone() const
{
    return new CFilterOnlineCtrl(*this);
}

bool CFilterOnlineCtrl::IsEqual(const CFilterCtrl& other, bool& exactClassCompared) const
{
    if (!exactClassCompared)
        exactClassCompared = typeid(*this) == typeid(CFilterOnlineCtrl);
    return dynamic_cast<const CFilterOnlineCtrl*>(&other) && CFilterCtrl::IsEqual(other, exactClassCompared);
}

namespace boost {
namespace serialization {

// One function both saves and loads, since & writes to an output archive and reads from an input
// one; the member order is thus the same both ways.
template <class Archive>
void serialize(Archive& ar, CFilterMuteCtrl& v, unsigned)
{
    ar & make_nvp("CFilterCtrl", base_object<CFilterCtrl>(v))
       & make_nvp("m_bMute", v.m_bMute);
}

template <class Archive>
void serialize(Archive& ar, CFilterInvertCtrl& v, unsigned)
{
    ar & make_nvp("CFilterCtrl", base_object<CFilterCtrl>(v))
       & make_nvp("m_bInvert", v.m_bInvert);
}

template <class Archive>
void serialize(Archive& ar, CFilterOnlineCtrl& v, unsigned)
{
    ar & make_nvp("CFilterCtrl", base_object<CFilterCtrl>(v));
}

// The header only declares these templates, so without the instantiations other sources that use
// them would not link.
template void serialize(archive::polymorphic_oarchive&, CFilterMuteCtrl&, unsigned);
template void serialize(archive::polymorphic_iarchive&, CFilterMuteCtrl&, unsigned);
template void serialize(archive::polymorphic_oarchive&, CFilterInvertCtrl&, unsigned);
template void serialize(archive::polymorphic_iarchive&, CFilterInvertCtrl&, unsigned);
template void serialize(archive::polymorphic_oarchive&, CFilterOnlineCtrl&, unsigned);
template void serialize(archive::polymorphic_iarchive&, CFilterOnlineCtrl&, unsigned);

}
}

// These complete the export keys in FilterPortableForms.h: a control stored through a base pointer
// is created again as its own class. The archive headers have to be included before this point.
BOOST_CLASS_EXPORT_IMPLEMENT(CFilterMuteCtrl)
BOOST_CLASS_EXPORT_IMPLEMENT(CFilterInvertCtrl)
BOOST_CLASS_EXPORT_IMPLEMENT(CFilterOnlineCtrl)
