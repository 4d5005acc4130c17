// The two search methods of the optimiser.

#include "engine/Optimizer.h"

#include "engine/TaskTracker.h"
#include "engine/XferFxnDisplay.h"
#include "win/CrtRandom.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// The sensitivity search's step in grid points: where it starts, its bounds, and
// how the sensitivity trials divide it.
constexpr double firstStep = 4.0;
constexpr double finestStep = 0.125;
constexpr double widestStep = 32.0;
constexpr double upTrialDivisor = 32.0;
constexpr double downTrialDivisor = 8.0;
// Trial passes per cycle: at most, and the counts below and above which the step
// halves or doubles.
constexpr int mostTrialPasses = 8;
constexpr int fewTrialPasses = 3;
constexpr int manyTrialPasses = 7;
// Views follow a better score once it moved this far, or after this many quiet
// improvements.
constexpr double visibleScoreChange = 0.001;
constexpr int quietImprovements = 20;
constexpr int hintParametersChanged = 2;
constexpr int hintScoreChanged = 0;

// The annealing search's constants.
constexpr double gainExponent = 0.65;
constexpr double drawMiddle = win::crtRandMax / 2.0;
// Keeps a probe away from 0.
constexpr double probeOffset = 0.001;
constexpr double probeReach = 2.0;
constexpr double probeSlipDamping = 0.9;
constexpr double slopeMemory = 0.25;
constexpr double moveSlipDamping = 0.9999;
constexpr double retrySlipDamping = 0.99999;
constexpr double retryDivisor = 8.0;
constexpr double slipIncrease = 0.01;
constexpr double slipDecay = 0.99;

// A probe of up to about two grid points either way, narrower as the search
// slips; never 0.
double Probe(int draw, double slipRate)
{
    const double u = (draw - drawMiddle) / drawMiddle;
    return probeReach * (u + probeOffset) * (1.0 - probeSlipDamping * std::sqrt(slipRate));
}

// The distinct curves of the variables, in the order they first appear.
std::vector<XferFxnDisplay*> CurvesOf(const std::vector<std::unique_ptr<COptVar>>& variables)
{
    std::vector<XferFxnDisplay*> curves;
    for (const auto& variable : variables) {
        if (std::find(curves.begin(), curves.end(), variable->curve) == curves.end())
            curves.push_back(variable->curve);
    }
    return curves;
}

}

int XF_Optimizer::OptimizeBySensitivity(XF_Optimizer& optimizer, TaskTracker* parent)
{
    if (!optimizer.CanRun())
        return runRefused;
    TaskTracker tracker(parent, 0.0f, 1.0f, "");
    auto& variables = optimizer.variables;
    const std::size_t n = variables.size();
    std::vector<double> sensitivity(n, 0.0);
    double step = firstStep;

    optimizer.ReportScore(optimizer.Evaluate());
    if (optimizer.stopRequested)
        return runEnded;

    for (;;) {
        if (tracker.isCancelled())
            return runCancelled;

        // Which way each variable gains, and how much, for a small step.
        double base = optimizer.Evaluate();
        double bestGain = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            // A pass ended by the tracker ends the run: converged it is not.
            if (tracker.isCancelled())
                return runCancelled;
            COptVar& variable = *variables[i];
            const double start = variable.GetValue();
            double score = optimizer.Try(variable, variable.grid.StepUp(start, step / upTrialDivisor));
            if (!(score > base)) {
                score = optimizer.Try(variable, variable.grid.StepDown(start, step / downTrialDivisor));
                if (!(score > base))
                    variable.SetValue(start);
            }
            if (score > base) {
                const double gain = score - base;
                sensitivity[i] = variable.GetValue() < start ? -gain : gain;
                bestGain = std::max(bestGain, gain);
                base = score;
            } else {
                sensitivity[i] = 0.0;
                optimizer.Recompute(variable);
                optimizer.Evaluate();
            }
        }
        if (bestGain == 0.0 && step <= finestStep) {
            optimizer.stopRequested = true;
            std::string text;
            tracker.progress(1.0f, text);
            return runEnded;
        }

        // Full steps in the direction each sensitive variable gains.
        double lastShown = optimizer.Evaluate();
        optimizer.ReportScore(lastShown);
        int quiet = 0;
        int passes = 0;
        std::size_t sensitive = bestGain != 0.0 ? n : 0;
        while (!optimizer.stopRequested && sensitive > 0 && !tracker.isCancelled() && passes < mostTrialPasses) {
            ++passes;
            base = optimizer.Evaluate();
            for (std::size_t i = 0; i < n; ++i) {
                if (sensitivity[i] == 0.0)
                    continue;
                if (tracker.isCancelled())
                    break;
                COptVar& variable = *variables[i];
                const double start = variable.GetValue();
                const double moved = sensitivity[i] > 0.0 ? variable.grid.StepUp(start, step)
                                                          : variable.grid.StepDown(start, step);
                const double score = optimizer.Try(variable, moved);
                if (score > base) {
                    base = score;
                    optimizer.ReportScore(score);
                    if (std::fabs(base - lastShown) > visibleScoreChange || quiet > quietImprovements) {
                        optimizer.RefreshViews(hintParametersChanged);
                        lastShown = base;
                        quiet = 0;
                    } else {
                        ++quiet;
                    }
                } else {
                    variable.SetValue(start);
                    optimizer.Recompute(variable);
                    sensitivity[i] = 0.0;
                    base = optimizer.Evaluate();
                }
            }
            sensitive = static_cast<std::size_t>(
                std::count_if(sensitivity.begin(), sensitivity.end(), [](double s) { return s != 0.0; }));
        }

        if (passes < fewTrialPasses)
            step = std::max(step / 2.0, finestStep);
        if (passes > manyTrialPasses)
            step = std::min(step * 2.0, widestStep);
        if (optimizer.stopRequested)
            return runEnded;
    }
}

int XF_Optimizer::OptimizeByAnnealing(XF_Optimizer& optimizer)
{
    if (!optimizer.CanRun())
        return runRefused;
    auto& variables = optimizer.variables;
    const std::size_t count = variables.size();
    const double n = static_cast<double>(count);
    const double gain = std::pow(n, gainExponent);
    std::vector<double> slope(count, 0.0);
    std::vector<double> old(count);
    std::vector<double> probe(count);
    double slipRate = 0.0;
    const std::vector<XferFxnDisplay*> curves = CurvesOf(variables);
    const auto recompute = [&] {
        for (XferFxnDisplay* curve : curves)
            curve->Update(true);
        optimizer.Recalculate();
    };
    // Every variable from its value before the probe, by its slope times the
    // factor over the total slope. Without a usable total slope (every estimate
    // 0) there is no direction: the values stay where they were.
    const auto moveAlongSlopes = [&](double totalSlope, double factor) {
        const bool directed = totalSlope > 0.0 && std::isfinite(totalSlope);
        for (std::size_t i = 0; i < count; ++i) {
            COptVar& variable = *variables[i];
            variable.SetValue(directed ? variable.grid.StepUp(old[i], factor * slope[i] / totalSlope) : old[i]);
        }
        recompute();
        return optimizer.Evaluate();
    };

    double best = optimizer.Evaluate();
    double previous = best;
    optimizer.ReportScore(best);
    if (optimizer.stopRequested)
        return runEnded;

    for (;;) {
        for (std::size_t i = 0; i < count; ++i) {
            old[i] = variables[i]->GetValue();
            probe[i] = Probe(win::crtRand(), slipRate);
            variables[i]->StepBy(probe[i]);
        }
        recompute();
        const double delta = optimizer.Evaluate() - previous;

        double squares = 0.0;
        for (std::size_t i = 0; i < count; ++i) {
            const double a = std::sqrt(1.0 - slopeMemory * std::fabs(probe[i]) / n);
            slope[i] = a * slope[i] + (1.0 - a) * delta / probe[i];
            squares += slope[i] * slope[i];
        }
        const double totalSlope = std::sqrt(squares);

        double current = moveAlongSlopes(totalSlope, (1.0 - moveSlipDamping * std::sqrt(slipRate)) * gain);
        if (best > current) {
            slipRate = std::min(slipRate + slipIncrease, 1.0);
            for (double& s : slope)
                s *= 1.0 - slopeMemory / n;
            current = moveAlongSlopes(totalSlope, (1.0 - retrySlipDamping * std::sqrt(slipRate)) * gain / retryDivisor);
            if (best > current) {
                for (std::size_t i = 0; i < count; ++i)
                    variables[i]->SetValue(old[i]);
                // The document shows the values it holds again.
                recompute();
                current = best;
            }
        }

        optimizer.ReportScore(current);
        if (current != best) {
            optimizer.Recalculate();
            optimizer.RefreshViews(hintScoreChanged);
        }
        best = current;
        slipRate *= slipDecay;
        if (optimizer.stopRequested)
            return runEnded;
        previous = best;
    }
}
