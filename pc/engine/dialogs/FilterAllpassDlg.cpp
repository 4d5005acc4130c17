/*
 * Edits the two values of an all-pass control, each through an edit and a spin. Leaving either
 * edit reads both and tells the control; a spin press reads both, then steps its own value along
 * that value's grid.
 */
#include "engine/dialogs/FilterAllpassDlg.h"

#include "engine/FilterAllpassCtrl.h"

#include <QLineEdit>

CFilterAllpassDlg::CFilterAllpassDlg(QWidget* parent)
    : CFilterDlg(CFilterCtrl::classAllpass, parent)
{
    Label(tr("Freq (Hz)"), 0, 0);
    Make<QLineEdit>(idFrequency, 0, 1);
    Make<SpinButton>(idFrequencySpin, 0, 2);
    Label(tr("Phase (deg)"), 1, 0);
    Make<QLineEdit>(idPhase, 1, 1);
    Make<SpinButton>(idPhaseSpin, 1, 2);
    for (int edit : {idFrequency, idPhase})
        OnKillFocus(edit, [this] { ReadAndNotify(); });
    OnSpin(idFrequencySpin, [this](int delta) {
        if (auto* control = Ctrl<CFilterAllpassCtrl>())
            StepAndNotify(control->m_dFreqHz, control->m_sdFreq, delta);
    });
    OnSpin(idPhaseSpin, [this](int delta) {
        if (auto* control = Ctrl<CFilterAllpassCtrl>())
            StepAndNotify(control->m_dPhaseAngleDeg, control->m_sdPhase, delta);
    });
    FixSize();
}

// Text typed but not yet read is replaced by the control's value, since reading waits for the edit
// to lose the focus.
void CFilterAllpassDlg::OnOK()
{
    UpdateData(false);
}

void CFilterAllpassDlg::DoDataExchange(DataExchange& dx)
{
    if (auto* control = Ctrl<CFilterAllpassCtrl>()) {
        dx.Number(idFrequency, control->m_dFreqHz);
        dx.Number(idPhase, control->m_dPhaseAngleDeg);
    }
}
