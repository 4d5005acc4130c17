/*
 * Ties one check box to the control's m_bOnline; a click goes through ReadAndNotify, and the
 * exchange does nothing without a control.
 */
#include "engine/dialogs/FilterOnlineDlg.h"

#include "engine/FilterSwitchCtrls.h"

#include <QCheckBox>

CFilterOnlineDlg::CFilterOnlineDlg(QWidget* parent)
    : CFilterDlg(CFilterCtrl::classOnline, parent)
{
    Make<QCheckBox>(idOnline, 0, 0)->setText(tr("Online"));
    OnClicked(idOnline, [this] { ReadAndNotify(); });
    FixSize();
}

void CFilterOnlineDlg::DoDataExchange(DataExchange& dx)
{
    if (auto* control = Ctrl<CFilterOnlineCtrl>())
        dx.Check(idOnline, control->m_bOnline);
}
