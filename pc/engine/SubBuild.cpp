// The build routine of a subwoofer array: the beam shaping of the steerable
// array over a path of 32 points, then each section's subwoofers take their
// delays, gains and polarities from the steering tables and the section is fitted
// at the one mix point.

#include "engine/Sub.h"

#include "engine/Balloon.h"
#include "engine/DsaBeam.h"
#include "engine/DsaSections.h"
#include "engine/EngineGeometry.h"
#include "engine/EngineText.h"
#include "engine/Filter.h"
#include "engine/FilterAllpassCtrl.h"
#include "engine/FilterGainDelayCtrl.h"
#include "engine/FilterSwitchCtrls.h"
#include "engine/Model.h"
#include "engine/TaskTracker.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

constexpr int subGainParameter = 0;
constexpr int subDelayParameter = 0;
constexpr int subInvertParameter = 0;
constexpr int subPhaseParameter = 1;
constexpr double subMillisecondsPerSecond = 1000.0;
// The progress shares of the sections, and of a section's steps.
constexpr float subSectionsShare = 0.95f;
constexpr float subMixShare = 0.35f;
constexpr float subFitShare = 0.75f;

// Tests against the capacity of the tables, not the rows, columns or layers in use. The index -1
// of a position that was not found fails here.
bool InSteeringTables(int index)
{
    return 0 <= index && index < XF_Sub::MaxAxisEntries;
}

std::vector<double> DistinctFromLargest(const std::vector<double>& values)
{
    // Entry 0 is the largest coordinate, the order in which AxisDelays lists its delays, so an
    // index found here can select one of them.
    std::vector<double> out;
    AppendDistinctValues(values, out, XF_Sub::PositionTolerance);
    std::sort(out.begin(), out.end(), std::greater<double>());
    return out;
}

}

// Returns 0 when done, and also without a model or a usable geometry; -1 stands for a cancelled or
// failed step. Shaping comes first for all sections, then each is set, soloed, fitted and timed in
// turn, and the gains are raised last. The delay grid and row tables must be filled beforehand, as
// SetCellFilters only reads them.
int XF_Sub::BuildArray(TaskTracker* parent)
{
    TaskTracker tracker(parent, 0.0f, 1.0f, std::string());
    if (!m_pThisModel)
        return 0;
    if (m_Sections[0].m_vCells.empty() && ScanSections(&tracker, false) != 0)
        return -1;
    const std::vector<XFGL::vector> venue = RotatedVenuePoints();
    const double c = m_pThisModel->GetRootModel()->SpeedOfSound();
    const std::vector<XFGL::vector> positions = ElementPositions();
    const int sections = BuiltSectionCount();

    std::vector<XFGL::vector> targets = m_nBeamMode != 0
        ? dsa_beam::BeamArcTargets(m_dBeamwidth, m_dSteeringAngle, m_dFocalDist)
        : dsa_beam::SubVenueTargets(venue);
    // Taken before the targets are moved into the geometry, after which the list can no longer be
    // relied on.
    const double firstTarget = targets.empty() ? 0.0 : targets.front().Length();
    const dsa_beam::BeamGeometry geometry = dsa_beam::SubGeometry(std::move(targets), m_nOrientation);
    if (sections > 0 && !geometry.Usable())
        return 0;

    dsa_beam::SectionShaping shaping;
    shaping.subwoofer = true;
    shaping.projection = m_dProjection;
    shaping.speedOfSound = c;
    shaping.descending = m_dMaxAllowableGain == DescendingGapsGain;
    shaping.firstTargetDistance = firstTarget;
    shaping.exponent = SmallestExponent(sections, geometry.dmax / geometry.dmin);
    for (int i = 0; i < sections; ++i) {
        if (tracker.isCancelled())
            return -1;
        shaping.section = i;
        dsa_beam::ShapeSection(m_Sections[i], geometry.path, shaping, tracker);
    }

    std::vector<XF_Filter*> crossovers;
    std::size_t total = 0;
    for (int i = 0; i < sections; ++i) {
        crossovers.push_back(m_Sections[i].m_pCrossover);
        total += m_Sections[i].m_vCells.size();
    }
    TaskTracker sectionsTracker(&tracker, 0.0f, subSectionsShare, std::string());
    // Sections get progress by their number of cells: with 4 and 12 cells the first covers 0 to
    // 0.25 and the second 0.25 to 1. The lower bound of 1 keeps the division defined when there
    // are no cells.
    const float cellShare = 1.0f / static_cast<float>(std::max<std::size_t>(total, 1));
    std::size_t done = 0;
    double normalize = 0.0;
    for (int i = 0; i < sections; ++i) {
        if (tracker.isCancelled())
            return -1;
        DsaSection& section = m_Sections[i];
        const std::size_t cells = section.m_vCells.size();
        TaskTracker sectionTracker(&sectionsTracker, static_cast<float>(done) * cellShare,
            static_cast<float>(done + cells) * cellShare, std::string());
        done += cells;
        // Comes before the power responses, so that these are taken with the delays, gains and
        // polarities in place.
        SetCellFilters(section, positions);
        const dsa_sections::SoloedCrossover soloed = dsa_sections::SoloSection(
            crossovers, i, *m_pThisModel, dsa_sections::CanFit(geometry.mixPoints, section.m_xfTarget));
        TaskTracker mixTracker(&sectionTracker, 0.0f, subMixShare, std::string());
        const std::vector<XferFxn> powers
            = dsa_sections::PowerResponses(*m_pThisModel, geometry.mixPoints, mixTracker);

        normalize = 0.0;
        dsa_sections::SectionCorrection correction;
        // Without a correction the section is left unfitted and keeps its delay offset, and
        // normalize stays at the zero just set.
        if (!dsa_sections::CorrectionToTarget(powers, section.m_xfTarget, correction))
            continue;
        const std::size_t fitted = std::min(soloed.equalizers.size(), dsa_sections::mostFittedEqualizers);
        auto fit = dsa_sections::PrepareFit(correction, fitted, dsa_sections::subwooferFit);
        TaskTracker fitTracker(&sectionTracker, subMixShare, subFitShare, std::string());
        const int ran = dsa_sections::RunFit(*fit, &fitTracker);
        sectionTracker.progress(subFitShare);
        if (ran != 0)
            return -1;
        dsa_sections::TransferFit(*fit, soloed, *section.m_pCrossover);

        normalize = dsa_sections::NormalizeValue(*section.m_pCrossover,
            dsa_sections::ReadNormalizeSetting(section.m_pCrossover->description), true);
        // TransferFit has handed the fit to the crossover, so the model is recalculated before the
        // arrival times are taken from it.
        m_pThisModel->RecalcAll(false);

        TaskTracker arrivalTracker(&sectionTracker, subFitShare, 1.0f, std::string());
        const std::vector<double> arrivals
            = dsa_sections::ArrivalDelays(*m_pThisModel, geometry.mixPoints, arrivalTracker);
        section.m_dDelayOffset = section.m_dXOArrivalTime - std::fabs(arrivals.front());
    }

    // normalize is reset for each section, so the raise holds the last section's value plus the
    // gain for the shape, and it is the same for all crossovers.
    const double raise = normalize + ShapeGain();
    for (XF_Filter* crossover : crossovers) {
        double gain = 0.0;
        if (GetFilterCtrlParam(crossover, RUNTIME_CLASS(CFilterGainCtrl), subGainParameter, gain) != 0)
            SetCellControl(crossover, RUNTIME_CLASS(CFilterGainCtrl), subGainParameter, gain + raise, positions);
    }
    for (XF_Filter* crossover : crossovers)
        crossover->SetMute(false);
    tracker.progress(1.0f);
    return 0;
}

double XF_Sub::ShapeGain() const
{
    if (m_nRows < 2)
        return 0.0;
    // Each band leaves out its lower bound and includes its upper one: 0.5 gives 2, 0.75 gives 4
    // and 1.0 gives 6, while 0.25 gives 0. An array with fewer than two rows gets 0 at any shape.
    if (0.25 < m_dShape && m_dShape <= 0.5)
        return 2.0;
    if (0.5 < m_dShape && m_dShape <= 0.75)
        return 4.0;
    if (0.75 < m_dShape && m_dShape <= 1.0)
        return 6.0;
    return 0.0;
}

void XF_Sub::SetCellFilters(DsaSection& section, const std::vector<XFGL::vector>& positions)
{
    for (const DsaCell& cell : section.m_vCells) {
        XF_Filter* filter = cell.m_pSteerFilter;
        filter->SetMute(false);
        filter->SetAllpassActive(true);
        // The 0.0 is used only when the cell has no row in the tables; otherwise SetCellControl
        // puts the row's phase in its place.
        if (0.5 < m_dShape && m_dShape <= 1.0)
            SetCellControl(filter, RUNTIME_CLASS(CFilterAllpassCtrl), subPhaseParameter, 0.0, positions);
        int row = -1;
        int column = -1;
        int layer = -1;
        CellGridIndex(filter, positions, row, column, layer);
        // A subwoofer whose position is not in the tables keeps its delay, gain and polarity,
        // though it is already unmuted.
        if (!InSteeringTables(row) || !InSteeringTables(column) || !InSteeringTables(layer))
            continue;
        SetCellControl(filter, RUNTIME_CLASS(CFilterDelayCtrl), subDelayParameter, 0.0, positions);
        SetCellControl(filter, RUNTIME_CLASS(CFilterGainCtrl), subGainParameter,
            m_dRowGain[static_cast<std::size_t>(row)], positions);
        SetCellControl(filter, RUNTIME_CLASS(CFilterInvertCtrl), subInvertParameter,
            m_dRowPolarity[static_cast<std::size_t>(row)], positions);
    }
}

// Delay and all-pass values are looked up by the cell's place in the grid and override the value
// passed in; other controls, such as gain and polarity, take that value unchanged. Returns 0
// without a filter, or for the delay of a position outside the tables.
int XF_Sub::SetCellControl(XF_Filter* filter, const CRuntimeClass* controlClass, int index, double value,
    const std::vector<XFGL::vector>& positions)
{
    if (!filter)
        return 0;
    if (controlClass == RUNTIME_CLASS(CFilterDelayCtrl)) {
        int row = -1;
        int column = -1;
        int layer = -1;
        CellGridIndex(filter, positions, row, column, layer);
        if (!InSteeringTables(row) || !InSteeringTables(column) || !InSteeringTables(layer))
            return 0;
        // The grid holds milliseconds and the value handed on is in seconds: a cell of 5 becomes
        // 0.005.
        value = GridCell(column, layer, row) / subMillisecondsPerSecond;
    } else if (controlClass == RUNTIME_CLASS(CFilterAllpassCtrl)) {
        const int row = CellGridRow(filter, positions);
        if (InSteeringTables(row))
            value = index != 0 ? m_dRowPhase[static_cast<std::size_t>(row)] : m_dDesignFrequency;
    }
    return SetFilterCtrlParam(filter, controlClass, index, value);
}

// Goes from a filter to its subwoofer: the group whose formula is # and the filter's key, as #12
// for key 12, holds a model whose curve 1 is the balloon. The search runs to the end, so a later
// match replaces an earlier one. The origin is returned when none is found.
XFGL::vector XF_Sub::CellPosition(XF_Filter* filter) const
{
    XFGL::vector p(0.0, 0.0, 0.0);
    const XF_Model* owner = filter ? filter->m_pModel : nullptr;
    if (!owner)
        return p;
    const std::string reference = "#" + IntToString(owner->GetKey(filter));
    for (const auto& entry : owner->Curves()) {
        const auto* group = dynamic_cast<const XF_Group*>(entry.second);
        if (!group || group->GetFormula() != reference || !group->m_pThisModel)
            continue;
        if (const auto* sub = dynamic_cast<const XF_Balloon*>(group->m_pThisModel->GetCurve(1)))
            p = sub->GetWorldPosition(this);
    }
    return p;
}

// Looks the position up among the distinct x, y and z values, then converts the x and y indices
// into the frame of IntoFrame, where row 0 is the frontmost. One coordinate without a match makes
// all three -1. An unknown orientation leaves them as passed, so callers start with -1.
void XF_Sub::CellGridIndex(
    XF_Filter* filter, const std::vector<XFGL::vector>& positions, int& row, int& column, int& layer) const
{
    const XFGL::vector p = CellPosition(filter);
    std::vector<double> xs;
    std::vector<double> ys;
    std::vector<double> zs;
    for (const XFGL::vector& q : positions) {
        xs.push_back(q.x);
        ys.push_back(q.y);
        zs.push_back(q.z);
    }
    const std::vector<double> x = DistinctFromLargest(xs);
    const std::vector<double> y = DistinctFromLargest(ys);
    const std::vector<double> z = DistinctFromLargest(zs);
    const int ix = FindNearValue(x, p.x, PositionTolerance);
    const int iy = FindNearValue(y, p.y, PositionTolerance);
    const int iz = FindNearValue(z, p.z, PositionTolerance);
    const int nx = static_cast<int>(x.size());
    const int ny = static_cast<int>(y.size());
    const bool found = ix >= 0 && iy >= 0 && iz >= 0;
    int r;
    int c;
    switch (m_nOrientation) {
    case orientationPlusX:
        r = ix;
        c = iy;
        break;
    // Facing +y, the lateral axis of the frame is -x, so the x order is reversed: with x at 1, 0
    // and -1, the subwoofer at -1 has ix 2 and gets column 3 - 1 - 2 = 0.
    case orientationPlusY:
        r = iy;
        c = nx - 1 - ix;
        break;
    case orientationMinusX:
        r = nx - 1 - ix;
        c = ny - 1 - iy;
        break;
    case orientationMinusY:
        r = ny - 1 - iy;
        c = ix;
        break;
    default:
        return;
    }
    // A mirrored axis would turn a position the tables lack into an entry.
    row = found ? r : -1;
    column = found ? c : -1;
    layer = found ? iz : -1;
}

int XF_Sub::CellGridRow(XF_Filter* filter, const std::vector<XFGL::vector>& positions) const
{
    int row = -1;
    int column = -1;
    int layer = -1;
    CellGridIndex(filter, positions, row, column, layer);
    return row;
}
