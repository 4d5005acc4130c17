#pragma once

#include "engine/XferFxnDisplay.h"

#include <list>
#include <string>

class CFilterCtrl;
class EngineWindow;

// The signal processing of one processor output: a curve whose response is the
// product of the responses of its chain's active controls. The chain owns its
// controls; each reads the chain's description and model. Its parameters are
// those its active controls offer the optimiser, each control's from its last to
// its first.
class XF_Filter : public XferFxnDisplay
{
    DECLARE_SERIAL(XF_Filter)
public:
    // The chain every new filter starts with.
    static constexpr const char* DefaultFilterList = "GAIN DELAY HPF LPF PEQ PEQ PEQ PEQ PEQ PEQ MUTE INVERT ONLINE";

    // What SetMute and SetAllpassActive answer.
    enum SwitchResult { switchSet = 0, switchMissing = -1 };

    // The default chain, answering the constant 1 until its first forced update.
    XF_Filter();
    // A copy of the source in the model, with clones of its controls.
    XF_Filter(const XF_Filter& source, XF_Model* model);
    ~XF_Filter() override;

    XF_Filter(const XF_Filter&) = delete;
    XF_Filter& operator=(const XF_Filter&) = delete;

    // Records up to version 5 hold the settings of the default chain's controls;
    // later ones the controls themselves.
    void Serialize(CArchive& ar) override;
    XferFxnDisplay* Clone(XF_Model* model) const override;

    // Takes the curve state, the online state and clones of the source's controls
    // in place of this chain's own.
    void CopyFrom(const XF_Filter& source);
    // Replaces the chain by one control per name of the list (blanks, tabs and
    // line feeds between them, any case); a name of no control kind is passed
    // over. Parametric and dynamic EQ bands are numbered from 1, each kind apart.
    void BuildChain(const std::string& names);
    // Takes the control at the end of the chain and becomes its owner.
    void Append(CFilterCtrl* control);

    // Recomputes the product on the model's standard sweep; unforced only when
    // that sweep changed. 1 when recomputed.
    int Update(bool force) override;
    // Opens the editor of the chain's controls under a title made from the key
    // and the description: 0 when shown, -1 below access level 0 or without
    // the program's dialogs.
    int Edit(int key) override;
    // The editor's title follows while it is shown.
    void SetDescription(std::string text) override;
    int GetParameterCount() const override;
    double GetParameterValue(int index) const override;
    // The value the control kept.
    double SetParameterValue(int index, double value) override;
    SweepDef GetParameterRange(int index) const override;
    // Every control must have an equal one of its own class in the other chain.
    bool IsEqual(const XferFxnDisplay& other, bool& exactTypeCompared) const override;

    // Switches the first mute control; muting an active one silences the
    // response at once.
    int SetMute(bool mute);
    // Switches the first all-pass control in or out; the response stays until
    // the next update.
    int SetAllpassActive(bool on);
    // Every parameter of every control to its default; the number set.
    int ResetParams();
    // No processor can be reached from here: going online fails with a message
    // and leaves the chain and its online controls off. The previous state.
    bool SetOnline(bool on);
    // The user changed the control: the chain recomputes and its model
    // recalculates and updates its views; the online control asks to go online
    // or offline.
    void OnControlChanged(CFilterCtrl* control);
    // The texts of the active controls in that mode, joined by line feeds.
    std::string GetSettingsText(int mode) const;

    // True while a chain on this thread compares its controls with another's.
    static bool IsComparingControls();

    std::list<CFilterCtrl*> CtrlList;
    bool m_bOnline = false;
    // While set, neither Update nor OnControlChanged does anything.
    bool m_bUpdating = false;
    // The editor, made by the first Edit and dropped with the controls it shows;
    // owned. Its windows never delete the controls: they belong to the chain.
    EngineWindow* m_pFilterDlg = nullptr;

private:
    friend struct FilterPortableForm;

    SweepDef StandardSweep() const;
    void DeleteControls();
    void DeleteEditor();
    // The editor's title for the key.
    std::string EditorTitle(int key) const;
    // The control that holds chain parameter i, and the index within it; null
    // on an empty chain.
    CFilterCtrl* LocateParameter(int i, int& index) const;
    // Shows the control's settings in its dialog, if it has one, without the
    // refresh feeding back into the chain.
    void RefreshDialog(CFilterCtrl& control);
    // The settings of the default chain's controls in records up to version 5.
    void SerializeLegacy(CArchive& ar);
};
