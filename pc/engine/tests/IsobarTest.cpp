/*
 * Covers the level table of CExportData and the isobars CIsobarData derives from it. LevelTable
 * writes levels given by a function into the points of one polar, then has BuildLevelIndex turn
 * them into a table by frequency, plane and angle. An isobar is set up with Init and worked out by
 * Calculate, which looks outward from the axis on both sides for the angle where the level drops
 * below the limit. Levels that cannot be had read -9999.9.
 */
#include "engine/Balloon.h"
#include "engine/ExportData.h"
#include "engine/IsobarData.h"
#include "engine/Model.h"
#include "engine/Polar.h"
#include "mfc/Archive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <tuple>

namespace {

constexpr double stepDegrees = 5.0;
// From 0 to 360 degrees with both ends included: 360 / 5 + 1 = 73, so index 36 is 180 degrees and
// index 72 is the axis again.
constexpr int angleCount = 73;
constexpr double missing = -9999.9;

// Export data whose processed balloon has one polar, in the plane of slice 0,
// with the level (dB) of each frequency index and angle index; the planes are
// 0, 180 and 360 degrees.
struct LevelTable {
    explicit LevelTable(const std::function<double(int f, int k)>& level)
    {
        data.m_cDataSweep = SweepDef(100.0, 800.0, 1.0);
        data.m_dThetaInc = stepDegrees;
        data.m_nThetaCount = angleCount;
        data.m_dPhiInc = 180.0;
        data.m_nPhiCount = 3;
        data.m_pProcBalloon = new XF_Balloon;
        auto* polar = new XF_Polar;
        data.m_pProcBalloon->m_pThisModel->AddCurve(polar);
        const SweepDef& sweep = data.m_cDataSweep;
        for (int k = 0; k < angleCount; ++k) {
            auto* point = new XferFxnDisplay(XferFxn(sweep));
            // The level in dB is stored as the real part, not as a complex pressure.
            for (int f = 0; f < sweep.NumPts; ++f)
                point->m_XferFxn.At(f) = ecomplex(level(f, k), 0.0);
            polar->m_pThisModel->AddCurve(point, polar->m_pThisModel);
        }
        // Reads the counts, the sweep and the polar points, so it has to come after they are set.
        data.BuildLevelIndex();
        // Largest level of 2 dB at each frequency. Lookups need it even when they do not ask for
        // relative levels; those that do have it subtracted.
        data.m_pXFGlobalMax = std::make_unique<XferFxn>(XferFxn(XferFxn(2.0, 0.0), sweep));
    }

    CIsobarData Isobar(double level)
    {
        CIsobarData isobar;
        isobar.Init(level, 0, &data, data.m_cDataSweep, data.m_cDataSweep);
        isobar.Calculate();
        return isobar;
    }

    CExportData data;
};

// Falling by the slope (dB per degree) on either side of the axis.
double Fall(double slope, int k)
{
    // The shorter way round to the axis: index 70 is 350 degrees and counts as 10, which gives -1
    // dB at a slope of 0.1.
    const double degrees = k * stepDegrees;
    return -slope * std::min(degrees, 360.0 - degrees);
}

// Half a decibel per 5 degrees at even frequency indices, a whole one at odd.
double SlopeAt(int f)
{
    return f % 2 == 0 ? 0.1 : 0.2;
}

}

TEST(Isobar, CrossingsAreInterpolatedWhereTheLevelComesBack)
{
    LevelTable table([](int f, int k) { return Fall(SlopeAt(f), k); });
    // The limit falls between samples on purpose. At 0.1 dB per degree it is met at 62.5 degrees,
    // halfway between -6.0 at 60 and -6.5 at 65; at 0.2 it is 31.25, a quarter of the way from 30
    // to 35. The width is the sum of both sides, 125 and 62.5 degrees.
    const CIsobarData isobar = table.Isobar(-6.25);
    ASSERT_EQ(isobar.m_xfUpperAngle.GetNumPts(), table.data.m_cDataSweep.NumPts);
    for (int f = 0; f < isobar.m_xfUpperAngle.GetNumPts(); ++f) {
        const double expected = 6.25 / SlopeAt(f);
        EXPECT_DOUBLE_EQ(isobar.m_xfMaxLevel.At(f).R, 0.0);
        EXPECT_NEAR(isobar.m_xfUpperAngle.At(f).R, expected, 1e-9) << f;
        EXPECT_NEAR(isobar.m_xfLowerAngle.At(f).R, expected, 1e-9) << f;
        EXPECT_NEAR(isobar.m_xfWidth.At(f).R, 2.0 * expected, 1e-9) << f;
    }
}

TEST(Isobar, ALevelThatNeverFallsBelowOnOneSideGives180There)
{
    // Flat behind 180 degrees: the upper side never leaves the isobar.
    LevelTable table([](int f, int k) { return k > angleCount / 2 ? 0.0 : Fall(SlopeAt(f), k); });
    const CIsobarData isobar = table.Isobar(-6.25);
    for (int f = 0; f < isobar.m_xfUpperAngle.GetNumPts(); ++f) {
        EXPECT_DOUBLE_EQ(isobar.m_xfUpperAngle.At(f).R, 180.0);
        EXPECT_NEAR(isobar.m_xfLowerAngle.At(f).R, 6.25 / SlopeAt(f), 1e-9);
    }

    // With -3 dB all round nothing falls below -6, so both sides end at 180, and the largest level
    // is reported as found, not as 0.
    LevelTable flat([](int, int) { return -3.0; });
    const CIsobarData wide = flat.Isobar(-6.0);
    EXPECT_DOUBLE_EQ(wide.m_xfUpperAngle.At(0).R, 180.0);
    EXPECT_DOUBLE_EQ(wide.m_xfLowerAngle.At(0).R, 180.0);
    EXPECT_DOUBLE_EQ(wide.m_xfMaxLevel.At(0).R, -3.0);
}

TEST(Isobar, WithoutALevelTableEveryLevelIsMissing)
{
    CExportData empty;
    CIsobarData isobar;
    const SweepDef sweep(100.0, 800.0, 1.0);
    // The cast gives both entries the same pointer type, without which the braced list could not
    // be deduced. Having no data and having data without a table must lead to the same result.
    for (CExportData* data : {static_cast<CExportData*>(nullptr), &empty}) {
        isobar.Init(-6.0, 0, data, sweep, sweep);
        EXPECT_EQ(isobar.Calculate(), 0);
        for (int f = 0; f < sweep.NumPts; ++f) {
            EXPECT_DOUBLE_EQ(isobar.m_xfMaxLevel.At(f).R, missing);
            EXPECT_DOUBLE_EQ(isobar.m_xfUpperAngle.At(f).R, 180.0);
            EXPECT_DOUBLE_EQ(isobar.m_xfLowerAngle.At(f).R, 180.0);
        }
    }
}

TEST(Isobar, StoredFormKeepsTheSettingsAndTheCurvesAreMadeAgain)
{
    LevelTable table([](int f, int k) { return Fall(SlopeAt(f), k); });
    CIsobarData isobar;
    isobar.Init(-9.0, 0, &table.data, table.data.m_cDataSweep, SweepDef(100.0, 800.0, 3.0));
    isobar.Calculate();
    std::ostringstream out;
    {
        // The inner block ends the archive before the text of the stream is read.
        CArchive ar(out);
        isobar.Serialize(ar);
    }
    // Level, slice and the two sweeps; no version, no curves.
    std::ostringstream sweeps;
    {
        CArchive ar(sweeps);
        isobar.m_CalcSweep.Serialize(ar);
        isobar.m_DisplaySweep.Serialize(ar);
    }
    // Eight bytes for the level as a double and four for the slice; the size of the sweeps is
    // measured above, so it need not be known here.
    EXPECT_EQ(out.str().size(), 8 + 4 + sweeps.str().size());

    CIsobarData loaded;
    std::istringstream in(out.str());
    CArchive ar(in);
    loaded.Serialize(ar);
    // The settings agree by now but the curves do not exist yet, and equality covers both. The
    // data pointer is not stored either, so it must be set before Calculate can make them.
    EXPECT_FALSE(loaded.IsEqual(isobar));
    loaded.m_pExport = &table.data;
    loaded.Calculate();
    EXPECT_TRUE(loaded.IsEqual(isobar));
    loaded.m_dLevel2 = -20.0;
    EXPECT_FALSE(loaded.IsEqual(isobar));
}

TEST(LevelIndex, TheRearHalfFillsTheOppositePlane)
{
    // The value shows where it came from: 10 per frequency index plus the angle index. Read
    // relative to the largest level, 10 + k becomes 8 + k.
    LevelTable table([](int f, int k) { return 10.0 * f + k; });
    const CExportData& data = table.data;
    for (int k = 0; k < angleCount; ++k) {
        EXPECT_DOUBLE_EQ(data.GetIndexedLevel(1, 0, k, false), 10.0 + k);
        EXPECT_DOUBLE_EQ(data.GetIndexedLevel(1, 0, k, true), 8.0 + k);
    }
    // Plane 180 degrees takes the rear half of plane 0, turned round.
    for (int k = 0; k <= angleCount / 2; ++k)
        EXPECT_DOUBLE_EQ(data.GetIndexedLevel(2, 1, k, false), 20.0 + (angleCount - 1 - k)) << k;
    // Plane 0 has only its indices 36 to 72 to give, and they fill 0 to 36 here: at frequency 2,
    // index 0 holds 20 + 72 = 92 and index 36 holds 56. Beyond that, and in the plane of 360
    // degrees, nothing was entered.
    EXPECT_DOUBLE_EQ(data.GetIndexedLevel(2, 1, angleCount / 2 + 1, false), missing);
    EXPECT_DOUBLE_EQ(data.GetIndexedLevel(0, 2, 0, false), missing);

    // One step below and one step past the end for each of the three indices; they must be caught
    // one by one, since a wrong angle could otherwise land on a valid entry of another plane.
    for (const auto& [f, phi, theta] : std::vector<std::tuple<int, int, int>>{
             {-1, 0, 0}, {data.m_cDataSweep.NumPts, 0, 0}, {0, 3, 0}, {0, -1, 0}, {0, 0, angleCount}, {0, 0, -1}})
        EXPECT_DOUBLE_EQ(data.GetIndexedLevel(f, phi, theta, false), missing) << f << " " << phi << " " << theta;
}

TEST(LevelIndex, NoLargestLevelsOrAnIndexTooLargeToHold)
{
    LevelTable table([](int, int k) { return k; });
    table.data.m_pXFGlobalMax.reset();
    EXPECT_DOUBLE_EQ(table.data.GetIndexedLevel(0, 0, 3, false), missing);

    LevelTable huge([](int, int k) { return k; });
    // Planes times angles come to 2 to the power of 40, more than a 32-bit int holds even before
    // frequencies are counted. The build has to give up without reserving that much, and the table
    // made earlier, which held 3 at this place, must no longer answer.
    huge.data.m_nPhiCount = 1 << 20;
    huge.data.m_nThetaCount = 1 << 20;
    huge.data.BuildLevelIndex();
    EXPECT_DOUBLE_EQ(huge.data.GetIndexedLevel(0, 0, 3, false), missing);
}
