/*
 * Gives the filter controls their common ground: base archive fields, change notice, dialog,
 * comparison and processor text, plus neutral answers for a derived class to override. A derived
 * class calls the base Serialize and IsEqual from its own, so the base fields come first in the
 * archive and last in a comparison. A change passes through NotifyChanged to the owning chain,
 * which the control points to but does not delete. The dialog is the reverse: made on demand,
 * kept, and deleted with the control.
 */
#include "engine/FilterControls.h"

#include "engine/EngineDialogs.h"
#include "engine/EngineText.h"
#include "engine/Filter.h"
#include "engine/FilterPortableForms.h"
#include "mfc/Archive.h"

#include <boost/archive/polymorphic_iarchive.hpp>
#include <boost/archive/polymorphic_oarchive.hpp>
#include <boost/serialization/base_object.hpp>
#include <boost/serialization/nvp.hpp>

#include <algorithm>
#include <cmath>
#include <typeinfo>

IMPLEMENT_SERIAL(CFilterCtrl, CObject, 1)

namespace {

constexpr std::int32_t baseArchiveVersion = 2;
constexpr std::int32_t controlArchiveVersion = 1;
constexpr std::uint8_t storedTrue = 1;
constexpr std::int32_t storedOn = 1;
constexpr std::int32_t storedOff = 0;

// The owners match when they are one chain or both absent; two chains match when
// they are of one class and equal. Inside a chain comparison the chains are the
// ones being compared, and comparing them again would never end.
bool SameOwners(const XF_Filter* a, const XF_Filter* b)
{
    if (a == b)
        return true;
    // The null tests must come first, because typeid of a dereferenced null pointer throws
    // std::bad_typeid.
    if (!a || !b || typeid(*a) != typeid(*b))
        return false;
    if (XF_Filter::IsComparingControls())
        return true;
    bool exactTypeCompared = false;
    return a->IsEqual(*b, exactTypeCompared);
}

}

CFilterCtrl::CFilterCtrl()
    : m_xfCache(1.0, 0.0)
{
}

CFilterCtrl::CFilterCtrl(XF_Filter* owner)
    : m_pFilter(owner)
    , m_xfCache(1.0, 0.0)
{
}

// The owner and the dialog are left at null by their member initialisers. Were the dialog pointer
// copied, two controls would delete the same dialog.
CFilterCtrl::CFilterCtrl(const CFilterCtrl& other)
    : CObject(other)
    , m_nDlgID(other.m_nDlgID)
    , m_xfCache(other.m_xfCache)
    , m_bActive(other.m_bActive)
    , m_bOptimize(other.m_bOptimize)
{
}

CFilterCtrl::~CFilterCtrl()
{
    delete m_pDlg;
}

void CFilterCtrl::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << baseArchiveVersion << static_cast<std::uint8_t>(m_bActive ? 1 : 0)
           << static_cast<std::uint8_t>(m_bOptimize ? 1 : 0);
        return;
    }
    std::int32_t version;
    ar >> version;
    // Below version 2 nothing more is read here, and both switches keep the values they had before
    // the call.
    if (version < baseArchiveVersion)
        return;
    std::uint8_t active;
    std::uint8_t optimize;
    ar >> active >> optimize;
    m_bActive = active == storedTrue;
    m_bOptimize = optimize == storedTrue;
}

// On reading, the version lands in a local and is dropped. The read still matters: it moves the
// archive on to the control's own first field.
void CFilterCtrl::SerializeControlVersion(CArchive& ar)
{
    std::int32_t version = controlArchiveVersion;
    if (ar.IsStoring())
        ar << version;
    else
        ar >> version;
}

void CFilterCtrl::SerializeSwitch(CArchive& ar, bool& on)
{
    if (ar.IsStoring()) {
        ar << (on ? storedOn : storedOff);
        return;
    }
    std::int32_t stored;
    ar >> stored;
    on = stored == storedOn;
}

CFilterCtrl* CFilterCtrl::Clone() const
{
    return new CFilterCtrl(*this);
}

void CFilterCtrl::NotifyChanged()
{
    if (m_pFilter)
        m_pFilter->OnControlChanged(this);
}

FilterControlDialog* CFilterCtrl::GetDialog(QWidget* parent)
{
    // The parent counts only in the call that makes the dialog. Without installed dialogs the
    // pointer stays null, and the next call tries again.
    if (!m_pDlg) {
        if (EngineDialogs* dialogs = EngineDialogs::Installed())
            m_pDlg = dialogs->MakeFilterDialog(*this, parent);
    }
    if (m_pDlg)
        m_pDlg->SetControl(this);
    return m_pDlg;
}

XferFxn CFilterCtrl::Response(SweepDef) const
{
    return XferFxn(1.0, 0.0);
}

std::string CFilterCtrl::ExportSettings(int) const
{
    return std::string();
}

int CFilterCtrl::ImportSettings(std::string)
{
    return importTaken;
}

// The base offers no parameters, so the functions below that take an index give neutral answers
// and ignore it.
int CFilterCtrl::GetParamCount() const
{
    return 0;
}

double CFilterCtrl::GetParam(int) const
{
    return 0.0;
}

double CFilterCtrl::SetParam(int, double value)
{
    return value;
}

SweepDef CFilterCtrl::GetParamSweep(int) const
{
    return SweepDef::GetDefault();
}

double CFilterCtrl::GetParamDefault(int) const
{
    return 0.0;
}

double CFilterCtrl::HeldToGrid(double value, const SweepDef& grid, double fallback)
{
    // std::clamp would hand a NaN straight back, since every ordering comparison with it is false.
    if (std::isnan(value))
        return fallback;
    // The ends are sorted because std::clamp needs the lower bound first. On a grid from -15 to
    // 15, a value of 20 gives 15 and minus infinity gives -15.
    return std::clamp(value, std::min(grid.GetStartF(), grid.GetStopF()), std::max(grid.GetStartF(), grid.GetStopF()));
}

bool CFilterCtrl::IsEqual(const CFilterCtrl& other, bool& exactClassCompared) const
{
    // A derived class sets the flag before calling this, and a flag already set is kept.
    if (!exactClassCompared)
        exactClassCompared = typeid(*this) == typeid(CFilterCtrl);
    return SameOwners(m_pFilter, other.m_pFilter) && m_xfCache == other.m_xfCache && m_bActive == other.m_bActive
        && m_bOptimize == other.m_bOptimize;
}

std::string CFilterCtrl::OwnerDescription() const
{
    return m_pFilter ? m_pFilter->description : std::string();
}

XF_Model* CFilterCtrl::OwnerModel() const
{
    return m_pFilter ? m_pFilter->m_pModel : nullptr;
}

std::string CFilterCtrl::ProcessorLines(const std::string& block, const TagSubstitution& substitute) const
{
    return SpeakerBlocks(OwnerDescription(), block, "OUTPUT1", substitute);
}

namespace boost {
namespace serialization {

template <class Archive>
void serialize(Archive& ar, CFilterCtrl& v, unsigned)
{
    ar & make_nvp("m_bActive", v.m_bActive)
       & make_nvp("m_bOptimize", v.m_bOptimize);
}

// The template's body stands in this source file, so these instances are what other source files
// link against.
template void serialize(archive::polymorphic_oarchive&, CFilterCtrl&, unsigned);
template void serialize(archive::polymorphic_iarchive&, CFilterCtrl&, unsigned);

}
}

BOOST_CLASS_EXPORT_IMPLEMENT(CFilterCtrl)
