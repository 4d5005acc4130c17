/*
 * Edits a limiter's threshold with a field and a spin, and its ratio, attack and release as
 * choices from fixed lists. Choosing from a list sends the dialog through ReadAndNotify, whereas
 * the spin steps the threshold on the dialog's own grid. OnInitDialog fills the lists before the
 * base class goes on.
 */
#include "engine/dialogs/FilterLimiterDlg.h"

#include "engine/FilterLimiterCtrl.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

constexpr double lowestThreshold = -20.0;
constexpr double highestThreshold = 20.0;
constexpr double thresholdStep = 1.0;

}

CFilterLimiterDlg::CFilterLimiterDlg(QWidget* parent)
    : CFilterDlg(CFilterCtrl::classLimiter, parent)
    , m_sdThreshold(lowestThreshold, highestThreshold, 0.0, SweepDef::Linear, thresholdStep)
{
    Label(tr("Threshold (dB)"), 0, 0);
    Make<QLineEdit>(idThreshold, 0, 1);
    Make<SpinButton>(idThresholdSpin, 0, 2);
    Label(tr("Ratio"), 1, 0);
    Make<QComboBox>(idRatio, 1, 1);
    Label(tr("Attack"), 2, 0);
    Make<QComboBox>(idAttack, 2, 1);
    Label(tr("Release"), 3, 0);
    Make<QComboBox>(idRelease, 3, 1);
    for (int list : {idRatio, idAttack, idRelease})
        OnSelChange(list, [this] { ReadAndNotify(); });
    OnSpin(idThresholdSpin, [this](int delta) {
        if (auto* control = Ctrl<CFilterLimiterCtrl>())
            StepAndNotify(control->m_dThreshold, m_sdThreshold, delta);
    });
    FixSize();
}

void CFilterLimiterDlg::OnInitDialog()
{
    const auto fill = [this](int list, const auto& texts) {
        auto* combo = Item<QComboBox>(list);
        // Held signals keep the refill from passing for a choice, which would read the dialog
        // while a list is incomplete.
        combo->blockSignals(true);
        combo->clear();
        for (const char* text : texts)
            combo->addItem(QString::fromLatin1(text));
        combo->blockSignals(false);
    };
    fill(idRatio, LimiterRatioTexts);
    fill(idAttack, LimiterSpeedTexts);
    fill(idRelease, LimiterSpeedTexts);
    CFilterDlg::OnInitDialog();
}

void CFilterLimiterDlg::DoDataExchange(DataExchange& dx)
{
    auto* control = Ctrl<CFilterLimiterCtrl>();
    if (!control)
        return;
    dx.Number(idThreshold, control->m_dThreshold);
    // These three fields hold list positions, not ratios or times, so reordering the texts changes
    // what a stored value means.
    dx.Index(idRatio, control->m_nRatio);
    dx.Index(idAttack, control->m_nAttack);
    dx.Index(idRelease, control->m_nRelease);
}
