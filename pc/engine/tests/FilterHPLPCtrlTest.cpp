/*
 * Checks the high-pass and low-pass control against a table of its filter types, from the response
 * slope to the exported lines. Response magnitudes are taken either from HPLPFilterFunctor
 * directly or through the control's Response, which also has to cope with corners that are zero,
 * infinite, not a number or extremely small or large. The chain in the export tests must be
 * described as speaker 1, output 7, because the expected processor block has these built in.
 */
#include "ByteBuilder.h"
#include "FilterFixtures.h"

#include "engine/FilterHPLPCtrl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// This is 20 * log10(2), the fall per octave for each order of a filter.
constexpr double decibelsPerDoubling = 6.020599913279624;

// Goes to the functor with the control's fields as they are, so the result doesn't pass through
// Response or a sweep.
double At(const CFilterHPLPCtrl& control, double f)
{
    return HPLPFilterFunctor(control.m_nFilterType, control.m_bHighPass, control.m_dFc)(f).Magnitude();
}

// The level at f less the level at g, positive when the response falls from f to g. The two must
// be an octave apart for the name to hold.
double DecibelsPerOctave(const CFilterHPLPCtrl& control, double f, double g)
{
    return 20.0 * std::log10(At(control, f) / At(control, g));
}

struct TypeRow {
    int type;
    const char* name;
    // The order the response falls with, far from the corner.
    int order;
    // False for the types that the processor block writes as ENABLE 0, with family and slope both
    // 0.
    bool enabled;
    // For enabled types 0 is Butterworth, 1 Linkwitz-Riley and 2 Bessel.
    int family;
    // For enabled types this is the order less one: 12 dB is order 2 and slope 1, 36 dB is order 6
    // and slope 5.
    int slope;
};

// A row's position equals its type number, which also indexes HPLPTypeNames, so a new type has to
// take the same place in both.
const TypeRow typeRows[] = {
    {0, "thru", 0, false, 0, 0},
    {1, "6dB", 1, false, 0, 0},
    {2, "12dB Bessel", 2, true, 2, 1},
    {3, "12dB Btrwth", 2, true, 0, 1},
    {4, "18dB Bessel", 3, true, 2, 2},
    {5, "18dB Btrwth", 3, true, 0, 2},
    {6, "24dB Bessel", 4, true, 2, 3},
    {7, "24dB LnkRly", 4, true, 1, 3},
    {8, "24dB Btrwth", 4, true, 0, 3},
    {9, "30dB Bessel", 5, true, 2, 4},
    {10, "30dB Btrwth", 5, true, 0, 4},
    {11, "36dB Bessel", 6, true, 2, 5},
    {12, "36dB Btrwth", 6, true, 0, 5},
    {13, "48dB Btrwth", 9, false, 0, 0},
    {14, "48dB LnkRly", 8, false, 0, 0},
    {15, "4th Velth", 2, false, 0, 0},
    {16, "8th Velth", 2, false, 0, 0},
};

// The corner is fixed at 1000, the default of a control, so callers must leave m_dFc alone. Unlike
// the gain and delay lines, this block ends with a line break.
std::string ProcessorBlock(const char* keyword, const char* enable, int family, int slope)
{
    const std::string id = std::string("ePID_SNAPSHOT_OUTPUT7_") + keyword + "_";
    return "SPEAKER: 1\r\n" + id + "ENABLE " + enable + "\r\n" + id + "FREQ 1000\r\n" + id + "TYPE "
        + std::to_string(family) + "\r\n" + id + "SLOPE " + std::to_string(slope) + "\r\n";
}

}

TEST(FilterControlHPLP, EveryType)
{
    TaggedChain tagged("[1:7] Main");
    auto& high = tagged.Add<CFilterHPLPCtrl>(true);
    auto& low = tagged.Add<CFilterHPLPCtrl>(false);
    for (const TypeRow& row : typeRows) {
        high.m_nFilterType = row.type;
        low.m_nFilterType = row.type;
        EXPECT_STREQ(HPLPTypeNames[row.type], row.name);
        EXPECT_EQ(At(low, 0.0), 1.0) << row.name;
        // At 0 Hz a high-pass must give exactly 0; type 0 filters nothing and stays at 1.
        EXPECT_EQ(At(high, 0.0), row.type == 0 ? 1.0 : 0.0) << row.name;
        // 1 and 2 MHz lie a thousand times above the 1000 Hz corner, where the curve has reached
        // its final slope. Type 7, of order 4, falls by 4 * 6.0206 = 24.08 dB between them. The
        // high-pass is measured as far below, at 1 and 0.5 Hz.
        EXPECT_NEAR(DecibelsPerOctave(low, 1000e3, 2000e3), row.order * decibelsPerDoubling, 0.01) << row.name;
        EXPECT_NEAR(DecibelsPerOctave(high, 1.0, 0.5), row.order * decibelsPerDoubling, 0.01) << row.name;
        // Mirror images of each other about the corner.
        EXPECT_NEAR(At(high, 250.0), At(low, 4000.0), 1e-12) << row.name;

        const char* enable = row.enabled ? "1" : "0";
        EXPECT_EQ(high.ExportSettings(CFilterCtrl::exportProcessorLines),
            ProcessorBlock("HPF", enable, row.family, row.slope));
        EXPECT_EQ(low.ExportSettings(CFilterCtrl::exportProcessorLines),
            ProcessorBlock("LPF", enable, row.family, row.slope));
        EXPECT_EQ(low.ExportSettings(CFilterCtrl::exportSettingsLine), std::string("LPF\t1000.000000\t") + row.name);
    }
}

TEST(FilterControlHPLP, LinkwitzRileyAtTheCornerUsesTheProcessorsRoundedDamping)
{
    for (bool highPass : {true, false}) {
        const ecomplex h = HPLPFilterFunctor(CFilterHPLPCtrl::LinkwitzRiley24dB, highPass, 500.0)(500.0);
        // At the corner each of the two sections has the denominator 1.414j, and its square is
        // -1.999396, which gives -0.500151. An exact square root of 2 would give -0.5, and the
        // check two lines down keeps the two apart.
        EXPECT_NEAR(h.R, -1.0 / (1.414 * 1.414), 1e-12);
        EXPECT_NEAR(h.R, -0.50015, 2e-6);
        EXPECT_GT(std::fabs(h.R + 0.5), 1e-4);
        EXPECT_NEAR(h.X, 0.0, 1e-12);
    }
}

TEST(FilterControlHPLP, SettingsLines)
{
    CFilterHPLPCtrl high(nullptr, true);
    high.m_nFilterType = CFilterHPLPCtrl::LinkwitzRiley24dB;
    EXPECT_EQ(high.ExportSettings(CFilterCtrl::exportSettingsLine), "HPF\t1000.000000\t24dB LnkRly");
    EXPECT_EQ(high.ExportSettings(CFilterCtrl::exportSettingsLineAgain), "HPF\t1000.000000\t24dB LnkRly");

    // The last point of the corner grid, just below 40 kHz.
    const double topCorner = CFilterHPLPCtrl().m_sdParam.GetStopF();
    // Type names are matched here in capitals, and an unknown name gives type 0. A line for the
    // other kind of filter is refused and leaves the defaults, 1000 Hz and type 0. 1E9 is held to
    // the top of the grid, but INF counts as no number and ends at 10 Hz.
    const struct {
        const char* line;
        bool highPass;
        int result;
        double fc;
        int type;
    } cases[] = {
        {"HPF\t250.000000\t36DB BESSEL", true, 0, 250.0, 11},
        {"HPF\t250.000000\t36DB BESSEL", false, -1, 1000.0, 0},
        {"LPF\t2000\t48DB LNKRLY", false, 0, 2000.0, 14},
        {"LPF\t2000\t48DB LNKRLY", true, -1, 1000.0, 0},
        {"LPF\t80\t8TH VELTH", false, 0, 80.0, 16},
        // Without a tab the corner reads 0, held to the grid's 10 Hz; the type still
        // follows the first blank.
        {"HPF 250 36DB BESSEL", true, 0, 10.0, 11},
        {"HPF\tFAST\t12DB BTRWTH", true, 0, 10.0, 3},
        {"HPF\t300\tSOMETHING", true, 0, 300.0, 0},
        {"HPF\t", true, 0, 10.0, 0},
        {"LPF\t1E9\t6DB", false, 0, topCorner, 1},
        {"LPF\tNAN\t6DB", false, 0, 10.0, 1},
        {"LPF\tINF\t6DB", false, 0, 10.0, 1},
        {"LPF\t-INF\t6DB", false, 0, 10.0, 1},
        {"HPF", true, -1, 1000.0, 0},
        {"GAIN\t3", true, -1, 1000.0, 0},
        {"HPF LPF\t100\t6DB", true, -1, 1000.0, 0},
    };
    for (const auto& c : cases) {
        // A new control for each row, so that nothing from an earlier line can pass for a default.
        CFilterHPLPCtrl control(nullptr, c.highPass);
        EXPECT_EQ(control.ImportSettings(c.line), c.result) << c.line;
        EXPECT_EQ(control.m_dFc, c.fc) << c.line;
        EXPECT_EQ(control.m_nFilterType, c.type) << c.line;
    }
}

TEST(FilterControlHPLP, TypesOutsideTheTableAreFlatAndWrittenAsThru)
{
    TaggedChain tagged("[1:7] Main");
    auto& low = tagged.Add<CFilterHPLPCtrl>(false);
    // -1 and 17 are the neighbours of the table's range 0 to 16; the third would reach far outside
    // the table if it were used as an index.
    for (int type : {-1, 17, 1 << 30}) {
        ByteBuilder record;
        record.classRecord("CFilterHPLPCtrl", 1).i32(2).u8(1).u8(1).i32(1).i32(type).f64(500.0).i32(0);
        const std::unique_ptr<CFilterCtrl> loaded = LoadedObject(record.bytes);
        auto& control = static_cast<CFilterHPLPCtrl&>(*loaded);
        // Loading keeps the number as stored, so whatever uses the type has to check its range.
        EXPECT_EQ(control.m_nFilterType, type);
        for (const ecomplex& v : control.Response(SweepDef(10.0, 20000.0, 3.0)).m_xValue)
            EXPECT_EQ(v, ecomplex(1.0, 0.0)) << type;
        EXPECT_EQ(control.ExportSettings(CFilterCtrl::exportSettingsLine), "LPF\t500.000000\tthru");
        // The loaded control was added to no chain, and the processor block takes its speaker and
        // output from a chain's description. The control in the tagged chain therefore stands in
        // for it.
        low.m_nFilterType = type;
        EXPECT_EQ(low.ExportSettings(CFilterCtrl::exportProcessorLines), ProcessorBlock("LPF", "0", 0, 0));
    }
}

TEST(FilterControlHPLP, CornerAtZeroIsTheLimitOfAFallingCorner)
{
    for (bool highPass : {true, false}) {
        CFilterHPLPCtrl control(nullptr, highPass);
        control.m_nFilterType = CFilterHPLPCtrl::Butterworth24dB;
        control.m_dFc = 0.0;
        const XferFxn r = control.Response(SweepDef(0.0, 1000.0, 0.0, SweepDef::Linear, 250.0));
        ASSERT_EQ(r.GetNumPts(), 5);
        // Frequency and corner are both 0 here, so their ratio is undefined. The point is treated
        // as lying below the corner: a high-pass blocks it and a low-pass passes it.
        EXPECT_EQ(r.At(0), ecomplex(highPass ? 0.0 : 1.0, 0.0));
        for (int i = 1; i < r.GetNumPts(); ++i)
            EXPECT_EQ(r.At(i), ecomplex(highPass ? 1.0 : 0.0, 0.0)) << i;
    }
}

TEST(FilterControlHPLP, ACornerThatIsNotANumberAnswersAtTheCornerWhereTheFilterDoesLeast)
{
    const SweepDef sweep(10.0, 20000.0, 3.0);
    const double inf = std::numeric_limits<double>::infinity();
    for (bool highPass : {true, false}) {
        CFilterHPLPCtrl control(nullptr, highPass);
        control.m_nFilterType = CFilterHPLPCtrl::Butterworth24dB;
        for (double corner : {std::nan(""), inf, -inf}) {
            control.m_dFc = corner;
            const XferFxn r = control.Response(sweep);
            // The first response is already taken, so the field can now get the ordinary corner
            // that should answer the same. NaN is tested first because it compares false with 0
            // and would otherwise end at the start of the grid. Its substitute is the default, 10
            // Hz for a high-pass and about 39.8 kHz for a low-pass.
            control.m_dFc = std::isnan(corner) ? control.GetParamDefault(0)
                                               : corner > 0.0 ? control.m_sdParam.GetStopF()
                                                              : control.m_sdParam.GetStartF();
            EXPECT_EQ(r, control.Response(sweep)) << highPass << " " << corner;
            for (const ecomplex& v : r.m_xValue)
                EXPECT_TRUE(std::isfinite(v.R) && std::isfinite(v.X)) << highPass << " " << corner;
        }
    }
}

TEST(FilterControlHPLP, CornersNextToZeroOrBeyondEveryGridHaveTheLimitsOfTheirFilters)
{
    const SweepDef sweep(10.0, 20000.0, 3.0);
    // Starts after type 0, which is flat for any corner and would fail the rows that expect
    // nothing to pass.
    for (int type = CFilterHPLPCtrl::FirstOrder6dB; type < HPLPTypeCount; ++type) {
        // The first corner is so small that its reciprocal overflows a double. With 1e-300 the
        // ratio to 10 Hz is 1e301, which still fits, but its square doesn't, and infinity over
        // infinity would be NaN. The negative corners must reach the same limits as the positive
        // ones.
        for (double corner : {6.2494856427288223e-314, 1e-300, -1e-300, 1e300, -1e300}) {
            for (bool highPass : {true, false}) {
                CFilterHPLPCtrl control(nullptr, highPass);
                control.m_nFilterType = type;
                control.m_dFc = corner;
                const XferFxn r = control.Response(sweep);
                // A low-pass whose corner is next to 0 passes nothing, and so does a
                // high-pass whose corner is far above.
                const bool passesNothing = highPass == (std::fabs(corner) > 1.0);
                for (int i = 0; i < r.GetNumPts(); ++i) {
                    const ecomplex v = r.At(i);
                    // Stops at the first bad point, since one corner that gives NaN would usually
                    // do so across the whole sweep.
                    ASSERT_TRUE(std::isfinite(v.R) && std::isfinite(v.X)) << type << " " << corner << " " << highPass;
                    if (passesNothing)
                        EXPECT_LT(v.Magnitude(), 1e-30) << type << " " << corner << " " << highPass;
                    else
                        EXPECT_NEAR(v.Magnitude(), 1.0, 1e-9) << type << " " << corner << " " << highPass;
                }
            }
        }
    }
}

TEST(FilterControlHPLP, OptimiserParameters)
{
    CFilterHPLPCtrl high(nullptr, true);
    CFilterHPLPCtrl low(nullptr, false);
    EXPECT_EQ(high.GetParamDefault(0), 10.0);
    // The last grid point, 10 * 10^3.6 Hz. Each kind starts at the end of the grid where it
    // removes least.
    EXPECT_NEAR(low.GetParamDefault(0), 39810.717055349733, 1e-6);
    EXPECT_EQ(low.GetParamCount(), 1);
    // 123.4 is not a point of the grid, and it comes back unrounded.
    EXPECT_EQ(low.SetParam(0, 123.4), 123.4);
    EXPECT_EQ(low.GetParam(0), 123.4);
    EXPECT_EQ(low.m_dFc, 123.4);
    const SweepDef grid = low.GetParamSweep(0);
    EXPECT_EQ(grid.m_SweepType, SweepDef::Logarithmic);
    EXPECT_EQ(grid.m_PointsPerOctave, 96.0);
    EXPECT_EQ(grid.m_StartF, 10.0);
    // The grid ends on one of its own points and not exactly at 22 kHz. Neighbouring points at 96
    // per octave differ by about 0.72 percent, so the tolerance is half a step.
    EXPECT_NEAR(grid.m_StopF, 22000.0, 22000.0 * 0.0037);
}
