#include "service/dialogs/FirmwareUpgradeDialog.h"

#include "definitions/ProductCodes.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecifics.h"
#include "devices/dante/DanteDeviceSpecificsHaverstrand.h"
#include "devices/dante/DanteDeviceSpecificsQuembra.h"
#include "devices/dante/DanteInterface.h"
#include "devices/dante/DanteManager.h"
#include "devices/dante/DanteVersions.h"
#include "devices/haverstrand/HaverstrandDevice.h"
#include "devices/haverstrand/HaverstrandNetworkSupport.h"
#include "devices/kestor/DanteDeviceSpecificsKestor.h"
#include "devices/kestor/KestorConnectionManager.h"
#include "devices/quembra/QuembraDevice.h"
#include "devices/tarix/OnlineDevice.h"
#include "devices/tarix/TarixDevice.h"
#include "service/FirmwareUpgradeWorker.h"

#include <QCoreApplication>
#include <QDialog>
#include <QHeaderView>
#include <QHostAddress>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>

#include <algorithm>

namespace zok {

namespace {

constexpr int thousandths = 1000;

// The loudspeakers and the Kestor line; the amplifiers that also appear as Dante
// devices are listed through their own managers.
bool isDanteRowDevice(const DanteDevice* device)
{
    const DanteDeviceSpecifics* specifics = device->specifics();
    return specifics && !dynamic_cast<const DanteDeviceSpecificsQuembra*>(specifics) &&
           !dynamic_cast<const DanteDeviceSpecificsHaverstrand*>(specifics);
}

bool isKestor(const node::BaseNode* device)
{
    const auto* dante = dynamic_cast<const DanteDevice*>(device);
    return dante && dynamic_cast<const DanteDeviceSpecificsKestor*>(dante->specifics());
}

// Whether the address of a Kestor device is for the user to enter: none is known,
// or the one known was entered by hand.
bool kestorAddressEditable(const DanteDevice* device)
{
    KestorConnectionManager* kestor = KestorConnectionManager::instance();
    if (!kestor)
        return false;
    bool manual = false;
    const QHostAddress address = kestor->hostAddress(device, &manual);
    return address.isNull() || manual;
}

QString danteAddressText(const DanteDevice* device)
{
    const DanteInterface* networkInterface = device->networkInterface();
    if (!networkInterface || networkInterface->ports().empty())
        return QString();
    // The kit keeps the address in network order.
    const quint32 word = networkInterface->ports().front()->address;
    return QStringLiteral("%1.%2.%3.%4")
        .arg(word & 0xFF)
        .arg(word >> 8 & 0xFF)
        .arg(word >> 16 & 0xFF)
        .arg(word >> 24 & 0xFF);
}

void danteTexts(const DanteDevice* device, QStringList& texts)
{
    texts[FirmwareUpgradeDialog::NameColumn] = device->name();
    if (const DanteVersions* versions = device->versions()) {
        texts[FirmwareUpgradeDialog::ModelColumn] = versions->model;
        texts[FirmwareUpgradeDialog::VersionColumn] = danteVersionText(versions->softwareVersion, versions->softwareBuild);
    }
    if (isKestor(device)) {
        KestorConnectionManager* kestor = KestorConnectionManager::instance();
        const QHostAddress address = kestor ? kestor->hostAddress(device, nullptr) : QHostAddress();
        texts[FirmwareUpgradeDialog::AddressColumn] =
            address.isNull() ? QCoreApplication::translate("FirmwareUpgradeDialog", "Double-click to assign")
                             : address.toString();
    } else {
        texts[FirmwareUpgradeDialog::AddressColumn] = danteAddressText(device);
    }
}

void onlineTexts(const OnlineDevice* device, QStringList& texts)
{
    texts[FirmwareUpgradeDialog::NameColumn] = device->deviceName();
    texts[FirmwareUpgradeDialog::ModelColumn] = device->modelName();
    const int firmware = device->firmwareVersion();
    QString version = QStringLiteral("%1.%2").arg(firmware / thousandths).arg(firmware % thousandths);
    if (const auto* tarix = dynamic_cast<const TarixDevice*>(device); tarix && tarix->hardwareLevel() != 0)
        version = QStringLiteral("%1 L%2").arg(version).arg(tarix->hardwareLevel());
    texts[FirmwareUpgradeDialog::VersionColumn] = version;
    texts[FirmwareUpgradeDialog::AddressColumn].clear();
}

QString haverstrandIdentity(const HaverstrandDevice* device)
{
    return device->serial();
}

} // namespace

QStringList deviceRowTexts(node::BaseNode* device)
{
    const QString unknown = QCoreApplication::translate("FirmwareUpgradeDialog", "Unknown");
    QStringList texts{unknown, unknown, unknown, QString(),
                      QCoreApplication::translate("FirmwareUpgradeDialog", "Ready")};
    if (const auto* dante = dynamic_cast<const DanteDevice*>(device)) {
        danteTexts(dante, texts);
    } else if (const auto* online = dynamic_cast<const OnlineDevice*>(device)) {
        onlineTexts(online, texts);
    } else if (const auto* quembra = dynamic_cast<const QuembraDevice*>(device)) {
        texts[FirmwareUpgradeDialog::NameColumn] = quembra->deviceName();
        texts[FirmwareUpgradeDialog::ModelColumn] = productNameFromCode(quembra->productCode());
        texts[FirmwareUpgradeDialog::VersionColumn] = quembra->versionText();
        texts[FirmwareUpgradeDialog::AddressColumn] = QHostAddress(quembra->networkAddress()).toString();
    } else if (const auto* haverstrand = dynamic_cast<const HaverstrandDevice*>(device)) {
        texts[FirmwareUpgradeDialog::NameColumn] = haverstrand->deviceName();
        texts[FirmwareUpgradeDialog::ModelColumn] = haverstrand->model();
        texts[FirmwareUpgradeDialog::VersionColumn] = haverstrand->firmwareVersion();
        texts[FirmwareUpgradeDialog::AddressColumn] = haverstrand->address().toString();
    }
    return texts;
}

bool FirmwareUpgradeDialog::fits(node::BaseNode* device) const
{
    if (auto* dante = dynamic_cast<DanteDevice*>(device))
        return dante->specifics() && dante->specifics()->firmwarePackageMatches(firmwareFile);
    if (const auto* online = dynamic_cast<const OnlineDevice*>(device)) {
        // A device listed as needing a hardware modification takes no chosen file.
        const QString key = online->macAddress();
        return online->isPackageUsable(firmwareFile) &&
               std::none_of(notUpgradeableDevices.cbegin(), notUpgradeableDevices.cend(),
                            [&key](const QString& text) { return text.contains(key); });
    }
    if (const auto* quembra = dynamic_cast<const QuembraDevice*>(device))
        return quembra->isPackageUsable(firmwareFile);
    if (const auto* haverstrand = dynamic_cast<const HaverstrandDevice*>(device))
        return HaverstrandNetworkSupport::isPackageFor(firmwareFile, haverstrand);
    return false;
}

// Kept as a plain pointer, which needs no meta type of its own.
node::BaseNode* FirmwareUpgradeDialog::rowDevice(const QTreeWidgetItem* row)
{
    return row ? static_cast<node::BaseNode*>(row->data(NameColumn, DeviceRole).value<void*>()) : nullptr;
}

void FirmwareUpgradeDialog::setRowDevice(QTreeWidgetItem* row, node::BaseNode* device)
{
    row->setData(NameColumn, DeviceRole, QVariant::fromValue(static_cast<void*>(device)));
}

int FirmwareUpgradeDialog::rowOfDevice(const node::BaseNode* device) const
{
    if (!deviceTree)
        return -1;
    for (int i = 0; i < deviceTree->topLevelItemCount(); ++i) {
        if (rowDevice(deviceTree->topLevelItem(i)) == device)
            return i;
    }
    return -1;
}

void FirmwareUpgradeDialog::setEditableAddress(QTreeWidgetItem* row, node::BaseNode* device)
{
    const bool editable = isKestor(device) && kestorAddressEditable(static_cast<DanteDevice*>(device));
    row->setFlags(editable ? row->flags() | Qt::ItemIsEditable : row->flags() & ~Qt::ItemIsEditable);
}

void FirmwareUpgradeDialog::addDeviceRow(node::BaseNode* device, bool fitting)
{
    if (!deviceTree)
        return;
    auto* row = new QTreeWidgetItem(deviceRowTexts(device));
    row->setCheckState(NameColumn, Qt::Unchecked);
    row->setDisabled(!fitting);
    setEditableAddress(row, device);
    if (auto* tarix = dynamic_cast<TarixDevice*>(device))
        checkAmplifierFirmware(tarix, row);
    setRowDevice(row, device);
    if (const auto* haverstrand = dynamic_cast<const HaverstrandDevice*>(device);
        haverstrand && !haverstrandIdentity(haverstrand).isEmpty())
        row->setData(NameColumn, IdentityRole, haverstrandIdentity(haverstrand));
    const QSignalBlocker blocker(deviceTree);
    deviceTree->addTopLevelItem(row);
    auto* cancel = new QPushButton(tr("Cancel"), dialogWidget);
    cancel->setEnabled(false);
    connect(cancel, &QPushButton::clicked, this, &FirmwareUpgradeDialog::abortUpgrade);
    deviceTree->setItemWidget(row, CancelColumn, cancel);
    // Wide enough for the texts that tell devices apart.
    for (const int column : {NameColumn, ModelColumn, VersionColumn, AddressColumn})
        deviceTree->resizeColumnToContents(column);
}

void FirmwareUpgradeDialog::updateDeviceRow(int index, bool fitting)
{
    if (!deviceTree || index < 0 || index >= deviceTree->topLevelItemCount())
        return;
    QTreeWidgetItem* row = deviceTree->topLevelItem(index);
    const QSignalBlocker blocker(deviceTree);
    row->setDisabled(!fitting);
    if (!fitting)
        row->setCheckState(NameColumn, Qt::Unchecked);
    auto* device = rowDevice(row);
    const QStringList texts = deviceRowTexts(device);
    for (int column = NameColumn; column < StatusColumn; ++column)
        row->setText(column, texts[column]);
    setEditableAddress(row, device);
}

void FirmwareUpgradeDialog::removeRow(int index)
{
    if (index < 0)
        return;
    delete deviceTree->takeTopLevelItem(index);
    updateControls();
}

void FirmwareUpgradeDialog::danteStopped()
{
    networkStopped();
}

void FirmwareUpgradeDialog::danteStarted()
{
    if (!deviceTree)
        return;
    {
        const QSignalBlocker blocker(deviceTree);
        deviceTree->clear();
    }
    for (DanteDevice* device : DanteManager::instance()->devices()) {
        if (isDanteRowDevice(device))
            addDeviceRow(device, fits(device));
    }
    followQuembraManager();
    updateControls();
}

void FirmwareUpgradeDialog::deviceAdded(DanteDevice* device)
{
    if (rowOfDevice(device) < 0 && isDanteRowDevice(device))
        addDeviceRow(device, fits(device));
}

void FirmwareUpgradeDialog::deviceChanged(DanteDevice* device)
{
    const int row = rowOfDevice(device);
    if (row < 0) {
        deviceAdded(device);
        return;
    }
    if (device->specifics() && !isDanteRowDevice(device))
        return;
    updateDeviceRow(row, fits(device));
}

void FirmwareUpgradeDialog::deviceRemoved(DanteDevice* device)
{
    upgradedDeviceRemoved(device);
}

void FirmwareUpgradeDialog::upgradedDeviceRemoved(node::BaseNode* device)
{
    const int index = rowOfDevice(device);
    if (index < 0)
        return;
    for (int i = 0; i < workers.size(); ++i) {
        if (workers[i].worker->device == device) {
            FirmwareUpgradeWorker* worker = workers.takeAt(i).worker;
            releaseWorker(worker);
            break;
        }
    }
    removeRow(rowOfDevice(device));
}

void FirmwareUpgradeDialog::amplifierRemoved(node::BaseNode* device)
{
    if (rowOfDevice(device) < 0)
        return;
    // Its upgrade cannot end any more: it ends as timed out, on this thread and now.
    if (FirmwareUpgradeWorker* worker = workerOf(device))
        emit worker->upgradeFinished(TarixDevice::UpgradeTimedOut);
    removeRow(rowOfDevice(device));
}

void FirmwareUpgradeDialog::handleKestorDeviceUnified(const QString& danteName)
{
    if (DanteDevice* device = DanteManager::instance()->getDevice(danteName))
        deviceChanged(device);
}

void FirmwareUpgradeDialog::stopped()
{
    danteStopped();
}

void FirmwareUpgradeDialog::deviceAdded(OnlineDevice* device)
{
    addDeviceRow(device, fits(device));
}

void FirmwareUpgradeDialog::deviceChanged(OnlineDevice* device)
{
    const int row = rowOfDevice(device);
    if (row < 0)
        deviceAdded(device);
    else
        updateDeviceRow(row, fits(device));
}

void FirmwareUpgradeDialog::deviceRemoved(OnlineDevice* device)
{
    amplifierRemoved(device);
}

void FirmwareUpgradeDialog::deviceAdded(QuembraDevice* device)
{
    addDeviceRow(device, fits(device));
}

void FirmwareUpgradeDialog::deviceChanged(QuembraDevice* device)
{
    const int row = rowOfDevice(device);
    if (row >= 0)
        updateDeviceRow(row, fits(device));
    else if (device->connectionState().current == VospaConnection::Online)
        deviceAdded(device);
}

void FirmwareUpgradeDialog::deviceRemoved(QuembraDevice* device)
{
    amplifierRemoved(device);
}

void FirmwareUpgradeDialog::deviceAdded(HaverstrandDevice* device)
{
    const bool fitting = fits(device);
    const QString identity = haverstrandIdentity(device);
    // A device back from the reboot of its upgrade takes over its row.
    for (int i = 0; deviceTree && !identity.isEmpty() && i < deviceTree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = deviceTree->topLevelItem(i);
        if (row->data(NameColumn, IdentityRole).toString() != identity)
            continue;
        setRowDevice(row, device);
        updateDeviceRow(i, fitting);
        return;
    }
    addDeviceRow(device, fitting);
}

void FirmwareUpgradeDialog::deviceChanged(HaverstrandDevice* device)
{
    const int row = rowOfDevice(device);
    if (row >= 0)
        updateDeviceRow(row, fits(device));
    else if (device->isConnected())
        deviceAdded(device);
}

void FirmwareUpgradeDialog::deviceRemoved(HaverstrandDevice* device)
{
    // The worker reads its device on its own thread: it is stopped before the
    // device goes, and the device gets a fresh row when it is back.
    upgradedDeviceRemoved(device);
}

} // namespace zok
