/*
 * Points the gain dialog at the air-loss control's distance and the grid for it; both are null
 * while the control is unset or of another class.
 */
#include "engine/dialogs/FilterAirlossDlg.h"

#include "engine/FilterAirlossCtrl.h"

CFilterAirlossDlg::CFilterAirlossDlg(QWidget* parent)
    : CFilterGainDlg(CFilterCtrl::classAirloss, tr("Distance (m)"), parent)
{
}

double* CFilterAirlossDlg::Value() const
{
    auto* control = Ctrl<CFilterAirlossCtrl>();
    return control ? &control->m_dDistM : nullptr;
}

const SweepDef* CFilterAirlossDlg::Grid() const
{
    auto* control = Ctrl<CFilterAirlossCtrl>();
    return control ? &control->m_sdParam : nullptr;
}
