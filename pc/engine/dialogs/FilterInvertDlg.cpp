/*
 * Ties a check box to m_bInvert: a click stores the box's state, while OnOK flips the flag itself.
 */
#include "engine/dialogs/FilterInvertDlg.h"

#include "engine/FilterSwitchCtrls.h"

#include <QCheckBox>

CFilterInvertDlg::CFilterInvertDlg(QWidget* parent)
    : CFilterDlg(CFilterCtrl::classInvert, parent)
{
    Make<QCheckBox>(idInvert, 0, 0)->setText(tr("Invert"));
    OnClicked(idInvert, [this] { ReadAndNotify(); });
    FixSize();
}

void CFilterInvertDlg::OnOK()
{
    auto* control = Ctrl<CFilterInvertCtrl>();
    if (!control || !UpdateData(true))
        return;
    // Flipped after the read, which would otherwise overwrite the new state with the box's old
    // one.
    control->m_bInvert = !control->m_bInvert;
    UpdateData(false);
    control->NotifyChanged();
}

void CFilterInvertDlg::DoDataExchange(DataExchange& dx)
{
    if (auto* control = Ctrl<CFilterInvertCtrl>())
        dx.Check(idInvert, control->m_bInvert);
}
