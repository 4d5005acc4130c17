/*
 * Checks that work put off until a source's first evaluation is done once even when eight threads
 * make that evaluation together. Each test builds two equal sources, evaluates one on a single
 * thread for reference and the other on all threads at once. The responses must agree bit for bit.
 * Revision counters then tell whether the deferred step ran more than once, which matching
 * responses alone might not show.
 */
#include "ModelFixtures.h"
#include "PolarFixtures.h"

#include "engine/Balloon.h"
#include "engine/Polar.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

constexpr int evaluatingThreads = 8;

// Directions all around, a few metres out.
std::vector<XFGL::vector> Points()
{
    std::vector<XFGL::vector> points;
    for (int i = 0; i < 12; ++i) {
        // x stays between 1 and 3, so no point comes near the origin; the first is (3, 0, -0.3).
        const double t = i * 0.5;
        points.emplace_back(2.0 + std::cos(t), 1.5 * std::sin(t), std::sin(2.0 * t) - 0.3);
    }
    return points;
}

// Each point's response, evaluated by one thread.
std::vector<XferFxn> Evaluated(const XF_AcouSource& source, const std::vector<XFGL::vector>& points)
{
    std::vector<XferFxn> out(points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        source.ResponseAt(out[i], points[i], false, SweepDef::GetDefault(), false);
    return out;
}

// The responses of every thread, all started on the source's first evaluation.
std::vector<std::vector<XferFxn>> EvaluatedAtOnce(const XF_AcouSource& source, const std::vector<XFGL::vector>& points)
{
    // All slots exist before the first thread starts, so the references the threads hold stay
    // valid and each thread writes only its own slot.
    std::vector<std::vector<XferFxn>> results(evaluatingThreads);
    std::vector<std::thread> threads;
    for (auto& result : results)
        threads.emplace_back([&source, &points, &result] { result = Evaluated(source, points); });
    // The threads refer to the caller's points and to the local results, so all must finish before
    // the function returns.
    for (auto& thread : threads)
        thread.join();
    return results;
}

::testing::AssertionResult AllAsReference(
    const std::vector<std::vector<XferFxn>>& results, const std::vector<XferFxn>& reference)
{
    for (std::size_t t = 0; t < results.size(); ++t) {
        for (std::size_t i = 0; i < reference.size(); ++i) {
            if (!SameBits(results[t][i], reference[i]))
                return ::testing::AssertionFailure() << "thread " << t << ", point " << i;
        }
    }
    return ::testing::AssertionSuccess();
}

// Members measured with a delay and with revisions apart, so that a
// normalisation changes them.
XF_Polar* UnnormalisedPolar(XF_Model& model, double plane)
{
    XF_Polar* polar = PolarOf(model, plane, EveryTenDegrees(), 2.0, false);
    int revision = 1;
    for (const auto& entry : polar->m_pThisModel->Curves()) {
        // The delay gives the normalisation something to remove, and the rising revisions, from 1
        // upward, give each member a different starting mark.
        entry.second->m_XferFxn.t0 = 0.003;
        entry.second->revision = revision++;
    }
    return polar;
}

}

TEST(FirstEvaluation, EightThreadsNormaliseAPolarOnce)
{
    const auto model = RoomDocument();
    XF_Polar* shared = UnnormalisedPolar(*model, 0.0);
    XF_Polar* serial = UnnormalisedPolar(*model, 0.0);
    const std::vector<XFGL::vector> points = Points();
    const std::vector<XferFxn> reference = Evaluated(*serial, points);
    // This confirms that evaluating alone triggers the normalisation; without it the threaded part
    // would test nothing.
    ASSERT_TRUE(serial->m_bNormalized);

    EXPECT_TRUE(AllAsReference(EvaluatedAtOnce(*shared, points), reference));
    EXPECT_TRUE(shared->m_bNormalized);
    // A second normalisation would have raised them again.
    const int highest = static_cast<int>(EveryTenDegrees().size());
    // One normalisation brings every member to the same revision, one above the highest start
    // value, so the member that began at 1 ends level with the last.
    for (const auto& entry : shared->m_pThisModel->Curves())
        EXPECT_EQ(entry.second->revision, highest + 1);
}

TEST(FirstEvaluation, EightThreadsTakeABalloonsAxialDataOnce)
{
    const auto model = RoomDocument();
    const auto balloonOf = [&model] {
        auto* balloon = new XF_Balloon;
        model->AddCurve(balloon);
        for (double plane : {0.0, 60.0, 120.0})
            UnnormalisedPolar(*balloon->m_pThisModel, plane);
        return balloon;
    };
    XF_Balloon* shared = balloonOf();
    XF_Balloon* serial = balloonOf();
    const std::vector<XFGL::vector> points = Points();
    const std::vector<XferFxn> reference = Evaluated(*serial, points);

    // Read before the threads start, because the first evaluation raises it.
    const int revision = shared->revision;
    EXPECT_TRUE(AllAsReference(EvaluatedAtOnce(*shared, points), reference));
    EXPECT_EQ(shared->revision, revision + 1);
    // One axial entry for each of the three planes; data taken twice and appended would leave
    // more.
    EXPECT_EQ(shared->m_xfdAxialMult.size(), 3u);
    EXPECT_TRUE(SameBits(shared->m_xfAxialResponse, serial->m_xfAxialResponse));
}
