/*
 * Edits one number with a field and a spin, reaching it through the virtual Value and Grid so that
 * a derived dialog can put another control's field in the same layout.
 */
#include "engine/dialogs/FilterGainDlg.h"

#include "engine/FilterGainDelayCtrl.h"

#include <QLineEdit>

CFilterGainDlg::CFilterGainDlg(QWidget* parent)
    : CFilterGainDlg(CFilterCtrl::classGain, tr("Gain (dB)"), parent)
{
}

CFilterGainDlg::CFilterGainDlg(int templateId, const QString& unit, QWidget* parent)
    : CFilterDlg(templateId, parent)
{
    Label(unit, 0, 0);
    Make<QLineEdit>(idValue, 0, 1);
    Make<SpinButton>(idSpin, 0, 2);
    // Value runs when the event comes, after construction, so a derived class's override is the
    // one called.
    OnKillFocus(idValue, [this] {
        if (Value())
            ReadAndNotify();
    });
    OnSpin(idSpin, [this](int delta) {
        // Grid is dereferenced on the strength of Value alone: an override must return both or
        // neither.
        if (double* value = Value())
            StepAndNotify(*value, *Grid(), delta);
    });
    FixSize();
}

double* CFilterGainDlg::Value() const
{
    auto* control = Ctrl<CFilterGainCtrl>();
    return control ? &control->m_dGain : nullptr;
}

const SweepDef* CFilterGainDlg::Grid() const
{
    auto* control = Ctrl<CFilterGainCtrl>();
    return control ? &control->m_sdParam : nullptr;
}

void CFilterGainDlg::DoDataExchange(DataExchange& dx)
{
    // A typed value is not snapped, but it stays on the grid's span.
    if (double* value = Value())
        dx.Number(idValue, *value, Grid()->GetStartF(), Grid()->GetStopF());
}
