/*
 * Builds small steerable arrays by hand, runs BuildArray on them and compares what lands in the
 * cells, the filters, the build records and the normalising gain with values worked out in the
 * tests. A typical test gets a scanned and measured array from Array(), changes a setting or a
 * section, builds, then reads the results back through Param() and Equalizers(). Array() has to
 * finish before m_Sections is indexed, because the scan fills that list. Two groups of tests skip
 * the array and call the section helpers for the fit and the normalising instruction directly. The
 * last tests cover degenerate input, cancelling part way and equal results for different thread
 * counts.
 */
#include "DsaFixtures.h"
#include "RecordingTracker.h"

#include "engine/AirLoss.h"
#include "engine/DsaBeam.h"
#include "engine/DsaSections.h"
#include "engine/FilterGainDelayCtrl.h"
#include "engine/FilterHPLPCtrl.h"
#include "engine/FilterPEQCtrl.h"
#include "engine/SmoothDef.h"
#include "engine/Smoothing.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <cstring>
#include <memory>

using namespace dsa_fixtures;

namespace {

// The near and middle distances serve twice: as build settings in Array() and as arguments of the
// expected air loss. Both sides of that comparison therefore move together when a value here
// changes.
constexpr double nearDistance = 5.0;
constexpr double middleDistance = 15.0;
constexpr double eqScale = 10.0;
// A build caps cell gains at 0 dB or below, so a cell that still holds 77 afterwards was not
// written.
constexpr double untouchedGain = 77.0;

// The equalizers come back in chain order, and the tests rely on that: eq[0] to eq[3] mean the
// first to fourth PEQ of the chain. The pointers still belong to the filter's chain.
std::vector<CFilterPEQCtrl*> Equalizers(XF_Filter& filter)
{
    std::vector<CFilterPEQCtrl*> out;
    for (CFilterCtrl* control : filter.CtrlList) {
        if (auto* equalizer = dynamic_cast<CFilterPEQCtrl*>(control))
            out.push_back(equalizer);
    }
    return out;
}

double Param(XF_Filter* filter, const CRuntimeClass* kind)
{
    // A start value that no test expects, so a read that leaves it alone fails the comparison
    // instead of passing as 0.
    double value = -1234.0;
    GetFilterCtrlParam(filter, kind, 0, value);
    return value;
}

// Cells sit one model deeper than crossovers. For crossover 2 and cell 10 the path is group 102 in
// the array's model, then curve 10 in that group's own model. The keys must be ones AddSection
// handed out, as the group is used without a null check.
XF_Filter* SteerFilter(XF_Dsa& array, int crossoverKey, int cellKey)
{
    auto* group = dynamic_cast<XF_Group*>(array.m_pThisModel->GetCurve(crossoverKey + GroupKeyOffset));
    return dynamic_cast<XF_Filter*>(group->m_pThisModel->GetCurve(cellKey));
}

// Two sections of four cells, the second below the first, scanned and with
// their targets measured. The crossovers' equalizers stay out of the fit, which
// then moves only the gain and ends soon.
std::unique_ptr<XF_Dsa> Array(const std::string& top = "Crossover", const std::string& low = "Crossover low")
{
    auto array = std::make_unique<XF_Dsa>();
    array->m_dBuildSettings[0] = nearDistance;
    array->m_dBuildSettings[1] = middleDistance;
    array->m_dBuildSettings[2] = eqScale;
    AddSection(*array, 1, top, {1.5, 1.0, 0.5, 0.0});
    // An empty low description gives an array of one section. Key 2 then yields no crossover, and
    // the cast in the loop below skips it.
    if (!low.empty())
        AddSection(*array, 2, low, {-0.25, -0.75, -1.25, -1.75});
    for (int key : {1, 2}) {
        if (auto* crossover = dynamic_cast<XF_Filter*>(array->m_pThisModel->GetCurve(key))) {
            for (CFilterPEQCtrl* equalizer : Equalizers(*crossover))
                equalizer->m_bOptimize = false;
        }
    }
    // The order matters: the scan sets up the sections from the nested model, and the targets are
    // then measured per section.
    array->ScanSections(nullptr, false);
    array->ComputeTargets(nullptr);
    return array;
}

// Cancels once the progress it hears reaches the fraction.
class CancelAtProgress : public RecordingTracker
{
public:
    explicit CancelAtProgress(float at)
        : at(at)
    {
    }
    void progress(float fraction, std::string& text) override
    {
        // The base class records the call first, so the report that triggers the cancel is
        // recorded as well.
        RecordingTracker::progress(fraction, text);
        // The flag is only ever set, so the build stays cancelled from here on and notices it at
        // its next check.
        if (fraction >= at)
            cancelled = true;
    }
    // Threshold on the same scale as the reported fraction, where 0.5 is half of the work.
    float at;
};

}

TEST(DsaCellSettings, GainsFallBelowTheLoudestCellAndUnderTheLimit)
{
    // One limit on each side of 0 dB. With 15 the loudest cell must end at min(15, 0) = 0 dB, with
    // -3 it must end at -3 dB.
    for (double limit : {15.0, -3.0}) {
        SCOPED_TRACE(limit);
        auto array = Array();
        array->m_dMaxAllowableGain = limit;
        ASSERT_EQ(array->BuildArray(nullptr), 0);
        // The braces copy both sections, but the copied cells still point at the array's own
        // steering filters, so Param() reads what the build wrote.
        for (const DsaSection& section : {array->m_Sections[0], array->m_Sections[1]}) {
            double loudest = -1e9;
            double earliest = 1e9;
            double earliestCell = 1e9;
            for (const DsaCell& cell : section.m_vCells) {
                // The bound holds for each cell, and the check after the loop demands that the
                // loudest one meets it exactly. Together they rule out a section that is merely
                // too quiet.
                EXPECT_LE(cell.m_dCellGain, std::min(limit, 0.0));
                loudest = std::max(loudest, cell.m_dCellGain);
                earliestCell = std::min(earliestCell, cell.m_dCellDelay);
                earliest = std::min(earliest, Param(cell.m_pSteerFilter, RUNTIME_CLASS(CFilterDelayCtrl)));
            }
            EXPECT_DOUBLE_EQ(loudest, std::min(limit, 0.0));
            // Filter delays count from the section's earliest cell. Cell delays of 2.0 and 3.5
            // would be written as 0 and 1.5, so the least one is exactly 0 and none is negative.
            EXPECT_EQ(earliest, 0.0);
            for (const DsaCell& cell : section.m_vCells) {
                EXPECT_DOUBLE_EQ(
                    Param(cell.m_pSteerFilter, RUNTIME_CLASS(CFilterDelayCtrl)), cell.m_dCellDelay - earliestCell);
            }
        }
        // Only the top section's levels are evened out afterwards.
        for (const DsaCell& cell : array->m_Sections[1].m_vCells)
            EXPECT_EQ(Param(cell.m_pSteerFilter, RUNTIME_CLASS(CFilterGainCtrl)), cell.m_dCellGain);
    }
}

TEST(DsaCellSettings, AnArrayWithoutSectionsOnlyMarksItsNormalisation)
{
    XF_Dsa array;
    // A leftover record put in beforehand, so that the empty list below proves clearing and not
    // just an untouched start.
    array.m_vBuildRecords.emplace_back();
    EXPECT_EQ(array.BuildArray(nullptr), 0);
    // Having no sections counts as success, and the gain then holds the marker 99.0. The
    // comparison also fails if the optional gain is still unset.
    EXPECT_EQ(array.m_dNormalizeGain, 99.0);
    EXPECT_TRUE(array.m_vBuildRecords.empty());
    EXPECT_TRUE(array.m_vAimLevels.empty());
}

TEST(DsaCellSettings, EveryTagOfACellGivesARecordTheBaseLast)
{
    auto array = std::make_unique<XF_Dsa>();
    AddSection(*array, 1, "Crossover", {1.5, 1.0, 0.5, 0.0});
    AddSection(*array, 2, "Crossover low", {-0.25, -0.75, -1.25});
    // Two tags on one cell make two records. The total is 4 for the top section, 2 for this cell
    // and 2 for the other low cells, which gives the 8 checked below.
    SteerFilter(*array, 2, firstCellKey)->description = "[3:7][3:8] Steer";
    // An array position away from the origin makes a record that forgets to add it stand out.
    array->SetPosition(XFGL::vector(1.0, 2.0, 3.0));
    array->ScanSections(nullptr, false);
    ASSERT_EQ(array->BuildArray(nullptr), 0);
    ASSERT_EQ(array->m_vBuildRecords.size(), 8u);
    const std::vector<DsaBuildRecord>& records = array->m_vBuildRecords;
    // Records run section by section, top first: 0 to 3 belong to the top section, 4 and 5 to the
    // tagged cell, 6 and 7 to the remaining low cells. A cell without tags has tag address 0.
    EXPECT_EQ(records[0].m_nSection, 0);
    EXPECT_EQ(records[0].m_nTagAddress, 0);
    EXPECT_EQ(records[0].m_dAimAngle, array->m_vAimAngles[0]);
    // The top cell's angle list has an entry per gap: the last cell repeats
    // the last entry.
    EXPECT_EQ(records[3].m_dAimAngle, array->m_vAimAngles[2]);
    EXPECT_EQ(records[3].m_dAimDistance, array->m_Sections[0].m_vCells[3].m_dAimDistance);

    // The further tag [3:8] comes first and the base tag [3:7] after it, although the description
    // names them the other way round.
    const DsaBuildRecord& copy = records[4];
    const DsaBuildRecord& base = records[5];
    EXPECT_EQ(copy.m_nTagAddress, 3);
    EXPECT_EQ(copy.m_nTagName, 8);
    EXPECT_EQ(base.m_nTagAddress, 3);
    EXPECT_EQ(base.m_nTagName, 7);
    for (const DsaBuildRecord* record : {&copy, &base}) {
        EXPECT_EQ(record->m_nSection, 1);
        EXPECT_EQ(record->m_nSpare, 0);
        EXPECT_EQ(record->m_vArrayPos, XFGL::vector(1.0, 2.0, 3.0));
        EXPECT_EQ(record->m_vCellPos, XFGL::vector(1.0, 2.0, 3.0) + array->m_Sections[1].m_vCells[0].m_vPosition);
        EXPECT_EQ(record->m_dAimAngle, array->m_vAimAnglesLow[0]);
        EXPECT_TRUE(record->m_vPath.empty());
    }
    // The same clamping as in the top section: three low cells have two angles, so the third cell,
    // index 2, takes entry 1.
    EXPECT_EQ(records[7].m_dAimAngle, array->m_vAimAnglesLow[1]);

    // A second run rebuilds every list.
    ASSERT_EQ(array->BuildArray(nullptr), 0);
    // Were the lists appended to, the second run would leave 16 records here. The angle lists stay
    // one entry shorter than their cells: 3 for four cells and 2 for three.
    EXPECT_EQ(array->m_vBuildRecords.size(), 8u);
    EXPECT_EQ(array->m_vAimAngles.size(), 3u);
    EXPECT_EQ(array->m_vAimAnglesLow.size(), 2u);
    EXPECT_EQ(array->m_vAimPoints.size(), 3u);
    EXPECT_EQ(array->m_vAimLevels.size(), 3u);
}

TEST(DsaCellEqualisation, TheTopSectionCorrectsAirLossAndAngle)
{
    const struct {
        const char* description;
        bool angleTerms;
        bool losk;
    } cases[] = {{"Crossover", true, false}, {"Losk crossover", true, true}, {"DTHP crossover", false, false}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.description);
        auto array = Array(test.description);
        ASSERT_EQ(array->BuildArray(nullptr), 0);
        const DsaSection& section = array->m_Sections[0];
        // The longest aim distance of the section is needed before the cell loop, because each
        // cell's correction depends on it. The start value lies below any real distance.
        double rmax = -1000.0;
        for (const DsaCell& cell : section.m_vCells)
            rmax = std::max(rmax, cell.m_dAimDistance);
        for (const DsaCell& cell : section.m_vCells) {
            XF_Filter& filter = *cell.m_pSteerFilter;
            double g = 0.0;
            double w = 0.0;
            // The expected gain and frequency come from the engine's own function. This checks
            // that the build passes the right arguments and puts the results in the right
            // controls, not the formula itself. The middle distance is capped at rmax, so a
            // section reaching only 12 would use 12 instead of 15.
            AirLossCompensation(g, w, cell.m_dAimDistance, 10.0, nearDistance, std::min(rmax, middleDistance), rmax,
                filter.m_pModel->m_temperature, filter.m_pModel->m_humidity);
            const std::vector<CFilterPEQCtrl*> eq = Equalizers(filter);
            const double s2 = std::sin(cell.m_dAimAngle) * std::sin(cell.m_dAimAngle);
            EXPECT_DOUBLE_EQ(eq[1]->m_dBoostDB, g);
            EXPECT_DOUBLE_EQ(eq[1]->m_dFHz, w);
            // Q grows with the size of the correction: -4 dB gives 4 * 3 / 12 = 1. A correction of
            // 0 dB would give a Q of 0, so it gets 1 instead.
            EXPECT_DOUBLE_EQ(eq[1]->m_dQ, g == 0.0 ? 1.0 : std::fabs(g) * 3.0 / 12.0);
            EXPECT_EQ(eq[2]->m_dFHz, 1500.0);
            EXPECT_EQ(eq[2]->m_dQ, 1.6);
            // The boost follows the squared sine of the aim angle, so aiming up or down by the
            // same angle gives the same value. At 30 degrees it is 8 * 0.25 = 2 dB, and for the
            // DTHP family it stays 0.
            EXPECT_DOUBLE_EQ(eq[2]->m_dBoostDB, test.angleTerms ? 8.0 * s2 : 0.0);
            EXPECT_EQ(eq[3]->m_dFHz, 13000.0);
            EXPECT_EQ(eq[3]->m_dQ, 4.5);
            // Only finiteness is checked here, as the value depends on how the cell delays spread.
            // The single-cell test below pins an exact number.
            EXPECT_TRUE(std::isfinite(eq[3]->m_dBoostDB));
            // Only the Losk family uses the first equalizer. For the others it keeps the 1000 Hz
            // it started with.
            EXPECT_EQ(eq[0]->m_dFHz, test.losk ? 2500.0 : 1000.0);
            if (test.losk) {
                EXPECT_EQ(eq[0]->m_dQ, 2.0);
                EXPECT_DOUBLE_EQ(eq[0]->m_dBoostDB, -6.0 * s2);
            }
            for (CFilterCtrl* control : filter.CtrlList) {
                if (auto* pass = dynamic_cast<CFilterHPLPCtrl*>(control)) {
                    // The low-pass takes over the air-loss frequency w and is switched on, while
                    // the high-pass keeps its 1000 Hz.
                    EXPECT_EQ(pass->m_dFc, pass->m_bHighPass ? 1000.0 : w);
                    if (!pass->m_bHighPass) {
                        EXPECT_EQ(pass->m_nFilterType, 0);
                        EXPECT_TRUE(pass->m_bActive);
                    }
                }
            }
        }
    }
}

TEST(DsaCellEqualisation, TheLowSectionCorrectsAngleByFamily)
{
    const struct {
        const char* description;
        double third;
        double fourth;
    } cases[] = {{"Crossover", 600.0, 800.0}, {"Losk crossover", 700.0, 1200.0}, {"DTHP crossover", 1000.0, 1000.0}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.description);
        auto array = Array(test.description);
        ASSERT_EQ(array->BuildArray(nullptr), 0);
        for (const DsaCell& cell : array->m_Sections[1].m_vCells) {
            const std::vector<CFilterPEQCtrl*> eq = Equalizers(*cell.m_pSteerFilter);
            const double phi = cell.m_dAimAngle;
            EXPECT_EQ(eq[1]->m_dFHz, 300.0);
            EXPECT_EQ(eq[1]->m_dQ, 1.0);
            // The dip vanishes at 15 degrees, the offset in radians, and not at 0. At 45 degrees
            // the sine is 0.5 and the boost is -6 * 0.25 = -1.5 dB.
            EXPECT_DOUBLE_EQ(eq[1]->m_dBoostDB, -6.0 * std::pow(std::sin(phi - 0.2617993877991494), 2));
            EXPECT_EQ(eq[2]->m_dFHz, test.third);
            EXPECT_EQ(eq[3]->m_dFHz, test.fourth);
            // A third frequency of 1000 doubles as the mark of the DTHP case, where these two
            // equalizers keep their starting frequency and have no boost formula to check.
            if (test.third != 1000.0) {
                // The fourth power keeps this lift small near 30 degrees. At 0 degrees it is 1.5 *
                // 0.5^4, about 0.09 dB.
                EXPECT_DOUBLE_EQ(eq[2]->m_dBoostDB, 1.5 * std::pow(std::fabs(std::sin(phi - 0.5235987755982988)), 4));
                EXPECT_DOUBLE_EQ(eq[3]->m_dBoostDB, -3.0 * std::sin(phi) * std::sin(phi));
            }
            // The air-loss corrections belong to the top section alone.
            EXPECT_EQ(eq[0]->m_dFHz, 1000.0);
        }
    }
}

TEST(DsaCellEqualisation, EqualCellDelaysGiveTheTopEqualizerNoSpread)
{
    auto array = Array("Crossover", "");
    // One cell: its delay is the section's least and its mean alike.
    auto& cells = array->m_Sections[0].m_vCells;
    // Only the section's cell list shrinks. The steering filters of the dropped cells stay in the
    // model, and the first cell's filter pointer remains valid.
    cells.erase(cells.begin() + 1, cells.end());
    ASSERT_EQ(array->BuildArray(nullptr), 0);
    const std::vector<CFilterPEQCtrl*> eq = Equalizers(*cells[0].m_pSteerFilter);
    // With the delay spread at zero only the constant part is left, about 0.905 dB.
    EXPECT_DOUBLE_EQ(eq[3]->m_dBoostDB, 1.0 - 8.0 / 84.0);
}

TEST(DsaSectionFit, TheScratchEqualizersSpreadOverTheBand)
{
    dsa_sections::SectionCorrection correction;
    // The band from 100 to 6400 Hz is exactly six octaves, so six equalizers get one octave each.
    correction.lowFrequency = 100.0;
    correction.highFrequency = 6400.0;
    correction.correction = XferFxn(SweepDef(100.0, 6400.0));
    const struct {
        dsa_sections::FitWeights weights;
        int priority;
        double goal;
    } cases[] = {{dsa_sections::steerableFit, 90, -0.05}, {dsa_sections::subwooferFit, 50, -0.3}};
    // Both sets of weights must give the same equalizer layout. Only the priority and the goal
    // differ.
    for (const auto& test : cases) {
        // Ten asked for, six in the scratch chain.
        const auto fit = dsa_sections::PrepareFit(correction, 10, test.weights);
        ASSERT_EQ(fit->equalizers.size(), 6u);
        for (std::size_t k = 0; k < 6; ++k) {
            // Each equalizer sits at the geometric centre of its octave: k = 0 gives 100 * 2^0.5,
            // about 141 Hz, and k = 5 gives 100 * 2^5.5, about 4525 Hz.
            const double f = 100.0 * std::pow(2.0, (2.0 * k + 1.0) / 2.0);
            EXPECT_NEAR(fit->equalizers[k]->m_dFHz, f, 1e-9 * f);
            // Q rises with frequency: about 1.54 at 141 Hz and about 4.45 at 4525 Hz.
            EXPECT_DOUBLE_EQ(fit->equalizers[k]->m_dQ, std::pow(std::log10(fit->equalizers[k]->m_dFHz), 2) / 3.0);
            EXPECT_EQ(fit->equalizers[k]->m_dBoostDB, 0.0);
        }
        ASSERT_EQ(fit->optimizer.Criterion.size(), 1u);
        const COptCriterion& criterion = fit->optimizer.Criterion[0];
        EXPECT_EQ(criterion.m_nPriority, test.priority);
        EXPECT_EQ(criterion.m_nShapeVsLevel, 100);
        // The criterion holds pointers into the fit object, to its target and to its filter's
        // response, so the fit has to outlive its optimizer's run.
        EXPECT_EQ(criterion.targetResponse, &fit->target);
        EXPECT_EQ(criterion.resultResponse, fit->filter->GetDisplayResponse());
        EXPECT_EQ(fit->optimizer.targetScore, test.goal);
        EXPECT_EQ(fit->model.StdSweep, correction.correction.Sweep());
        // The gain and the six equalizers' three parameters, nothing else.
        EXPECT_EQ(fit->optimizer.variables.size(), static_cast<std::size_t>(fit->filter->GetParameterCount()));
        for (CFilterCtrl* control : fit->filter->CtrlList) {
            // Controls other than the gain and the listed equalizers have to be switched off, or
            // they would colour the response being fitted.
            const bool kept = dynamic_cast<CFilterGainCtrl*>(control) != nullptr
                || std::find(fit->equalizers.begin(), fit->equalizers.end(), control) != fit->equalizers.end();
            EXPECT_EQ(control->m_bActive, kept);
        }
    }
}

TEST(DsaSectionFit, OnlyTheFirstSixOptimisableEqualizersAreFitted)
{
    auto array = std::make_unique<XF_Dsa>();
    AddSection(*array, 1, "Crossover", {1.5, 1.0, 0.5, 0.0});
    auto* crossover = dynamic_cast<XF_Filter*>(array->m_pThisModel->GetCurve(1));
    // Twelve equalizers, twice what a fit takes. The chain is replaced before the scan and before
    // the equalizers get their marker values.
    crossover->BuildChain("GAIN DELAY PEQ PEQ PEQ PEQ PEQ PEQ PEQ PEQ PEQ PEQ PEQ PEQ MUTE");
    for (CFilterPEQCtrl* equalizer : Equalizers(*crossover)) {
        // Marker values unlike anything the fit writes: the frequency shows which equalizers were
        // placed, the boost shows which were reset.
        equalizer->m_dFHz = 777.0;
        equalizer->m_dBoostDB = 3.0;
    }
    array->ScanSections(nullptr, false);
    // A silent target over 100 Hz to 6.4 kHz: nothing improves the fit, so the
    // equalizers keep where it started them.
    XferFxn target(SweepDef(0, 0, 0, SweepDef::List));
    // Doubling gives seven points, 100, 200 and so on up to 6400, without rounding, so the end
    // point is included and the band is again six octaves.
    for (double f = 100.0; f <= 6400.0; f *= 2.0)
        target.InsertPoint(ResponsePoint(f, 0.0, 0.0));
    // This hand-made target replaces the measured one, which is why ComputeTargets is not called
    // in this test.
    array->m_Sections[0].m_xfTarget = target;
    ASSERT_EQ(array->BuildArray(nullptr), 0);
    const std::vector<CFilterPEQCtrl*> eq = Equalizers(*crossover);
    ASSERT_EQ(eq.size(), 12u);
    for (std::size_t k = 0; k < 12; ++k) {
        SCOPED_TRACE(k);
        // The boost is cleared on all twelve equalizers, also on the six that are not fitted.
        // Those six lose their 3 dB but keep their 777 Hz.
        EXPECT_EQ(eq[k]->m_dBoostDB, 0.0);
        if (k < 6) {
            const double f = 100.0 * std::pow(2.0, (2.0 * k + 1.0) / 2.0);
            EXPECT_NEAR(eq[k]->m_dFHz, f, 1e-9 * f);
        } else {
            EXPECT_EQ(eq[k]->m_dFHz, 777.0);
        }
    }
}

// Numbers left out at the end take defaults: "{NORMALIZE 3}" reads as level 3, 1000 Hz and
// fraction 0. Letter case does not matter, spaces, tabs and slashes separate the numbers, and text
// after the numbers is ignored.
TEST(DsaNormalize, TheInstructionReadsUpToThreeNumbers)
{
    const struct {
        const char* description;
        bool present;
        double level;
        double frequency;
        double fraction;
    } cases[] = {
        {"Crossover {NORMALIZE 3 2000 0.33}", true, 3.0, 2000.0, 0.33},
        {"crossover {normalize\t3   2000 0.5, HPF>100}", true, 3.0, 2000.0, 0.5},
        {"Crossover {NORMALIZE 3/2500/0.25}", true, 3.0, 2500.0, 0.25},
        {"Crossover {NORMALIZE 3}", true, 3.0, 1000.0, 0.0},
        {"Crossover {NORMALIZE}", true, 0.0, 1000.0, 0.0},
        {"Crossover {NORMALIZE -2 }", true, -2.0, 1000.0, 0.0},
        // A number too large for a double is as good as none.
        {"Crossover {NORMALIZE +3 2000.5 1E400}", true, 3.0, 2000.5, 0.0},
        {"Crossover", false, 0.0, 1000.0, 0.0},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.description);
        const dsa_sections::NormalizeSetting setting = dsa_sections::ReadNormalizeSetting(test.description);
        // A bare "{NORMALIZE}" and a description without the instruction give the same three
        // numbers, so only this flag tells them apart.
        EXPECT_EQ(setting.present, test.present);
        EXPECT_DOUBLE_EQ(setting.level, test.level);
        EXPECT_DOUBLE_EQ(setting.frequency, test.frequency);
        EXPECT_DOUBLE_EQ(setting.fraction, test.fraction);
    }
}

TEST(DsaNormalize, TheValueBringsTheCrossoverToItsLevel)
{
    XF_Model model;
    auto* filter = NamedFilter("Crossover");
    model.AddCurve(filter);
    SetFilterCtrlParam(filter, RUNTIME_CLASS(CFilterGainCtrl), 0, 6.0);
    const dsa_sections::NormalizeSetting setting = dsa_sections::ReadNormalizeSetting("{NORMALIZE 3 2000 0.33}");
    // Takes 6 dB to a magnitude and back, the way a level is read from a response.
    const double six = 20.0 * std::log10(std::pow(10.0, 6.0 / 20.0));
    // The value is the wanted level minus the present one. The last argument decides whether the
    // instruction's level counts: without it 0 - 6 = -6 dB, with it 3 - 6 = -3 dB.
    EXPECT_NEAR(dsa_sections::NormalizeValue(*filter, setting, false), -six, 1e-6);
    EXPECT_NEAR(dsa_sections::NormalizeValue(*filter, setting, true), 3.0 - six, 1e-6);
    EXPECT_EQ(dsa_sections::NormalizeValue(*filter, dsa_sections::ReadNormalizeSetting("Crossover"), false), 0.0);
    // A silent crossover has no level to bring anywhere.
    filter->SetMute(true);
    // The logarithm of a zero magnitude is minus infinity, so silence has to be caught and
    // answered with exactly 0.
    EXPECT_EQ(dsa_sections::NormalizeValue(*filter, setting, false), 0.0);
}

TEST(DsaNormalize, TheLastSectionNormalisesTheArray)
{
    const struct {
        const char* top;
        const char* low;
        bool normalized;
    } cases[] = {
        {"Crossover {NORMALIZE 3 2000 0.33}", "Crossover low", false},
        {"Crossover", "Crossover low {NORMALIZE 3 2000 0.33}", true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.low);
        auto array = Array(test.top, test.low);
        // A fixed lift at the normalising frequency, so that the value cannot
        // come out 0 by the fit alone.
        XF_Filter* lifted = array->m_Sections[1].m_pCrossover;
        CFilterPEQCtrl* lift = Equalizers(*lifted)[0];
        // Array() has taken the crossover's equalizers out of the fit, so this lift survives the
        // build.
        lift->m_dBoostDB = 6.0;
        lift->m_dFHz = 2000.0;
        lift->m_dQ = 1.0;
        // The fields were written directly, so the response is brought up to date by hand before
        // the build.
        lifted->Update(true);
        ASSERT_EQ(array->BuildArray(nullptr), 0);
        ASSERT_TRUE(array->m_dNormalizeGain);
        if (!test.normalized) {
            // An instruction on a section other than the last has no effect, and the gain is set
            // to 0 rather than left empty.
            EXPECT_EQ(*array->m_dNormalizeGain, 0.0);
            continue;
        }
        EXPECT_NE(*array->m_dNormalizeGain, 0.0);
        // The XF_Dsa ignores the level: the last crossover ends at 0 dB there.
        XF_Filter* low = array->m_Sections[1].m_pCrossover;
        // Reads the level with the instruction's own smoothing and frequency. Another fraction
        // would give another level around the 2000 Hz lift, and the 0 dB check would miss.
        const ecomplex v = SmoothXferFxn(*low->GetDisplayResponse(), CSmoothDef(0.33)).ValueAt(2000.0, true);
        EXPECT_NEAR(20.0 * std::log10(v.Magnitude()), 0.0, 1e-6);
        // The build mutes sections while it solos another, so both must be audible again at the
        // end.
        for (const DsaSection& section : {array->m_Sections[0], array->m_Sections[1]})
            EXPECT_FALSE(IsMuted(*section.m_pCrossover));
    }
}

TEST(DsaBuildFailures, DegenerateVenuesLeaveTheCellsAsTheyAre)
{
    // No venue point at all, and a single one, which makes no line to aim along. Both still count
    // as a successful build.
    const std::vector<std::vector<XFGL::vector>> venues = {{}, {{20, 0, -1}}};
    for (const auto& venue : venues) {
        SCOPED_TRACE(venue.size());
        auto array = Array();
        array->m_nBeamMode = 0;
        array->m_vectVenuePoints = venue;
        for (DsaCell& cell : array->m_Sections[0].m_vCells)
            cell.m_dCellGain = untouchedGain;
        EXPECT_EQ(array->BuildArray(nullptr), 0);
        for (const DsaCell& cell : array->m_Sections[0].m_vCells) {
            // The cell keeps its marker, and the filter shows that the marker was not passed on
            // either: its gain is still 0 and its third equalizer still at 1000 Hz.
            EXPECT_EQ(cell.m_dCellGain, untouchedGain);
            EXPECT_EQ(Param(cell.m_pSteerFilter, RUNTIME_CLASS(CFilterGainCtrl)), 0.0);
            EXPECT_EQ(Equalizers(*cell.m_pSteerFilter)[2]->m_dFHz, 1000.0);
        }
        EXPECT_TRUE(array->m_vAimPoints.empty());
    }
}

TEST(DsaBuildFailures, ASectionWithoutTargetKeepsItsEqualisation)
{
    auto array = Array();
    DsaSection& top = array->m_Sections[0];
    // A list sweep without points makes the target empty, which replaces the one Array() measured.
    top.m_xfTarget = XferFxn(SweepDef(0, 0, 0, SweepDef::List));
    CFilterPEQCtrl* equalizer = Equalizers(*top.m_pCrossover)[0];
    // Undoes the opt-out from Array(). Otherwise the 4.5 dB would survive a fit too, and the test
    // would prove nothing.
    equalizer->m_bOptimize = true;
    equalizer->m_dBoostDB = 4.5;
    ASSERT_EQ(array->BuildArray(nullptr), 0);
    EXPECT_EQ(equalizer->m_dBoostDB, 4.5);
}

TEST(DsaBuildFailures, CancellingKeepsWhatWasWritten)
{
    auto untouched = Array();
    RecordingTracker atOnce;
    // Cancelled before the build begins, so not even the first section's delays may be written.
    atOnce.cancelled = true;
    EXPECT_EQ(untouched->BuildArray(&atOnce), -1);
    for (const DsaCell& cell : untouched->m_Sections[0].m_vCells)
        EXPECT_EQ(Param(cell.m_pSteerFilter, RUNTIME_CLASS(CFilterDelayCtrl)), 0.0);

    // The sections have four cells each: half the progress is the end of the
    // first, and the second section's start is the next check.
    auto array = Array();
    // Four of eight cells is 0.5. The threshold lies slightly lower, so that rounding in the float
    // cannot make it miss that report.
    CancelAtProgress halfway(0.49f);
    EXPECT_EQ(array->BuildArray(&halfway), -1);
    double delays = 0.0;
    for (const DsaCell& cell : array->m_Sections[0].m_vCells)
        delays += Param(cell.m_pSteerFilter, RUNTIME_CLASS(CFilterDelayCtrl));
    // Written delays count from the earliest cell and so are not negative. A sum above 0 shows
    // that the first section was written.
    EXPECT_GT(delays, 0.0);
    // The beam shaping of both sections came before.
    double aimed = 0.0;
    for (const DsaCell& cell : array->m_Sections[1].m_vCells) {
        EXPECT_EQ(Param(cell.m_pSteerFilter, RUNTIME_CLASS(CFilterDelayCtrl)), 0.0);
        // Absolute values keep delays of opposite sign from cancelling out in the sum.
        aimed += std::fabs(cell.m_dCellDelay);
    }
    EXPECT_GT(aimed, 0.0);
    // The second section stays muted from the first one's solo.
    EXPECT_TRUE(IsMuted(*array->m_Sections[1].m_pCrossover));
    // The loop over the second section would pass without checking a thing if the list were empty.
    EXPECT_FALSE(array->m_Sections[1].m_vCells.empty());
}

TEST(DsaBuildThreads, ThePointLoopsGiveTheSameBitsOnOneAndFourThreads)
{
    // The thread count outlives the test, so it is saved here and put back after the builds for
    // the tests that follow.
    const int threads = omp_get_max_threads();
    std::vector<std::unique_ptr<XF_Dsa>> arrays;
    for (int n : {1, 4}) {
        omp_set_num_threads(n);
        arrays.push_back(Array());
        ASSERT_EQ(arrays.back()->BuildArray(nullptr), 0);
    }
    omp_set_num_threads(threads);
    const XF_Dsa& one = *arrays[0];
    const XF_Dsa& four = *arrays[1];
    ASSERT_EQ(one.m_vAimLevels.size(), four.m_vAimLevels.size());
    // Comparing bytes is stricter than ==, as it also tells 0.0 from -0.0. Floating-point sums
    // depend on the order of adding, so a loop that summed per thread could differ in the last
    // bits. The sizes are asserted equal first because memcmp reads the same length from both.
    EXPECT_EQ(std::memcmp(one.m_vAimLevels.data(), four.m_vAimLevels.data(), one.m_vAimLevels.size() * sizeof(double)),
        0);
    for (int s = 0; s < 2; ++s) {
        const DsaSection& a = one.m_Sections[s];
        const DsaSection& b = four.m_Sections[s];
        EXPECT_EQ(std::memcmp(&a.m_dDelayOffset, &b.m_dDelayOffset, sizeof(double)), 0);
        // Gain and delay are compared for the crossover and then for each steering filter, so a
        // difference is caught at whichever level it arises.
        for (const CRuntimeClass* kind : {RUNTIME_CLASS(CFilterGainCtrl), RUNTIME_CLASS(CFilterDelayCtrl)}) {
            const double x = Param(a.m_pCrossover, kind);
            const double y = Param(b.m_pCrossover, kind);
            EXPECT_EQ(std::memcmp(&x, &y, sizeof(double)), 0);
            for (std::size_t j = 0; j < a.m_vCells.size(); ++j) {
                const double p = Param(a.m_vCells[j].m_pSteerFilter, kind);
                const double q = Param(b.m_vCells[j].m_pSteerFilter, kind);
                EXPECT_EQ(std::memcmp(&p, &q, sizeof(double)), 0);
            }
        }
    }
}
