// The build routine of a steerable array: the beam shaping gives every cell a
// delay, a level and an aim; the section processing puts them into the filters,
// equalises the cells, fits each section to its target and aligns the sections.

#include "engine/Dsa.h"

#include "engine/DsaBeam.h"
#include "engine/DsaSections.h"
#include "engine/EngineText.h"
#include "engine/Filter.h"
#include "engine/FilterGainDelayCtrl.h"
#include "engine/FilterHPLPCtrl.h"
#include "engine/FilterPEQCtrl.h"
#include "engine/AirLoss.h"
#include "engine/Model.h"
#include "engine/SmoothDef.h"
#include "engine/TaskTracker.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int cellGainParameter = 0;
constexpr int cellDelayParameter = 0;
// Placeholder that EvenLevels puts in each aim level before the measured values replace it.
constexpr double noAimLevel = -999.0;
// EqualiseTopCell asks for the loss at this fixed strength and then multiplies the boost by
// m_dBuildSettings[2] / equalizerScale, so a setting of 10 applies it unchanged and 5 halves it.
constexpr double airLossStrength = 10.0;
constexpr double equalizerScale = 10.0;
constexpr double lowestCellBoost = -12.0;
// The cell count from which the top equalizer is cut by its full 8 dB.
constexpr double fullTopCutCells = 84.0;
constexpr double levelFrequency = 5000.0;
const CSmoothDef levelSmoothing(3.0, 0, 1, 0, 100.0, false);
constexpr double fifteenDegrees = 0.2617993877991494;
constexpr double thirtyDegrees = 0.5235987755982988;
// Cap on the tags taken from one cell's description, and so on the records one cell can add.
constexpr int mostTags = 100;
// The progress shares of a section's steps.
constexpr float cellMixShare = 0.45f;
// Both shares are end points on the section's 0 to 1 scale, not widths: the mix responses run from
// 0 to 0.45, the fit from 0.45 to 0.55 and the arrival times from 0.55 to 1.
constexpr float cellFitShare = 0.55f;

struct Equalizer {
    double boost;
    double frequency;
    double q;
};

double Sin2(double a)
{
    return std::sin(a) * std::sin(a);
}

// The first four equalizers of a chain, those the cell equalisation writes.
std::vector<CFilterPEQCtrl*> CellEqualizers(XF_Filter& filter)
{
    std::vector<CFilterPEQCtrl*> equalizers;
    for (CFilterCtrl* control : filter.CtrlList) {
        if (auto* equalizer = dynamic_cast<CFilterPEQCtrl*>(control)) {
            equalizers.push_back(equalizer);
            if (equalizers.size() == 4)
                break;
        }
    }
    return equalizers;
}

// Equalizer n counts from 1; a chain with fewer keeps what it has. A value that
// is not finite leaves the equalizer alone.
void SetEqualizer(const std::vector<CFilterPEQCtrl*>& equalizers, std::size_t n, const Equalizer& setting)
{
    // The count starts at 1, so 0 is refused before n - 1 could wrap around.
    if (n == 0 || n > equalizers.size())
        return;
    if (!std::isfinite(setting.boost) || !std::isfinite(setting.frequency) || !std::isfinite(setting.q))
        return;
    CFilterPEQCtrl& equalizer = *equalizers[n - 1];
    // A boost of zero still switches the equalizer on; it then overwrites whatever an earlier
    // build left there.
    equalizer.m_bActive = true;
    equalizer.m_dBoostDB = setting.boost;
    equalizer.m_dFHz = setting.frequency;
    equalizer.m_dQ = setting.q;
}

// Figures over a whole section against which a single cell is scaled. rmax is the farthest aim
// distance, not a delay. For a section without cells the starting values remain.
struct SectionDelays {
    double dmin = 1000.0;
    double dmean = 0.0;
    double rmax = -1000.0;
};

// Reads the delays stored in the cells, which SetCellSettings leaves unshifted; the shifted ones
// exist only in the filters.
SectionDelays DelaysOf(const DsaSection& section)
{
    SectionDelays d;
    double sum = 0.0;
    for (const DsaCell& cell : section.m_vCells) {
        d.dmin = std::min(d.dmin, cell.m_dCellDelay);
        d.rmax = std::max(d.rmax, cell.m_dAimDistance);
        sum += cell.m_dCellDelay;
    }
    if (!section.m_vCells.empty())
        d.dmean = sum / static_cast<double>(section.m_vCells.size());
    return d;
}

// Air loss over the aim distance, and the angle terms of the top section.
void EqualiseTopCell(const XF_Dsa& array, const DsaCell& cell, const SectionDelays& d, std::size_t cells, int family)
{
    XF_Filter& filter = *cell.m_pSteerFilter;
    // The filter may have no model; the factory temperature and humidity then stand in for the air
    // loss.
    const XF_Model* model = filter.m_pModel;
    const double nearDistance = array.m_dBuildSettings[0];
    const double middleDistance = array.m_dBuildSettings[1];
    const double scale = array.m_dBuildSettings[2] / equalizerScale;
    double g = 0.0;
    double w = 0.0;
    AirLossCompensation(g, w, cell.m_dAimDistance, airLossStrength, nearDistance, std::min(d.rmax, middleDistance),
        d.rmax, model ? model->m_temperature : XF_Model::FactoryTemperature,
        model ? model->m_humidity : XF_Model::FactoryHumidity);
    // Q follows the unscaled boost at a quarter of its size, so 6 dB of either sign gives 1.5.
    // Without boost it would be zero, hence the fixed 1.
    const double q = g == 0.0 ? 1.0 : std::fabs(g) * 3.0 / 12.0;
    // Without a finite frequency the low-pass controls stay as they were, and equalizer 2 does
    // too, because SetEqualizer refuses the same w.
    if (std::isfinite(w)) {
        for (CFilterCtrl* control : filter.CtrlList) {
            auto* pass = dynamic_cast<CFilterHPLPCtrl*>(control);
            if (!pass || pass->m_bHighPass)
                continue;
            pass->m_nFilterType = 0;
            pass->m_dFc = w;
            pass->m_bActive = true;
        }
    }
    const double phi = cell.m_dAimAngle;
    const bool angleTerms = family == dsa_beam::familyDefault || family == dsa_beam::familyLosk;
    // Equal delays give no spread to scale by.
    const double spread = d.dmean != d.dmin ? (cell.m_dCellDelay - d.dmin) / (d.dmean - d.dmin) : 0.0;
    // Spread is 0 for the cell with the least delay and 1 for one at the mean delay. With 42 cells
    // half of the cut applies, so a cell at the mean delay gets 1 + 1 - 4 = -2 dB before scaling;
    // from 84 cells on it gets -6 dB.
    const double top = 1.0 + spread - 8.0 * std::min(static_cast<double>(cells) / fullTopCutCells, 1.0);
    const std::vector<CFilterPEQCtrl*> eq = CellEqualizers(filter);
    SetEqualizer(eq, 2, {scale * g, w, q});
    // Families without angle terms get a boost of 0 here instead of being skipped, so an earlier
    // angle boost does not linger. For the others an aim of 30 degrees gives 8 * 0.25 = 2 dB,
    // upwards or downwards alike.
    SetEqualizer(eq, 3, {angleTerms ? 8.0 * Sin2(phi) : 0.0, 1500.0, 1.6});
    SetEqualizer(eq, 4, {scale * std::max(top, lowestCellBoost), 13000.0, 4.5});
    if (family == dsa_beam::familyLosk)
        SetEqualizer(eq, 1, {-6.0 * Sin2(phi), 2500.0, 2.0});
}

// Counterpart of EqualiseTopCell for section 1: it depends on the aim angle and family alone, with
// no air loss or delay terms.
void EqualiseLowCell(const DsaCell& cell, int family)
{
    const double phi = cell.m_dAimAngle;
    const std::vector<CFilterPEQCtrl*> eq = CellEqualizers(*cell.m_pSteerFilter);
    // No cut at an aim of 15 degrees, growing to either side: at -15 degrees it is -6 * 0.25 =
    // -1.5 dB.
    SetEqualizer(eq, 2, {-6.0 * Sin2(phi - fifteenDegrees), 300.0, 1.0});
    // For the other families equalizers 3 and 4 keep their present settings; they are not reset to
    // zero.
    if (family != dsa_beam::familyDefault && family != dsa_beam::familyLosk)
        return;
    const bool losk = family == dsa_beam::familyLosk;
    // The fourth power keeps the boost small near 30 degrees: an aim of 0 gives 1.5 * 0.5^4, about
    // 0.09 dB, while -60 degrees gives the full 1.5 dB.
    const double s = std::fabs(std::sin(phi - thirtyDegrees));
    SetEqualizer(eq, 3, {1.5 * s * s * s * s, losk ? 700.0 : 600.0, 1.5});
    SetEqualizer(eq, 4, {-3.0 * Sin2(phi), losk ? 1200.0 : 800.0, 3.5});
}

}

// Shapes all sections first and only then hands them to ProcessSections. Returns -1 when the scan
// or the fit fails or the run is cancelled, and 0 otherwise, which includes the cases where there
// is no model or no usable path and nothing is built. Cells shaped before a cancellation keep
// their new values.
int XF_Dsa::BuildArray(TaskTracker* parent)
{
    TaskTracker tracker(parent, 0.0f, 1.0f, std::string());
    if (!m_pThisModel)
        return 0;
    // An array that already has cells in its first section is not scanned again.
    if (m_Sections[0].m_vCells.empty() && ScanSections(&tracker, false) != 0)
        return -1;
    const std::vector<XFGL::vector> venue = RotatedVenuePoints();
    const double c = m_pThisModel->GetRootModel()->SpeedOfSound();
    const int sections = BuiltSectionCount();
    const int family = m_Sections[0].m_pCrossover ? dsa_beam::ProductFamilyOf(m_Sections[0].m_pCrossover->description)
                                                  : dsa_beam::familyDefault;
    // Cleared ahead of the early return below, so a run without a usable path does not leave the
    // previous run's aims behind.
    m_vAimAngles.clear();
    m_vAimAnglesLow.clear();
    m_vAimPoints.clear();

    std::vector<XFGL::vector> targets;
    if (m_nBeamMode != 0) {
        targets = dsa_beam::BeamArcTargets(m_dBeamwidth, m_dSteeringAngle, m_dFocalDist);
    } else {
        // The shaping works relative to the array, so its location is taken off the venue points.
        for (const XFGL::vector& p : venue)
            targets.push_back(p - loc);
    }
    const dsa_beam::BeamGeometry geometry = dsa_beam::SteerableGeometry(std::move(targets), m_nMixPosition);
    // With no sections the run goes on regardless, so that ProcessSections can empty the records
    // and set the normalize gain for that case.
    if (sections > 0 && !geometry.Usable())
        return 0;

    dsa_beam::SectionShaping shaping;
    shaping.family = family;
    shaping.projection = m_dProjection;
    shaping.speedOfSound = c;
    shaping.steeringType = m_bSteeringType;
    // One exponent serves every section, so they all divide the same path by the same distance
    // weighting.
    shaping.exponent = SmallestExponent(sections, geometry.dmax / geometry.dmin);
    for (int i = 0; i < sections; ++i) {
        if (tracker.isCancelled())
            return -1;
        shaping.section = i;
        const dsa_beam::ShapedSection shaped = dsa_beam::ShapeSection(m_Sections[i], geometry.path, shaping, tracker);
        // Only the first two sections' angles are kept; AddBuildRecords therefore has no aim angle
        // to enter for later sections.
        if (i == 0) {
            m_vAimAngles = shaped.aimAngles;
            m_vAimPoints = shaped.aimPoints;
        } else if (i == 1) {
            m_vAimAnglesLow = shaped.aimAngles;
        }
    }
    return ProcessSections(tracker, family, geometry.mixPoints);
}

// Counts up to the first section without a crossover, so crossovers in sections 0 and 2 alone give
// 1. The loops over this count can use m_pCrossover without a null check.
int XF_Dsa::BuiltSectionCount() const
{
    int sections = 0;
    while (sections < MaxSections && m_Sections[sections].m_pCrossover)
        ++sections;
    return sections;
}

// A NaN fails the comparison and is passed over. Where no section gives a smaller value the result
// stays infinite.
double XF_Dsa::SmallestExponent(int sections, double ratio) const
{
    double e = std::numeric_limits<double>::infinity();
    for (int i = 0; i < sections; ++i) {
        const double ei = dsa_beam::SectionExponent(m_Sections[i], m_dFreqLimit, m_dProjection, ratio);
        if (ei < e)
            e = ei;
    }
    return e;
}

// Turns the shaped values into filter settings relative to the section: delays of 3, 5 and 4
// become 0, 2 and 1, and gains of 2 and -1 dB become 0 and -3 dB before the limit is applied.
void XF_Dsa::SetCellSettings(DsaSection& section)
{
    double dmin = std::numeric_limits<double>::max();
    double gmax = -999.0;
    for (const DsaCell& cell : section.m_vCells) {
        dmin = std::min(dmin, cell.m_dCellDelay);
        gmax = std::max(gmax, cell.m_dCellGain);
    }
    for (DsaCell& cell : section.m_vCells) {
        SetFilterCtrlParam(cell.m_pSteerFilter, RUNTIME_CLASS(CFilterDelayCtrl), cellDelayParameter,
            std::max(0.0, cell.m_dCellDelay - dmin));
        const double g = std::min(cell.m_dCellGain - gmax, m_dMaxAllowableGain);
        SetFilterCtrlParam(cell.m_pSteerFilter, RUNTIME_CLASS(CFilterGainCtrl), cellGainParameter, g);
        // The gain is stored back because EvenLevels later adds its corrections to it. The delay
        // is not, so DelaysOf still sees the shaped values.
        cell.m_dCellGain = g;
    }
}

// Adds at least one record per cell, and one for each further tag in the cell filter's
// description.
void XF_Dsa::AddBuildRecords(int i, const DsaSection& section)
{
    const std::vector<double>* angles = i == 0 ? &m_vAimAngles : i == 1 ? &m_vAimAnglesLow : nullptr;
    const std::size_t n = section.m_vCells.size();
    for (std::size_t j = 0; j < n; ++j) {
        const DsaCell& cell = section.m_vCells[j];
        DsaBuildRecord base;
        base.m_nSection = i;
        base.m_vCellPos = loc + cell.m_vPosition;
        base.m_vArrayPos = loc;
        base.m_dAimDistance = cell.m_dAimDistance;
        if (angles && !angles->empty()) {
            // The angles belong to the gaps, one fewer than the cells, so the last cell shares the
            // last gap's angle: of four cells, cells 2 and 3 both take entry 2. For a single cell
            // n - 2 wraps to a huge index, which the range check rejects.
            const std::size_t entry = j + 1 < n ? j : n - 2;
            if (entry < angles->size())
                base.m_dAimAngle = (*angles)[entry];
        }
        std::vector<std::string> addresses;
        std::vector<std::string> names;
        const int tags = std::min(ParseTagText(cell.m_pSteerFilter->description, addresses, names), mostTags);
        for (int t = 0; t < tags; ++t) {
            // The first tag is written into base itself, which is appended after the loop; later
            // tags get copies with their own numbers. Three tags are thus recorded in the order
            // second, third, first, and a cell without tags still gets its one record.
            DsaBuildRecord& record = t == 0 ? base : m_vBuildRecords.emplace_back(base);
            record.m_nTagAddress = static_cast<std::int32_t>(stringToInt(addresses[static_cast<std::size_t>(t)]));
            record.m_nTagName = static_cast<std::int32_t>(stringToInt(names[static_cast<std::size_t>(t)]));
        }
        m_vBuildRecords.push_back(base);
    }
}

// Takes the sections one at a time with their crossover soloed: cell settings, responses, cell
// equalizers, fit, then arrival time. Normalizing, aligning and levelling wait until the loop is
// through, since they act on all the sections. A return of -1 from inside the loop skips these
// closing steps.
int XF_Dsa::ProcessSections(TaskTracker& tracker, int family, const std::vector<XFGL::vector>& mixPoints)
{
    const int sections = BuiltSectionCount();
    m_vBuildRecords.clear();
    if (sections == 0)
        m_dNormalizeGain = 99.0;
    std::vector<XF_Filter*> crossovers;
    std::size_t total = 0;
    for (int i = 0; i < sections; ++i) {
        crossovers.push_back(m_Sections[i].m_pCrossover);
        total += m_Sections[i].m_vCells.size();
    }
    // Progress is shared by cell count: sections of 10 and 30 cells take the first quarter and the
    // remaining three. The lower bound of 1 avoids dividing by zero when there are no cells.
    const float cellShare = 1.0f / static_cast<float>(std::max<std::size_t>(total, 1));
    std::size_t done = 0;
    double normalize = 0.0;
    for (int i = 0; i < sections; ++i) {
        if (tracker.isCancelled())
            return -1;
        DsaSection& section = m_Sections[i];
        const std::size_t cells = section.m_vCells.size();
        TaskTracker sectionTracker(&tracker, static_cast<float>(done) * cellShare,
            static_cast<float>(done + cells) * cellShare, std::string());
        done += cells;
        SetCellSettings(section);
        const dsa_sections::SoloedCrossover soloed = dsa_sections::SoloSection(
            crossovers, i, *m_pThisModel, dsa_sections::CanFit(mixPoints, section.m_xfTarget));
        TaskTracker mixTracker(&sectionTracker, 0.0f, cellMixShare, std::string());
        const std::vector<XferFxn> powers = dsa_sections::PowerResponses(*m_pThisModel, mixPoints, mixTracker);
        if (sectionTracker.isCancelled())
            return -1;

        const SectionDelays delays = DelaysOf(section);
        AddBuildRecords(i, section);
        // Only the first two sections have cell equalizer rules; the cells of later sections keep
        // their equalizers.
        if (i == 0 || i == 1) {
            for (const DsaCell& cell : section.m_vCells) {
                if (i == 0)
                    EqualiseTopCell(*this, cell, delays, cells, family);
                else
                    EqualiseLowCell(cell, family);
                cell.m_pSteerFilter->Update(true);
            }
        }

        // Reset for each section, so a section that is not fitted leaves 0 here. It also keeps its
        // former delay offset, which AlignSections still uses.
        normalize = 0.0;
        dsa_sections::SectionCorrection correction;
        // Without mix points or a target there is nothing to fit the section to.
        if (!dsa_sections::CorrectionToTarget(powers, section.m_xfTarget, correction))
            continue;
        // The fit cannot use more equalizers than the soloed crossover has to receive them.
        const std::size_t fitted = std::min(soloed.equalizers.size(), dsa_sections::mostFittedEqualizers);
        auto fit = dsa_sections::PrepareFit(correction, fitted, dsa_sections::steerableFit);
        TaskTracker fitTracker(&sectionTracker, cellMixShare, cellFitShare, std::string());
        if (dsa_sections::RunFit(*fit, &fitTracker) != 0)
            return -1;
        dsa_sections::TransferFit(*fit, soloed, *section.m_pCrossover);

        normalize = dsa_sections::NormalizeValue(*section.m_pCrossover,
            dsa_sections::ReadNormalizeSetting(section.m_pCrossover->description), false);
        // The crossover's delay is zeroed and the model recalculated before the arrivals are
        // taken; otherwise the alignment of an earlier build would be measured along with them.
        SetFilterCtrlParam(section.m_pCrossover, RUNTIME_CLASS(CFilterDelayCtrl), cellDelayParameter, 0.0);
        m_pThisModel->RecalcAll(false);

        TaskTracker arrivalTracker(&sectionTracker, cellFitShare, 1.0f, std::string());
        const std::vector<double> arrivals = dsa_sections::ArrivalDelays(*m_pThisModel, mixPoints, arrivalTracker);
        double sum = 0.0;
        for (double t : arrivals)
            sum += std::fabs(t);
        // The crossover's arrival time less the mean of the absolute arrivals: 12 against arrivals
        // of 10 and 12 gives an offset of 1.
        section.m_dDelayOffset = section.m_dXOArrivalTime - sum / static_cast<double>(arrivals.size());
    }

    if (sections > 0) {
        m_dNormalizeGain = normalize;
        for (int i = 0; i < sections; ++i) {
            double gain = 0.0;
            // A crossover whose gain cannot be read is left as it is.
            if (GetFilterCtrlParam(crossovers[i], RUNTIME_CLASS(CFilterGainCtrl), cellGainParameter, gain) != 0)
                SetFilterCtrlParam(crossovers[i], RUNTIME_CLASS(CFilterGainCtrl), cellGainParameter, gain + normalize);
        }
    }
    AlignSections(sections);
    Update(false);
    // Cleared for every family, so the levels stay empty where EvenLevels does not run.
    m_vAimLevels.clear();
    if (family == dsa_beam::familyDefault || family == dsa_beam::familyLosk)
        EvenLevels();
    m_pThisModel->GetRootModel()->RecalcAll(false);
    return 0;
}

// Needs the offsets of all sections, as each delay is counted from the smallest: offsets of 1, 4
// and 2 give delays of 0, 3 and 1. The section that needs the least delay gets none, and no delay
// is negative.
void XF_Dsa::AlignSections(int sections)
{
    double dmin = std::numeric_limits<double>::max();
    for (int i = 0; i < sections; ++i)
        dmin = std::min(dmin, m_Sections[i].m_dDelayOffset);
    for (int i = 0; i < sections; ++i) {
        XF_Filter* crossover = m_Sections[i].m_pCrossover;
        // Each section was worked on soloed, so all crossovers are opened again here.
        crossover->SetMute(false);
        SetFilterCtrlParam(crossover, RUNTIME_CLASS(CFilterDelayCtrl), cellDelayParameter,
            std::max(0.0, m_Sections[i].m_dDelayOffset - dmin));
    }
}

// Measures the level at each aim point of section 0 and corrects the cell of the same index
// towards the mean level, fully in the middle and by half, with a falling target, at both ends.
void XF_Dsa::EvenLevels()
{
    // The measurement must see the delays, gains and equalizers just set, so the model is
    // recalculated first.
    m_pThisModel->GetRootModel()->RecalcAll(false);
    const int a = static_cast<int>(m_vAimPoints.size());
    // Sized before the threads start; each iteration then writes only its own element and needs no
    // lock.
    m_vAimLevels.assign(m_vAimPoints.size(), noAimLevel);
    const SweepDef sweep = SweepDef::GetDefault();
    // Taken on the calling thread, so that every worker adopts the same default sweep scope.
    const ScopedDefaultSweep* scope = ScopedDefaultSweep::Current();
#pragma omp parallel if (a > 1)
    {
        const ScopedDefaultSweep::Adoption adopted(scope);
#pragma omp for schedule(dynamic)
        for (int k = 0; k < a; ++k) {
            XferFxn response;
            m_pThisModel->ResponseAt(response, m_vAimPoints[static_cast<std::size_t>(k)], false, sweep);
            response.ExtractDelay();
            m_vAimLevels[static_cast<std::size_t>(k)]
                = 20.0 * std::log10(response.BandValue(levelFrequency, levelSmoothing, false).Magnitude());
        }
    }
    double sum = 0.0;
    int counted = 0;
    // The mean leaves out about a tenth at each end: 20 points average entries 3 to 17. One or two
    // points leave none to average, and the gains then stay as they are.
    for (int k = static_cast<int>(0.1 * a) + 1; k < static_cast<int>(0.9 * a); ++k) {
        sum += m_vAimLevels[static_cast<std::size_t>(k)];
        ++counted;
    }
    if (counted == 0)
        return;
    const double lm = sum / counted;
    // With 20 points u is 4, the ramp 1.5 dB a step, lo 5 and hi 15. Cells 0 to 3 and 17 to 19 are
    // end cells, 6 to 14 get the full correction, and 4, 5, 15 and 16 are not touched.
    const int u = static_cast<int>(0.2 * a);
    const double ramp = u > 0 ? 6.0 / u : 0.0;
    const int lo = static_cast<int>(0.25 * a);
    const int hi = static_cast<int>(0.75 * a);
    const std::vector<DsaCell>& cells = m_Sections[0].m_vCells;
    for (int j = 0; j < static_cast<int>(cells.size()) && j < a; ++j) {
        const DsaCell& cell = cells[static_cast<std::size_t>(j)];
        const double l = m_vAimLevels[static_cast<std::size_t>(j)];
        double gain;
        // The target lies 6 dB under the mean at the first point and rises by one ramp step per
        // cell. With 20 points a first cell already at the mean level is lowered by 3 dB, half of
        // the difference.
        if (j < u)
            gain = cell.m_dCellGain + (lm - l - ramp * (u - j)) * 0.5;
        else if (lo < j && j < hi)
            gain = cell.m_dCellGain + (lm - l);
        else if (j > a - u)
            gain = cell.m_dCellGain + (lm - l - ramp * (j + 1 - (a - u))) * 0.5;
        else
            continue;
        // A silent aim point has no level to even out.
        if (std::isfinite(gain))
            SetFilterCtrlParam(cell.m_pSteerFilter, RUNTIME_CLASS(CFilterGainCtrl), cellGainParameter, gain);
    }
}
