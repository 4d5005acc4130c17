/*
 * Checks CExportData through its whole life: geometry, raw and processed balloons, lookups by
 * angle or index, derived quantities, and both stored forms. Most tests fill the processed balloon
 * with levels that spell out their own polar and point, so a lookup shows exactly which point it
 * read. Balloons are compared and stored only while the data's revision equals that of its model,
 * so the tests that need this set up both together. Absent data answers with a marker level or an
 * empty result, not a fault.
 */
#include "ExportFixtures.h"
#include "ModelFixtures.h"
#include "PolarFixtures.h"

#include "engine/DirSource.h"
#include "engine/Model.h"
#include "engine/PortableForms.h"
#include "engine/Smoothing.h"
#include "mfc/Archive.h"
#include "win/Registry.h"

#include <boost/archive/polymorphic_binary_iarchive.hpp>
#include <boost/archive/polymorphic_binary_oarchive.hpp>
#include <boost/archive/polymorphic_xml_oarchive.hpp>
#include <boost/serialization/nvp.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>

namespace {

// Two octaves at three points each make seven frequencies, k = 0 to 6: k = 3 is 1000 Hz and k = 6
// is 2000 Hz.
const SweepDef smallSweep(500.0, 2000.0, 3.0);

// Level p * 1000 + t, so that a lookup tells which point it read; the phase
// grows with the frequency. The model files keep single precision.
ecomplex PointNumber(int p, int t, int k)
{
    // Polars and points count from 1, so 19067 is polar 19, point 67. Points end at 73, well below
    // 1000, so the two parts can't run into each other.
    return ecomplex(p * 1000.0 + t, 0.25 * k);
}

struct Aborting : ExportDataListener {
    // Called from inside the calculation, so data must be set before the run starts. The false
    // asks for a stop without a restart.
    void progressChanged() override { data->Abort(false); }
    CExportData* data = nullptr;
};

// A model whose revision the export data was computed for.
struct CurrentData {
    CurrentData()
    {
        model->ModelRev = 4;
        data.m_pModel = model.get();
        data.m_nRevision = 4;
    }

    // Declared before data, so it is destroyed after it, and the plain pointer in data never
    // outlives the model.
    std::unique_ptr<XF_Model> model = RoomDocument();
    CExportData data;
};

std::string StoredMfc(CExportData& data)
{
    std::ostringstream out;
    {
        // The inner scope destroys the archive before the stream is read, so the bytes include
        // whatever the archive writes at its end.
        CArchive ar(out);
        data.Serialize(ar);
    }
    return out.str();
}

std::int32_t Int32At(const std::string& bytes, std::size_t at)
{
    // Copied byte by byte because the offset need not be aligned for an integer. The caller must
    // make sure that four bytes are there.
    std::int32_t v;
    std::memcpy(&v, bytes.data() + at, sizeof v);
    return v;
}

// The "Old" switch of the machine-wide settings, set for one test.
struct OldLayoutSwitch {
    explicit OldLayoutSwitch(const char* value)
    {
        win::writeRegistryString(win::RegistryRoot::LocalMachine, key, "Old", value);
    }
    // Removes the value so that later tests see the default layout again; a value set before the
    // test is not brought back.
    ~OldLayoutSwitch() { win::deleteRegistryValue(win::RegistryRoot::LocalMachine, key, "Old"); }
    const char* key = "SOFTWARE\\ZOK\\Glimno\\ExportOld";
};

bool SameBalloons(const XF_Balloon* a, const XF_Balloon* b)
{
    bool exact = false;
    // A null on either side gives false, so two lost balloons don't pass as equal.
    return a && b && a->IsEqual(*b, exact);
}

}

TEST(ExportData, GeometryCountsAndSignatures)
{
    CExportData data;
    EXPECT_EQ(data.m_dPhiInc, 5.0);
    EXPECT_EQ(data.m_dThetaInc, 5.0);
    EXPECT_EQ(data.m_dExpMicDistM, 20.0);
    EXPECT_EQ(data.m_cDataSweep.NumPts, SweepDef(10.0, 20000.0, 3.0).NumPts);
    EXPECT_EQ(data.m_cDataSweep.m_PointsPerOctave, 3.0);
    data.SetGeometry(nullptr, 5.0, 5.0, 20.0);
    // The distance and the two steps sit side by side in one number: 20, 005 and 005 make
    // 20005005.
    EXPECT_EQ(data.m_dGeometrySignature, 20005005.0);
    EXPECT_EQ(data.m_nPhiCount, 73);
    data.SetGeometry(nullptr, 7.0, 7.0, 20.0);
    // Both ends of the circle count when the step divides it: 360 / 5 + 1 = 73. A step of 7 fits
    // 51 whole times, which gives 52 angles, the last at 357 degrees.
    EXPECT_EQ(data.m_nPhiCount, 52);
    EXPECT_EQ(data.m_nThetaCount, 52);

    CExportData filled;
    FillProcessed(filled, smallSweep, PointNumber);
    // One isobar for each step of the half circle: 180 / 5 = 36, from 0 to 175 degrees, so 180 has
    // none.
    EXPECT_EQ(filled.IsobarCount(), 36);
    ASSERT_NE(filled.GetIsobar(-6.0, 175.0), nullptr);
    EXPECT_EQ(filled.GetIsobar(-6.0, 180.0), nullptr);
    EXPECT_EQ(filled.GetIsobar(-4.0, 0.0), nullptr);

    // Reset leaves the counts at 0, unlike a new object, which starts with 73.
    filled.Reset();
    EXPECT_EQ(filled.m_pProcBalloon, nullptr);
    EXPECT_EQ(filled.m_pXFGlobalMax, nullptr);
    EXPECT_EQ(filled.IsobarCount(), 0);
    EXPECT_EQ(filled.m_nPhiCount, 0);
    EXPECT_EQ(filled.m_nRevision, -1);
    EXPECT_EQ(filled.GetLevel(1000.0, 0.0, 0.0, false), -9999.0);
}

TEST(ExportData, ProcessedBalloonsCompareOnlyWhileUpToDate)
{
    CurrentData a;
    CurrentData b;
    FillProcessed(a.data, smallSweep, PointNumber);
    FillProcessed(b.data, smallSweep, [](int p, int t, int k) { return PointNumber(p, t, k) + ecomplex(0.0, 1.0); });
    // Only the phases differ, so the isobars are the same.
    EXPECT_FALSE(a.data.IsEqual(b.data));
    // Now a's data, still at revision 4, is out of date, and its processed balloon no longer takes
    // part. The object on the left decides this, so the reverse comparison still sees the
    // different phases.
    a.model->ModelRev = 9;
    EXPECT_TRUE(a.data.IsEqual(b.data));
    EXPECT_FALSE(b.data.IsEqual(a.data));
}

TEST(ExportData, LookupsMapTheRearHalfAndGiveMarkersWithoutData)
{
    CExportData data;
    EXPECT_EQ(data.GetLevel(1000.0, 270.0, 30.0, false), -9999.0);
    EXPECT_EQ(data.GetPhase(1000.0, 0.0, 0.0), -9999.0);
    // Lookups by index use -9999.9 as their marker, lookups by frequency and angle -9999.
    EXPECT_EQ(data.GetIndexedLevel(0, 0, 0, false), -9999.9);

    FillProcessed(data, smallSweep, PointNumber);
    struct Case {
        double phi, theta, level;
    };
    // Phi from 180 up uses the polar opposite, with theta mirrored. For 270 and 30, phi becomes
    // 90, which is polar 90 / 5 + 1 = 19, and theta becomes 330, which is point 330 / 5 + 1 = 67.
    // Phi between two steps goes down, so 179 reads polar 36. A theta of 360 on the front half
    // stays at the last point, 73, while -360 wraps to point 1.
    const Case cases[] = {
        {270.0, 30.0, 19067.0}, {0.0, 0.0, 1001.0}, {90.0, 30.0, 19007.0}, {630.0, 30.0, 19067.0},
        {0.0, -30.0, 1067.0}, {179.0, 360.0, 36073.0}, {185.0, 0.0, 2073.0}, {0.0, -360.0, 1001.0},
        {200.0, 720.0, 5001.0}};
    for (const Case& c : cases)
        EXPECT_EQ(data.GetLevel(1000.0, c.phi, c.theta, false), c.level) << c.phi << " " << c.theta;
    // Normalised to the largest level of the frequency, polar 36 point 73.
    EXPECT_EQ(data.GetLevel(1000.0, 0.0, 0.0, true), 1001.0 - 36073.0);
    EXPECT_EQ(data.GetPhase(2000.0, 0.0, 0.0), 1.5);
    // The index's back half: polar a + 36 holds the rear points of polar a.
    EXPECT_EQ(data.GetIndexedLevel(1, 36, 73 - 1 - 40, false), 1041.0);
    EXPECT_EQ(data.GetIndexedLevel(1, 73, 0, false), -9999.9);

    // A missing point is a marker, not a fault.
    CExportData holed;
    // Leaves out polar 19, point 67, the same point that the angles 270 and 30 and the indexes 18
    // and 66 lead to.
    FillProcessed(holed, smallSweep, PointNumber, [](int p, int t) { return p != 19 || t != 67; });
    EXPECT_EQ(holed.GetLevel(1000.0, 270.0, 30.0, false), -9999.0);
    EXPECT_EQ(holed.GetIndexedLevel(0, 18, 66, false), -9999.9);
    EXPECT_EQ(holed.GetIndexedLevel(0, 18, 65, false), 19066.0);
}

TEST(ExportData, IndexIgnoresPolarsAndPointsBeyondItsCounts)
{
    CExportData data;
    // Set before the filling, so that the index is built for 5 polars of 7 points. Its last slot,
    // 4 and 6, is then polar 5, point 7.
    data.m_nPhiCount = 5;
    data.m_nThetaCount = 7;
    FillProcessed(data, smallSweep, PointNumber);
    EXPECT_EQ(data.GetIndexedLevel(0, 4, 6, false), 5007.0);
    EXPECT_EQ(data.GetIndexedLevel(0, 5, 0, false), -9999.9);
    // The rear points of polar 4 would fill polar 6, beyond the count; polar 3
    // takes its own points over those polar 1 lends it.
    EXPECT_EQ(data.GetIndexedLevel(0, 2, 0, false), 3001.0);
}

TEST(ExportData, ProcessedResponsesAreSmoothedAtTwiceTheWidthWhenItIsWideEnough)
{
    struct Case {
        double octaves;
        double pointsPerOctave;
        double smoothedAt;
    };
    // A width of a third of an octave is smoothed at two thirds, whatever the point density. A
    // sixth is too narrow and is not smoothed at all, which 0 stands for here.
    const Case cases[] = {{1.0 / 3.0, 3.0, 2.0 / 3.0}, {1.0 / 3.0, 12.0, 2.0 / 3.0}, {1.0 / 6.0, 3.0, 0.0}};
    const SweepDef rawSweep(100.0, 10000.0, 24.0);
    for (const Case& c : cases) {
        CurrentData current;
        CExportData& data = current.data;
        ExportDataSettings settings;
        settings.sweep = SweepDef(200.0, 5000.0, c.pointsPerOctave);
        settings.smoothing = CSmoothDef(c.octaves);
        data.SetDataSettings(settings);
        // Every fourth raw point rings, so smoothing shows.
        data.m_pRawBalloon = BalloonOfPoints(rawSweep, [](int, int t, int k) {
            return ecomplex(k % 4 == 0 ? 2.0 : 1.0, 0.1 * t);
        });
        ASSERT_EQ(data.ComputeProcessedBalloon(nullptr), 0);
        // Repeats the expected steps on polar 2, point 3: first the raw response is brought to the
        // export sweep, then it is smoothed. The other order would give other values.
        XferFxn expected(static_cast<XferFxnDisplay*>(data.m_pRawBalloon->m_pThisModel->FindCurve("#2:3"))->m_XferFxn,
            settings.sweep);
        if (c.smoothedAt > 0.0)
            expected = SmoothXferFxn(expected, CSmoothDef(c.smoothedAt));
        const XferFxnDisplay* point = data.m_pProcBalloon->m_pThisModel->FindCurve("#2:3");
        ASSERT_NE(point, nullptr);
        ASSERT_EQ(point->m_XferFxn.GetNumPts(), settings.sweep.NumPts);
        for (int k = 0; k < settings.sweep.NumPts; ++k) {
            const ecomplex v = expected.At(k);
            // The raw response holds real and imaginary parts. The processed one holds the level
            // in decibels in R and the phase in radians in X.
            EXPECT_NEAR(point->m_XferFxn.At(k).R, 20.0 * std::log10(v.Magnitude()), 1e-9) << c.octaves << " " << k;
            EXPECT_NEAR(point->m_XferFxn.At(k).X, std::atan2(v.X, v.R), 1e-9);
        }
        EXPECT_TRUE(data.m_bValid);
        EXPECT_EQ(data.IsobarCount(), 36);
        EXPECT_EQ(data.m_pProcBalloon->description, "Export Data Processed Balloon");
        // The raw response doesn't depend on the polar, so the 73 points of polar 1 are enough to
        // find the highest phase. The start value lies below any phase.
        double highestPhase = -1e50;
        for (int t = 1; t <= 73; ++t)
            highestPhase = std::max(highestPhase,
                data.m_pProcBalloon->m_pThisModel->FindCurve("#1:" + std::to_string(t))->m_XferFxn.At(0).X);
        EXPECT_EQ(data.m_pXFGlobalMax->At(0).X, highestPhase);
    }
}

TEST(ExportData, Quantities)
{
    CExportData even;
    // The same level in all directions means no directivity, so the factor is 1.
    FillProcessed(even, smallSweep, [](int, int, int) { return ecomplex(90.0, 0.0); });
    const XferFxn q = even.DirectivityFactor();
    ASSERT_EQ(q.GetNumPts(), smallSweep.NumPts);
    for (int k = 0; k < q.GetNumPts(); ++k)
        EXPECT_NEAR(q.At(k).R, 1.0, 1e-12) << k;

    const XferFxn axis = even.OnAxisAt1m();
    // Going from the default 20 m to 1 m adds 20 * log10(20) = 26.0206 dB.
    for (int k = 0; k < axis.GetNumPts(); ++k)
        EXPECT_NEAR(axis.At(k).R, 90.0 + 26.0206, 1e-4);

    const XferFxn sensitivity(XferFxn(109.04, 0.0), smallSweep);
    const XferFxn flat(XferFxn(0.0, 0.0), smallSweep);
    const XferFxn efficiency = CExportData::Efficiency(sensitivity, flat);
    EXPECT_NEAR(efficiency.At(0).R, 100.0, 1e-9);
    // The second argument is in decibels: 10 dB of directivity divides the 100 percent above by
    // 10.
    EXPECT_NEAR(CExportData::Efficiency(sensitivity, XferFxn(XferFxn(10.0, 0.0), smallSweep)).At(1).R, 10.0, 1e-9);

    XferFxn values(smallSweep);
    values.At(0) = ecomplex(0.0, 100.0);
    values.At(1) = ecomplex(0.0, 0.0);
    const XferFxn level = CExportData::ComplexLevel(values);
    EXPECT_NEAR(level.At(0).R, 20.0, 1e-12);
    // The level is ten times the complex logarithm: 10 * log10(100) = 20 in R, and the angle of 90
    // degrees scaled by 10 * log10(e) in X. A zero value gives 0 and not minus infinity.
    EXPECT_NEAR(level.At(0).X, 10.0 * 0.4342944819032518 * M_PI / 2.0, 1e-12);
    EXPECT_EQ(level.At(1).R, 0.0);
    EXPECT_NEAR(CExportData::LevelToAmplitude(XferFxn(XferFxn(-6.0206, 0.0), smallSweep)).At(0).R, 0.5, 1e-5);

    // Louder off the axis than on it: the factor drops below 1.
    CExportData beamed;
    // Only point 1, the axis, is 10 dB down, so the factor comes close to 0.1.
    FillProcessed(beamed, smallSweep, [](int, int t, int) { return ecomplex(t == 1 ? 80.0 : 90.0, 0.0); });
    EXPECT_LT(beamed.DirectivityFactor().At(0).R, 0.2);
    EXPECT_EQ(CExportData().DirectivityFactor().At(0).R, 0.0);
}

TEST(ExportData, RawBalloonLeavesOutTheRootsOwnResponse)
{
    const auto model = RoomDocument();
    model->ModelRev = 3;
    XF_DirSource* root = DirSourceAt(XFGL::vector());
    root->m_XferFxn = XferFxn(0.5, 0.0);
    model->AddCurve(root);
    const auto sampled = [&](CExportData& data) {
        data.SetGeometry(model.get(), 45.0, 45.0, 2.0);
        EXPECT_EQ(data.ComputeRawBalloon(0.0, nullptr), 0);
        return static_cast<XferFxnDisplay*>(data.m_pRawBalloon->m_pThisModel->FindCurve("#1:1"))->m_XferFxn;
    };
    CExportData halved;
    const XferFxn withRoot = sampled(halved);
    // The calculation must leave the root's own response as it was, whatever it does to it while
    // sampling.
    EXPECT_TRUE(root->m_XferFxn == XferFxn(0.5, 0.0));
    EXPECT_EQ(halved.m_nRevision, 3);
    EXPECT_EQ(halved.m_pRawBalloon->description, "Export Data Raw Balloon");
    // One curve for each polar of the half circle: 180 / 45 = 4.
    EXPECT_EQ(halved.m_pRawBalloon->m_pThisModel->Curves().size(), 4u);

    root->m_XferFxn = XferFxn(1.0, 0.0);
    CExportData unit;
    EXPECT_TRUE(SameResponse(withRoot, sampled(unit)));

    // Stopped on its first slice, it keeps neither balloon.
    CExportData stopped;
    stopped.SetGeometry(model.get(), 45.0, 45.0, 2.0);
    // Put in beforehand to show that a stopped run also drops a processed balloon from earlier.
    stopped.m_pProcBalloon = new XF_Balloon;
    Aborting aborting;
    aborting.data = &stopped;
    EXPECT_EQ(stopped.ComputeRawBalloon(0.0, &aborting), -1);
    EXPECT_EQ(stopped.m_pRawBalloon, nullptr);
    EXPECT_EQ(stopped.m_pProcBalloon, nullptr);
    EXPECT_EQ(stopped.m_nRevision, -1);
}

TEST(ExportData, MfcFormFollowsTheOldSwitchAndSkipsBalloonsOutOfDate)
{
    CurrentData current;
    CExportData& data = current.data;
    std::string bytes = StoredMfc(data);
    // With no balloons there are three 32-bit numbers and eight further bytes, 20 in all. The old
    // layout ends after the three numbers, and its first number is 1 instead of 2.
    ASSERT_EQ(bytes.size(), 4u * 3u + 8u);
    EXPECT_EQ(Int32At(bytes, 0), 2);
    {
        const OldLayoutSwitch old("TRUE");
        bytes = StoredMfc(data);
        ASSERT_EQ(bytes.size(), 4u * 3u);
        EXPECT_EQ(Int32At(bytes, 0), 1);
    }
    {
        // The switch is compared with its case, so "true" keeps the new layout.
        const OldLayoutSwitch other("true");
        EXPECT_EQ(Int32At(StoredMfc(data), 0), 2);
    }

    FillProcessed(data, smallSweep, PointNumber);
    // The data stays at revision 4, so its balloon is left out and the form is as short as that of
    // empty data.
    current.model->ModelRev = 5;
    bytes = StoredMfc(data);
    EXPECT_EQ(bytes.size(), 4u * 3u + 8u);
    EXPECT_EQ(Int32At(bytes, 8), 0);
    CExportData loaded;
    {
        std::istringstream in(bytes);
        CArchive ar(in);
        loaded.Serialize(ar);
    }
    EXPECT_EQ(loaded.m_pProcBalloon, nullptr);
    EXPECT_EQ(loaded.m_nRevision, -1);
}

TEST(ExportData, BothFormsRoundTripAndOnlyTheMfcFormRebuildsTheIndex)
{
    CurrentData current;
    CExportData& data = current.data;
    // Differs from the default 20, so reading it back proves that it was stored.
    data.m_dExpMicDistM = 12.5;
    data.m_pRawBalloon = BalloonOfPoints(smallSweep, PointNumber);
    FillProcessed(data, smallSweep, PointNumber);

    const std::string bytes = StoredMfc(data);
    CExportData mfc;
    {
        std::istringstream in(bytes);
        CArchive ar(in);
        mfc.Serialize(ar);
    }
    EXPECT_TRUE(SameBalloons(mfc.m_pRawBalloon, data.m_pRawBalloon));
    EXPECT_TRUE(SameBalloons(mfc.m_pProcBalloon, data.m_pProcBalloon));
    EXPECT_EQ(mfc.m_nRevision, 4);
    EXPECT_EQ(mfc.m_dExpMicDistM, 12.5);
    EXPECT_TRUE(mfc.m_bValid);
    EXPECT_EQ(mfc.GetIndexedLevel(1, 18, 66, false), 19067.0);
    EXPECT_EQ(mfc.IsobarCount(), 36);
    EXPECT_EQ(mfc.GetLevel(1000.0, 270.0, 30.0, false), 19067.0);

    // The item names, in order, shown on data whose balloons are empty.
    CurrentData named;
    named.data.m_pRawBalloon = new XF_Balloon;
    named.data.m_pProcBalloon = new XF_Balloon;
    named.data.m_pXFGlobalMax = std::make_unique<XferFxn>(smallSweep);
    std::ostringstream xml;
    {
        boost::archive::polymorphic_xml_oarchive ar(xml);
        const CExportData* pointer = &named.data;
        ar << boost::serialization::make_nvp("Data", pointer);
    }
    // Each search starts at the previous hit, so a name that comes too early in the text is not
    // found and the test fails.
    std::size_t at = 0;
    for (const char* name : {"<SaveRawBalloon>", "<SaveProcBalloon>", "<m_pRawBalloon", "<m_nRevision>",
             "<m_pProcBalloon", "<m_pXFGlobalMax", "<m_dPhiInc>", "<m_nPhiCount>", "<m_dThetaInc>",
             "<m_nThetaCount>", "<m_cDataSweep", "<m_dExpMicDistM>"}) {
        const std::size_t found = xml.str().find(name, at);
        ASSERT_NE(found, std::string::npos) << name;
        at = found;
    }

    std::ostringstream out;
    {
        boost::archive::polymorphic_binary_oarchive ar(out);
        const CExportData* pointer = &data;
        ar << boost::serialization::make_nvp("Data", pointer);
    }
    CExportData* portable = nullptr;
    {
        std::istringstream in(out.str());
        boost::archive::polymorphic_binary_iarchive ar(in);
        ar >> boost::serialization::make_nvp("Data", portable);
    }
    // Loading through a pointer creates the object, and the caller has to delete it.
    const std::unique_ptr<CExportData> owned(portable);
    ASSERT_NE(portable, nullptr);
    EXPECT_TRUE(SameBalloons(portable->m_pRawBalloon, data.m_pRawBalloon));
    EXPECT_TRUE(SameBalloons(portable->m_pProcBalloon, data.m_pProcBalloon));
    ASSERT_NE(portable->m_pXFGlobalMax, nullptr);
    EXPECT_TRUE(*portable->m_pXFGlobalMax == *data.m_pXFGlobalMax);
    EXPECT_EQ(portable->m_nRevision, 4);
    EXPECT_EQ(portable->m_dExpMicDistM, 12.5);
    // Lookups by angle read the balloon itself and work at once. Index and isobars are not part of
    // this form, so they stay empty after loading.
    EXPECT_EQ(portable->GetLevel(1000.0, 270.0, 30.0, false), 19067.0);
    EXPECT_EQ(portable->GetIndexedLevel(1, 18, 66, false), -9999.9);
    EXPECT_EQ(portable->IsobarCount(), 0);

    // A copy carries the balloons but makes no index of its own.
    const CExportData copy(data);
    EXPECT_TRUE(SameBalloons(copy.m_pRawBalloon, data.m_pRawBalloon));
    EXPECT_EQ(copy.GetIndexedLevel(1, 18, 66, false), -9999.9);
}
