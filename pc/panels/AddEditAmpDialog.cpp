/*
 * Keeps an amplifier's voltage, power and load consistent while the user edits them. A change of
 * voltage or power recomputes the other from the chosen load, and a change of load recomputes
 * whichever field is hidden. Each handler then refreshes the OK button, and OK itself checks the
 * name against the names set beforehand. The widgets hold the only working copy: loadSpec() fills
 * them and spec() reads them back.
 */
#include "panels/AddEditAmpDialog.h"

#include "gui/LoadedFormDialog.h"
#include "gui/Theme.h"
#include "gui/ThemedMessageBox.h"
#include "panels/PanelForm.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include <cmath>

namespace zok::processor_ui {

namespace {

const char* const addEditAmpFormPath = ":/sonoplexisUiFiles/dialogs/addEditAmpDialog/addEditAmpDialog.ui";

// The loads offered, in ohms.
constexpr int impedances[] = {2, 4, 6, 8, 12, 16};
constexpr int defaultImpedance = 4;

} // namespace

AddEditAmpDialog::AddEditAmpDialog(QWidget* parent, const AmplifierSpec& spec) : QDialog(parent)
{
    setObjectName(QStringLiteral("AddEditAmpDialog"));
    const PanelForm form(this, addEditAmpFormPath);
    prepareDialogWindow(this, theme::darkTitleBar);
    // An empty name in the record is what marks it as a new amplifier.
    setWindowTitle(spec.name.isEmpty() ? tr("Add an Amplifier") : tr("Edit Amplifier"));

    entryMethod = form.child<QButtonGroup>("entryMethod");
    voltageRadio = form.child<QRadioButton>("voltageRadio");
    powerRadio = form.child<QRadioButton>("powerRadio");
    nameLabel = form.child<QLabel>("nameLabel");
    nameEdit = form.child<QLineEdit>("nameEdit");
    gainLabel = form.child<QLabel>("gainLabel");
    gainSpin = form.child<QDoubleSpinBox>("gainSpin");
    voltageLabel = form.child<QLabel>("voltageLabel");
    voltageSpin = form.child<QDoubleSpinBox>("voltageSpin");
    impedanceLabel = form.child<QLabel>("impedanceLabel");
    impedanceCombo = form.child<QComboBox>("impedanceCombo");
    powerLabel = form.child<QLabel>("powerLabel");
    powerSpin = form.child<QDoubleSpinBox>("powerSpin");
    // Used right after the lookup, so the form must have a buttonBox with an Ok button.
    auto* buttons = form.child<QDialogButtonBox>("buttonBox");
    okButton = buttons->button(QDialogButtonBox::Ok);
    okButton->setObjectName(QStringLiteral("okButton"));

    for (int ohms : impedances)
        impedanceCombo->addItem(tr("%1 ohm").arg(ohms), ohms);
    // Chosen before the signals are connected, so no handler runs yet; it stays when the record's
    // load is not in the list.
    impedanceCombo->setCurrentIndex(impedanceCombo->findData(defaultImpedance));

    connect(entryMethod, &QButtonGroup::idClicked, this,
            &AddEditAmpDialog::handleEntryMethodChanged);
    connect(nameEdit, &QLineEdit::textChanged, this, &AddEditAmpDialog::handleAmpNameChanged);
    connect(impedanceCombo, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &AddEditAmpDialog::handleImpedanceIndexChanged);
    connect(powerSpin, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            &AddEditAmpDialog::handlePowerChanged);
    connect(voltageSpin, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            &AddEditAmpDialog::handleVoltageChanged);
    connect(buttons, &QDialogButtonBox::accepted, this, &AddEditAmpDialog::handleOkPressed);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // loadSpec() comes last because it relies on the connections above to compute the dependent
    // field and refresh OK.
    updateEntryMethod();
    updateOkButton();
    loadSpec(spec);
}

void AddEditAmpDialog::loadSpec(const AmplifierSpec& spec)
{
    // With the handlers active and the voltage last, the power shown is always the
    // voltage's into the load, whatever power the record held.
    nameEdit->setText(spec.name);
    for (int i = 0; i < impedanceCombo->count(); ++i) {
        bool isNumber = false;
        // The conversion runs before isNumber is read, so an item whose data is no number can't
        // match a load of 0.
        if (impedanceCombo->itemData(i).toDouble(&isNumber) == spec.impedance && isNumber) {
            impedanceCombo->setCurrentIndex(i);
            break;
        }
    }
    gainSpin->setValue(spec.gain);
    powerSpin->setValue(spec.power);
    voltageSpin->setValue(spec.voltage);
}

void AddEditAmpDialog::setGainMaximum(double maximum)
{
    // The constructor has already loaded the gain, so a maximum below the current value lowers
    // that value too.
    gainSpin->setMaximum(maximum);
}

AmplifierSpec AddEditAmpDialog::spec() const
{
    AmplifierSpec amp;
    amp.name = nameEdit->text();
    amp.gain = gainSpin->value();
    amp.voltage = voltageSpin->value();
    amp.power = powerSpin->value();
    amp.impedance = impedance();
    return amp;
}

double AddEditAmpDialog::impedance() const
{
    bool isNumber = false;
    const double ohms = impedanceCombo->currentData().toDouble(&isNumber);
    return isNumber ? ohms : 0.0;
}

// Changes visibility only: the hidden field keeps its value, still follows the visible one and is
// still returned by spec().
void AddEditAmpDialog::updateEntryMethod()
{
    const bool byVoltage = voltageRadio->isChecked();
    voltageLabel->setVisible(byVoltage);
    voltageSpin->setVisible(byVoltage);
    powerLabel->setVisible(!byVoltage);
    powerSpin->setVisible(!byVoltage);
}

void AddEditAmpDialog::handleEntryMethodChanged()
{
    updateEntryMethod();
}

void AddEditAmpDialog::handleVoltageChanged()
{
    const double ohms = impedance();
    if (ohms > 0.0) {
        // Without the block, the new power would run handlePowerChanged(), which would recompute
        // the voltage from a power rounded to the field's decimals and could alter what the user
        // is typing. Example: 80 V into 4 ohm gives 80 * 80 / 4 = 1600 W.
        const QSignalBlocker block(powerSpin);
        powerSpin->setValue(voltageSpin->value() * voltageSpin->value() / ohms);
    }
    updateOkButton();
}

void AddEditAmpDialog::handlePowerChanged()
{
    {
        const QSignalBlocker block(voltageSpin);
        // The inverse of the voltage handler, blocked for the same reason: 1600 W into 4 ohm gives
        // sqrt(4 * 1600) = 80 V. A load of 0 needs no guard here, as it gives 0 rather than a
        // division by zero.
        voltageSpin->setValue(std::sqrt(impedance() * powerSpin->value()));
    }
    updateOkButton();
}

void AddEditAmpDialog::handleImpedanceIndexChanged()
{
    // The quantity being entered stays and the other follows. Going from 4 to 8 ohm, an entered 80
    // V stays and the power drops from 1600 to 800 W; an entered 1600 W stays and the voltage
    // rises to about 113 V.
    if (voltageRadio->isChecked())
        handleVoltageChanged();
    else
        handlePowerChanged();
}

void AddEditAmpDialog::handleAmpNameChanged()
{
    updateOkButton();
}

void AddEditAmpDialog::updateOkButton()
{
    // An amplifier of no voltage has no gain to check a leg against.
    okButton->setEnabled(!nameEdit->text().isEmpty() && voltageSpin->value() > 0.0 && powerSpin->value() > 0.0);
}

void AddEditAmpDialog::handleOkPressed()
{
    // The test is an exact match, so when editing, the amplifier's own unchanged name is refused
    // too if the list holds it.
    if (existingNames.contains(nameEdit->text())) {
        showThemedMessageBox(QMessageBox::Warning, tr("Amplifier Name Already Exists"),
                             tr("The amplifier name you chose already exists. Please choose a different name."),
                             QMessageBox::Ok, this);
        nameEdit->setFocus();
        nameEdit->selectAll();
        // Returning without accept() keeps the dialog open with the name selected for retyping.
        return;
    }
    accept();
}

} // namespace zok::processor_ui
