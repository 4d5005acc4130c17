/*
 * Exercises the XF_Dsa array from its default settings through scanning, target computation and
 * level handling, on small models put together with helpers such as AddSection. The usual path is
 * to add sections, call ScanSections, which fills m_Sections with pointers into the array's own
 * model, and then read or change the filters through those entries. ComputeTargets,
 * ApplyBandSettings and the gain methods work on what the scan left behind, so the tests scan
 * first. A scan answers 0 for done and -1 for cancelled, while the filter parameter functions
 * answer -1 for found and 0 for not found.
 */
#include "DsaFixtures.h"

#include "engine/FilterGainDelayCtrl.h"
#include "engine/FilterPEQCtrl.h"
#include "engine/GLObject.h"
#include "engine/TaskTracker.h"
#include "engine/XferFxnOperations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace dsa_fixtures;

namespace {

// Another gain class: the parameter access must not take it for a gain control.
class DerivedGainCtrl : public CFilterGainCtrl
{
    DECLARE_SERIAL(DerivedGainCtrl)
};

IMPLEMENT_SERIAL(DerivedGainCtrl, CFilterGainCtrl, 1)

void ExpectPoints(const std::vector<XFGL::vector>& actual, const std::vector<XFGL::vector>& expected)
{
    // Leaves this helper before the loop can index past the shorter vector; the calling test still
    // runs on, because a fatal assertion returns from the function it stands in.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-9) << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-9) << i;
        EXPECT_NEAR(actual[i].z, expected[i].z, 1e-9) << i;
    }
}

}

TEST(Dsa, ANewArrayHasTheDefaultSettingsAndNoSections)
{
    XF_Dsa array;
    EXPECT_EQ(array.m_nBeamMode, 1);
    EXPECT_EQ(array.m_dBeamwidth, 60.0);
    EXPECT_EQ(array.m_dFocalDist, 10.0);
    EXPECT_EQ(array.m_dProjection, 1.0);
    EXPECT_EQ(array.m_dMaxAllowableGain, 15.0);
    EXPECT_EQ(array.m_dFreqLimit, 200.0);
    EXPECT_EQ(array.m_sClusterType, "1A");
    EXPECT_EQ(array.m_sClusterFilename, "1A.glo");
    EXPECT_EQ(array.m_sSectionName, "Yub SEC");
    // Listed by rising elevation seen from the origin: -90 degrees, about -8.5 and about 11.3.
    ExpectPoints(array.m_vectVenuePoints, {{0, 0, -3}, {20, 0, -3}, {30, 0, 6}});
    EXPECT_EQ(array.m_nSections, 0);
    for (const DsaSection& section : array.m_Sections) {
        EXPECT_EQ(section.m_pCrossover, nullptr);
        EXPECT_TRUE(section.m_vCells.empty());
    }
    EXPECT_TRUE(array.m_bSteeringType);
    EXPECT_FALSE(array.m_bTradGrnd || array.m_bTradCeil || array.m_bInvtGrnd || array.m_bInvtCeil);
    EXPECT_EQ(array.m_nMixPosition, 2);
    EXPECT_TRUE(array.m_bLocked);
    // A number read as a truth value: it passes for exactly 0.
    EXPECT_FALSE(array.m_dNormalizeGain);
}

TEST(Dsa, CopiesScanTheirOwnModelAndKeepTheTargets)
{
    XF_Dsa array;
    AddSection(array, 1, "Crossover", {1.0});
    array.ScanSections(nullptr, false);
    array.m_Sections[0].m_dXOArrivalTime = 0.01;
    XF_Dsa copy(array, nullptr);
    ASSERT_EQ(copy.m_nSections, 1);
    // The copy must point at the crossover in its own model; a pointer taken over from the
    // original would refer to a curve that another array's model holds.
    EXPECT_NE(copy.m_Sections[0].m_pCrossover, array.m_Sections[0].m_pCrossover);
    EXPECT_EQ(copy.m_Sections[0].m_pCrossover, copy.m_pThisModel->GetCurve(1));
    EXPECT_EQ(copy.m_Sections[0].m_dXOArrivalTime, 0.01);
}

TEST(Dsa, VenuePointsAreOrderedByElevationAndTurnWithTheAim)
{
    XF_Dsa array;
    array.SetVenuePoints({{30, 0, 6}, {20, 0, -3}, {0, 0, -3}});
    ExpectPoints(array.m_vectVenuePoints, {{0, 0, -3}, {20, 0, -3}, {30, 0, 6}});

    array.SetOrientation(XFGL::vector(1, 0, 0));
    ExpectPoints(array.RotatedVenuePoints(), array.m_vectVenuePoints);

    // Raising the aim by 10 degrees turns the points the other way about the y axis: distance and
    // y stay, the elevation drops by e. The point (20, 0, -3) goes from about -8.5 to about -18.5
    // degrees.
    const double e = 10.0 * M_PI / 180.0;
    array.aim = XFGL::vector(std::cos(e), 0.0, std::sin(e));
    std::vector<XFGL::vector> turned;
    for (const XFGL::vector& p : array.m_vectVenuePoints) {
        const double d = std::hypot(p.x, p.z);
        const double a = std::atan2(p.z, p.x) - e;
        turned.emplace_back(d * std::cos(a), p.y, d * std::sin(a));
    }
    ExpectPoints(array.RotatedVenuePoints(), turned);
}

TEST(Dsa, MedianSpeedOfSoundAndControlParameters)
{
    // An odd count gives the middle value, an even one the mean of the middle two, here (2 + 3) /
    // 2, and an empty list gives 0.
    EXPECT_EQ(MedianOf({3, 1, 2}), 2.0);
    EXPECT_EQ(MedianOf({4, 1, 3, 2}), 2.5);
    EXPECT_EQ(MedianOf({}), 0.0);

    // The first argument is the temperature. At 0 degrees the speed is 331.4, and at 20 it follows
    // the square root of the absolute temperature, 331.4 * sqrt(293.15 / 273.15) = 343.32. A
    // straight 0.6 per degree would give 343.4 and miss the tolerance.
    XF_Model model(0.0, 50.0, 101325.0, SweepDef(100.0, 10000.0, 3.0));
    EXPECT_DOUBLE_EQ(model.SpeedOfSound(), 331.4);
    model.SetTemperature(20.0);
    EXPECT_NEAR(model.SpeedOfSound(), 343.32, 0.01);

    XF_Filter filter;
    filter.BuildChain("");
    filter.Append(new DerivedGainCtrl);
    double value = 7.0;
    // No control of exactly the asked class is found, so the answer is 0 and value keeps its 7; a
    // caller must look at the result before using value.
    EXPECT_EQ(GetFilterCtrlParam(&filter, RUNTIME_CLASS(CFilterGainCtrl), 0, value), 0);
    EXPECT_EQ(value, 7.0);
    EXPECT_EQ(SetFilterCtrlParam(&filter, RUNTIME_CLASS(CFilterGainCtrl), 0, 3.0), 0);
    auto* gain = new CFilterGainCtrl;
    gain->m_dGain = -4.0;
    filter.Append(gain);
    // The derived control comes earlier in the chain but takes up no index: 0 names the
    // CFilterGainCtrl appended behind it.
    EXPECT_EQ(GetFilterCtrlParam(&filter, RUNTIME_CLASS(CFilterGainCtrl), 0, value), -1);
    EXPECT_EQ(value, -4.0);
    EXPECT_EQ(SetFilterCtrlParam(&filter, RUNTIME_CLASS(CFilterGainCtrl), 0, 2.0), -1);
    EXPECT_EQ(gain->m_dGain, 2.0);
}

TEST(DsaScan, CrossoversInKeyOrderTheirSourcesAndTheirLimits)
{
    XF_Dsa array;
    // The higher key goes in first, so the section order checked below can't come from the order
    // of insertion. The second description shows that the word is also found in lower case and in
    // the middle of the text.
    AddSection(array, 5, "Crossover high", {1.0});
    AddSection(array, 2, "the crossover {HPF>500,HPF<2000}", {1.0});
    ASSERT_EQ(array.ScanSections(nullptr, false), 0);
    EXPECT_EQ(array.m_nSections, 2);
    EXPECT_EQ(array.m_Sections[0].m_pCrossover, array.m_pThisModel->GetCurve(2));
    EXPECT_EQ(array.m_Sections[1].m_pCrossover, array.m_pThisModel->GetCurve(5));
    EXPECT_EQ(array.m_Sections[0].m_pSource, array.m_pThisModel->GetCurve(array.m_Sections[0].m_nSourceKey));

    // The limits come from HPF terms inside braces, in upper or lower case: > sets the lower, <
    // the upper, = both. An LPF term, or an HPF term outside braces, leaves both at 0.
    const struct {
        const char* description;
        double min;
        double max;
    } limits[] = {
        {"CROSSOVER {HPF>500,HPF<2000}", 500, 2000},
        {"CROSSOVER {HPF=800}", 800, 800},
        {"CROSSOVER {LPF<100}", 0, 0},
        {"CROSSOVER HPF<100", 0, 0},
        {"Crossover {hpf=250}", 250, 250},
    };
    for (const auto& c : limits) {
        XF_Dsa one;
        AddSection(one, 1, c.description, {});
        one.ScanSections(nullptr, true);
        EXPECT_EQ(one.m_Sections[0].m_dHpfMin, c.min) << c.description;
        EXPECT_EQ(one.m_Sections[0].m_dHpfMax, c.max) << c.description;
    }

    // The reference is found as text: "#12" names key 1 as well.
    XF_Dsa loose;
    loose.m_pThisModel->AddCurve(NamedFilter("Crossover"), nullptr, 1);
    auto* source = new XF_AcouSource;
    loose.m_pThisModel->AddCurve(source, nullptr, 3);
    source->SetFormula("#12");
    loose.ScanSections(nullptr, true);
    EXPECT_EQ(loose.m_Sections[0].m_pSource, source);
    EXPECT_EQ(loose.m_Sections[0].m_nSourceKey, 3);
}

TEST(DsaScan, CellsAreTheMeanOfTheirSourcesHighestFirst)
{
    XF_Dsa array;
    const int groupKey = AddSection(array, 1, "Crossover", {3.0, 1.0, 2.0});
    // A second source driven by the first cell's filter.
    auto* group = static_cast<XF_Group*>(array.m_pThisModel->GetCurve(groupKey));
    // Its formula names key 10, the filter of the cell at 3.0, so that cell has sources at 3 and 4
    // and lies at their mean, 3.5. The largest cell height is therefore 3.5 too, not 4.
    auto* second = new XF_AcouSource;
    group->m_pThisModel->AddCurve(second);
    second->SetPosition(XFGL::vector(0.0, 0.0, 4.0));
    second->SetFormula("#10");
    // A steering filter no source references is no cell.
    group->m_pThisModel->AddCurve(NamedFilter("Steer idle"));
    ASSERT_EQ(array.ScanSections(nullptr, false), 0);
    EXPECT_EQ(Heights(array.m_Sections[0].m_vCells), (std::vector<double>{3.5, 2.0, 1.0}));
    EXPECT_EQ(array.m_Sections[0].m_dMaxCellZ, 3.5);
    EXPECT_EQ(array.m_Sections[0].m_dMinCellZ, 1.0);
}

TEST(DsaScan, TheFirstVenuePointMovesBelowTheCells)
{
    XF_Dsa array;
    AddSection(array, 1, "Crossover", {3.0, 1.0});
    AddSection(array, 2, "Crossover", {0.0, -1.0});
    array.m_vectVenuePoints = {{20, 0, 0.5}, {30, 0, 6}};
    array.ScanSections(nullptr, false);
    // The lowest cell of both sections is at -1.0, and the point is put 0.1 below it. The first
    // section alone, with its lowest cell at 1.0, would not call for a move from 0.5.
    EXPECT_DOUBLE_EQ(array.m_vectVenuePoints[0].z, -1.1);
    EXPECT_EQ(array.m_vectVenuePoints[1].z, 6.0);
}

TEST(DsaScan, ACrossoverFeedingNoCellsStaysMutedUntilTheTargets)
{
    XF_Dsa array;
    AddSection(array, 1, "Crossover", {1.0});
    AddSection(array, 2, "Crossover", {2.0});
    // A crossover without a group of sources still counts as a section, but it has no cells to
    // feed.
    array.m_pThisModel->AddCurve(NamedFilter("Crossover"), nullptr, 3);
    ASSERT_EQ(array.ScanSections(nullptr, false), 0);
    EXPECT_EQ(array.m_nSections, 3);
    EXPECT_FALSE(IsMuted(*array.m_Sections[0].m_pCrossover));
    EXPECT_FALSE(IsMuted(*array.m_Sections[1].m_pCrossover));
    EXPECT_TRUE(IsMuted(*array.m_Sections[2].m_pCrossover));
    EXPECT_FALSE(IsMuted(*array.m_Sections[0].m_vCells[0].m_pSteerFilter));
    // Computing the targets lifts the mute the scan left, so after a scan without this call the
    // third crossover stays silent.
    EXPECT_EQ(array.ComputeTargets(nullptr), 0);
    EXPECT_FALSE(IsMuted(*array.m_Sections[2].m_pCrossover));
}

TEST(DsaScan, ACancelledScanResetsTheSectionsAndLeavesNoFilterMuted)
{
    // Cancels from the given query on.
    class CancellingTracker : public TaskTracker
    {
    public:
        explicit CancellingTracker(int from)
            : TaskTracker(nullptr, 0.0f, 1.0f, std::string())
            , from(from)
        {
        }
        // Counts the present query before comparing: from = 1 cancels at the first one, and >=
        // keeps the answer true for those that follow.
        bool isCancelled() override { return ++queries >= from; }
        int from;
        int queries = 0;
    };
    // The scan must query at least five times for these two sections, or the later rounds would
    // run to the end and return 0.
    for (int from = 1; from <= 5; ++from) {
        XF_Dsa array;
        AddSection(array, 1, "Crossover", {1.0, 2.0});
        AddSection(array, 2, "Crossover", {3.0});
        CancellingTracker tracker(from);
        EXPECT_EQ(array.ScanSections(&tracker, false), -1) << from;
        EXPECT_EQ(array.m_Sections[0].m_pCrossover, nullptr) << from;
        XF_Model::CurveStack stack;
        while (XferFxnDisplay* curve = array.m_pThisModel->NextCurveDeep(stack, nullptr, XF_Model::anyCurve)) {
            if (auto* filter = dynamic_cast<XF_Filter*>(curve)) {
                EXPECT_FALSE(IsMuted(*filter)) << from << " " << filter->description;
            }
        }
    }
    CancellingTracker late(100);
    XF_Dsa array;
    AddSection(array, 1, "Crossover", {1.0});
    EXPECT_EQ(array.ScanSections(&late, false), 0);
    EXPECT_EQ(array.ComputeTargets(&late), 0);
    // The count is already above 0, so the next query cancels; the 100 before was high enough for
    // a scan and the targets of one section to finish.
    late.from = 0;
    EXPECT_EQ(array.ComputeTargets(&late), -1);
}

TEST(DsaScan, GroundAndCeilingSettingsDropCellsAndInstallTheAverages)
{
    // Gives 28 cells at heights 28 down to 1, so the cell at place n from the top lies at 29 - n.
    // The two formulas start as 1, a marker by which an untouched one is recognised.
    const auto build = [](XF_Dsa& array, const char* description) {
        std::vector<double> heights;
        for (int i = 0; i < 28; ++i)
            heights.push_back(28.0 - i);
        AddSection(array, 1, description, heights);
        for (const char* name : {"HF Cells CAvg 0", "HF Cells CAvg 1"}) {
            auto* average = new XF_Formula;
            average->description = name;
            average->SetFormula("1");
            array.m_pThisModel->AddCurve(average);
        }
    };
    const auto formulaOf = [](XF_Dsa& array, const std::string& name) {
        // Returns the formula of the first curve with the name, or an empty string. The cast is
        // unchecked, so the name must belong to an XF_Formula.
        XF_Model::CurveStack stack;
        while (XferFxnDisplay* curve = array.m_pThisModel->NextCurveDeep(stack, nullptr, XF_Model::anyCurve)) {
            if (curve->description == name)
                return static_cast<XF_Formula*>(curve)->Formula;
        }
        return std::string();
    };

    XF_Dsa ground;
    build(ground, "YUB Crossover");
    ground.m_bTradGrnd = true;
    ground.ScanSections(nullptr, false);
    const std::vector<DsaCell>& kept = ground.m_Sections[0].m_vCells;
    // 28 - 5 = 23 cells remain; heights 5 to 1 are gone, so the last one is at 6.
    ASSERT_EQ(kept.size(), 23u);
    EXPECT_EQ(kept.back().m_vPosition.z, 6.0);
    // The dropped cells are the lowest five, and they stay muted.
    int muted = 0;
    for (const auto& entry : static_cast<XF_Group*>(ground.m_Sections[0].m_pSource)->m_pThisModel->Curves()) {
        if (auto* filter = dynamic_cast<XF_Filter*>(entry.second))
            muted += IsMuted(*filter) ? 1 : 0;
    }
    EXPECT_EQ(muted, 5);
    // The ground setting rewrites the average ending in 1 and leaves the one ending in 0 alone;
    // the ceiling setting below rewrites the one ending in 0.
    EXPECT_EQ(formulaOf(ground, "HF Cells CAvg 1"), "CAvg(#1,#2,#3,#4,#5,#6,#7,#8,#9)");
    EXPECT_EQ(formulaOf(ground, "HF Cells CAvg 0"), "1");

    XF_Dsa ceiling;
    build(ceiling, "YUB Crossover");
    ceiling.m_bInvtCeil = true;
    ceiling.ScanSections(nullptr, false);
    ASSERT_EQ(ceiling.m_Sections[0].m_vCells.size(), 23u);
    // Here the top five go, heights 28 to 24. The formula then starts at 6, the place of the first
    // kept cell: 29 - 6 = 23.
    EXPECT_EQ(ceiling.m_Sections[0].m_vCells.front().m_vPosition.z, 23.0);
    EXPECT_EQ(formulaOf(ceiling, "HF Cells CAvg 0"), "CAvg(#6,#7,#8,#9,#10,#11,#12,#13,#14)");

    // Without a known line nothing is dropped and no half formula is installed.
    XF_Dsa unknown;
    build(unknown, "Crossover");
    unknown.m_bTradGrnd = true;
    unknown.ScanSections(nullptr, false);
    EXPECT_EQ(unknown.m_Sections[0].m_vCells.size(), 28u);
    EXPECT_EQ(formulaOf(unknown, "HF Cells CAvg 0"), "1");
    EXPECT_EQ(formulaOf(unknown, "HF Cells CAvg 1"), "1");
}

TEST(DsaTargets, TargetCurvesAreTakenAndMissingOnesMeasured)
{
    XF_Model owner(20.0, 50.0, 101325.0, SweepDef(100.0, 10000.0, 3.0));
    auto* array = new XF_Dsa;
    owner.AddCurve(array);
    AddSection(*array, 1, "Crossover", {1.0});
    AddSection(*array, 2, "Crossover", {2.0});
    // A flat response of 2 with a delay of 0.001; both numbers come back below as the section's
    // target and arrival time.
    auto* target = new XferFxnDisplay(XferFxn(2.0, 0.001));
    // The name is the default m_sSectionName, the section index 0 and the word TARGET; the curve
    // must be in the model before ComputeTargets looks for it.
    target->description = "Yub SEC0 TARGET";
    array->m_pThisModel->AddCurve(target);
    array->ScanSections(nullptr, false);

    EXPECT_EQ(array->ComputeTargets(nullptr), 0);
    EXPECT_TRUE(array->m_pThisModel->IsAirLossEnabled());
    EXPECT_EQ(array->m_Sections[0].m_xfTarget.ValueAt(1000.0, false).R, 2.0);
    EXPECT_DOUBLE_EQ(array->m_Sections[0].m_dXOArrivalTime, 0.001);

    // Section 1 has no target curve: it is measured alone, without air loss.
    static_cast<XF_Filter*>(array->m_pThisModel->GetCurve(1))->SetMute(true);
    // Repeats the measurement by hand: the other crossover muted, air loss off, and the model
    // recalculated before the response is read at 20 on the x axis.
    array->m_pThisModel->SetAirLoss(false);
    array->m_pThisModel->RecalcAll(true);
    XferFxn expected;
    array->m_pThisModel->ResponseAt(expected, XFGL::vector(20.0, 0.0, 0.0), false, SweepDef::GetDefault());
    array->m_pThisModel->SetAirLoss(true);
    static_cast<XF_Filter*>(array->m_pThisModel->GetCurve(1))->SetMute(false);
    const XferFxn& measured = array->m_Sections[1].m_xfTarget;
    ASSERT_GT(measured.GetNumPts(), 0);
    for (double f : {200.0, 1000.0, 5000.0}) {
        const double want = expected.ValueAt(f, false).Magnitude();
        // The target keeps the magnitude in R with X at 0, so it carries no phase; the delay is
        // held apart in m_dXOArrivalTime.
        EXPECT_NEAR(measured.ValueAt(f, false).R, want, 0.01 * want) << f;
        EXPECT_NEAR(measured.ValueAt(f, false).X, 0.0, 1e-9) << f;
    }
    EXPECT_GT(array->m_Sections[1].m_dXOArrivalTime, 0.0);
}

TEST(DsaLevels, BandSettingsReachTheTaggedSteeringFilters)
{
    // Counts the calls to Update and passes them on, so that one update for a filter can be told
    // from one for each band.
    struct CountingFilter : XF_Filter {
        int Update(bool force) override
        {
            ++updates;
            return XF_Filter::Update(force);
        }
        int updates = 0;
    };
    XF_Dsa array;
    AddSection(array, 1, "Crossover", {});
    auto* group = static_cast<XF_Group*>(array.m_pThisModel->GetCurve(1 + GroupKeyOffset));
    // The filter goes in first, because the source's formula needs the key that AddCurve returns
    // for it.
    const auto addCell = [&](const char* name, const char* chain, double z) {
        auto* filter = new CountingFilter;
        filter->BuildChain(chain);
        filter->description = name;
        const int key = group->m_pThisModel->AddCurve(filter);
        auto* source = new XF_AcouSource;
        group->m_pThisModel->AddCurve(source);
        source->SetPosition(XFGL::vector(0, 0, z));
        source->SetFormula("#" + std::to_string(key));
        return filter;
    };
    CountingFilter* wide = addCell("[2:1] Steer", "GAIN PEQ PEQ PEQ PEQ PEQ PEQ PEQ PEQ PEQ PEQ MUTE", 2.0);
    CountingFilter* narrow = addCell("[2:1] Steer small", "PEQ PEQ PEQ PEQ MUTE", 1.0);
    array.ScanSections(nullptr, false);
    ASSERT_EQ(array.m_Sections[0].m_vCells.size(), 2u);
    wide->updates = narrow->updates = 0;

    ChannelBandSettings record{2, 1, {}};
    for (int m = 0; m < 6; ++m)
        record.bands.push_back(BandSetting{true, 0, -1.0 - m, 100.0 * (m + 1), 1.0 + m});
    // The first record has the same numbers the other way round, 1 and 2, and must not be taken
    // for the tag [2:1].
    array.ApplyBandSettings({ChannelBandSettings{1, 2, {BandSetting{}}}, record});
    std::vector<CFilterPEQCtrl*> equalizers;
    for (CFilterCtrl* control : wide->CtrlList) {
        if (auto* eq = dynamic_cast<CFilterPEQCtrl*>(control))
            equalizers.push_back(eq);
    }
    ASSERT_EQ(equalizers.size(), 10u);
    // Six bands go into the last six of ten equalizers, so band m lands at 4 + m and the first
    // four keep 0 dB at 1000 Hz.
    for (int m = 0; m < 4; ++m) {
        EXPECT_EQ(equalizers[m]->m_dBoostDB, 0.0) << m;
        EXPECT_EQ(equalizers[m]->m_dFHz, 1000.0) << m;
    }
    for (int m = 0; m < 6; ++m) {
        EXPECT_EQ(equalizers[m + 4]->m_dBoostDB, -1.0 - m) << m;
        EXPECT_EQ(equalizers[m + 4]->m_dFHz, 100.0 * (m + 1)) << m;
        EXPECT_EQ(equalizers[m + 4]->m_dQ, 1.0 + m) << m;
    }
    EXPECT_EQ(wide->updates, 1);
    EXPECT_EQ(narrow->updates, 0);
}

TEST(DsaLevels, CrossoverGainsAreOffsetAndTheirLargestReported)
{
    XF_Dsa array;
    AddSection(array, 1, "Crossover", {1.0});
    AddSection(array, 2, "Crossover", {2.0});
    array.ScanSections(nullptr, true);
    EXPECT_EQ(array.CrossoverGainLevel(), 0.0);
    SetFilterCtrlParam(array.m_Sections[0].m_pCrossover, RUNTIME_CLASS(CFilterGainCtrl), 0, -2.0);
    SetFilterCtrlParam(array.m_Sections[1].m_pCrossover, RUNTIME_CLASS(CFilterGainCtrl), 0, 4.0);
    EXPECT_EQ(array.CrossoverGainLevel(), 4.0);
    // The offset is subtracted: -2 - 3 = -5 and 4 - 3 = 1, which is then the largest gain.
    EXPECT_EQ(array.OffsetGain(3.0), 0);
    double gain = 0.0;
    GetFilterCtrlParam(array.m_Sections[0].m_pCrossover, RUNTIME_CLASS(CFilterGainCtrl), 0, gain);
    EXPECT_EQ(gain, -5.0);
    EXPECT_EQ(array.CrossoverGainLevel(), 1.0);
}

TEST(DsaLevels, LevelAlignmentBringsSteeredColumnsToTheLowestAndUnderTheLimit)
{
    const auto crossoverGain = [](const XF_Dsa& column) {
        double gain = 0.0;
        GetFilterCtrlParam(column.m_Sections[0].m_pCrossover, RUNTIME_CLASS(CFilterGainCtrl), 0, gain);
        return gain;
    };
    // Builds the nesting AlignSectionLevels is given: a group of columns, each a group holding one
    // XF_Dsa. The outer group is returned together with the plain pointers because they lead into
    // its models and may be used only while it lives.
    const auto arrayOf = [](const std::vector<double>& normalisation, double startGain) {
        auto arrayGroup = std::make_unique<XF_Group>();
        std::vector<XF_Dsa*> columns;
        for (double n : normalisation) {
            auto* column = new XF_Group;
            arrayGroup->m_pThisModel->AddCurve(column);
            auto* dsa = new XF_Dsa;
            column->m_pThisModel->AddCurve(dsa);
            AddSection(*dsa, 1, "Crossover", {1.0});
            dsa->ScanSections(nullptr, true);
            // Has to come after the scan, because m_pCrossover is null until then.
            SetFilterCtrlParam(dsa->m_Sections[0].m_pCrossover, RUNTIME_CLASS(CFilterGainCtrl), 0, startGain);
            dsa->m_dNormalizeGain = n;
            columns.push_back(dsa);
        }
        return std::make_pair(std::move(arrayGroup), columns);
    };

    // The lowest normalisation is 3, and a column is lowered by the amount it lies above that: 3 -
    // 3 = 0, 3 - 5 = -2, 3 - 4 = -1.
    auto aligned = arrayOf({3.0, 5.0, 4.0}, 0.0);
    CGLObject::AlignSectionLevels(*aligned.first);
    const std::vector<double> lowered = {0.0, -2.0, -1.0};
    for (std::size_t i = 0; i < lowered.size(); ++i)
        EXPECT_EQ(crossoverGain(*aligned.second[i]), lowered[i]) << i;

    // Equal normalisations leave nothing to align, so just the limit acts: 18 is cut to 15, the
    // default m_dMaxAllowableGain.
    auto loud = arrayOf({2.0, 2.0}, 18.0);
    CGLObject::AlignSectionLevels(*loud.first);
    for (const XF_Dsa* column : loud.second)
        EXPECT_EQ(crossoverGain(*column), 15.0);
}
