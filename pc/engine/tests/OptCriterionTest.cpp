#include "OptimizerFixtures.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <cstring>
#include <functional>

namespace {

// A response on the sweep with the value the function gives each point.
XferFxn ResponseOn(const SweepDef& sweep, const std::function<ecomplex(int)>& value)
{
    XferFxn response(sweep);
    for (int i = 0; i < response.GetNumPts(); ++i)
        response.At(i) = value(i);
    return response;
}

const SweepDef thirdOctaves(100.0, 10000.0, 3.0);

// A response that is neither flat nor real.
XferFxn Uneven(const SweepDef& sweep)
{
    return ResponseOn(sweep, [](int i) { return ecomplex(1.0 + 0.3 * std::sin(0.7 * i), 0.2 * std::cos(1.3 * i)); });
}

COptCriterion Bound(XferFxn& result, XferFxn& target, int shapeVsLevel, int priority)
{
    COptCriterion criterion = CriterionOf(0, 0, shapeVsLevel, priority);
    criterion.resultResponse = &result;
    criterion.targetResponse = &target;
    return criterion;
}

}

TEST(OptCriterion, DefaultsAndDescription)
{
    COptCriterion criterion;
    EXPECT_EQ(criterion.m_nResultKey, 0);
    EXPECT_EQ(criterion.m_nTargetKey, 0);
    EXPECT_EQ(criterion.m_nShapeVsLevel, 50);
    EXPECT_EQ(criterion.m_nPriority, 100);
    EXPECT_EQ(criterion.resultResponse, nullptr);
    EXPECT_EQ(criterion.targetResponse, nullptr);
    EXPECT_TRUE(std::isnan(criterion.Score(nullptr)));

    criterion.m_nResultKey = 3;
    criterion.m_nTargetKey = 4;
    EXPECT_EQ(criterion.Describe(), "#3 -> #4, Shape vs Level = 50, Priority = 100");
    criterion.m_nResultKey = -12;
    criterion.m_nShapeVsLevel = 0;
    criterion.m_nPriority = 7;
    EXPECT_EQ(criterion.Describe(), "#-12 -> #4, Shape vs Level = 0, Priority = 7");
}

TEST(OptCriterion, ACurveAgainstItselfScoresZero)
{
    XferFxn response = Uneven(thirdOctaves);
    for (int shape : {0, 50, 100})
        EXPECT_EQ(Bound(response, response, shape, 100).Score(nullptr), 0.0) << shape;
}

TEST(OptCriterion, LevelAndShapeAreWeighedByShapeVsLevelAndScaledByPriority)
{
    XferFxn result = Uneven(thirdOctaves);
    // 6 dB above the result everywhere; also as a constant above a flat result,
    // whose sweep becomes the common one.
    XferFxn above = ResponseOn(thirdOctaves, [&](int i) { return result.At(i) * ecomplex(FromDecibels(6.0), 0.0); });
    XferFxn flatResult = ResponseOn(thirdOctaves, [](int) { return ecomplex(0.0, 0.25); });
    XferFxn constantAbove(0.25 * FromDecibels(6.0), 0.001);
    // +2 and -2 dB by turns: a mean of 0 and a spread whose mean fourth power has
    // the root 4, where the standard deviation is 2.
    const SweepDef even(100.0, 990.0, 0.0, SweepDef::Linear, 10.0);
    XferFxn flat = ResponseOn(even, [](int) { return ecomplex(0.5, 0.0); });
    XferFxn alternating = ResponseOn(even, [](int i) { return ecomplex(0.5 * FromDecibels(i % 2 ? -2.0 : 2.0), 0.0); });
    ASSERT_EQ(even.GetNumPts() % 2, 0);
    // The same on a logarithmic sweep of other points per octave than the
    // document's: two equal sweeps are the common sweep as they are.
    const SweepDef twelfths(100.0, 944.0, 12.0);
    XferFxn flatTwelfths = ResponseOn(twelfths, [](int) { return ecomplex(0.5, 0.0); });
    XferFxn alternatingTwelfths =
        ResponseOn(twelfths, [](int i) { return ecomplex(0.5 * FromDecibels(i % 2 ? -2.0 : 2.0), 0.0); });
    ASSERT_EQ(twelfths.GetNumPts() % 2, 0);

    const struct {
        XferFxn& result;
        XferFxn& target;
        int shape;
        int priority;
        double score;
    } cases[] = {
        {result, above, 50, 100, -3.0},
        {result, above, 100, 100, 0.0},
        {result, above, 0, 50, -3.0},
        {result, above, 0, 100, -6.0},
        {above, result, 0, 100, -6.0},
        {flatResult, constantAbove, 50, 100, -3.0},
        {flat, alternating, 100, 100, -4.0},
        {flat, alternating, 0, 100, 0.0},
        {flat, alternating, 50, 50, -1.0},
        {flatTwelfths, alternatingTwelfths, 100, 100, -4.0},
        {alternatingTwelfths, flatTwelfths, 0, 100, 0.0},
    };
    // Scores are taken with the document's standard sweep as the default sweep.
    const auto model = RoomDocument();
    ASSERT_NE(model->StdSweep.m_PointsPerOctave, twelfths.m_PointsPerOctave);
    for (const auto& c : cases)
        EXPECT_NEAR(Bound(c.result, c.target, c.shape, c.priority).Score(model.get()), c.score, 1e-9)
            << c.shape << " " << c.priority << " " << c.score;
}

TEST(OptCriterion, ScoresAreBitIdenticalOnOneAndOnFourThreads)
{
    const SweepDef fine(1.0, 24000.0, 0.0, SweepDef::Linear, 1.0);
    XferFxn result = Uneven(fine);
    XferFxn target = ResponseOn(fine, [](int i) { return ecomplex(0.8 + 0.5 * std::sin(0.001 * i), 0.1); });
    const COptCriterion criterion = Bound(result, target, 60, 90);

    const int before = omp_get_max_threads();
    omp_set_num_threads(1);
    const double alone = criterion.Score(nullptr);
    omp_set_num_threads(4);
    const double shared = criterion.Score(nullptr);
    omp_set_num_threads(before);
    EXPECT_LT(alone, 0.0);
    EXPECT_EQ(std::memcmp(&alone, &shared, sizeof alone), 0) << alone << " " << shared;
}
