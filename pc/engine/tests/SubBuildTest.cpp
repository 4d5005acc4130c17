/*
 * Builds small sections of subwoofers in memory and checks what the array's build writes into
 * their filters. A section is a crossover, a group and one steering filter per subwoofer, and
 * hand-filled row and grid tables stand in for computed ones. The tests then read the controls
 * back by class and parameter index. They also cover the lookup from a position to its table entry
 * and the return codes of setting a single control.
 */
#include "DsaFixtures.h"

#include "engine/Balloon.h"
#include "engine/FilterAllpassCtrl.h"
#include "engine/FilterGainDelayCtrl.h"
#include "engine/FilterPEQCtrl.h"
#include "engine/Smoothing.h"
#include "engine/Sub.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace dsa_fixtures;

namespace {

constexpr int crossoverKey = 1;
// The section group is found at a fixed distance from its crossover's key, so the two keys must
// change together.
constexpr int sectionKey = crossoverKey + GroupKeyOffset;
// A steering filter at key k drives the cell group at k + 100, so up to 100 subwoofers fit before
// the two key ranges meet.
constexpr int cellGroupOffset = 100;

// Three rows front to back (x 0, -1, -2) of two columns (y 0.5, -0.5).
const std::vector<XFGL::vector> sixSubs
    = {{0, 0.5, 0}, {0, -0.5, 0}, {-1, 0.5, 0}, {-1, -0.5, 0}, {-2, 0.5, 0}, {-2, -0.5, 0}};

// One section: its crossover feeds, through the section group, a steering
// filter per subwoofer, and each filter drives a group holding the subwoofer's
// balloon at key 1.
std::unique_ptr<XF_Sub> SubSection(const std::vector<XFGL::vector>& positions, const std::string& crossover)
{
    auto array = std::make_unique<XF_Sub>();
    XF_Model& model = *array->m_pThisModel;
    model.AddCurve(NamedFilter(crossover), nullptr, crossoverKey);
    auto* section = new XF_Group;
    model.AddCurve(section, nullptr, sectionKey);
    section->SetFormula("#" + std::to_string(crossoverKey));
    int key = firstCellKey;
    for (const XFGL::vector& p : positions) {
        XF_Filter* steer = NamedFilter("Steer " + std::to_string(key));
        // The crossover's name holds no such chain. One control of each kind is needed here, as
        // the tests look controls up by class.
        steer->BuildChain("GAIN DELAY ALLPASS PEQ PEQ PEQ PEQ MUTE INVERT");
        section->m_pThisModel->AddCurve(steer, nullptr, key);
        auto* cell = new XF_Group;
        section->m_pThisModel->AddCurve(cell, nullptr, key + cellGroupOffset);
        cell->SetFormula("#" + std::to_string(key));
        cell->SetPosition(p);
        cell->m_pThisModel->AddCurve(new XF_Balloon, nullptr, 1);
        ++key;
    }
    // Comes last because the scan fills m_Sections from the curves already in the model, and the
    // tests reach crossover and cells through it.
    array->ScanSections(nullptr, false);
    return array;
}

// The index follows the order of the positions given to SubSection. The section is used without a
// null check, so sectionKey must hold a group.
XF_Filter* Steer(XF_Sub& array, int index)
{
    auto* section = dynamic_cast<XF_Group*>(array.m_pThisModel->GetCurve(sectionKey));
    return dynamic_cast<XF_Filter*>(section->m_pThisModel->GetCurve(firstCellKey + index));
}

double Param(XF_Filter* filter, const CRuntimeClass* kind, int index = 0)
{
    // A value the lookup leaves untouched stays at -1234, which matches no expectation here.
    double value = -1234.0;
    GetFilterCtrlParam(filter, kind, index, value);
    return value;
}

// Rows by depth, front first; columns by y, largest first.
void FillTables(XF_Sub& array)
{
    // Each table entry is distinct, so a wrong row or column shows. Column 1 of row 2 holds 1 + 2
    // + 10 = 13 ms, and row 2 has phase 35 and gain -3.
    array.m_nOrientation = XF_Sub::orientationPlusX;
    array.m_nRows = 3;
    for (int row = 0; row < 3; ++row) {
        array.m_dRowPhase[row] = 15.0 + 10.0 * row;
        array.m_dRowGain[row] = -1.5 * row;
        array.m_dRowPolarity[row] = row == 1 ? 1.0 : 0.0;
        for (int column = 0; column < 2; ++column)
            array.GridCell(column, 0, row) = 1.0 + row + 10.0 * column;
    }
}

}

TEST(SubBuild, SubwoofersTakeTheirRowsAndTheShapeRaisesTheSections)
{
    // The raise grows with the shape and is zero for a single row. At shape 0.3 the row phases are
    // not used.
    const struct {
        double shape;
        int rows;
        double raise;
        bool rowPhase;
    } cases[] = {{0.6, 3, 4.0, true}, {0.3, 3, 2.0, false}, {0.8, 3, 6.0, true}, {0.6, 1, 0.0, true}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.shape);
        auto array = SubSection(sixSubs, "Sub crossover");
        FillTables(*array);
        // With one row counted, the subwoofers further back still take gain, delay and phase from
        // their own table rows. Just the section's raise disappears.
        array->m_nRows = test.rows;
        array->m_dShape = test.shape;
        CFilterPEQCtrl* fitted = nullptr;
        // Picks the crossover's first parametric equaliser. It must be open to optimising, or an
        // unchanged boost of 4.5 would say nothing about the fit being skipped.
        for (CFilterCtrl* control : array->m_Sections[0].m_pCrossover->CtrlList) {
            if (!fitted)
                fitted = dynamic_cast<CFilterPEQCtrl*>(control);
        }
        ASSERT_TRUE(fitted && fitted->m_bOptimize);
        fitted->m_dBoostDB = 4.5;
        // A list without points counts as no target.
        array->m_Sections[0].m_xfTarget = XferFxn(SweepDef(0, 0, 0, SweepDef::List));
        ASSERT_EQ(array->BuildArray(nullptr), 0);
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(i);
            XF_Filter* steer = Steer(*array, i);
            // The positions come in pairs, front first: subwoofer 5 is row 2, column 1, so its 13
            // ms must arrive as 0.013 s.
            const int row = i / 2;
            const int column = i % 2;
            EXPECT_FALSE(IsMuted(*steer));
            EXPECT_DOUBLE_EQ(Param(steer, RUNTIME_CLASS(CFilterDelayCtrl)), (1.0 + row + 10.0 * column) / 1000.0);
            // Row 0 gives -1.5 * 0 = -0.0, which compares equal to 0.0.
            EXPECT_EQ(Param(steer, RUNTIME_CLASS(CFilterGainCtrl)), -1.5 * row);
            EXPECT_EQ(Param(steer, RUNTIME_CLASS(CFilterInvertCtrl)), row == 1 ? 1.0 : 0.0);
            EXPECT_EQ(Param(steer, RUNTIME_CLASS(CFilterAllpassCtrl), 1), test.rowPhase ? 15.0 + 10.0 * row : 0.0);
            for (CFilterCtrl* control : steer->CtrlList) {
                // The all-pass stays active even where its phase is set to zero.
                if (dynamic_cast<CFilterAllpassCtrl*>(control)) {
                    EXPECT_TRUE(control->m_bActive);
                }
            }
        }
        XF_Filter* crossover = array->m_Sections[0].m_pCrossover;
        // Without a target there is no fit: the section keeps its gain, plus the
        // shape's, and its equalisation.
        EXPECT_EQ(Param(crossover, RUNTIME_CLASS(CFilterGainCtrl)), test.raise);
        EXPECT_EQ(fitted->m_dBoostDB, 4.5);
        EXPECT_FALSE(IsMuted(*crossover));
        EXPECT_FALSE(array->m_dNormalizeGain);
        EXPECT_TRUE(array->m_vBuildRecords.empty());
    }
}

TEST(SubBuild, ASubwooferArrayNormalisesToTheGivenLevel)
{
    // The braces ask for 3 dB at 2000 Hz, smoothed with 0.33, and the check at the end measures in
    // the same way.
    auto array = SubSection(sixSubs, "Sub crossover {NORMALIZE 3 2000 0.33}");
    FillTables(*array);
    array->m_nRows = 1;
    XferFxn target(SweepDef(0, 0, 0, SweepDef::List));
    // The target has points at 25, 50, 100 and 200, so the level asked for at 2000 lies outside
    // its range.
    for (double f = 25.0; f <= 200.0; f *= 2.0)
        target.InsertPoint(ResponsePoint(f, 0.0, 0.0));
    array->m_Sections[0].m_xfTarget = target;
    ASSERT_EQ(array->BuildArray(nullptr), 0);
    XF_Filter* crossover = array->m_Sections[0].m_pCrossover;
    const ecomplex v = SmoothXferFxn(*crossover->GetDisplayResponse(), CSmoothDef(0.33)).ValueAt(2000.0, true);
    EXPECT_NEAR(20.0 * std::log10(v.Magnitude()), 3.0, 1e-6);
}

TEST(SubBuild, GridIndicesFollowTheOrientation)
{
    auto array = SubSection(sixSubs, "Sub crossover");
    // The subwoofer at (-2, 0.5): third of the depths, first of the widths.
    XF_Filter* steer = Steer(*array, 4);
    const std::vector<XFGL::vector> positions = array->ElementPositions();
    // The front is the end the orientation points to. At 1 the depths run 0, -1, -2 and x = -2 is
    // row 2; at -1 the front is x = -2, so it is row 0, and the columns turn round too, which
    // moves y = 0.5 from column 0 to 1. At 2 and -2 x and y change places.
    const struct {
        int orientation;
        int row;
        int column;
    } cases[] = {{1, 2, 0}, {2, 0, 0}, {-1, 0, 1}, {-2, 1, 2}, {5, 42, 43}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.orientation);
        array->m_nOrientation = test.orientation;
        // The odd start values show that an unknown orientation, 5, leaves all three outputs
        // alone, while CellGridRow answers -1.
        int row = 42;
        int column = 43;
        int layer = 44;
        array->CellGridIndex(steer, positions, row, column, layer);
        EXPECT_EQ(row, test.row);
        EXPECT_EQ(column, test.column);
        EXPECT_EQ(layer, test.orientation == 5 ? 44 : 0);
        EXPECT_EQ(array->CellGridRow(steer, positions), test.orientation == 5 ? -1 : test.row);
    }
    // A subwoofer the positions do not hold has no place in the tables.
    array->m_nOrientation = XF_Sub::orientationPlusY;
    int row = 0;
    int column = 0;
    int layer = 0;
    // Here the orientation is valid but the position is not in the list, and row and column are
    // set to -1 rather than left as they were.
    array->CellGridIndex(steer, {{5, 5, 5}}, row, column, layer);
    EXPECT_EQ(row, -1);
    EXPECT_EQ(column, -1);
}

TEST(SubBuild, SetCellControlTellsWhetherItSetAControl)
{
    auto array = SubSection(sixSubs, "Sub crossover");
    FillTables(*array);
    array->m_dDesignFrequency = 63.0;
    const std::vector<XFGL::vector> positions = array->ElementPositions();
    XF_Filter* steer = Steer(*array, 2);
    // A result of -1 means that a control was set, 0 that none was.
    EXPECT_EQ(array->SetCellControl(steer, RUNTIME_CLASS(CFilterGainCtrl), 0, -4.0, positions), -1);
    EXPECT_EQ(Param(steer, RUNTIME_CLASS(CFilterGainCtrl)), -4.0);
    // The delay is the subwoofer's own, whatever is asked.
    EXPECT_EQ(array->SetCellControl(steer, RUNTIME_CLASS(CFilterDelayCtrl), 0, 9.0, positions), -1);
    // This subwoofer stands at (-1, 0.5), row 1 and column 0, so the table gives 1 + 1 = 2 ms in
    // place of the 9 passed in.
    EXPECT_DOUBLE_EQ(Param(steer, RUNTIME_CLASS(CFilterDelayCtrl)), 2.0 / 1000.0);
    EXPECT_EQ(array->SetCellControl(steer, RUNTIME_CLASS(CFilterAllpassCtrl), 1, 0.0, positions), -1);
    // Parameter 1 of the all-pass takes the phase of row 1, 15 + 10 = 25, over the given 0.
    EXPECT_EQ(Param(steer, RUNTIME_CLASS(CFilterAllpassCtrl), 1), 25.0);
    EXPECT_EQ(array->SetCellControl(steer, RUNTIME_CLASS(CFilterAllpassCtrl), 0, 0.0, positions), -1);
    // Parameter 0 takes the array's design frequency, again over the given 0.
    EXPECT_EQ(Param(steer, RUNTIME_CLASS(CFilterAllpassCtrl), 0), 63.0);
    // Without a row the given value stands; without a place no delay is set.
    EXPECT_EQ(array->SetCellControl(steer, RUNTIME_CLASS(CFilterAllpassCtrl), 1, 7.0, {}), -1);
    EXPECT_EQ(Param(steer, RUNTIME_CLASS(CFilterAllpassCtrl), 1), 7.0);
    EXPECT_EQ(array->SetCellControl(steer, RUNTIME_CLASS(CFilterDelayCtrl), 0, 9.0, {}), 0);
    // The refused call leaves the earlier delay in place.
    EXPECT_DOUBLE_EQ(Param(steer, RUNTIME_CLASS(CFilterDelayCtrl)), 2.0 / 1000.0);
    // The crossover's chain has no all-pass.
    EXPECT_EQ(array->SetCellControl(array->m_Sections[0].m_pCrossover, RUNTIME_CLASS(CFilterAllpassCtrl), 1, 0.0,
                  positions),
        0);
    EXPECT_EQ(array->SetCellControl(nullptr, RUNTIME_CLASS(CFilterGainCtrl), 0, 0.0, positions), 0);
}

TEST(SubBuild, AGainLimitOfExactlyTwentyLaysTheGapsWithoutGapGains)
{
    // The two limits lie on either side of the rule: 20 must give equal cell gains and 15 unequal
    // ones.
    for (double limit : {20.0, 15.0}) {
        SCOPED_TRACE(limit);
        auto array = SubSection(sixSubs, "Sub crossover");
        FillTables(*array);
        array->m_dMaxAllowableGain = limit;
        ASSERT_EQ(array->BuildArray(nullptr), 0);
        // A full projection weighs the five gaps alike: only gap gains set the
        // cells apart.
        bool alike = true;
        // Six cells enclose five gaps, so an equal share is 1/5 and each cell gets 5 * log10(0.2),
        // about -3.49.
        for (const DsaCell& cell : array->m_Sections[0].m_vCells)
            alike = alike && std::fabs(cell.m_dCellGain - 5.0 * std::log10(0.2)) < 1e-12;
        EXPECT_EQ(alike, limit == 20.0);
    }
}
