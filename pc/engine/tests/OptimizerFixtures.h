#pragma once

#include "FilterFixtures.h"
#include "RecordingTracker.h"

#include "engine/FilterGainDelayCtrl.h"
#include "engine/Optimizer.h"
#include "engine/XferFxnOperations.h"

#include <functional>
#include <string>
#include <vector>

// An unbound criterion with its four stored numbers.
inline COptCriterion CriterionOf(int resultKey, int targetKey, int shapeVsLevel, int priority)
{
    COptCriterion criterion;
    criterion.m_nResultKey = resultKey;
    criterion.m_nTargetKey = targetKey;
    criterion.m_nShapeVsLevel = shapeVsLevel;
    criterion.m_nPriority = priority;
    return criterion;
}

// A document whose chain under key 1 holds one gain control, and whose curve
// under key 2 is a constant level: the target the gain should reach.
struct GainAgainstLevel {
    static constexpr int chainKey = 1;
    static constexpr int targetKey = 2;

    explicit GainAgainstLevel(double targetDecibels, double gain = 0.0)
        : model(RoomDocument())
        , chain(EmptyChain())
        , control(new CFilterGainCtrl(chain))
        , target(new XferFxnDisplay(XferFxn(FromDecibels(targetDecibels), 0.0)))
    {
        chain->Append(control);
        control->m_dGain = gain;
        model->AddCurve(chain, nullptr, chainKey);
        model->AddCurve(target, nullptr, targetKey);
        chain->Update(true);
        optimizer.model = model.get();
    }

    // The criterion of the chain against the target.
    COptCriterion Criterion(int shapeVsLevel, int priority = 100) const
    {
        return CriterionOf(chainKey, targetKey, shapeVsLevel, priority);
    }

    // What other engine code does before it runs a method itself: the
    // criterion bound to the two responses, a variable of each chain parameter.
    void BindDirectly(int shapeVsLevel)
    {
        COptCriterion criterion = Criterion(shapeVsLevel);
        criterion.resultResponse = chain->GetDisplayResponse();
        criterion.targetResponse = target->GetDisplayResponse();
        optimizer.Criterion.push_back(criterion);
        for (int i = 0; i < chain->GetParameterCount(); ++i)
            optimizer.variables.push_back(std::make_unique<COptVar>(chain, i));
    }

    std::unique_ptr<XF_Model> model;
    XF_Filter* chain;
    CFilterGainCtrl* control;
    XferFxnDisplay* target;
    XF_Optimizer optimizer;
};

// The dialog the optimiser reports to: it keeps the texts and calls the hook,
// which may press stop as the user would.
class RecordingOptimizerDialog : public OptimizerDialog
{
public:
    void ShowScore(const std::string& score) override
    {
        scores.push_back(score);
        if (onScore)
            onScore();
    }

    std::vector<std::string> scores;
    std::function<void()> onScore;
};

// Installs a recording dialog in the optimiser, which owns it.
inline RecordingOptimizerDialog& InstallDialog(XF_Optimizer& optimizer)
{
    auto* dialog = new RecordingOptimizerDialog;
    optimizer.dialog.reset(dialog);
    return *dialog;
}
