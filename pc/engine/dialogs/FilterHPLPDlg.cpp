/*
 * Edits a filter's type and corner frequency, taking both a typed corner and a spin step through
 * the control's own grid m_sdParam, while a new type goes straight through ReadAndNotify.
 */
#include "engine/dialogs/FilterHPLPDlg.h"

#include "engine/FilterHPLPCtrl.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

CFilterHPLPDlg::CFilterHPLPDlg(QWidget* parent)
    : CFilterDlg(CFilterCtrl::classHPLP, parent)
{
    Make<QLabel>(idLabel, 0, 0, 1, 2);
    auto* types = Make<QComboBox>(idType, 1, 0, 1, 2);
    // Entry i is HPLPTypeNames[i], so the list position, 0 to 12, is also the value exchanged with
    // m_nFilterType.
    for (int i = 0; i < offeredTypes; ++i)
        types->addItem(QString::fromLatin1(HPLPTypeNames[i]));
    Label(tr("Fc (Hz)"), 2, 0);
    Make<QLineEdit>(idCorner, 2, 1);
    Make<SpinButton>(idSpin, 2, 2);
    OnKillFocus(idCorner, [this] {
        if (auto* control = Ctrl<CFilterHPLPCtrl>(); control && UpdateData(true)) {
            // The typed corner is read first, then snapped, shown again and only then announced,
            // so that the field and the listeners both get the snapped value.
            control->m_dFc = Snap(control->m_dFc, control->m_sdParam);
            UpdateData(false);
            control->NotifyChanged();
        }
    });
    OnSpin(idSpin, [this](int delta) {
        if (auto* control = Ctrl<CFilterHPLPCtrl>())
            StepAndNotify(control->m_dFc, control->m_sdParam, delta);
    });
    OnSelChange(idType, [this] { ReadAndNotify(); });
    FixSize();
}

void CFilterHPLPDlg::OnInitDialog()
{
    if (auto* control = Ctrl<CFilterHPLPCtrl>())
        SetText(idLabel, control->m_bHighPass ? tr("High-Pass Filter") : tr("Low-Pass Filter"));
    CFilterDlg::OnInitDialog();
}

void CFilterHPLPDlg::DoDataExchange(DataExchange& dx)
{
    auto* control = Ctrl<CFilterHPLPCtrl>();
    if (!control)
        return;
    // The types past the list (48 dB and above) show no selection and stay.
    dx.Index(idType, control->m_nFilterType);
    dx.Number(idCorner, control->m_dFc);
}
