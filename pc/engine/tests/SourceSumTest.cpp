/*
 * Checks how a model adds up its sources at a receiver point, mostly down to the last bit. Small
 * models built on RoomDocument are evaluated through ResponseAt and compared with a reference: a
 * model without the silent source, a sum folded by hand, or the same points on another number of
 * threads. The thread test clears the model's caches before each of its two compared runs, then
 * runs once more without clearing.
 */
#include "ModelFixtures.h"

#include "engine/DirSource.h"
#include "engine/Group.h"
#include "engine/Model.h"
#include "engine/XferFxnOperations.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <cstring>
#include <vector>

namespace {

// Two groups of four directional sources, placed and aimed apart.
std::unique_ptr<XF_Model> TwoGroups()
{
    auto model = RoomDocument();
    for (int g = 0; g < 2; ++g) {
        auto* group = new XF_Group(model.get());
        model->AddCurve(group);
        group->SetPosition(XFGL::vector(0, 4.0 * g, 1));
        group->SetOrientation(XFGL::vector(1, 0.2 * g, 0));
        for (int s = 0; s < 4; ++s)
            group->m_pThisModel->AddCurve(DirSourceAt(XFGL::vector(0, 0, 0.3 * s), s % 2 ? 2 : 1, 0.15));
    }
    return model;
}

// The vector has its full size before the loop and each pass writes its own element, so the
// threads need no lock for the results. The previous thread count is put back so that later tests
// do not inherit this one.
std::vector<XferFxn> ResponsesOnThreads(const XF_Model& model, int threads, int points)
{
    std::vector<XferFxn> responses(static_cast<std::size_t>(points));
    const int before = omp_get_max_threads();
    omp_set_num_threads(threads);
#pragma omp parallel for schedule(static)
    for (int i = 0; i < points; ++i) {
        // Integer division and remainder lay the points out in rows of 100: i = 4321 gives x = 10
        // + 21 = 31 and y = 43 * 0.3 = 12.9.
        const XFGL::vector point(10.0 + i % 100, (i / 100) * 0.3, 1.5);
        model.ResponseAt(responses[static_cast<std::size_t>(i)], point, false, model.StdSweep);
    }
    omp_set_num_threads(before);
    return responses;
}

}

TEST(SourceSum, ZeroSourcesAddNothing)
{
    const auto model = RoomDocument();
    const auto alone = RoomDocument();
    model->AddCurve(DirSourceAt(XFGL::vector(0, 0, 0)));
    alone->AddCurve(DirSourceAt(XFGL::vector(0, 0, 0)));
    auto* silent = DirSourceAt(XFGL::vector(0, 0, 0.01));
    silent->m_XferFxn = XferFxn(0.0, 0.0);
    model->AddCurve(silent);
    XferFxn sum;
    XferFxn expected;
    model->ResponseAt(sum, XFGL::vector(5, 1, 0), true, model->StdSweep);
    alone->ResponseAt(expected, XFGL::vector(5, 1, 0), true, alone->StdSweep);
    EXPECT_TRUE(SameBits(sum, expected));
    EXPECT_FALSE(sum.IsWideSweep());
}

TEST(SourceSum, InterferenceResolutionSumsWithWidthInKeyOrder)
{
    const auto model = RoomDocument();
    // The keys run against the order of adding: y = 0, 1, 2 get keys 3, 2, 1. A sum taken in the
    // order of adding would therefore fold the parts differently from the loop over Curves().
    for (int k = 0; k < 3; ++k)
        model->AddCurve(DirSourceAt(XFGL::vector(0, k, 0)), nullptr, 3 - k);
    model->SetInterferenceWidth(0.5);
    const XFGL::vector point(6, 1, 2);
    XferFxn expected(0.0, 1e10);
    for (const auto& entry : model->Curves()) {
        XferFxn part;
        static_cast<XF_DirSource*>(entry.second)->ResponseAt(part, point, true, model->StdSweep, true);
        expected = PartiallyCoherentSum(expected, part, 0.5);
    }
    XferFxn sum;
    model->ResponseAt(sum, point, true, model->StdSweep);
    EXPECT_EQ(sum.m_xValue, expected.m_xValue);
    EXPECT_EQ(sum.t0, expected.t0);
}

TEST(SourceSum, ReceiverPointsAreBitIdenticalOnOneAndEightThreads)
{
    const auto model = TwoGroups();
    model->ClearCaches(1);
    const std::vector<XferFxn> one = ResponsesOnThreads(*model, 1, 10000);
    model->ClearCaches(1);
    const std::vector<XferFxn> eight = ResponsesOnThreads(*model, 8, 10000);
    // Differences are counted, so a failure reports one number instead of up to 10000 messages.
    int differing = 0;
    for (std::size_t i = 0; i < one.size(); ++i)
        differing += SameBits(one[i], eight[i]) ? 0 : 1;
    EXPECT_EQ(differing, 0);
    // With the caches filled the same points come back unchanged.
    const std::vector<XferFxn> cached = ResponsesOnThreads(*model, 8, 10000);
    EXPECT_TRUE(SameBits(cached[4321], one[4321]));
}
