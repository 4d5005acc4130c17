/*
 * Keeps m_bMute and its check box in step, whether the box is clicked or OnOK flips the flag.
 */
#include "engine/dialogs/FilterMuteDlg.h"

#include "engine/FilterSwitchCtrls.h"

#include <QCheckBox>

CFilterMuteDlg::CFilterMuteDlg(QWidget* parent)
    : CFilterDlg(CFilterCtrl::classMute, parent)
{
    Make<QCheckBox>(idMute, 0, 0)->setText(tr("Mute"));
    OnClicked(idMute, [this] { ReadAndNotify(); });
    FixSize();
}

void CFilterMuteDlg::OnOK()
{
    auto* control = Ctrl<CFilterMuteCtrl>();
    if (!control || !UpdateData(true))
        return;
    control->m_bMute = !control->m_bMute;
    // Shows the flipped flag at once; left stale, the box would undo it at the next read.
    UpdateData(false);
    control->NotifyChanged();
}

void CFilterMuteDlg::DoDataExchange(DataExchange& dx)
{
    if (auto* control = Ctrl<CFilterMuteCtrl>())
        dx.Check(idMute, control->m_bMute);
}
