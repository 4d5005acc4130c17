#pragma once

#include "engine/FilterControls.h"
#include "engine/dialogs/EngineDialog.h"

#include <QColor>

class QMenu;

// The base of every filter control's dialog: it edits one control, shows it in
// the text colour of its state, and answers the commands of the filter menu.
// The chain's editor hosts these dialogs as children.
class CFilterDlg : public EngineDialog, public FilterControlDialog
{
public:
    // The commands of the filter menu.
    static constexpr int idOptimize = 32776;
    static constexpr int idCopyToo = 32777;
    static constexpr int idActive = 32778;
    static constexpr int idCopy = 57634;
    static constexpr int idPaste = 57637;
    // The width of a control's dialog; the chain's editor fits three to a row.
    static constexpr int standardWidth = 260;

    CFilterDlg(int templateId, QWidget* parent);

    void SetControl(CFilterCtrl* control) override { m_pCtrl = control; }
    void UpdateFromControl() override;

    // Fills the lists and texts, shows the control and enables the inputs while
    // the control is active.
    virtual void OnInitDialog();
    // Enter shows the control's values again and leaves the dialog open; Escape
    // does nothing: the dialog is part of the chain's editor.
    void OnOK() override;
    void OnCancel() override {}
    // A command of the filter menu or of the dialog's own.
    virtual void OnCommand(int command);
    // The menu as the right mouse button shows it, null where the dialog has
    // none; the caller owns it. Each action carries its command number.
    virtual QMenu* FilterMenu();
    // Clipboard text into the control: trimmed, upper-cased, read by the control
    // (which keeps what it does not recognise) and shown; the chain is not
    // recomputed.
    virtual void OnPaste();
    // The text colour of the control's state.
    QColor TextColour() const;

    // Not owned.
    CFilterCtrl* m_pCtrl = nullptr;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    // The control as its own class, null when it is another.
    template <class Control> Control* Ctrl() const { return dynamic_cast<Control*>(m_pCtrl); }
    // Every numbered control of the dialog on or off.
    void EnableInputs(bool on);
    // The members read, the control told; false when a value was refused.
    bool ReadAndNotify();
    // One grid point up on a negative delta, else one down.
    static void Step(double& value, const SweepDef& grid, int delta);
    // The point of a logarithmic grid nearest to a typed value, the grid's ends
    // included.
    static double Snap(double value, const SweepDef& grid);
    // Reads the dialog, steps the value, shows it and tells the control.
    void StepAndNotify(double& value, const SweepDef& grid, int delta);
    // Sizes the dialog to its contents at the standard width or wider.
    void FixSize(int width = standardWidth);
    void Repaint();
};
