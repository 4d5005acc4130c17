#include "shell/SweepSettingsDialog.h"

#include "gui/LoadedFormDialog.h"
#include "gui/Theme.h"
#include "gui/ThemedMessageBox.h"
#include "spinbox/ClampingSpinBox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QRadioButton>
#include <QSpinBox>

#include <initializer_list>
#include <type_traits>

namespace {

enum SweepType { logSweep = 0, linearSweep = 1 };

} // namespace

SweepSettingsDialog::SweepSettingsDialog()
{
    QWidget* loaded = loadForm(QLatin1String(formPath), nullptr);
    dialog = qobject_cast<QDialog*>(loaded);
    if (!dialog) {
        delete loaded;
        return;
    }
    prepareDialogWindow(dialog, theme::darkTitleBar);
    const auto find = [this](auto*& widget, const char* name) {
        widget = dialog->findChild<std::remove_reference_t<decltype(*widget)>*>(QLatin1String(name));
        return widget != nullptr;
    };
    const bool complete = find(checkBoxSweepApplied, "checkBoxSweepApplied")
                          && find(comboBoxSweepType, "comboBoxSweepType")
                          && find(doubleSpinBoxStartFreq, "doubleSpinBoxStartFreq")
                          && find(doubleSpinBoxStopFreq, "doubleSpinBoxStopFreq")
                          && find(spinBoxPointsPerOctave, "spinBoxPointsPerOctave")
                          && find(doubleSpinBoxLineSpacing, "doubleSpinBoxLineSpacing")
                          && find(buttonGroupAcousticCalculations, "buttonGroupAcousticCalculations")
                          && find(radioButtonApplyBefore, "radioButtonApplyBefore")
                          && find(radioButtonApplyAfter, "radioButtonApplyAfter")
                          && find(checkBoxSmoothingEnabled, "checkBoxSmoothingEnabled")
                          && find(doubleSpinBoxSmoothing, "doubleSpinBoxSmoothing");
    // A form without every control runs as it is, without behaviour.
    if (!complete) {
        checkBoxSweepApplied = nullptr;
        return;
    }
    for (QCheckBox* box : {checkBoxSweepApplied, checkBoxSmoothingEnabled})
        connect(box, &QAbstractButton::toggled, this, &SweepSettingsDialog::updateUI);
    for (QRadioButton* button : {radioButtonApplyBefore, radioButtonApplyAfter})
        connect(button, &QAbstractButton::toggled, this, &SweepSettingsDialog::updateUI);
    connect(comboBoxSweepType, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &SweepSettingsDialog::updateUI);
    // OK passes through the check of the frequencies before the form closes.
    if (auto* buttons = dialog->findChild<QDialogButtonBox*>()) {
        QObject::disconnect(buttons, SIGNAL(accepted()), dialog, SLOT(accept()));
        connect(buttons, &QDialogButtonBox::accepted, this, &SweepSettingsDialog::accept);
    }
    updateUI();
}

SweepSettingsDialog::~SweepSettingsDialog()
{
    delete dialog;
}

void SweepSettingsDialog::updateUI()
{
    if (!checkBoxSweepApplied)
        return;
    const bool applied = checkBoxSweepApplied->isChecked();
    for (QWidget* control : std::initializer_list<QWidget*>{
             comboBoxSweepType, doubleSpinBoxStartFreq, doubleSpinBoxStopFreq, spinBoxPointsPerOctave,
             doubleSpinBoxLineSpacing, radioButtonApplyBefore, radioButtonApplyAfter, doubleSpinBoxSmoothing,
             checkBoxSmoothingEnabled})
        control->setEnabled(applied);
    if (comboBoxSweepType->currentIndex() != logSweep)
        spinBoxPointsPerOctave->setEnabled(false);
    else
        doubleSpinBoxLineSpacing->setEnabled(false);
    if (!checkBoxSmoothingEnabled->isChecked())
        doubleSpinBoxSmoothing->setEnabled(false);
}

void SweepSettingsDialog::accept()
{
    // OK by its shortcut leaves a typed number uncommitted.
    commitTypedNumbers(dialog);
    const double start = doubleSpinBoxStartFreq->value();
    const double stop = doubleSpinBoxStopFreq->value();
    // A sweep that ends where it starts, or below, holds no frequency to calculate.
    if (checkBoxSweepApplied->isChecked() && !(start < stop)) {
        showThemedMessageBox(QMessageBox::Warning, dialog->windowTitle(),
                             tr("The start frequency (%1) must lie below the stop frequency (%2).")
                                 .arg(doubleSpinBoxStartFreq->text().trimmed(), doubleSpinBoxStopFreq->text().trimmed()),
                             QMessageBox::Ok, dialog);
        doubleSpinBoxStartFreq->setFocus();
        doubleSpinBoxStartFreq->selectAll();
        return;
    }
    dialog->accept();
}

void SweepSettingsDialog::load(const SweepSettings& sweep, const SmoothingSettings& smoothing)
{
    if (!checkBoxSweepApplied)
        return;
    checkBoxSweepApplied->setChecked(sweep.sweepApplied);
    // Any other stored type is a logarithmic sweep.
    comboBoxSweepType->setCurrentIndex(sweep.sweepType == linearSweep ? linearSweep : logSweep);
    doubleSpinBoxStartFreq->setValue(sweep.startFrequency);
    doubleSpinBoxStopFreq->setValue(sweep.stopFrequency);
    spinBoxPointsPerOctave->setValue(sweep.pointsPerOctave);
    doubleSpinBoxLineSpacing->setValue(sweep.frequencySpacing);
    if (sweep.applyBefore)
        radioButtonApplyBefore->setChecked(true);
    else
        radioButtonApplyAfter->setChecked(true);
    checkBoxSmoothingEnabled->setChecked(smoothing.smoothingEnabled);
    doubleSpinBoxSmoothing->setValue(smoothing.smoothingOctaves);
}

SweepSettings SweepSettingsDialog::sweepSettings() const
{
    SweepSettings sweep;
    if (!checkBoxSweepApplied)
        return sweep;
    sweep.sweepApplied = checkBoxSweepApplied->isChecked();
    sweep.sweepType = comboBoxSweepType->currentIndex();
    sweep.startFrequency = doubleSpinBoxStartFreq->value();
    sweep.stopFrequency = doubleSpinBoxStopFreq->value();
    sweep.pointsPerOctave = spinBoxPointsPerOctave->value();
    sweep.frequencySpacing = doubleSpinBoxLineSpacing->value();
    sweep.applyBefore = radioButtonApplyBefore->isChecked();
    return sweep;
}

SmoothingSettings SweepSettingsDialog::smoothingSettings() const
{
    SmoothingSettings smoothing;
    if (!checkBoxSweepApplied)
        return smoothing;
    smoothing.smoothingEnabled = checkBoxSmoothingEnabled->isChecked();
    smoothing.smoothingOctaves = doubleSpinBoxSmoothing->value();
    return smoothing;
}
