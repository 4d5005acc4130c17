#pragma once

#include "devices/processor/AmplifierSpec.h"

#include <QDialog>
#include <QStringList>

class QButtonGroup;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zok::processor_ui {

// Describes one amplifier of another make: its name, maximum gain, and either its
// maximum voltage or its power into the chosen load, the other computed from it.
// OK refuses a name already taken and an amplifier of no voltage or power.
class AddEditAmpDialog : public QDialog
{
    Q_OBJECT

public:
    AddEditAmpDialog(QWidget* parent, const AmplifierSpec& spec);

    // The names that OK refuses, compared with case.
    void setExistingNames(const QStringList& names) { existingNames = names; }
    void setGainMaximum(double maximum);
    AmplifierSpec spec() const;
    // The load of the chosen impedance item in ohms; 0 when its data is no number.
    double impedance() const;
    // Shows the voltage or the power field, as the entry method says.
    void updateEntryMethod();

private slots:
    void handleEntryMethodChanged();
    void handleVoltageChanged();
    void handlePowerChanged();
    void handleImpedanceIndexChanged();
    void handleAmpNameChanged();
    void handleOkPressed();

private:
    void loadSpec(const AmplifierSpec& spec);
    void updateOkButton();

    QButtonGroup* entryMethod = nullptr;
    QRadioButton* voltageRadio = nullptr;
    QRadioButton* powerRadio = nullptr;
    QLabel* nameLabel = nullptr;
    QLineEdit* nameEdit = nullptr;
    QLabel* gainLabel = nullptr;
    QDoubleSpinBox* gainSpin = nullptr;
    QLabel* voltageLabel = nullptr;
    QDoubleSpinBox* voltageSpin = nullptr;
    QLabel* impedanceLabel = nullptr;
    QComboBox* impedanceCombo = nullptr;
    QLabel* powerLabel = nullptr;
    QDoubleSpinBox* powerSpin = nullptr;
    QPushButton* okButton = nullptr;
    QStringList existingNames;
};

} // namespace zok::processor_ui
