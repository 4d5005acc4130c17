/*
 * Lays out the editor of one dynamic EQ band and ties its widgets to the CFilterDynEQCtrl that
 * Ctrl returns. Edits, clicks, list choices and the released slider go through ReadAndNotify,
 * while the spins step a field of the band directly. DoDataExchange is the one place that pairs
 * the value widgets with the band's fields, and it does nothing without a band.
 */
#include "engine/dialogs/FilterDynEQDlg.h"

#include "engine/FilterDynEQCtrl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>

namespace {

constexpr int widerDialog = 2 * CFilterDlg::standardWidth;
constexpr int fullActivation = 100;

}

CFilterDynEQDlg::CFilterDynEQDlg(QWidget* parent)
    : CFilterDlg(CFilterCtrl::classDynamicEQ, parent)
{
    Make<QLabel>(idLabel, 0, 0);
    Make<QComboBox>(idType, 0, 1);
    struct Row {
        const char* text;
        int edit;
        int spin;
    };
    const Row rows[] = {{"Freq (Hz)", idFrequency, idFrequencySpin}, {"Gain (dB)", idGain, idGainSpin},
        {"Q", idQ, idQSpin}, {"Threshold (dB)", idThreshold, idThresholdSpin},
        {"Attack (ms)", idAttack, idAttackSpin}, {"Release (ms)", idRelease, idReleaseSpin},
        {"Ratio", idRatio, idRatioSpin}};
    // Row 0 holds the label and the type list, so the numeric lines start at 1; Ratio, the
    // seventh, lands on row 7.
    int row = 1;
    for (const Row& r : rows) {
        Label(tr(r.text), row, 0);
        Make<QLineEdit>(r.edit, row, 1);
        Make<SpinButton>(r.spin, row, 2);
        // Captures only this, since r and the rows table are gone once the constructor returns.
        OnKillFocus(r.edit, [this] { ReadAndNotify(); });
        ++row;
    }
    Make<QRadioButton>(idAverageMode, 1, 3)->setText(tr("RMS"));
    Make<QRadioButton>(idPeakMode, 2, 3)->setText(tr("Peak"));
    Make<QCheckBox>(idActiveAbove, 3, 3)->setText(tr("Above threshold"));
    Make<QCheckBox>(idFreqSelective, 4, 3)->setText(tr("Frequency selective"));
    Make<QCheckBox>(idEnable, 5, 3)->setText(tr("Enable"));
    auto* slider = Make<QSlider>(idActivate, 6, 3, 2, 1);
    slider->setOrientation(Qt::Horizontal);
    slider->setRange(0, fullActivation);
    for (int button : {idAverageMode, idPeakMode, idActiveAbove, idFreqSelective, idEnable})
        OnClicked(button, [this] { ReadAndNotify(); });
    OnSelChange(idType, [this] { ReadAndNotify(); });
    OnReleased(idActivate, [this] { ReadAndNotify(); });

    // Builds a spin handler from two member pointers, the value and its grid. The band is looked
    // up at each step and not held, so a spin without a band does nothing.
    const auto spin = [this](int control, double CFilterDynEQCtrl::*value, SweepDef CFilterDynEQCtrl::*grid) {
        OnSpin(control, [this, value, grid](int delta) {
            if (auto* band = Ctrl<CFilterDynEQCtrl>())
                StepAndNotify(band->*value, band->*grid, delta);
        });
    };
    spin(idFrequencySpin, &CFilterDynEQCtrl::m_dFHz, &CFilterDynEQCtrl::m_sdFreq);
    spin(idGainSpin, &CFilterDynEQCtrl::m_dBoostDB, &CFilterDynEQCtrl::m_sdBoost);
    spin(idQSpin, &CFilterDynEQCtrl::m_dQ, &CFilterDynEQCtrl::m_sdQ);
    spin(idThresholdSpin, &CFilterDynEQCtrl::m_dThreshold, &CFilterDynEQCtrl::m_sdThreshold);
    // Attack and release step on the same grid, m_sdTime.
    spin(idAttackSpin, &CFilterDynEQCtrl::m_dAttackTimeMS, &CFilterDynEQCtrl::m_sdTime);
    spin(idReleaseSpin, &CFilterDynEQCtrl::m_dReleaseTimeMS, &CFilterDynEQCtrl::m_sdTime);
    spin(idRatioSpin, &CFilterDynEQCtrl::m_dRatio, &CFilterDynEQCtrl::m_sdRatio);
    // Filled here too, so that the dialog is sized for the longest type.
    FillTypes();
    FixSize(widerDialog);
}

void CFilterDynEQDlg::FillTypes()
{
    auto* types = Item<QComboBox>(idType);
    // Signals are held so that emptying and refilling the list does not pass for a choice and
    // reach ReadAndNotify.
    types->blockSignals(true);
    types->clear();
    types->addItems({QStringLiteral("Parametric"), QStringLiteral("12dB LoShelf"), QStringLiteral("12dB HiShelf")});
    types->blockSignals(false);
}

void CFilterDynEQDlg::OnInitDialog()
{
    FillTypes();
    if (auto* band = Ctrl<CFilterDynEQCtrl>())
        SetText(idLabel, QString::asprintf("Dynamic EQ%i", band->m_nID));
    CFilterDlg::OnInitDialog();
}

void CFilterDynEQDlg::DoDataExchange(DataExchange& dx)
{
    auto* band = Ctrl<CFilterDynEQCtrl>();
    if (!band)
        return;
    // The list position is the stored type: 0 Parametric, 1 low shelf, 2 high shelf, so the order
    // in FillTypes must not change alone.
    dx.Index(idType, band->m_nEQType);
    dx.Number(idFrequency, band->m_dFHz);
    dx.Number(idGain, band->m_dBoostDB);
    dx.Number(idQ, band->m_dQ);
    dx.Number(idThreshold, band->m_dThreshold);
    dx.Number(idAttack, band->m_dAttackTimeMS);
    dx.Number(idRelease, band->m_dReleaseTimeMS);
    dx.Number(idRatio, band->m_dRatio);
    // The radio pair works on an int, 0 for RMS and 1 for Peak, so the flag goes through a local
    // and is stored back only when the dialog is being read.
    int peak = band->m_bPeakMode ? 1 : 0;
    dx.Radio({idAverageMode, idPeakMode}, peak);
    if (dx.Writing())
        band->m_bPeakMode = peak == 1;
    dx.Check(idActiveAbove, band->m_nActiveAboveThresh);
    dx.Check(idFreqSelective, band->m_bFreqSelective);
    dx.Slider(idActivate, band->m_nActivate);
    dx.Check(idEnable, band->m_bEnable);
}
