/*
 * Keeps a steerable array in step with its nested model: it copies, compares and updates the
 * array, orders and tilts its venue points, and changes gains and equalizer bands in its sections'
 * filters. Nearly all of this goes through m_Sections, whose filter pointers are borrowed from the
 * nested model, so a scan must have filled the sections before the gain and band methods find
 * anything to work on. Update runs that scan itself while the first section has no cells, and the
 * copy constructor runs it for the new array. Gains are reached through two free functions that
 * look up a control in a filter's chain by its runtime class.
 */
#include "engine/Dsa.h"

#include "engine/EngineText.h"
#include "engine/Filter.h"
#include "engine/FilterGainDelayCtrl.h"
#include "engine/FilterPEQCtrl.h"
#include "engine/Model.h"

#include "engine/AngleTerms.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

// The schema number here is the framework's; the layout of the array's own data follows the
// separate version number that Serialize writes and reads.
IMPLEMENT_SERIAL(XF_Dsa, XF_Group, 1)

namespace {

// The equalizers of a steering filter that the user's bands leave alone.
constexpr std::size_t reservedEqualizers = 4;
// The index under which CFilterGainCtrl takes its gain in GetParam and SetParam.
constexpr int gainParameter = 0;

}

XF_Dsa::XF_Dsa(XF_Model* owner)
    : XF_Group(owner)
{
    m_bLocked = true;
    ResetSections();
}

XF_Dsa::XF_Dsa(const XF_Dsa& other, XF_Model* model)
    : XF_Group(other, model)
    , m_nBeamMode(other.m_nBeamMode)
    , m_dBeamwidth(other.m_dBeamwidth)
    , m_dSteeringAngle(other.m_dSteeringAngle)
    , m_dAsymmetry(other.m_dAsymmetry)
    , m_dFocalDist(other.m_dFocalDist)
    , m_vVenuePoint1(other.m_vVenuePoint1)
    , m_vVenuePoint2(other.m_vVenuePoint2)
    , m_vVenuePoint3(other.m_vVenuePoint3)
    , m_dProjection(other.m_dProjection)
    , m_sClusterType(other.m_sClusterType)
    , m_sClusterFilename(other.m_sClusterFilename)
    , m_nSections(other.m_nSections)
    , m_dMaxAllowableGain(other.m_dMaxAllowableGain)
    , m_dFreqLimit(other.m_dFreqLimit)
    , m_sSectionName(other.m_sSectionName)
    , m_dBuildSettings(other.m_dBuildSettings)
    , m_bSteeringType(other.m_bSteeringType)
    , m_bTradGrnd(other.m_bTradGrnd)
    , m_bTradCeil(other.m_bTradCeil)
    , m_bInvtGrnd(other.m_bInvtGrnd)
    , m_bInvtCeil(other.m_bInvtCeil)
    , m_nMixPosition(other.m_nMixPosition)
    , m_vAimAngles(other.m_vAimAngles)
    , m_vAimAnglesLow(other.m_vAimAnglesLow)
    , m_vAuxInts1(other.m_vAuxInts1)
    , m_vAuxInts2(other.m_vAuxInts2)
    , m_vectVenuePoints(other.m_vectVenuePoints)
{
    m_bLocked = other.m_bLocked;
    // The copy's sections must lead into its own nested model.
    ScanSections(nullptr, false);
    // Only the arrival time and the target come across, since the source's filter pointers lead
    // into the other array's model. Matching goes by key, not by position, and a section whose key
    // the source lacks keeps what the scan gave it.
    for (DsaSection& section : m_Sections) {
        for (const DsaSection& source : other.m_Sections) {
            if (source.m_nSourceKey == section.m_nSourceKey) {
                section.m_dXOArrivalTime = source.m_dXOArrivalTime;
                section.m_xfTarget = source.m_xfTarget;
                break;
            }
        }
    }
}

XferFxnDisplay* XF_Dsa::Clone(XF_Model* model) const
{
    return new XF_Dsa(*this, model);
}

int XF_Dsa::Update(bool force)
{
    // Sections without cells mean that no scan has filled them yet, so one runs before the group
    // updates. While m_bUpdating is set the scan is left out.
    if (m_Sections[0].m_vCells.empty() && !m_bUpdating)
        ScanSections(nullptr, false);
    return XF_Group::Update(force);
}

bool XF_Dsa::IsEqual(const XferFxnDisplay& other, bool& exactTypeCompared) const
{
    // Records whether this object is exactly an XF_Dsa, unless a caller has already set the flag,
    // before the group's own comparison receives it.
    if (!exactTypeCompared)
        exactTypeCompared = typeid(*this) == typeid(XF_Dsa);
    const auto* o = dynamic_cast<const XF_Dsa*>(&other);
    if (!o || m_nBeamMode != o->m_nBeamMode || m_dBeamwidth != o->m_dBeamwidth
        || m_dSteeringAngle != o->m_dSteeringAngle || m_dAsymmetry != o->m_dAsymmetry
        || m_dFocalDist != o->m_dFocalDist || m_vVenuePoint1 != o->m_vVenuePoint1
        || m_vVenuePoint2 != o->m_vVenuePoint2 || m_vVenuePoint3 != o->m_vVenuePoint3
        || m_sClusterType != o->m_sClusterType || m_sClusterFilename != o->m_sClusterFilename
        || m_dProjection != o->m_dProjection)
        return false;
    // Sections are compared slot by slot, unused ones included, and by key, arrival time and
    // target; their pointers differ between any two models and say nothing about equality.
    for (int i = 0; i < MaxSections; ++i) {
        const DsaSection& a = m_Sections[i];
        const DsaSection& b = o->m_Sections[i];
        if (a.m_nSourceKey != b.m_nSourceKey || a.m_dXOArrivalTime != b.m_dXOArrivalTime
            || a.m_xfTarget != b.m_xfTarget)
            return false;
    }
    return XF_Group::IsEqual(other, exactTypeCompared);
}

void XF_Dsa::ResetSections()
{
    for (DsaSection& section : m_Sections)
        section = DsaSection();
}

DsaSection* XF_Dsa::SectionWithKey(std::int32_t key)
{
    for (DsaSection& section : m_Sections) {
        if (section.m_nSourceKey == key)
            return &section;
    }
    return nullptr;
}

std::vector<XF_Filter*> XF_Dsa::Crossovers() const
{
    std::vector<XF_Filter*> crossovers;
    for (const DsaSection& section : m_Sections) {
        if (!section.m_pCrossover)
            break;
        crossovers.push_back(section.m_pCrossover);
    }
    return crossovers;
}

void XF_Dsa::SetVenuePoints(const std::vector<XFGL::vector>& points)
{
    // A caller may pass the member itself to have it sorted again, for instance after the array
    // has moved.
    if (&points != &m_vectVenuePoints)
        m_vectVenuePoints = points;
    const XFGL::vector c = loc;
    const auto elevation = [&c](const XFGL::vector& p) { return std::atan2(p.z - c.z, p.x - c.x); };
    // Elevation is taken in the x-z plane and y plays no part in it. Seen from the origin, the
    // default points lie at about -1.57, -0.15 and 0.20 radians and so keep their order. Points at
    // equal elevation go nearest first.
    std::sort(m_vectVenuePoints.begin(), m_vectVenuePoints.end(),
        [&](const XFGL::vector& p, const XFGL::vector& q) {
            const double a = elevation(p);
            const double b = elevation(q);
            if (a != b)
                return a < b;
            return (p - c).Length() < (q - c).Length();
        });
}

std::vector<XFGL::vector> XF_Dsa::RotatedVenuePoints() const
{
    std::vector<XFGL::vector> points = m_vectVenuePoints;
    // The elevation of the aim in degrees, measured against its whole horizontal length, so that
    // the array's heading does not change it.
    const double e = std::atan2(aim.z, std::sqrt(aim.x * aim.x + aim.y * aim.y)) * angle_terms::degreesPerRadian;
    if (e == 0.0)
        return points;
    const XFGL::vector c = loc;
    for (XFGL::vector& p : points) {
        // Each point keeps its distance from the array in the x-z plane and its y, and only its
        // elevation drops by the tilt: with the aim at 10 degrees, a point seen at 4 degrees ends
        // up at -6.
        const double d = std::sqrt((p.x - c.x) * (p.x - c.x) + (p.z - c.z) * (p.z - c.z));
        const double theta = std::atan2(p.z - c.z, p.x - c.x) * angle_terms::degreesPerRadian - e;
        p.x = std::cos(theta / angle_terms::degreesPerRadian) * d + c.x;
        p.z = std::sin(theta / angle_terms::degreesPerRadian) * d + c.z;
    }
    return points;
}

double XF_Dsa::CrossoverGainLevel() const
{
    // Starting from no value rather than from 0 lets negative gains count: crossovers at -6 and -3
    // give -3, not 0.
    std::optional<double> largest;
    for (int i = 0; i < m_nSections && i < MaxSections; ++i) {
        double gain = 0.0;
        if (GetFilterCtrlParam(m_Sections[i].m_pCrossover, RUNTIME_CLASS(CFilterGainCtrl), gainParameter, gain) != 0)
            largest = std::max(largest.value_or(gain), gain);
    }
    return largest.value_or(0.0);
}

int XF_Dsa::OffsetGain(double amount)
{
    for (int i = 0; i < m_nSections && i < MaxSections; ++i) {
        XF_Filter* crossover = m_Sections[i].m_pCrossover;
        double gain = 0.0;
        // The gain is read first because the change is relative: -3 with an amount of 2 becomes
        // -5, and a negative amount raises it. A section without a gain control is passed over.
        if (GetFilterCtrlParam(crossover, RUNTIME_CLASS(CFilterGainCtrl), gainParameter, gain) != 0)
            SetFilterCtrlParam(crossover, RUNTIME_CLASS(CFilterGainCtrl), gainParameter, gain - amount);
    }
    return 0;
}

void XF_Dsa::ApplyBandSettings(const std::vector<ChannelBandSettings>& settings)
{
    for (int s = 0; s < m_nSections && s < MaxSections; ++s) {
        for (const DsaCell& cell : m_Sections[s].m_vCells) {
            XF_Filter* member = cell.m_pSteerFilter;
            if (!member)
                continue;
            // The filter's description carries the index pairs of the channels it belongs to, and
            // one filter may carry several.
            std::vector<std::string> firsts;
            std::vector<std::string> seconds;
            const int pairs = ParseTagText(member->description, firsts, seconds);
            std::vector<CFilterPEQCtrl*> equalizers;
            for (CFilterCtrl* control : member->CtrlList) {
                if (auto* equalizer = dynamic_cast<CFilterPEQCtrl*>(control))
                    equalizers.push_back(equalizer);
            }
            bool written = false;
            for (int p = 0; p < pairs; ++p) {
                const long i = stringToInt(firsts[p]);
                const long j = stringToInt(seconds[p]);
                for (const ChannelBandSettings& record : settings) {
                    if (record.first != i || record.second != j)
                        continue;
                    for (std::size_t m = 0; m < record.bands.size(); ++m) {
                        // Band m goes to equalizer m + 4 in chain order, so a chain of six
                        // equalizers takes bands 0 and 1 and the rest are dropped.
                        if (m + reservedEqualizers >= equalizers.size())
                            break;
                        CFilterPEQCtrl& equalizer = *equalizers[m + reservedEqualizers];
                        const BandSetting& band = record.bands[m];
                        equalizer.m_bActive = band.enabled;
                        equalizer.m_nEQType = band.filterType;
                        equalizer.m_dBoostDB = band.gain;
                        equalizer.m_dFHz = band.frequency;
                        equalizer.m_dQ = band.q;
                        written = true;
                    }
                }
            }
            // One update after all bands are in place recomputes the filter once, and filters that
            // no record matched are left alone.
            if (written)
                member->Update(true);
        }
    }
}

int GetFilterCtrlParam(XF_Filter* filter, const CRuntimeClass* controlClass, int index, double& value)
{
    if (!filter)
        return 0;
    for (CFilterCtrl* control : filter->CtrlList) {
        // Comparing the class pointers excludes derived controls, which a dynamic_cast would let
        // through.
        if (control->GetRuntimeClass() == controlClass) {
            value = control->GetParam(index);
            return -1;
        }
    }
    return 0;
}

int SetFilterCtrlParam(XF_Filter* filter, const CRuntimeClass* controlClass, int index, double value)
{
    if (!filter)
        return 0;
    for (CFilterCtrl* control : filter->CtrlList) {
        if (control->GetRuntimeClass() == controlClass) {
            control->SetParam(index, value);
            filter->Update(true);
            // The dialog pointer is null while the control has none to refresh.
            if (control->m_pDlg)
                control->m_pDlg->UpdateFromControl();
            return -1;
        }
    }
    return 0;
}

double MedianOf(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    // The list was taken by value, so sorting it does not disturb the caller's order. For 3, 1,
    // 10, 2 the middle pair is 2 and 3, which gives 2.5.
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    if (values.size() % 2 == 1)
        return values[middle];
    return (values[middle - 1] + values[middle]) / 2.0;
}
