#pragma once

#include "engine/SweepDef.h"
#include "mfc/Object.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TaskTracker;
class XF_Model;
class XferFxn;
class XferFxnDisplay;

// How close one result curve comes to one target curve: the level difference
// between them and the spread of that difference over frequency, weighed
// against each other and scaled by the criterion's priority.
class COptCriterion : public CObject
{
    DECLARE_SERIAL(COptCriterion)
public:
    COptCriterion() = default;
    COptCriterion(const COptCriterion&) = default;
    COptCriterion& operator=(const COptCriterion&) = default;

    // The four numbers, keys first; the bound responses are not stored.
    void Serialize(CArchive& ar) override;

    // 0 for a perfect match, negative otherwise: with d the target's level over
    // the result's in dB on their common sweep and m its mean, minus priority
    // times the mix, by shape, of |m| and the root of the mean fourth power of
    // d - m. Not a number while a response is unbound. The model's standard
    // sweep stands in for the default sweep while the score is taken.
    double Score(XF_Model* model) const;
    // "#result -> #target, Shape vs Level = s, Priority = p".
    std::string Describe() const;

    std::int32_t m_nResultKey = 0;
    std::int32_t m_nTargetKey = 0;
    // The display responses of the two curves, bound when a run is prepared;
    // not owned.
    XferFxn* resultResponse = nullptr;
    XferFxn* targetResponse = nullptr;
    // 0 weighs only the level, 100 only the shape.
    std::int32_t m_nShapeVsLevel = 50;
    // In percent.
    std::int32_t m_nPriority = 100;
};

// One parameter of a curve that a run moves, on the grid the curve gives it.
// Steps are counted in points of that grid and may be fractional.
class COptVar : public CObject
{
public:
    COptVar(XferFxnDisplay* curve, int index);

    double GetValue() const;
    void SetValue(double x);
    // n points up the grid, down for a negative n, kept within the grid.
    void StepBy(double n);

    // Not owned.
    XferFxnDisplay* curve;
    int index;
    SweepDef grid;
};

// What the optimiser tells its dialog, which the program's windows build; the
// optimiser owns it.
class OptimizerDialog
{
public:
    virtual ~OptimizerDialog() = default;
    // Shows the text in the progress window's score field.
    virtual void ShowScore(const std::string& score) = 0;
    // Shows the optimiser's window under the title, with the optimiser's values.
    virtual void ShowWindow(const std::string&) {}
};

// Moves the parameters of chosen curves of an engine document until its result
// curves come as close as they can to their target curves. A run turns every
// parameter of the curves named by the control keys into a variable, scores the
// criteria after each trial change (each recalculating the whole document) and
// keeps the changes that raise the score. The changes stay when the run ends.
class XF_Optimizer : public CObject
{
    DECLARE_SERIAL(XF_Optimizer)
public:
    enum Method : std::int32_t {
        // "Brute force twiddling": a coordinate search driven by each
        // variable's sensitivity, with a step that adapts.
        methodSensitivity = 0,
        // "Taguchi-style annealing": random probes building slope estimates,
        // then moves along them.
        methodAnnealing = 1,
    };
    // What a run answers.
    enum RunResult {
        runEnded = 0,
        // The tracker asked the run to give up.
        runCancelled = -1,
        // Nothing to score against: no document, no criterion, a criterion
        // without responses, or a criterion key naming no curve.
        runRefused = -2,
    };
    // What ReportScore answers.
    enum ReportResult { scoreShown = 1, noDialog = -1 };

    // A control key is key + keysPerLevel * sub-key.
    static constexpr std::int32_t keysPerLevel = 256;

    XF_Optimizer();
    // Deletes the variables, then the dialog.
    ~XF_Optimizer() override;

    XF_Optimizer(const XF_Optimizer&) = delete;
    XF_Optimizer& operator=(const XF_Optimizer&) = delete;

    // A version, the method, the number of criteria, the control keys as a
    // counted list, then the criteria. Read, the criteria come without bound
    // responses; a stream that cannot hold what it announces is refused before
    // anything changes.
    void Serialize(CArchive& ar) override;

    // Shows the optimiser's dialog, made by the installed engine dialogs on first
    // use, titled after the document's window when it has one.
    void ShowDialog();
    // The mean score of the criteria in their order; stopRequested is set when
    // it lies above targetScore. Not a number without criteria.
    double Evaluate();
    // Shows the score, "%9.5f", in the dialog; noDialog without one.
    int ReportScore(double score);
    void RefreshViews(int hint);

    // The dialog's Optimize command: clears stopRequested, makes a variable of
    // each parameter of each curve the control keys name, binds each criterion
    // to the display responses of its two curves, runs the chosen method (an
    // unknown one runs nothing) and deletes the variables. A criterion key that
    // names no curve abandons the run before any parameter moves; a run without
    // a document or without criteria is refused and changes nothing.
    int Optimize();
    // The sensitivity search, under a tracker of its own below the one given
    // (which may be null): it ends converged, by stopRequested, or cancelled.
    static int OptimizeBySensitivity(XF_Optimizer& optimizer, TaskTracker* tracker);
    // The annealing search; it ends only when stopRequested is set.
    static int OptimizeByAnnealing(XF_Optimizer& optimizer);

    // How a control key reads as a curve reference: "12:3" for 12 + 256 * 3,
    // "12:0" for 12.
    static std::string ControlReference(std::int32_t key);

    // Not owned.
    XF_Model* model = nullptr;
    // Set by a score above targetScore, by convergence, or by the user's stop.
    std::atomic<bool> stopRequested{false};
    std::vector<std::int32_t> ControlKey;
    std::vector<COptCriterion> Criterion;
    std::vector<std::unique_ptr<COptVar>> variables;
    double targetScore = 0.0;
    std::int32_t OptimizerMethod = methodSensitivity;
    std::unique_ptr<OptimizerDialog> dialog;

private:
    // The curve a control key names in the document.
    XferFxnDisplay* ResolveControlKey(std::int32_t key) const;
    // Whether there is something to score: at least one criterion, each bound.
    bool CanRun() const;
    // The variable's curve recomputes, then the document.
    void Recompute(COptVar& variable);
    // The value set and recomputed; the score it gives.
    double Try(COptVar& variable, double value);
    void Recalculate();
};
