/*
 * Edits a delay that the control holds in seconds and the dialog shows in milliseconds.
 */
#include "engine/dialogs/FilterDelayDlg.h"

#include "engine/FilterGainDelayCtrl.h"

#include <QLineEdit>

CFilterDelayDlg::CFilterDelayDlg(QWidget* parent)
    : CFilterDlg(CFilterCtrl::classDelay, parent)
{
    Label(tr("Delay (ms)"), 0, 0);
    Make<QLineEdit>(idDelay, 0, 1);
    Make<SpinButton>(idSpin, 0, 2);
    OnKillFocus(idDelay, [this] {
        if (auto* control = Ctrl<CFilterDelayCtrl>(); control && UpdateData(true)) {
            // The typed delay is snapped and shown again before the control is told, so the
            // notification already finds the grid value.
            control->m_dDelay = control->m_sdParam.SnapFrequency(control->m_dDelay);
            UpdateData(false);
            control->NotifyChanged();
        }
    });
    OnSpin(idSpin, [this](int delta) {
        if (auto* control = Ctrl<CFilterDelayCtrl>())
            StepAndNotify(control->m_dDelay, control->m_sdParam, delta);
    });
    FixSize();
}

void CFilterDelayDlg::DoDataExchange(DataExchange& dx)
{
    auto* control = Ctrl<CFilterDelayCtrl>();
    if (!control)
        return;
    // A delay of 0.0025 s shows as 2.5, and 2.5 is stored as 0.0025.
    double shown = control->m_dDelay / displayFactor;
    dx.Number(idDelay, shown);
    // In the other passes writing back would store nothing new, only the rounding of the two
    // conversions.
    if (dx.Writing())
        control->m_dDelay = shown * displayFactor;
}
