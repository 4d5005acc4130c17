// What the service window shows of a Quembra or Haverstrand amplifier: the
// information grid's rows take the family's own names.
#include "service/dialogs/DiagnosticViewDialog.h"

#include "core/TextFunctions.h"
#include "core/WorkspaceSettings.h"
#include "definitions/ProductCodes.h"
#include "devices/haverstrand/HaverstrandDevice.h"
#include "devices/quembra/QuembraDevice.h"
#include "service/dialogs/QuembraStatusWidget.h"

#include <QBoxLayout>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

namespace zok {

namespace {

// The fifteen label pairs of the information grid, in the form's order.
const char* const diagnosticInfoRows[] = {"Product",       "ProductVersion", "SoftwareVersion", "FirmwareVersion",
                                "DanteVersion",  "IPAddressHost",  "MACAddressHost",  "IPAddress",
                                "MACAddress",    "RXChannels",     "RXLatency",       "TXChannels",
                                "TXLatency",     "TiltX",          "TiltY"};
enum : quint8 { PartnerMaker = 0x40, MainMaker = 0x80 };

constexpr int diagnosticInfoRowCount = int(sizeof diagnosticInfoRows / sizeof diagnosticInfoRows[0]);

QString diagnosticStandbyVersion(const VersionNumber& version)
{
    return version.major == 0 && version.minor == 0 && version.build == 0 ? QStringLiteral("0 (Amp in Standby?)")
                                                                          : version.toText(3);
}

// Bytes high to low of one 32-bit group of the 12-byte id, the highest-indexed byte first.
quint32 diagnosticUidWord(const vospa::UID& uid, int lowest)
{
    quint32 word = 0;
    for (int i = lowest + 3; i >= lowest; --i)
        word = word << 8 | quint8(uid.at(i));
    return word;
}

} // namespace

void DiagnosticViewDialog::refreshQuembra()
{
    removeTab(tempLogTab);
    removeTab(errorLogTab);
    removeTab(micSweepTab);
    removeTab(metersTab);
    for (const char* name : {"textEditNotes", "pushButtonSaveNotes", "widgetNotesArea", "widgetKestorArea"})
        if (auto* widget = formChild<QWidget>(name))
            widget->hide();
    QuembraDevice* amplifier = quembraDevice;
    // A record that failed its checks, or has not come yet, leaves its rows empty.
    const auto checked = [](auto* record) { return record && record->valid ? record : nullptr; };
    const SystemFirmwareRev* revision = checked(amplifier->firmwareRevision());
    const SystemDeviceId* identity = checked(amplifier->deviceId());
    const auto* network = checked(amplifier->systemInfo().record<SystemNetConfig>(QStringLiteral("system/network")));
    const bool internal = isInternalMode();
    const vospa::UID& uid = amplifier->uid();
    const QString kind = amplifier->isAmplifier() ? QStringLiteral("Amplifier")
                                                  : QStringLiteral("?[%1]").arg(amplifier->modelId());
    // Partner-made amplifiers are starred, unknown makers questioned.
    const QString mark = amplifier->makerCode() == PartnerMaker ? QStringLiteral("*")
                         : amplifier->makerCode() == MainMaker  ? QString()
                                                                : QStringLiteral("?");
    const VersionNumber library = amplifier->libraryVersion();
    QString firmware = revision ? revision->revisions[0].toText(3) : QString();
    if (internal && revision)
        firmware += QStringLiteral(" (vsu %2)").arg(revision->libraryFileNumber);
    const SystemDanteI* dante = amplifier->systemInfo().danteInfo();

    struct Row
    {
        const char* name;
        QString title;
        QString value;
        bool indented;
        bool internalOnly;
    };
    const Row rows[] = {
        {"Product", QStringLiteral("Product"),
         QStringLiteral("%1%2 %3").arg(productNameFromCode(amplifier->productCode()), mark, kind), false, false},
        {"ProductVersion", QStringLiteral("Serial Number"), identity ? identity->idText : QString(), false, false},
        {"SoftwareVersion", QStringLiteral("UID"),
         QStringLiteral("%1-%2-%3").arg(diagnosticUidWord(uid, 8)).arg(diagnosticUidWord(uid, 4)).arg(diagnosticUidWord(uid, 0)), false, false},
        {"FirmwareVersion", QStringLiteral("MAC Address"),
         identity ? identity->mac.toString() : QStringLiteral("00:00:00:00:00:00"), false, false},
        {"DanteVersion", QStringLiteral("Firmware Version"), firmware, false, false},
        {"IPAddressHost", QStringLiteral("Microcontroller Ver"), revision ? revision->revisions[0].toText(3) : QString(),
         true, true},
        {"MACAddressHost", QStringLiteral("ADAU DSP Ver"), revision ? diagnosticStandbyVersion(revision->revisions[1]) : QString(),
         true, true},
        {"IPAddress", QStringLiteral("Sharc DSP Ver"), revision ? diagnosticStandbyVersion(revision->revisions[2]) : QString(),
         true, true},
        {"MACAddress", QStringLiteral("Power Amp Ver"), revision ? revision->revisions[3].toText(2) : QString(), true,
         true},
        {"RXChannels", QStringLiteral("Sablink Lib Ver"),
         library.major || library.minor || library.build ? library.toText(3) : QString(), true, false},
        // The address is printed first octet first, as every other window does.
        {"RXLatency", QStringLiteral("IP Address"), network ? ipv4ToString(network->ipAddress) : QString(), false,
         false},
        {"TXChannels", QStringLiteral("Netmask"), network ? ipv4ToString(network->netmask) : QString(), false, false},
        {"TXLatency", QStringLiteral("Gateway"), network ? ipv4ToString(network->gateway) : QString(), false, false},
        {"TiltX", QStringLiteral("Dante MAC"),
         dante && dante->hasDante() ? dante->danteMacText() : QStringLiteral("Not Installed"), false, false},
    };
    for (const Row& row : rows) {
        const QByteArray base = QByteArray("label") + row.name;
        auto* title = formChild<QLabel>(base.constData());
        auto* value = formChild<QLabel>((base + "Val").constData());
        const bool shown = !row.value.isEmpty() && (!row.internalOnly || internal);
        if (title) {
            title->setText(row.title);
            title->setVisible(shown);
            if (row.indented && value)
                title->setContentsMargins(QFontMetrics(value->font()).horizontalAdvance(QStringLiteral("MAC")), 0, 0,
                                          0);
        }
        if (value) {
            value->setTextFormat(Qt::PlainText);
            value->setText(row.value);
            value->setVisible(shown);
        }
    }
    for (const char* name : {"labelTiltY", "labelTiltYVal", "labelDeviceName", "labelDeviceNameVal"})
        if (auto* widget = formChild<QWidget>(name))
            widget->hide();
    if (auto* button = formChild<QPushButton>("pushButtonCalibrateTilt")) {
        button->setText(QStringLiteral("Power On"));
        button->setEnabled(true);
        button->show();
    }
    factoryResetButton = formChild<QPushButton>("pushButtonClearLogs");
    if (factoryResetButton) {
        factoryResetButton->setText(QStringLiteral("Factory Reset"));
        factoryResetButton->setEnabled(true);
        factoryResetButton->show();
    }
    if (auto* widget = formChild<QWidget>("widgetLEDOptions"))
        widget->hide();
    if (!amplifier->isConnected() && statusWidget) {
        const auto* errors = amplifier->systemInfo().record<SystemInfoGeneric>(QLatin1String(QuembraDevice::errorsPath));
        if (errors && !errors->bytes.isEmpty())
            statusWidget->payloadReceived(errors->id, errors->bytes);
    }
    checkFirmwareSupport();
}

void DiagnosticViewDialog::refreshHaverstrand()
{
    HaverstrandDevice* amplifier = haverstrandDevice;
    const auto value = [amplifier](const char* name, const QString& fallback) {
        const QVariant read = amplifier->stateValue(QLatin1String(name));
        return read.isValid() ? read.toString() : fallback;
    };
    const QString missing = QStringLiteral("Not Available");
    QString wifi = value("SYSTEM.STATUS.WIFI", QString());
    if (wifi.isEmpty())
        wifi = QStringLiteral("Not Connected");
    QList<QPair<QString, QString>> rows = {
        {QStringLiteral("Product"), amplifier->model()},
        {QStringLiteral("Serial Number"), amplifier->serial()},
        {QStringLiteral("Firmware Version"), amplifier->firmwareVersion()},
        {QStringLiteral("LAN IP Address"), value("SYSTEM.STATUS.LAN", missing)},
        {QStringLiteral("LAN MAC Address"), value("SYSTEM.DEVICE.MAC", missing)},
        {QStringLiteral("WIFI IP Address"), wifi},
        {QStringLiteral("WIFI MAC Address"), value("SYSTEM.DEVICE.WIFI_MAC", missing)}};
    if (amplifier->stateValue(QStringLiteral("SYSTEM.DANTE.FIRMWARE_VERSION")).isValid()) {
        rows << qMakePair(QStringLiteral("Dante Version"), value("SYSTEM.DANTE.FIRMWARE_VERSION", missing))
             << qMakePair(QStringLiteral("Dante IP Address"), value("SYSTEM.DANTE.IP", missing))
             << qMakePair(QStringLiteral("Dante MAC"), value("SYSTEM.DANTE.MAC", missing));
    } else {
        rows << qMakePair(QStringLiteral("Dante Version"), missing);
    }
    for (int row = 0; row < diagnosticInfoRowCount; ++row) {
        const QByteArray base = QByteArray("label") + diagnosticInfoRows[row];
        auto* title = formChild<QLabel>(base.constData());
        auto* shown = formChild<QLabel>((base + "Val").constData());
        const QString text = row < rows.size() ? rows[row].second : QString();
        if (title) {
            title->setText(row < rows.size() ? rows[row].first : QString());
            title->setVisible(!text.isEmpty());
        }
        if (shown) {
            shown->setTextFormat(Qt::PlainText);
            shown->setText(text);
            shown->setVisible(!text.isEmpty());
        }
    }
    setLabel("labelDeviceNameVal", amplifier->deviceName());
    for (const char* name : {"widgetLEDOptions", "widgetDryContact", "widgetVelmaricAPI", "pushButtonCalibrateTilt",
                             "pushButtonClearLogs", "pushButtonReset", "widgetNotesArea", "widgetKestorArea"})
        if (auto* widget = formChild<QWidget>(name))
            widget->hide();
    removeTab(tempLogTab);
    removeTab(errorLogTab);
    removeTab(maintenanceTab);
    removeTab(micSweepTab);
    removeTab(metersTab);
    auto* overview = formChild<QWidget>("overviewWidget");
    auto* layout = overview ? qobject_cast<QBoxLayout*>(overview->layout()) : nullptr;
    if (layout && layout->count() == 2) {
        layout->setStretch(0, 3);
        layout->setStretch(1, 0);
    }
}

} // namespace zok
