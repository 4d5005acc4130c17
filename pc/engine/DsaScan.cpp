// How a steerable array finds its sections and cells in its nested model, and
// how it measures each section's target.

#include "engine/Dsa.h"

#include "engine/EngineText.h"
#include "engine/Filter.h"
#include "engine/Model.h"
#include "engine/TaskTracker.h"
#include "engine/XferFxnOperations.h"

#include <boost/algorithm/string/case_conv.hpp>

#include <algorithm>
#include <memory>

namespace {

// These words are compared with upper-cased descriptions and therefore have to be in upper case
// themselves.
constexpr const char* crossoverWord = "CROSSOVER";
constexpr const char* steeringWord = "STEER";
constexpr const char* highPassWord = "HPF";
// The trailing space belongs to the name: TrimGroundAndCeiling appends the box number directly to
// it.
constexpr const char* cellAverageName = "HF Cells CAvg ";
constexpr const char* targetSuffix = " TARGET";
// A cell whose filter drives no source keeps this height and is no cell.
constexpr double noCellHeight = -999.0;
constexpr double venueMargin = 1.1;
constexpr float cellsFound = 0.33f;
constexpr float venueAdjusted = 0.66f;
constexpr float settled = 1.0f;
// Where a section's target is measured when the model has no target curve.
constexpr double targetDistance = 20.0;
constexpr double magnitudePower = 2.0;
constexpr double rootPower = 0.5;

// The cells one end of a line drops, how many cells a box holds and the
// cell-average formulas of the line, with and without the ground setting.
struct LineCells {
    // Looked for in the description of the first section's crossover to recognise the line.
    const char* word;
    int dropped;
    // Divides the first section's cell count into boxes, which gives the number of the last box.
    int cellsPerBox;
    const char* groundFormula;
    const char* ceilingFormula;
};

// The cell numbers in a formula count within one box. For LOSK a box has 8 cells and an end drops
// 3, so the ground formula averages #1 to #5 and the ceiling formula #4 to #8.
const LineCells lineTable[] = {
    {"YUB", 5, 14, "CAvg(#1,#2,#3,#4,#5,#6,#7,#8,#9)", "CAvg(#6,#7,#8,#9,#10,#11,#12,#13,#14)"},
    {"LOSK", 3, 8, "CAvg(#1,#2,#3,#4,#5)", "CAvg(#4,#5,#6,#7,#8)"},
    {"DTHP", 8, 30, "CAvg(#1,#2,#3,#4,#5,#6,#7,#8,#9,#10,#11,#12,#13,#14,#15,#16,#17,#18,#19,#20,#21,#22)",
        "CAvg(#9,#10,#11,#12,#13,#14,#15,#16,#17,#18,#19,#20,#21,#22,#23,#24,#25,#26,#27,#28,#29,#30)"},
    {"DTSTD", 6, 24, "CAvg(#1,#2,#3,#4,#5,#6,#7,#8,#9,#10,#11,#12,#13,#14,#15,#16,#17,#18)",
        "CAvg(#9,#10,#11,#12,#13,#14,#15,#16,#17,#18,#19,#20,#21,#22,#23,#24)"},
};

bool DescriptionHas(const XferFxnDisplay& curve, const char* word)
{
    return boost::algorithm::to_upper_copy(curve.description).find(word) != std::string::npos;
}

// A formula refers to another curve by a # and that curve's key, so key 12 is looked for as "#12".
bool FormulaNames(const XF_AcouSource& source, int key)
{
    return source.Formula.find("#" + std::to_string(key)) != std::string::npos;
}

// The high-pass limits written into a crossover's upper-cased description, such
// as "{HPF>500,HPF<2000}".
void ReadHighPassLimits(const std::string& description, DsaSection& section)
{
    // Without a pair of braces in the right order the section keeps the limits it has.
    const std::size_t open = description.find('{');
    const std::size_t close = description.find('}');
    if (open == std::string::npos || close == std::string::npos || close < open)
        return;
    // The closing brace is kept so that the last item also has a character to end at.
    std::string rest = description.substr(open, close - open + 1);
    for (std::size_t at = rest.find(highPassWord); at != std::string::npos; at = rest.find(highPassWord)) {
        rest = rest.substr(at);
        const std::size_t end = rest.find_first_of(",}");
        // An item without an end yields an empty text, which holds no sign and so sets no limit.
        const std::string item = rest.substr(0, end == std::string::npos ? 0 : end);
        const std::size_t less = item.find('<');
        const std::size_t more = item.find('>');
        const std::size_t equal = item.find('=');
        // For "{HPF>500,HPF<2000}" the first pass reads "HPF>500" and sets the minimum to 500, the
        // second reads "HPF<2000" and sets the maximum to 2000. An item such as "HPF=800" sets
        // both to 800.
        if (less != std::string::npos)
            section.m_dHpfMax = LeadingDecimal(item.substr(less + 1));
        else if (more != std::string::npos)
            section.m_dHpfMin = LeadingDecimal(item.substr(more + 1));
        else if (equal != std::string::npos)
            section.m_dHpfMin = section.m_dHpfMax = LeadingDecimal(item.substr(equal + 1));
        if (end == std::string::npos)
            break;
        rest = rest.substr(end + 1);
    }
}

}

// Rebuilds m_Sections from the nested model: crossovers and their sources first, then the cells,
// then the settling and restoring of the steering filters, and last the trimming. Returns -1 when
// cancelled and otherwise 0, also when there is no model to scan.
int XF_Dsa::ScanSections(TaskTracker* parent, bool skipRecalculation)
{
    TaskTracker tracker(parent, 0.0f, 1.0f, std::string());
    ResetSections();
    m_nSections = 0;
    if (!m_pThisModel)
        return 0;
    for (const auto& entry : m_pThisModel->Curves()) {
        auto* crossover = dynamic_cast<XF_Filter*>(entry.second);
        if (!crossover || !DescriptionHas(*crossover, crossoverWord))
            continue;
        // A fifth crossover and later ones have no section to hold them.
        if (m_nSections == MaxSections)
            break;
        // Sections are numbered in the order in which the crossovers come up among the curves.
        DsaSection& section = m_Sections[m_nSections++];
        section.m_pCrossover = crossover;
        // The first acoustic source whose formula names the crossover's key becomes the section's
        // source. Its key is kept too, because the portable form finds the section again by it.
        for (const auto& candidate : m_pThisModel->Curves()) {
            auto* source = dynamic_cast<XF_AcouSource*>(candidate.second);
            if (source && FormulaNames(*source, entry.first)) {
                section.m_pSource = source;
                section.m_nSourceKey = candidate.first;
                break;
            }
        }
        ReadHighPassLimits(boost::algorithm::to_upper_copy(crossover->description), section);
    }

    bool cancelled = tracker.isCancelled();
    if (!cancelled) {
        tracker.progress(cellsFound);
        for (int s = 0; s < m_nSections; ++s)
            FindCells(m_Sections[s]);
        // Needs the cell heights, so it runs after FindCells has filled every section.
        AdjustVenue();
        cancelled = tracker.isCancelled();
    }
    if (!cancelled) {
        tracker.progress(venueAdjusted);
        // The two lists run in parallel: copies[k] holds the state that filters[k] had before it
        // was reset.
        std::vector<XF_Filter*> filters;
        std::vector<std::unique_ptr<XF_Filter>> copies;
        SettleFilters(tracker, skipRecalculation, filters, copies);
        // Every filter the settling touched comes back, cancelled or not.
        std::size_t restored = 0;
        // Walks sections and cells in the same order as SettleFilters and stops at the same empty
        // section, so one running index fits both lists. After a cancelled settling there are
        // fewer copies than cells, hence the bound on restored.
        for (const DsaSection& section : m_Sections) {
            if (section.m_vCells.empty())
                break;
            section.m_pCrossover->SetMute(false);
            for (std::size_t c = 0; c < section.m_vCells.size() && restored < copies.size(); ++c) {
                filters[restored]->CopyFrom(*copies[restored]);
                ++restored;
            }
        }
        tracker.progress(settled);
        cancelled = tracker.isCancelled();
    }
    if (cancelled) {
        ResetSections();
        return -1;
    }
    // Comes after the restoring because it shortens the first section's cell list, which the loop
    // above needs whole to stay in step with the copies.
    TrimGroundAndCeiling();
    return 0;
}

// A cell is a filter marked for steering that drives at least one acoustic source in its own
// model. A section whose source is not a group with a nested model gets no cells.
void XF_Dsa::FindCells(DsaSection& section)
{
    auto* group = dynamic_cast<XF_Group*>(section.m_pSource);
    if (!group || !group->m_pThisModel)
        return;
    XF_Model::CurveStack stack;
    int key = 0;
    while (XferFxnDisplay* curve = group->m_pThisModel->NextCurveDeep(stack, &key, XF_Model::anyCurve)) {
        auto* filter = dynamic_cast<XF_Filter*>(curve);
        if (!filter || !filter->m_pModel || !DescriptionHas(*filter, steeringWord))
            continue;
        XFGL::vector p(0.0, 0.0, noCellHeight);
        int n = 0;
        for (const auto& entry : filter->m_pModel->Curves()) {
            const auto* source = dynamic_cast<const XF_AcouSource*>(entry.second);
            if (!source || !FormulaNames(*source, key))
                continue;
            // Into the frame of the array's nested model, where the section group stands.
            const XFGL::vector q = group->loc + group->mic_aimer.Transform(source->GetWorldPosition(group));
            // Running mean of the source positions. For n = 0 the start value is multiplied by
            // zero and vanishes; sources at heights 2 and 4 give 2 after the first and (1 * 2 + 4)
            // / 2 = 3 after the second.
            p = (static_cast<double>(n) * p + q) / static_cast<double>(n + 1);
            ++n;
        }
        // An exact comparison works here because p stays untouched until the first source is
        // found.
        if (p.z == noCellHeight)
            continue;
        DsaCell cell;
        cell.m_pSteerFilter = filter;
        cell.m_vPosition = p;
        section.m_vCells.push_back(cell);
        section.m_dMaxCellZ = std::max(section.m_dMaxCellZ, p.z);
        section.m_dMinCellZ = std::min(section.m_dMinCellZ, p.z);
    }
    // Highest cell first. TrimGroundAndCeiling relies on this order when it takes ceiling cells
    // from the front and ground cells from the back.
    std::sort(section.m_vCells.begin(), section.m_vCells.end(),
        [](const DsaCell& a, const DsaCell& b) { return a.m_vPosition.z > b.m_vPosition.z; });
}

// Works on the first venue point alone. Cell heights are relative to the array, so loc.z is added
// before they are compared with it.
void XF_Dsa::AdjustVenue()
{
    double lo = 0.0;
    double hi = 0.0;
    // With two or more sections the span starts at the first section's top cell. With a single one
    // it starts at 0 and so includes the array's own height.
    if (m_nSections >= 2 && !m_Sections[0].m_vCells.empty())
        lo = hi = m_Sections[0].m_vCells.front().m_vPosition.z;
    for (int s = 0; s < m_nSections; ++s) {
        for (const DsaCell& cell : m_Sections[s].m_vCells) {
            lo = std::min(lo, cell.m_vPosition.z);
            hi = std::max(hi, cell.m_vPosition.z);
        }
    }
    if (m_vectVenuePoints.empty())
        return;
    const double z0 = loc.z;
    XFGL::vector& v = m_vectVenuePoints.front();
    if (z0 + lo < v.z && v.z < z0 + hi)
        v.z = (z0 + lo) * venueMargin;
}

// Appends each steering filter and a copy of its state to the two lists, then resets and mutes it.
// The caller has to put the copies back.
void XF_Dsa::SettleFilters(TaskTracker& tracker, bool skipRecalculation, std::vector<XF_Filter*>& filters,
    std::vector<std::unique_ptr<XF_Filter>>& copies)
{
    if (m_nSections == 0)
        return;
    const bool airLoss = m_pThisModel->IsAirLossEnabled();
    m_pThisModel->SetAirLoss(false);
    for (int s = 0; s < m_nSections; ++s) {
        const DsaSection& section = m_Sections[s];
        // Leaves by break, not return, so that the air loss setting is put back below.
        if (section.m_vCells.empty() || tracker.isCancelled())
            break;
        for (XF_Filter* crossover : Crossovers())
            crossover->SetMute(true);
        if (!skipRecalculation) {
            auto* group = dynamic_cast<XF_Group*>(section.m_pSource);
            XF_Model* model = group && group->m_pThisModel ? group->m_pThisModel : m_pThisModel;
            model->RecalcAll(false);
        }
        for (const DsaCell& cell : section.m_vCells) {
            filters.push_back(cell.m_pSteerFilter);
            // The copy has to be made before ResetParams, or there would be no earlier state to
            // restore.
            copies.push_back(std::make_unique<XF_Filter>(*cell.m_pSteerFilter, nullptr));
            cell.m_pSteerFilter->ResetParams();
            cell.m_pSteerFilter->SetMute(true);
        }
    }
    m_pThisModel->SetAirLoss(airLoss);
}

// Mutes and drops the cells at the ends that face the ground or the ceiling, then gives the
// matching cell average a formula without them. Does nothing unless one of the flags is set and a
// first section exists.
void XF_Dsa::TrimGroundAndCeiling()
{
    const bool ground = GroundFlag();
    const bool ceiling = CeilingFlag();
    DsaSection& first = m_Sections[0];
    if (!(ground || ceiling) || !first.m_pCrossover)
        return;
    const int c = static_cast<int>(first.m_vCells.size());
    const LineCells* line = nullptr;
    // The search does not stop at a match: should a description hold several of the words, the
    // last one in the table counts.
    for (const LineCells& candidate : lineTable) {
        if (DescriptionHas(*first.m_pCrossover, candidate.word))
            line = &candidate;
    }
    const int n = line ? line->dropped : 0;
    const int boxes = line ? c / line->cellsPerBox : 0;
    for (int i = 0; i < c; ++i) {
        // With 16 LOSK cells, the ceiling setting mutes cells 0 to 2 and the ground setting cells
        // 13 to 15. They are muted before the erasing below, while the list still leads to their
        // filters.
        if ((ceiling && i < n) || (ground && i >= c - n))
            first.m_vCells[i].m_pSteerFilter->SetMute(true);
    }
    auto& cells = first.m_vCells;
    // Capped at the list's size, so a section with 2 cells loses 2 even if the line drops 3.
    if (ceiling)
        cells.erase(cells.begin(), cells.begin() + std::min<std::size_t>(n, cells.size()));
    if (ground)
        cells.erase(cells.end() - std::min<std::size_t>(n, cells.size()), cells.end());
    // Without a known line there is no whole formula to give the averages.
    if (!line)
        return;
    const std::string formula = ground ? line->groundFormula : line->ceilingFormula;
    // Boxes are numbered from 0. 16 LOSK cells make 16 / 8 = 2 boxes, so the ground setting looks
    // for "HF Cells CAvg 1" and the ceiling setting for "HF Cells CAvg 0".
    const std::string name = cellAverageName + std::to_string(ground ? boxes - 1 : 0);
    XF_Model::CurveStack stack;
    while (XferFxnDisplay* curve = m_pThisModel->NextCurveDeep(stack, nullptr, XF_Model::anyCurve)) {
        auto* average = dynamic_cast<XF_Formula*>(curve);
        if (average && average->description.find(name) != std::string::npos)
            average->SetFormula(formula);
    }
}

// Measures one section at a time with the other crossovers muted. Returns -1 when cancelled;
// sections not yet reached then keep the target they had.
int XF_Dsa::ComputeTargets(TaskTracker* parent)
{
    TaskTracker tracker(parent, 0.0f, 1.0f, std::string());
    if (!m_pThisModel)
        return tracker.isCancelled() ? -1 : 0;
    // Counts the sections up to the first one without cells; later ones are not measured.
    int withCells = 0;
    while (withCells < MaxSections && !m_Sections[withCells].m_vCells.empty())
        ++withCells;
    for (int d = 0; d < withCells && !tracker.isCancelled(); ++d) {
        DsaSection& section = m_Sections[d];
        const std::vector<XF_Filter*> crossovers = Crossovers();
        // Compares positions, so Crossovers() has to list the crossovers in the order of
        // m_Sections.
        for (std::size_t j = 0; j < crossovers.size(); ++j)
            crossovers[j]->SetMute(static_cast<int>(j) != d);
        m_pThisModel->GetRootModel()->RecalcAll(false);
        section.m_xfTarget = XferFxn(0.0, 0.0);
        // With d = 0 the curve looked for is described by m_sSectionName followed by "0 TARGET",
        // and the match has to be exact.
        const std::string targetName = m_sSectionName + std::to_string(d) + targetSuffix;
        XferFxnDisplay* target = nullptr;
        XF_Model::CurveStack stack;
        while (XferFxnDisplay* curve = m_pThisModel->NextCurveDeep(stack, nullptr, XF_Model::anyCurve)) {
            if (curve->description == targetName) {
                target = curve;
                break;
            }
        }
        const XferFxn* shown = target ? target->GetDisplayResponse() : nullptr;
        if (shown) {
            section.m_xfTarget = *shown;
            // The delay is extracted from a copy, so the stored target stays as the curve shows
            // it.
            XferFxn delayed = *shown;
            section.m_dXOArrivalTime = delayed.ExtractDelay();
        } else {
            const bool airLoss = m_pThisModel->IsAirLossEnabled();
            m_pThisModel->SetAirLoss(false);
            ++revision;
            m_pThisModel->GetRootModel()->RecalcAll(false);
            XferFxn response;
            m_pThisModel->ResponseAt(
                response, XFGL::vector(targetDistance, 0.0, loc.z), false, SweepDef::GetDefault());
            // The delay has to be taken before the next line, which keeps just the magnitude and
            // with it loses the phase.
            section.m_dXOArrivalTime = response.ExtractDelay();
            section.m_xfTarget = PowXferFxn(PowXferFxn(AbsXferFxn(response), magnitudePower), rootPower);
            m_pThisModel->SetAirLoss(airLoss);
        }
        tracker.progress(static_cast<float>(d + 1) / static_cast<float>(withCells));
    }
    // Also reached after a cancelled loop, so no crossover stays muted from the soloing.
    for (XF_Filter* crossover : Crossovers())
        crossover->SetMute(false);
    m_pThisModel->RecalcAll(false);
    return tracker.isCancelled() ? -1 : 0;
}
