#pragma once

#include "acoustics/bridge/SweepSettings.h"

#include <QObject>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDialog;
class QDoubleSpinBox;
class QRadioButton;
class QSpinBox;

// The sweep of the user's own that the SPL calculation is sampled on, with its
// smoothing ("Sweep Settings"). It lives for one run of the main window's command and
// owns its form; the values reach the calculation only through the caller, on OK.
class SweepSettingsDialog : public QObject
{
    Q_OBJECT

public:
    static constexpr const char* formPath = ":/sonoplexisUiFiles/dialogs/sweepSettingsDialog/sweepSettingsDialog.ui";

    SweepSettingsDialog();
    ~SweepSettingsDialog() override;

    // Null when the form could not be read.
    QDialog* form() const { return dialog; }

    void load(const SweepSettings& sweep, const SmoothingSettings& smoothing);
    SweepSettings sweepSettings() const;
    SmoothingSettings smoothingSettings() const;

public slots:
    // Which controls are open follows the sweep's use, its type and the smoothing.
    void updateUI();
    // OK: closes the form, unless an applied sweep would start at or above its stop.
    void accept();

private:
    QDialog* dialog = nullptr;
    QCheckBox* checkBoxSweepApplied = nullptr;
    QComboBox* comboBoxSweepType = nullptr;
    QDoubleSpinBox* doubleSpinBoxStartFreq = nullptr;
    QDoubleSpinBox* doubleSpinBoxStopFreq = nullptr;
    QSpinBox* spinBoxPointsPerOctave = nullptr;
    QDoubleSpinBox* doubleSpinBoxLineSpacing = nullptr;
    QButtonGroup* buttonGroupAcousticCalculations = nullptr;
    QRadioButton* radioButtonApplyBefore = nullptr;
    QRadioButton* radioButtonApplyAfter = nullptr;
    QCheckBox* checkBoxSmoothingEnabled = nullptr;
    QDoubleSpinBox* doubleSpinBoxSmoothing = nullptr;
};
