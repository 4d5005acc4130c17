// What the service window's buttons and boxes do to the device. None of them
// waits for the device: what it reports afterwards shows at the next refresh.
#include "service/dialogs/DiagnosticViewDialog.h"

#include "definitions/DefinitionLibrary.h"
#include "definitions/ProductLineRules.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsDornetHP.h"
#include "devices/dante/DanteDeviceSpecificsYub.h"
#include "devices/dante/DanteVersions.h"
#include "devices/kestor/DanteDeviceSpecificsKestor.h"
#include "devices/quembra/QuembraDevice.h"
#include "gui/ApplicationActions.h"
#include "gui/ThemedMessageBox.h"
#include "service/dialogs/ClearLogsDialog.h"
#include "service/dialogs/LogWidget.h"
#include "service/dialogs/ResetMirtDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QAction>
#include <QPushButton>

namespace zok {

namespace {

enum : int { TiltTareBothAxes = 0, ResponsiveUpTo = 1, Qk5LedBit = 64, AllLogs = 7, FactoryResetIconSide = 64, KestorRebootKind = 2 };

const char* const uprightFirmware = "1.0.24.0";

const std::pair<const char*, int> diagnosticLedMaskBits[] = {{"checkBoxLEDGlobal", 1},   {"checkBoxLEDPowerOn", 2},
                                                   {"checkBoxLEDIdentify", 4}, {"checkBoxLEDFault", 8},
                                                   {"checkBoxLEDLimit", 16},   {"checkBoxLEDClip", 32}};

DanteDeviceSpecificsYub* diagnosticGovernorOf(DanteDevice* device)
{
    return device ? dynamic_cast<DanteDeviceSpecificsYub*>(device->specifics()) : nullptr;
}

} // namespace

void DiagnosticViewDialog::calibrateTiltSensor()
{
    if (quembraDevice) {
        quembraDevice->sendCommand(QuembraDevice::PowerOn, QVariant());
        return;
    }
    DanteDeviceSpecificsYub* governor = diagnosticGovernorOf(device);
    if (!governor)
        return;
    if (auto* dornet = dynamic_cast<DanteDeviceSpecificsDornetHP*>(governor)) {
        const DanteDevice* owner = findParentDanteDevice(dornet);
        const DanteManfVersions* product = owner ? owner->manfVersions() : nullptr;
        const bool upright = product && !product->firmwareOlderThan(QLatin1String(uprightFirmware));
        const QString text = upright ? tr("Place QK5 upright, then press OK to calibrate tilt.")
                                     : tr("Place QK5 face up, then press OK to calibrate tilt.");
        if (showThemedMessageBox(QMessageBox::Information, tr("Calibrate Tilt"), text, QMessageBox::Ok, this) !=
            QMessageBox::Ok)
            return;
    }
    // The box may have outlived the device.
    if (DanteDeviceSpecificsYub* still = diagnosticGovernorOf(device))
        still->calibrateTiltTare(TiltTareBothAxes);
}

void DiagnosticViewDialog::clearTiltSensor()
{
    if (!diagnosticGovernorOf(device))
        return;
    if (showThemedMessageBox(QMessageBox::Information, tr("Clear Tilt Calibration"),
                             tr("Clearing the tilt calibration requires a reboot which will cause the module to "
                                "become unresponsive for a short period of time."),
                             QMessageBox::Ok, this) != QMessageBox::Ok)
        return;
    if (DanteDeviceSpecificsYub* governor = diagnosticGovernorOf(device))
        governor->resetTiltTare();
}

void DiagnosticViewDialog::updateLEDOptions(bool)
{
    DanteDeviceSpecificsYub* governor = diagnosticGovernorOf(device);
    if (!governor)
        return;
    auto* global = formChild<QCheckBox>("checkBoxLEDGlobal");
    const bool enable = device && governor->governorSilentCount() <= ResponsiveUpTo && global && global->isChecked();
    int mask = 0;
    for (const auto& bit : diagnosticLedMaskBits) {
        auto* box = formChild<QCheckBox>(bit.first);
        if (!box)
            continue;
        if (bit.second != 1)
            box->setEnabled(enable);
        if (box->isChecked())
            mask |= bit.second;
    }
    DefinitionLibrary* library = DefinitionLibrary::existingInstance();
    const ZokDefinitionFile* definition = library ? library->findByIdent(governor->productName()) : nullptr;
    if (definition && isQk5Module(*definition))
        mask |= Qk5LedBit;
    governor->setIdleLedFlags(mask);
}

void DiagnosticViewDialog::updateVelmaricAPI(bool on)
{
    if (DanteDeviceSpecificsYub* governor = diagnosticGovernorOf(device))
        governor->switchVelmaricApi(on);
}

void DiagnosticViewDialog::updateDryContactInterface()
{
    if (DanteDeviceSpecificsYub* governor = diagnosticGovernorOf(device)) {
        auto* overrideBox = formChild<QCheckBox>("checkBoxDCInputOverrideEnable");
        auto* source = formChild<QComboBox>("comboBoxDCOverrideSource");
        auto* presetBox = formChild<QCheckBox>("checkBoxDCPresetSelectEnable");
        auto* faultBox = formChild<QCheckBox>("checkBoxDCFaultEnable");
        governor->setDryContactSettings(overrideBox && overrideBox->isChecked(),
                                        source ? source->currentData().toInt() : 0,
                                        presetBox && presetBox->isChecked(), faultBox && faultBox->isChecked());
    }
    updateButtonStates();
}

void DiagnosticViewDialog::stopLogRefresh()
{
    for (QWidget* tab : {tempLogTab, impedanceLogTab, errorLogTab})
        if (auto* log = tab ? tab->findChild<LogWidget*>() : nullptr)
            log->stopRefresh();
}

void DiagnosticViewDialog::clearLogs()
{
    if (quembraDevice) {
        QWidget* mainWindow = nullptr;
        if (QAction* action = findApplicationAction(QStringLiteral("actionFirmware_Manager")))
            mainWindow = qobject_cast<QWidget*>(action->parent());
        std::unique_ptr<QMessageBox> box =
            initThemedMessageBox(mainWindow ? mainWindow : this, Qt::Dialog | Qt::WindowTitleHint |
                                                                     Qt::WindowMaximizeButtonHint |
                                                                     Qt::CustomizeWindowHint);
        box->setWindowTitle(tr("%1 -- Factory Reset").arg(quembraDevice->displayName()));
        box->setTextFormat(Qt::RichText);
        box->setIconPixmap(QPixmap(QStringLiteral(":/images/warningSymbol.png"))
                               .scaled(FactoryResetIconSide, FactoryResetIconSide, Qt::KeepAspectRatio,
                                       Qt::SmoothTransformation));
        box->setText(tr("Are you sure you want to reset this amplifier to factory settings?"));
        QPushButton* sure = box->addButton(tr("Yes, I'm Sure"), QMessageBox::YesRole);
        box->addButton(tr("Cancel"), QMessageBox::RejectRole);
        box->exec();
        if (box->clickedButton() == sure && quembraDevice)
            quembraDevice->sendCommand(QuembraDevice::FactoryReset, QVariant());
        return;
    }
    if (!diagnosticGovernorOf(device))
        return;
    ClearLogsDialog question(this);
    if (question.exec() != QDialog::Accepted || question.clearMode == ClearLogsDialog::Cancelled)
        return;
    DanteDeviceSpecificsYub* governor = diagnosticGovernorOf(device);
    if (!governor)
        return;
    governor->clearLogs(AllLogs);
    stopLogRefresh();
    if (question.clearMode != ClearLogsDialog::ClearLogsAndNotes)
        return;
    loadSuccessful(false, QString());
    governor->sendLinuxCommand("rm diagnosticNotes.txt");
}

void DiagnosticViewDialog::reboot()
{
    if (!device)
        return;
    DanteDeviceSpecifics* specifics = device->specifics();
    auto* governor = dynamic_cast<DanteDeviceSpecificsYub*>(specifics);
    if (governor && governor->governorSilentCount() <= ResponsiveUpTo) {
        ResetMirtDialog dialog(governor);
        if (dialog.form())
            dialog.form()->exec();
        return;
    }
    const QString name = device->name();
    if (dynamic_cast<DanteDeviceSpecificsKestor*>(specifics) && specifics->governorSilentCount() <= ResponsiveUpTo) {
        auto* kestor = static_cast<DanteDeviceSpecificsKestor*>(specifics);
        if (showThemedMessageBox(QMessageBox::Question, tr("Reboot %1?").arg(name),
                                 tr("Are you sure you want to reboot %1?").arg(name),
                                 QMessageBox::Yes | QMessageBox::No, form) != QMessageBox::Yes || !device)
            return;
        kestor->reboot(nullptr, KestorRebootKind);
        device->requestReboot();
        return;
    }
    const DanteVersions* module = device->versions();
    const QString part = module && !module->model.isEmpty() ? module->model : QStringLiteral("Dante");
    if (showThemedMessageBox(QMessageBox::Question, tr("Reboot %1's %2 device?").arg(name, part),
                             tr("Are you sure you want to reboot %1's %2 device?").arg(name, part),
                             QMessageBox::Yes | QMessageBox::No, form) != QMessageBox::Yes)
        return;
    if (device)
        device->requestReboot();
}

void DiagnosticViewDialog::setPowerOff()
{
    if (quembraDevice)
        quembraDevice->sendCommand(QuembraDevice::Standby, QVariant());
}

} // namespace zok
