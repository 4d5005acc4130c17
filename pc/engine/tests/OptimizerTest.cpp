/*
 * Runs the optimiser on a small document in which one gain control has to reach a constant target
 * level, so the right answer is known in decibels. Some tests go through Optimize, which looks up
 * the keys, binds the criteria and builds the variables itself; others bind these directly and
 * call one search method. The dialog hook is called at each reported score, which lets a test look
 * inside a run, stop it or cancel it. With pure level weighting and full priority the score is
 * minus the distance to the target, so a limit on the score is also a limit on the gain.
 */
#include "OptimizerFixtures.h"

#include "win/CrtRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A curve with one parameter on a linear grid of spacing 1 that changes nothing
// of its response; it keeps every value it is given.
class InertCurve : public XferFxnDisplay
{
public:
    // The response is a constant 1 and no setter touches it, so a score cannot depend on the
    // parameter.
    InertCurve()
        : XferFxnDisplay(XferFxn(1.0, 0.0))
    {
    }

    int GetParameterCount() const override { return 1; }
    double GetParameterValue(int) const override { return value; }
    // The value is taken without rounding to the grid, and each write is recorded in order. The
    // annealing test relies on this to tell a probe from the write that takes it back.
    double SetParameterValue(int, double x) override
    {
        value = x;
        values.push_back(x);
        return x;
    }
    SweepDef GetParameterRange(int) const override { return SweepDef(-1000.0, 1000.0, 0.0, SweepDef::Linear, 1.0); }

    double value = 0.0;
    std::vector<double> values;
};

}

TEST(Optimizer, Defaults)
{
    const XF_Optimizer optimizer;
    EXPECT_EQ(optimizer.model, nullptr);
    EXPECT_FALSE(optimizer.stopRequested);
    EXPECT_TRUE(optimizer.ControlKey.empty());
    EXPECT_TRUE(optimizer.Criterion.empty());
    EXPECT_TRUE(optimizer.variables.empty());
    EXPECT_EQ(optimizer.targetScore, 0.0);
    EXPECT_EQ(optimizer.OptimizerMethod, XF_Optimizer::methodSensitivity);
    EXPECT_EQ(optimizer.dialog, nullptr);
}

// Evaluate also has a side effect: a score strictly above the target sets the stop request. The
// document's gain of 0 dB against 6 dB gives -6 with level weighting alone.
TEST(Optimizer, EvaluateIsTheMeanOfTheCriteriaAndStopsOnlyAboveTheTarget)
{
    GainAgainstLevel document(6.0);
    document.BindDirectly(0);
    XF_Optimizer& optimizer = document.optimizer;
    EXPECT_NEAR(optimizer.Evaluate(), -6.0, 1e-9);
    EXPECT_FALSE(optimizer.stopRequested);

    // A perfect match beside it: the mean is -3.
    COptCriterion perfect = optimizer.Criterion.front();
    perfect.targetResponse = perfect.resultResponse;
    optimizer.Criterion.push_back(perfect);
    EXPECT_NEAR(optimizer.Evaluate(), -3.0, 1e-9);
    EXPECT_FALSE(optimizer.stopRequested);

    // 0 does not lie above the default target of 0.
    optimizer.Criterion.erase(optimizer.Criterion.begin());
    EXPECT_EQ(optimizer.Evaluate(), 0.0);
    EXPECT_FALSE(optimizer.stopRequested);
    optimizer.targetScore = -0.5;
    EXPECT_EQ(optimizer.Evaluate(), 0.0);
    EXPECT_TRUE(optimizer.stopRequested);

    // Without criteria there is no mean. The NaN does not lie above any target, so no stop is
    // requested.
    XF_Optimizer none;
    EXPECT_TRUE(std::isnan(none.Evaluate()));
    EXPECT_FALSE(none.stopRequested);
}

TEST(Optimizer, ReportScoreWritesIntoTheDialogOnlyWhenThereIsOne)
{
    XF_Optimizer optimizer;
    EXPECT_EQ(optimizer.ReportScore(-1.5), XF_Optimizer::noDialog);
    EXPECT_FALSE(optimizer.stopRequested);

    RecordingOptimizerDialog& dialog = InstallDialog(optimizer);
    EXPECT_EQ(optimizer.ReportScore(-3.25), XF_Optimizer::scoreShown);
    EXPECT_EQ(optimizer.ReportScore(-123.456789), XF_Optimizer::scoreShown);
    // Scores are rounded to five decimals and padded on the left to nine characters. A longer one
    // is not cut: -123.45679 takes ten.
    EXPECT_EQ(dialog.scores, (std::vector<std::string>{" -3.25000", "-123.45679"}));
}

TEST(OptimizerPreparation, ControlKeysReadAsKeyAndSubKey)
{
    // The low eight bits are the key and the rest is the sub-key: 780 is 12 + 3 * 256. The last
    // case has a sub-key above 255, which must not be cut to one byte.
    const struct {
        std::int32_t key;
        const char* reference;
    } cases[] = {{780, "12:3"}, {12, "12:0"}, {256, "0:1"}, {14 + 256 * 300, "14:300"}};
    for (const auto& c : cases)
        EXPECT_EQ(XF_Optimizer::ControlReference(c.key), c.reference) << c.key;
}

TEST(OptimizerPreparation, EachParameterOfEachCurveFoundBecomesAVariableForTheRunOnly)
{
    GainAgainstLevel document(3.0);
    // Curve 3 of the group under key 12 offers a gain and a delay.
    auto* group = new XF_Group(document.model.get());
    document.model->AddCurve(group, nullptr, 12);
    XF_Filter* nested = EmptyChain();
    nested->Append(new CFilterGainCtrl(nested));
    nested->Append(new CFilterDelayCtrl(nested));
    // Key 3 counts within the group's own model, so from the document the chain is reached as 12 +
    // 256 * 3.
    group->m_pThisModel->AddCurve(nested, nullptr, 3);
    ASSERT_EQ(nested->GetParameterCount(), 2);

    XF_Optimizer& optimizer = document.optimizer;
    // 99 and 12:9 name nothing; the target level has no parameters.
    optimizer.ControlKey = {12 + 256 * 3, 99, GainAgainstLevel::chainKey, 12 + 256 * 9, GainAgainstLevel::targetKey};
    optimizer.Criterion.push_back(document.Criterion(0));
    std::vector<std::pair<XferFxnDisplay*, int>> seen;
    RecordingOptimizerDialog& dialog = InstallDialog(optimizer);
    // The variables exist only while the run lasts, so they have to be looked at from inside it.
    dialog.onScore = [&] {
        for (const auto& variable : optimizer.variables)
            seen.emplace_back(variable->curve, variable->index);
        for (const COptCriterion& criterion : optimizer.Criterion) {
            EXPECT_EQ(criterion.resultResponse, document.chain->GetDisplayResponse());
            EXPECT_EQ(criterion.targetResponse, document.target->GetDisplayResponse());
        }
        // Stopping at the first score keeps the list from being filled a second time.
        optimizer.stopRequested = true;
    };

    EXPECT_EQ(optimizer.Optimize(), XF_Optimizer::runEnded);
    // The variables follow the order of the control keys, then the parameter index. Keys that find
    // nothing are skipped without refusing the run.
    const std::vector<std::pair<XferFxnDisplay*, int>> expected = {
        {nested, 0}, {nested, 1}, {document.chain, 0}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(dialog.scores.size(), 1u);
    EXPECT_TRUE(optimizer.variables.empty());
}

TEST(OptimizerPreparation, AMissingCriterionCurveAbandonsTheRunBeforeAnythingMoves)
{
    const struct {
        int resultKey;
        int targetKey;
    } cases[] = {{GainAgainstLevel::chainKey, 7}, {7, GainAgainstLevel::targetKey}};
    for (const auto& c : cases) {
        GainAgainstLevel document(3.0, 1.0);
        XF_Optimizer& optimizer = document.optimizer;
        optimizer.ControlKey = {GainAgainstLevel::chainKey};
        optimizer.Criterion.push_back(document.Criterion(0));
        // The broken criterion comes second, so a valid one ahead of it must not be enough to
        // start the run.
        COptCriterion missing = document.Criterion(0);
        missing.m_nResultKey = c.resultKey;
        missing.m_nTargetKey = c.targetKey;
        optimizer.Criterion.push_back(missing);
        RecordingOptimizerDialog& dialog = InstallDialog(optimizer);
        optimizer.stopRequested = true;

        EXPECT_EQ(optimizer.Optimize(), XF_Optimizer::runRefused);
        EXPECT_EQ(document.control->m_dGain, 1.0);
        EXPECT_TRUE(dialog.scores.empty());
        EXPECT_TRUE(optimizer.variables.empty());
        // The earlier stop request is cleared although the run is refused. A run with no criteria
        // at all is turned away sooner and leaves the request standing, as the next test shows.
        EXPECT_FALSE(optimizer.stopRequested);
    }
}

TEST(OptimizerPreparation, ARunWithoutCriteriaOrDocumentIsRefusedAndChangesNothing)
{
    GainAgainstLevel document(3.0, 1.0);
    XF_Optimizer& optimizer = document.optimizer;
    optimizer.ControlKey = {GainAgainstLevel::chainKey};
    optimizer.stopRequested = true;
    for (int method : {0, 1}) {
        optimizer.OptimizerMethod = method;
        EXPECT_EQ(optimizer.Optimize(), XF_Optimizer::runRefused);
        EXPECT_EQ(document.control->m_dGain, 1.0);
        EXPECT_TRUE(optimizer.stopRequested);
        EXPECT_TRUE(optimizer.variables.empty());
    }

    // The methods called directly refuse too, as they do criteria without
    // responses.
    optimizer.variables.push_back(std::make_unique<COptVar>(document.chain, 0));
    EXPECT_EQ(XF_Optimizer::OptimizeBySensitivity(optimizer, nullptr), XF_Optimizer::runRefused);
    EXPECT_EQ(XF_Optimizer::OptimizeByAnnealing(optimizer), XF_Optimizer::runRefused);
    // This criterion has keys but null responses. The search methods do not resolve keys
    // themselves, so it is as unusable to them as no criterion.
    optimizer.Criterion.push_back(document.Criterion(0));
    EXPECT_EQ(XF_Optimizer::OptimizeBySensitivity(optimizer, nullptr), XF_Optimizer::runRefused);
    EXPECT_EQ(XF_Optimizer::OptimizeByAnnealing(optimizer), XF_Optimizer::runRefused);
    EXPECT_EQ(document.control->m_dGain, 1.0);

    optimizer.variables.clear();
    // A criterion is present by now, so the missing document alone must cause the refusal.
    optimizer.model = nullptr;
    EXPECT_EQ(optimizer.Optimize(), XF_Optimizer::runRefused);
}

TEST(OptimizerPreparation, TheChosenMethodRunsAndAnUnknownOneRunsNothing)
{
    for (int method : {0, 1, 2, -1}) {
        GainAgainstLevel document(3.0);
        XF_Optimizer& optimizer = document.optimizer;
        optimizer.OptimizerMethod = method;
        optimizer.ControlKey = {GainAgainstLevel::chainKey};
        optimizer.Criterion.push_back(document.Criterion(0));
        // The annealing search ends only through a score above the target.
        optimizer.targetScore = -0.05;
        // A leftover request must be cleared at the start, or it would end the run before the gain
        // moved.
        optimizer.stopRequested = true;

        EXPECT_EQ(optimizer.Optimize(), XF_Optimizer::runEnded) << method;
        if (method == XF_Optimizer::methodSensitivity || method == XF_Optimizer::methodAnnealing) {
            // The score is minus the distance from 3 dB, so a score above -0.05 puts the gain
            // within 0.05 of it.
            EXPECT_NEAR(document.control->m_dGain, 3.0, 0.05) << method;
            // This has to be checked before Evaluate is called below, because Evaluate would set
            // the request itself at such a score.
            EXPECT_TRUE(optimizer.stopRequested);
            EXPECT_GT(optimizer.Evaluate(), -0.05);
        } else {
            EXPECT_EQ(document.control->m_dGain, 0.0) << method;
            EXPECT_FALSE(optimizer.stopRequested);
        }
        // The variables are dropped for unknown methods too, which still count as a run that
        // ended.
        EXPECT_TRUE(optimizer.variables.empty());
    }
}

TEST(OptimizerSensitivity, ConvergesOnTheTargetAndTellsTheTrackerOnce)
{
    GainAgainstLevel document(3.0);
    document.BindDirectly(0);
    RecordingTracker tracker;
    EXPECT_EQ(XF_Optimizer::OptimizeBySensitivity(document.optimizer, &tracker), XF_Optimizer::runEnded);
    // The last sensitivity trials at a step of 1/8 grid point move by 1/256 and
    // 1/64 of a 0.0625 dB grid point.
    EXPECT_NEAR(document.control->m_dGain, 3.0, 0.001);
    // The level score is at most 0 and the target is 0, so Evaluate cannot have asked for the
    // stop: convergence did. The tolerance above fits the last trial, as 0.0625 / 64 is just under
    // 0.001 dB.
    EXPECT_TRUE(document.optimizer.stopRequested);
    ASSERT_EQ(tracker.reports.size(), 1u);
    EXPECT_EQ(tracker.reports[0].first, 1.0f);
    EXPECT_EQ(tracker.reports[0].second, "");
}

TEST(OptimizerSensitivity, ACancelledRunReportsNothingAndLeavesTheParameters)
{
    GainAgainstLevel document(3.0, 0.5);
    document.BindDirectly(0);
    RecordingTracker tracker;
    tracker.cancelled = true;
    EXPECT_EQ(XF_Optimizer::OptimizeBySensitivity(document.optimizer, &tracker), XF_Optimizer::runCancelled);
    EXPECT_EQ(document.control->m_dGain, 0.5);
    EXPECT_TRUE(tracker.reports.empty());
    // A cancellation is told apart from convergence by the return value, the missing report and
    // the unset stop request.
    EXPECT_FALSE(document.optimizer.stopRequested);

    // Cancelled during the run: the gain stays where the run left it, and no
    // convergence is reported.
    GainAgainstLevel later(3.0);
    later.BindDirectly(0);
    tracker.cancelled = false;
    int scores = 0;
    InstallDialog(later.optimizer).onScore = [&] {
        if (++scores == 3)
            tracker.cancelled = true;
    };
    EXPECT_EQ(XF_Optimizer::OptimizeBySensitivity(later.optimizer, &tracker), XF_Optimizer::runCancelled);
    // By the third score the gain has left 0 but is not yet at the target, which shows that the
    // cancelled run does not restore the old value.
    EXPECT_GT(later.control->m_dGain, 0.0);
    EXPECT_LT(later.control->m_dGain, 3.0 - 0.001);
    EXPECT_TRUE(tracker.reports.empty());
}

TEST(OptimizerSensitivity, ACancellationAtAnyPollEndsTheRunWithoutReportingConvergence)
{
    // A tracker that answers true from its given poll on.
    class CancellingTracker : public RecordingTracker
    {
    public:
        // Once reached, the cancellation stays on, so a later poll cannot take it back.
        bool isCancelled() override { return ++polls >= cancelAt; }
        int polls = 0;
        int cancelAt = std::numeric_limits<int>::max();
    };

    // A run that is never cancelled counts the polls. The runs below start from an equal document
    // and so reach the same polls, which lets each one be cancelled in turn.
    CancellingTracker uncancelled;
    {
        GainAgainstLevel document(0.5);
        document.BindDirectly(0);
        ASSERT_EQ(XF_Optimizer::OptimizeBySensitivity(document.optimizer, &uncancelled), XF_Optimizer::runEnded);
    }
    ASSERT_GT(uncancelled.polls, 2);
    // The last polls come after the step has reached its finest, where a
    // sensitivity pass that gained nothing would otherwise count as converged.
    for (int poll = 1; poll <= uncancelled.polls; ++poll) {
        GainAgainstLevel document(0.5);
        document.BindDirectly(0);
        CancellingTracker tracker;
        tracker.cancelAt = poll;
        // This holds for the last poll as well, so nothing may be reported as converged before
        // that poll has been answered.
        EXPECT_EQ(XF_Optimizer::OptimizeBySensitivity(document.optimizer, &tracker), XF_Optimizer::runCancelled)
            << poll;
        EXPECT_TRUE(tracker.reports.empty()) << poll;
        EXPECT_FALSE(document.optimizer.stopRequested) << poll;
    }
}

TEST(OptimizerSensitivity, AVariableAtTheTopOfItsGridGainsOnlyDownwards)
{
    // The gain's grid ends at 200 dB. A target of 199 is reached by going down from there, while
    // 205 lies out of reach and leaves the gain at 200 with a score near -5.
    const struct {
        double target;
        double gain;
    } cases[] = {{199.0, 199.0}, {205.0, 200.0}};
    for (const auto& c : cases) {
        GainAgainstLevel document(c.target, 200.0);
        document.BindDirectly(0);
        double highest = 0.0;
        // Reading the gain at each reported score also catches a trial value that is withdrawn
        // later, which the final gain would not show.
        InstallDialog(document.optimizer).onScore = [&] { highest = std::max(highest, document.control->m_dGain); };
        RecordingTracker tracker;
        EXPECT_EQ(XF_Optimizer::OptimizeBySensitivity(document.optimizer, &tracker), XF_Optimizer::runEnded);
        EXPECT_NEAR(document.control->m_dGain, c.gain, 0.001) << c.target;
        EXPECT_LE(highest, 200.0);
        // Being held at the edge still counts as convergence, even with the target missed.
        EXPECT_EQ(tracker.reports.size(), 1u);
    }
}

// A pass with nothing to vary gains nothing, which counts as converged although the score stays at
// -2.
TEST(OptimizerSensitivity, WithoutVariablesItEndsConvergedAndChangesNothing)
{
    GainAgainstLevel document(3.0, 1.0);
    document.BindDirectly(0);
    document.optimizer.variables.clear();
    RecordingTracker tracker;
    EXPECT_EQ(XF_Optimizer::OptimizeBySensitivity(document.optimizer, &tracker), XF_Optimizer::runEnded);
    EXPECT_EQ(document.control->m_dGain, 1.0);
    EXPECT_TRUE(document.optimizer.stopRequested);
    EXPECT_EQ(tracker.reports.size(), 1u);
}

TEST(OptimizerAnnealing, ProbesStayWithinTwoGridPointsAndNeverVanish)
{
    // The variable changes nothing of the score: every slope estimate stays 0,
    // and each cycle leaves the value where it was before its probe.
    GainAgainstLevel document(3.0);
    document.BindDirectly(0);
    XF_Optimizer& optimizer = document.optimizer;
    optimizer.variables.clear();
    auto* inert = new InertCurve;
    document.model->AddCurve(inert);
    optimizer.variables.push_back(std::make_unique<COptVar>(inert, 0));
    constexpr int cycles = 4000;
    int scores = 0;
    InstallDialog(optimizer).onScore = [&] {
        // One score comes before the first cycle and one in each cycle, so the stop falls in cycle
        // 4000. That cycle still takes its probe back, which makes 8000 writes.
        if (++scores == cycles + 1)
            optimizer.stopRequested = true;
    };
    // The fixed seed repeats the same random sequence, so the extremes checked at the end do not
    // vary between runs.
    win::crtSrand(1);

    EXPECT_EQ(XF_Optimizer::OptimizeByAnnealing(optimizer), XF_Optimizer::runEnded);
    ASSERT_EQ(inert->values.size(), 2u * cycles);
    double lowest = 0.0;
    double highest = 0.0;
    for (std::size_t i = 0; i < inert->values.size(); i += 2) {
        // Even entries are probes and odd ones the values put back. The parameter rests at 0 on a
        // grid of spacing 1, so a probe's value is its distance in grid points.
        const double probe = inert->values[i];
        ASSERT_LE(std::fabs(probe), 2.002) << i;
        // A probe that did not move would leave nothing to estimate a slope from.
        ASSERT_NE(probe, 0.0) << i;
        ASSERT_EQ(inert->values[i + 1], 0.0) << i;
        lowest = std::min(lowest, probe);
        highest = std::max(highest, probe);
    }
    // The probes must also come close to both limits, or a search confined to tiny or one-sided
    // steps would pass the bounds above.
    EXPECT_LT(lowest, -1.99);
    EXPECT_GT(highest, 1.99);
    EXPECT_EQ(inert->value, 0.0);
}

TEST(OptimizerAnnealing, EndsOnlyWhenTheScoreRisesAboveTheTarget)
{
    GainAgainstLevel document(3.0);
    document.BindDirectly(0);
    // A level score cannot lie above the default target of 0, so the search would not end with it.
    document.optimizer.targetScore = -0.05;
    win::crtSrand(1);
    EXPECT_EQ(XF_Optimizer::OptimizeByAnnealing(document.optimizer), XF_Optimizer::runEnded);
    // The request is read before Evaluate, which would set it again at this score.
    EXPECT_TRUE(document.optimizer.stopRequested);
    EXPECT_GT(document.optimizer.Evaluate(), -0.05);
    EXPECT_NEAR(document.control->m_dGain, 3.0, 0.05);
}
