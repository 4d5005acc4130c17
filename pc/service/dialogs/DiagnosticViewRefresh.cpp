// What the service window shows of its device, and which of its controls the
// device's state allows. Every text from the network is shown as plain text.
#include "service/dialogs/DiagnosticViewDialog.h"

#include "core/TextFunctions.h"
#include "core/WorkspaceSettings.h"
#include "definitions/ZokDefinitionFile.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsDornetHP.h"
#include "devices/dante/DanteDeviceSpecificsYub.h"
#include "devices/dante/DanteInterface.h"
#include "devices/dante/DanteRoutingInfo.h"
#include "devices/dante/DanteRxChannel.h"
#include "devices/dante/DanteVersions.h"
#include "devices/kestor/DanteDeviceSpecificsKestor.h"
#include "devices/kestor/DanteDeviceSpecificsKestorPriv.h"
#include "devices/kestor/KestorConnectionManager.h"
#include "service/dialogs/InputSelectionDialog.h"
#include "service/dialogs/MetersWidget.h"
#include "service/dialogs/MicSweepWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>

namespace zok {

namespace {

// A silent count of 0 or 1 still counts as responsive, and 2 or more as unresponsive. The two
// feature levels are compared for equality and are not the ends of an open range.
enum : int { UnansweredLimit = 1, UnresponsiveFrom = 2, SupportedFeatureLow = 18, SupportedFeatureHigh = 19 };

const char* const diagnosticWarningIcon = ":/images/warningSymbol.png";
const char* const kestorModelsWithoutAngleKey = "kestorModelsWithoutAngle";

// Bits of the idle LED flags, in the order of the check boxes.
const std::pair<const char*, int> diagnosticLedBits[] = {{"checkBoxLEDGlobal", 1},   {"checkBoxLEDPowerOn", 2},
                                               {"checkBoxLEDIdentify", 4}, {"checkBoxLEDFault", 8},
                                               {"checkBoxLEDLimit", 16},   {"checkBoxLEDClip", 32}};

// Most significant byte first; empty for 0.
QString diagnosticByteVersion(quint32 word)
{
    return word ? QStringLiteral("%1.%2.%3.%4").arg(word >> 24).arg((word >> 16) & 0xff).arg((word >> 8) & 0xff).arg(word & 0xff)
                : QString();
}

QString diagnosticLatencyText(quint32 microseconds)
{
    // The division is done in double so that fractions survive: 250 gives "0.25 ms", where integer
    // division would give 0. Zero yields an empty text.
    return microseconds ? QStringLiteral("%1 ms").arg(double(microseconds) / 1000.0) : QString();
}

QString diagnosticMacText(const std::array<quint8, 6>& mac)
{
    QStringList parts;
    // Each byte is padded to two lowercase hex digits, so 0x0A becomes "0a" and the address always
    // has the same length.
    for (quint8 byte : mac)
        parts << QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0'));
    return parts.join(QLatin1Char(':'));
}

// The board a Kestor loudspeaker reported: "p5" or "p4" by its first variant
// word, then "B" or "R" by its second; no letter for any other second word.
QString diagnosticKestorHardwareSuffix(const DanteDeviceSpecificsKestor::Priv& state)
{
    // Any first word other than 1 counts as "p4". Words 1 and 0 give "p5B", 1 and 1 give "p5R",
    // and 2 and 7 give plain "p4".
    QString suffix = state.hardwareVariant == 1 ? QStringLiteral("p5") : QStringLiteral("p4");
    if (state.secondHardwareVariant == 0)
        suffix += QLatin1Char('B');
    else if (state.secondHardwareVariant == 1)
        suffix += QLatin1Char('R');
    return suffix;
}

// Octets as they lie in memory, first first.
QString diagnosticMemoryOrderAddress(quint32 address)
{
    // Reading the bytes in place gives the same text on any host byte order, whereas shifting the
    // word would reverse the octets on a little-endian machine. Bytes C0 A8 01 02 in memory are
    // passed on as 192, 168, 1, 2.
    const auto* bytes = reinterpret_cast<const quint8*>(&address);
    return ipv4ToString(bytes[0], bytes[1], bytes[2], bytes[3]);
}

} // namespace

void DiagnosticViewDialog::setLabel(const char* name, const QString& text)
{
    // A name the form lacks is skipped silently, so the refresh methods can fill one common set of
    // labels whatever the form holds.
    if (auto* label = formChild<QLabel>(name)) {
        // QLabel guesses the format by default, so a device name containing tags would be rendered
        // as markup. Setting the format before the text prevents that.
        label->setTextFormat(Qt::PlainText);
        label->setText(text);
    }
}

void DiagnosticViewDialog::showNotesMessage(const QString& text)
{
    if (!notesMessage)
        return;
    notesMessage->setText(text);
    // An empty text hides the label, which is how the notes slots clear an earlier message after a
    // successful transfer.
    notesMessage->setVisible(!text.isEmpty());
}

// Picks one refresh path, and the first match wins: the two non-Dante device pointers come first,
// then the type of the Dante device's specifics. refreshGovernor() and refreshKestor() cast
// statically and rely on the dynamic_cast made here, so call them only through this check.
// refreshOther() also takes the case of no device at all.
void DiagnosticViewDialog::refresh()
{
    if (quembraDevice)
        refreshQuembra();
    else if (haverstrandDevice)
        refreshHaverstrand();
    else if (device && dynamic_cast<DanteDeviceSpecificsYub*>(device->specifics()))
        refreshGovernor();
    else if (device && dynamic_cast<DanteDeviceSpecificsKestor*>(device->specifics()))
        refreshKestor();
    else
        refreshOther();
    // Runs last because the paths above may have removed tabs; an empty tab widget would otherwise
    // leave a bare frame.
    if (tabs)
        tabs->setVisible(tabs->count() > 0);
}

// Fills the fields shared by the Dante paths. Versions, product data, interface and routing info
// may each still be null; their labels are then emptied rather than skipped, so no value from an
// earlier refresh stays on show.
void DiagnosticViewDialog::refreshDante()
{
    if (!device)
        return;
    setLabel("labelDeviceNameVal", device->name());
    const DanteVersions* versions = device->versions();
    const DanteManfVersions* product = device->manfVersions();
    setLabel("labelDanteVersionVal",
             versions ? danteVersionText(versions->softwareVersion, versions->softwareBuild) : QString());
    setLabel("labelProductVal", product ? product->model : QString());
    QString productVersion = product ? danteVersionText(product->softwareVersion) : QString();
    auto* kestor = dynamic_cast<DanteDeviceSpecificsKestor*>(device->specifics());
    // The suffix is added only when product data exists; otherwise a lone "p4B" would stand where
    // the version belongs.
    if (kestor && product)
        productVersion += diagnosticKestorHardwareSuffix(*kestor->privateState());
    setLabel("labelProductVersionVal", productVersion);
    setLabel("labelSoftwareVersionVal",
             product ? danteVersionText(product->softwareVersion, product->softwareBuild) : QString());
    setLabel("labelFirmwareVersionVal",
             product ? danteVersionText(product->firmwareVersion, product->firmwareBuild) : QString());
    const DanteInterface* interface = device->networkInterface();
    // Only the first port is shown, and an interface with an empty port list is treated like no
    // interface.
    const DantePort* port = interface && !interface->ports().empty() ? interface->ports().front() : nullptr;
    setLabel("labelIPAddressVal", port ? diagnosticMemoryOrderAddress(port->address) : QString());
    setLabel("labelMACAddressVal", port ? diagnosticMacText(port->mac) : QString());
    // The empty string doubles as the sign for "no channels" and decides below whether the rows
    // are visible. A device with 4 receive and 0 transmit channels keeps its RX labels and loses
    // the TX channel and latency labels.
    const QString rx = device->rxChannels().empty() ? QString() : QString::number(device->rxChannels().size());
    const QString tx = device->txChannels().empty() ? QString() : QString::number(device->txChannels().size());
    setLabel("labelRXChannelsVal", rx);
    setLabel("labelTXChannelsVal", tx);
    const DanteRoutingInfo* routing = device->routingInfo();
    setLabel("labelRXLatencyVal", routing ? diagnosticLatencyText(routing->rxLatency) : QString());
    setLabel("labelTXLatencyVal", routing ? diagnosticLatencyText(routing->txLatency) : QString());
    for (const char* name : {"labelRXChannels", "labelRXChannelsVal", "labelRXLatency", "labelRXLatencyVal"})
        if (auto* label = formChild<QLabel>(name))
            label->setVisible(!rx.isEmpty());
    for (const char* name : {"labelTXChannels", "labelTXChannelsVal", "labelTXLatency", "labelTXLatencyVal"})
        if (auto* label = formChild<QLabel>(name))
            label->setVisible(!tx.isEmpty());
}

void DiagnosticViewDialog::refreshGovernor()
{
    refreshDante();
    auto* governor = static_cast<DanteDeviceSpecificsYub*>(device->specifics());
    setLabel("labelTiltXVal", QString::number(governor->tiltX(), 'f', 1) + QStringLiteral(" degrees"));
    setLabel("labelTiltYVal", QString::number(governor->tiltY(), 'f', 1) + QStringLiteral(" degrees"));
    const bool responsive = isResponsive();
    const QList<QPair<bool, int>> flags = governor->idleLedFlags();
    // The first entry's bool tells whether the flags are known and its int carries the bits. An
    // empty list counts as unknown too, and the emptiness test must come first because front()
    // needs an element.
    if (!flags.isEmpty() && flags.front().first) {
        for (const char* name :
             {"labelIPAddressHost", "labelIPAddressHostVal", "labelMACAddressHost", "labelMACAddressHostVal"})
            if (auto* label = formChild<QLabel>(name))
                label->hide();
        const int mask = flags.front().second;
        // A mask of 37 is 1 + 4 + 32, so Global, Identify and Clip are ticked and the rest
        // cleared.
        for (const auto& bit : diagnosticLedBits)
            if (auto* box = formChild<QCheckBox>(bit.first)) {
                // Without the blocker, setChecked() would emit signals and connected handlers
                // could take the device's own value for a click by the user.
                const QSignalBlocker blocker(box);
                box->setChecked(mask & bit.second);
            }
        ledStateKnown = true;
        ledGlobalOn = mask & 1;
    } else {
        ledStateKnown = false;
        ledGlobalOn = false;
    }
    // The global box needs only a responsive device with known flags; the others also need the
    // global bit. With mask 6, Power On and Identify are ticked but greyed out until Global is on.
    // updateButtonStates() applies the same rule, so change both together.
    for (const auto& bit : diagnosticLedBits)
        if (auto* box = formChild<QCheckBox>(bit.first))
            box->setEnabled(responsive && ledStateKnown && (bit.second == 1 || ledGlobalOn));
    if (auto* box = formChild<QCheckBox>("checkBoxVelmaricAPIEnable")) {
        const QSignalBlocker blocker(box);
        box->setChecked(governor->apiEnabled());
    }
    if (isDornetDevice()) {
        bool overrideEnable = false;
        int source = 0;
        bool presetSelect = false;
        bool faultEnable = false;
        // After a failed read all four values go back to their defaults, so nothing the call may
        // have half filled reaches the controls.
        if (!governor->dryContactSettings(overrideEnable, source, presetSelect, faultEnable)) {
            overrideEnable = presetSelect = faultEnable = false;
            source = 0;
        }
        const std::pair<const char*, bool> boxes[] = {{"checkBoxDCInputOverrideEnable", overrideEnable},
                                                      {"checkBoxDCPresetSelectEnable", presetSelect},
                                                      {"checkBoxDCFaultEnable", faultEnable}};
        for (const auto& entry : boxes)
            if (auto* box = formChild<QCheckBox>(entry.first)) {
                const QSignalBlocker blocker(box);
                box->setChecked(entry.second);
            }
        if (auto* combo = formChild<QComboBox>("comboBoxDCOverrideSource")) {
            // The blocker has to cover the whole refill, since clear() and the first addItem()
            // each change the current index and would emit signals.
            const QSignalBlocker blocker(combo);
            combo->clear();
            QList<int> values;
            const QStringList names = InputSelectionDialog::loadInputs(device, values);
            // Names and values are parallel lists, and stopping at the shorter one keeps both
            // indexes in range.
            for (int i = 0; i < names.size() && i < values.size(); ++i)
                combo->addItem(names[i], values[i]);
            // findData() returns -1 when the stored source is not among the inputs, which leaves
            // the combo box with no selection instead of a wrong one.
            combo->setCurrentIndex(combo->findData(source));
        }
        checkFirmwareMismatch();
    }
    showMuteState();
}

void DiagnosticViewDialog::refreshKestor()
{
    // Must come first: the software and firmware labels it fills from the product data are
    // overwritten further down with the Kestor application version.
    refreshDante();
    removeTab(tempLogTab);
    removeTab(errorLogTab);
    removeTab(maintenanceTab);
    removeTab(micSweepTab);
    for (const char* name : {"widgetNotesArea", "widgetVelmaricAPI", "labelTiltY", "labelTiltYVal",
                             "pushButtonCalibrateTilt", "pushButtonClearLogs"})
        if (auto* widget = formChild<QWidget>(name))
            widget->hide();
    // The Kestor area is set up only while metersTab is set, in exchange for that tab.
    if (metersTab) {
        removeTab(metersTab);
        setUpKestorArea();
    }
    if (notesEditor || saveNotesButton)
        dropNotesAndMeters();
    if (auto* label = formChild<QLabel>("labelLEDOptions"))
        label->show();
    auto* kestor = static_cast<DanteDeviceSpecificsKestor*>(device->specifics());
    setLabel("labelMACAddressHostVal", kestor->privateState()->macText);
    KestorConnectionManager* links = KestorConnectionManager::existingInstance();
    // The host address is known only through the connection manager. With no manager, or a null
    // address from it, the label is left empty.
    const QHostAddress host = links ? links->hostAddress(device, nullptr) : QHostAddress();
    setLabel("labelIPAddressHostVal", host.isNull() ? QString() : host.toString());
    // One version word serves both labels, and a word of 0 blanks them.
    const QString version = diagnosticByteVersion(quint32(kestor->privateState()->applicationVersion));
    setLabel("labelSoftwareVersionVal", version);
    setLabel("labelFirmwareVersionVal", version);
    // Models without a tilt sensor report no angle worth showing.
    const ZokDefinitionFile* definition = productDefinition();
    // The angle is hidden only for a product whose ident is on the settings list. Without a
    // definition there is nothing to look up, so it stays visible.
    const bool angleShown = !definition || !WorkspaceSettings::instance()
                                                 ->value(QLatin1String(kestorModelsWithoutAngleKey))
                                                 .toStringList()
                                                 .contains(definition->ident);
    for (const char* name : {"labelTiltX", "labelTiltXVal"})
        if (auto* label = formChild<QLabel>(name))
            label->setVisible(angleShown);
    if (angleShown) {
        // This path has a single angle, so the X tilt row is reused under another caption while
        // the Y row stays hidden.
        if (auto* label = formChild<QLabel>("labelTiltX"))
            label->setText(tr("Angle"));
        setLabel("labelTiltXVal", QString::number(kestor->statusAngle()));
    }
    showLogoMode();
    showMuteState();
}

// Strips the window down to the common Dante fields. With a null device refreshDante() returns at
// once, but the tabs and controls are still removed.
void DiagnosticViewDialog::refreshOther()
{
    refreshDante();
    removeTab(tempLogTab);
    removeTab(errorLogTab);
    removeTab(maintenanceTab);
    removeTab(micSweepTab);
    removeTab(metersTab);
    for (const char* name :
         {"textEditNotes", "pushButtonSaveNotes", "labelIPAddressHost", "labelIPAddressHostVal", "labelMACAddressHost",
          "labelMACAddressHostVal", "labelTiltX", "labelTiltXVal", "labelTiltY", "labelTiltYVal",
          "pushButtonCalibrateTilt", "pushButtonClearLogs", "widgetLEDOptions"})
        if (auto* widget = formChild<QWidget>(name))
            widget->hide();
}

void DiagnosticViewDialog::showMuteState()
{
    if (!metersWidget || !device)
        return;
    Param value;
    bool read = false;
    if (auto* kestor = dynamic_cast<DanteDeviceSpecificsKestor*>(device->specifics())) {
        // The id is looked up by name once and kept in muteParameterId, where a negative value
        // means not found yet. A failed lookup is therefore tried again on the next call.
        if (muteParameterId < 0)
            kestor->lookupParameterId(DanteDeviceSpecificsKestor::UserSection, QStringLiteral("ePID_USER_GROUP_MUTE"),
                                      &muteParameterId);
        read = muteParameterId >= 0 &&
               kestor->getDeviceParam(&value, DanteDeviceSpecificsKestor::UserSection, muteParameterId);
    } else if (auto* governor = dynamic_cast<DanteDeviceSpecificsYub*>(device->specifics())) {
        if (muteParameterId < 0) {
            // The lookup writes to a local, and the member takes the id only on success, so a
            // failed attempt cannot leave a bogus id behind.
            int id = -1;
            if (governor->parameterId(DanteDeviceSpecificsYub::SnapshotKind,
                                      QStringLiteral("ePID_SNAPSHOT_INPUT1") + QStringLiteral("_MUTE"), id))
                muteParameterId = id;
        }
        read = muteParameterId >= 0 &&
               governor->readCurrentParameter(value, DanteDeviceSpecificsYub::SnapshotKind, muteParameterId);
    }
    // When the value could not be read, the meters keep the state they last showed. Any nonzero
    // value counts as muted.
    if (read)
        metersWidget->onMuteChanged(value.toInt() != 0);
}

void DiagnosticViewDialog::updateButtonStates()
{
    DanteDeviceSpecifics* specifics = device ? device->specifics() : nullptr;
    // A device without specifics has no silent count and is taken as responsive; no device at all
    // is not.
    const bool responsive = device && (!specifics || specifics->governorSilentCount() < UnresponsiveFrom);
    QString title = tr("Diagnostics");
    // A silent device named "Hall" gives "Diagnostics: Hall: UNRESPONSIVE". While the name is
    // empty the title stays plain "Diagnostics", with no responsiveness mark.
    if (device && !device->name().isEmpty()) {
        title += QStringLiteral(": ") + device->name();
        if (!responsive)
            title += QStringLiteral(": ") + tr("UNRESPONSIVE");
    }
    setWindowTitle(title);
    const bool quembra = !quembraDevice.isNull();
    const auto enable = [this](const char* name, bool on) {
        if (auto* widget = formChild<QWidget>(name))
            widget->setEnabled(on);
    };
    // With no Dante device, responsive is false, so a Quembra amplifier needs its own term here to
    // keep the button usable.
    enable("pushButtonCalibrateTilt", responsive || quembra);
    enable("pushButtonClearTilt", responsive);
    enable("pushButtonClearLogs", responsive || quembra);
    // Needs only a device, not a responsive one, so a reset can still be tried on a unit that has
    // gone silent.
    enable("pushButtonReset", device != nullptr);
    if (firmwareUpdateButton)
        firmwareUpdateButton->setEnabled(responsive || quembra || haverstrandDevice);
    // Saving needs both an answering device and an unsaved edit; an edit made while the device is
    // silent becomes savable once it answers again.
    if (saveNotesButton)
        saveNotesButton->setEnabled(responsive && notesModified);
    if (isDornetDevice()) {
        for (const char* name :
             {"checkBoxDCInputOverrideEnable", "checkBoxDCPresetSelectEnable", "checkBoxDCFaultEnable"})
            enable(name, responsive);
        auto* overrideBox = formChild<QCheckBox>("checkBoxDCInputOverrideEnable");
        // The source is selectable only while the override box is ticked. The box is read from the
        // form, so this follows the user's click without waiting for the device.
        const bool overrideOn = responsive && overrideBox && overrideBox->isChecked();
        enable("labelDCOverrideSource", overrideOn);
        enable("comboBoxDCOverrideSource", overrideOn);
    } else if (quembra) {
        if (auto* reset = formChild<QWidget>("pushButtonReset"))
            reset->hide();
    }
    // Uses the LED state stored by the last refreshGovernor(), so the boxes follow a change in
    // responsiveness without the flags being read again.
    for (const auto& bit : diagnosticLedBits)
        if (auto* box = formChild<QCheckBox>(bit.first)) {
            const QSignalBlocker blocker(box);
            box->setEnabled(responsive && ledStateKnown && (bit.second == 1 || ledGlobalOn));
        }
    const bool impedance = hasImpedanceLog();
    for (const char* prefix : {"temp", "impedance", "error"}) {
        if (QLatin1String(prefix) == QLatin1String("impedance") && !impedance)
            continue;
        // Button names are built from the prefix: "temp" gives "tempGetLogButton",
        // "tempExportLogButton" and "tempImportLogButton". Renaming one in the form silently
        // disconnects it here, as missing widgets are skipped.
        const QByteArray base(prefix);
        enable(base + "GetLogButton", responsive);
        enable(base + "ExportLogButton", responsive);
        if (auto* button = formChild<QWidget>(base + "ImportLogButton")) {
            button->hide();
            button->setEnabled(responsive);
        }
    }
    if (micSweepWidget) {
        // Start and cancel are opposites: a running sweep blocks a second sweep and calibration,
        // and cancel works only during a run. A silent device disables all three.
        const bool running = micSweepWidget->isRunning();
        enable("micSweepPushButton", responsive && !running);
        enable("calibratePushButton", responsive && !running);
        enable("cancelMicSweepPushButton", responsive && running);
    } else if (driverTestWidget) {
        for (const char* name : {"micSweepPushButton", "calibratePushButton", "cancelMicSweepPushButton"})
            enable(name, false);
    }
    // Notes are loaded at most once through this path. While the silent count is 2 or more the
    // load waits for a later call, and the flag is set before loadNotes() so that further calls do
    // not restart it over the user's edits.
    if (!notesLoadStarted && device && notesEditor && (!specifics || specifics->governorSilentCount() <= UnansweredLimit)) {
        notesLoadStarted = true;
        loadNotes();
    }
}

void DiagnosticViewDialog::showWarning(const QString& iconPath, const QString& text)
{
    auto* area = formChild<QWidget>("widgetWarningArea");
    auto* label = formChild<QLabel>("labelWarningArea");
    if (!area || !label)
        return;
    // The icon is a square of twice the font height, so it scales with the text: a height of 16
    // gives 32 by 32 pixels.
    const int side = 2 * QFontMetrics(label->font()).height();
    if (auto* icon = formChild<QLabel>("labelWarningIcon")) {
        icon->setPixmap(QPixmap(iconPath).scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        icon->setFixedSize(side, side);
        icon->show();
    }
    // Callers pass markup, so this label is the exception to the plain-text rule. Pass only fixed
    // text or numbers; device-supplied text would have to be escaped first.
    label->setTextFormat(Qt::RichText);
    label->setText(text);
    label->setStyleSheet(QStringLiteral("color:black;border:3px solid orange;"));
    area->show();
}

void DiagnosticViewDialog::checkFirmwareMismatch()
{
    // Specifics of any other type give null here and end the check quietly. It runs on each
    // refresh of a Dornet device, and repeating it just sets the same warning again.
    auto* dornet = device ? dynamic_cast<DanteDeviceSpecificsDornetHP*>(device->specifics()) : nullptr;
    if (!dornet || dornet->softwareInfo.allVersionsEqual())
        return;
    showWarning(QLatin1String(diagnosticWarningIcon),
                QStringLiteral("<b>There is a mismatch in firmware betwen DSP modules. Please upgrade or reapply "
                               "firmware using the Firmware Update Manager.</b> This problem can happen when a "
                               "module is replaced. Stability of the speaker and communications may be affected "
                               "until a firmware upgrade is applied."));
}

void DiagnosticViewDialog::checkFirmwareSupport()
{
    if (!quembraDevice)
        return;
    const int level = quembraDevice->firmwareFeatureLevel();
    // Levels on either side are reported: 17 and 20 both bring up the warning, while 18 and 19
    // pass.
    if (level == SupportedFeatureLow || level == SupportedFeatureHigh)
        return;
    showWarning(QLatin1String(diagnosticWarningIcon),
                QStringLiteral("<b>Unsupported Firmware Version</b><p>This amplifier is on a firmware version that "
                               "is not supported by Sonoplexis %1.%2.%3. Some functionality may not work as "
                               "expected. Please upgrade Sonoplexis to the latest release.</p>")
                    .arg(2)
                    .arg(12)
                    .arg(0));
}

} // namespace zok
