#pragma once

#include "engine/XferFxnDisplay.h"

#include <list>

class CFilterCtrl;

// The signal processing of one processor output: a curve whose response is the
// product of the responses of its chain's active controls. The chain owns its
// controls; each reads the chain's description and model.
class XF_Filter : public XferFxnDisplay
{
public:
    // An empty chain answering the constant 1.
    XF_Filter();
    ~XF_Filter() override;

    XF_Filter(const XF_Filter&) = delete;
    XF_Filter& operator=(const XF_Filter&) = delete;

    // Takes the control at the end of the chain and becomes its owner.
    void Append(CFilterCtrl* control);

    // Recomputes the product on the model's standard sweep; unforced only when
    // that sweep changed. 1 when recomputed.
    int Update(bool force) override;
    // The user changed the control: the chain recomputes and its model
    // recalculates and updates its views.
    void OnControlChanged(CFilterCtrl* control);
    // Every control must have an equal one of its own class in the other chain.
    bool IsEqual(const XferFxnDisplay& other, bool& exactTypeCompared) const override;

    // True while a chain on this thread compares its controls with another's.
    static bool IsComparingControls();

    std::list<CFilterCtrl*> CtrlList;
    // While set, neither Update nor OnControlChanged does anything.
    bool m_bUpdating = false;

private:
    SweepDef StandardSweep() const;
};
