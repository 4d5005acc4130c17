// Starting, following and ending the upgrades of the Firmware Manager: the question
// before, one worker per checked row, progress, Cancel, the end of a worker with its
// log line, the stop of all of them with the device layer, and the command line's.
#include "service/dialogs/FirmwareUpgradeDialog.h"

#include "definitions/VersionText.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteManager.h"
#include "devices/haverstrand/HaverstrandDevice.h"
#include "devices/kestor/DanteDeviceSpecificsKestor.h"
#include "devices/kestor/KestorConnectionManager.h"
#include "devices/quembra/QuembraDevice.h"
#include "devices/tarix/TarixDevice.h"
#include "gui/ThemedMessageBox.h"
#include "network/services/NetworkLogWindow.h"
#include "service/FirmwareUpgradeResults.h"
#include "service/FirmwareUpgradeWorker.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>

namespace zok {

namespace {

const QString assignText = QStringLiteral("Double-click to assign");
// The Haverstrand package names carry their version after this marker.
const QString haverstrandVersionMarker = QStringLiteral("v1.");
constexpr int haverstrandNewMinor = 7;
constexpr int haverstrandOldMinor = 6;
constexpr int maxMinorDigits = 9;
constexpr int autoUpgradeDelayMs = 2000;
// The run state of a Kestor device waiting in its firmware update mode.
constexpr int kestorUpdateModeRunState = 1;

int readMinor(const QString& text, int from)
{
    int digits = 0;
    int minor = 0;
    for (int i = from; i < text.size() && text.at(i).isDigit(); ++i) {
        if (++digits > maxMinorDigits)
            return -1;
        minor = minor * 10 + text.at(i).digitValue();
    }
    return digits ? minor : -1;
}

} // namespace

int haverstrandPackageMinor(const QString& fileName)
{
    const int marker = fileName.lastIndexOf(haverstrandVersionMarker);
    return marker < 0 ? -1 : readMinor(fileName, marker + haverstrandVersionMarker.size());
}

int FirmwareUpgradeDialog::rowOfWorker(const FirmwareUpgradeWorker* worker) const
{
    for (int i = 0; worker && deviceTree && i < deviceTree->topLevelItemCount(); ++i) {
        if (deviceTree->topLevelItem(i)->data(NameColumn, WorkerRole).toULongLong() == worker->workerId)
            return i;
    }
    return -1;
}

FirmwareUpgradeWorker* FirmwareUpgradeDialog::liveSender() const
{
    // A signal queued by a worker before it was deleted still arrives: its sender is
    // known only by address and never touched unless it is a worker still here.
    QObject* from = sender();
    for (const WorkerEntry& entry : workers) {
        if (entry.worker == from)
            return entry.worker;
    }
    for (FirmwareUpgradeWorker* worker : detachedWorkers) {
        if (worker == from)
            return worker;
    }
    return nullptr;
}

FirmwareUpgradeWorker* FirmwareUpgradeDialog::workerOf(const node::BaseNode* device) const
{
    for (const WorkerEntry& entry : workers) {
        if (entry.worker->device == device)
            return entry.worker;
    }
    return nullptr;
}

QMessageBox::StandardButton FirmwareUpgradeDialog::ask(QMessageBox::Icon icon, const QString& title,
                                                       const QString& text, QMessageBox::StandardButtons buttons)
{
    if (questionSeam)
        return questionSeam(title, text);
    return QMessageBox::StandardButton(showThemedMessageBox(icon, title, text, buttons, dialogWidget));
}

void FirmwareUpgradeDialog::handleUpgradeConfirmation()
{
    if (!deviceTree)
        return;
    QString rebootList;
    QString note;
    bool kestorSelected = false;
    bool missingAddress = false;
    bool linkLocal = false;
    for (int i = 0; i < deviceTree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = deviceTree->topLevelItem(i);
        if (row->checkState(NameColumn) == Qt::Unchecked)
            continue;
        node::BaseNode* device = rowDevice(row);
        const auto* dante = dynamic_cast<const DanteDevice*>(device);
        if (const auto* kestor = dante ? dynamic_cast<const DanteDeviceSpecificsKestor*>(dante->specifics()) : nullptr) {
            kestorSelected = true;
            // Away from a DHCP server the device takes an upgrade only in its update mode.
            if (kestor->runState() != kestorUpdateModeRunState
                && KestorConnectionManager::instance()->hostAddress(dante, nullptr).isLinkLocal())
                linkLocal = true;
        } else if (const auto* quembra = dynamic_cast<const QuembraDevice*>(device)) {
            rebootList += QStringLiteral("- %1\n").arg(quembra->displayName());
            note = tr("KVQ7126 firmware upgrades should be allowed to complete once they have started.\nNOTE: "
                      "Updating the preset libraries can take a long time to complete (10+ minutes). This is "
                      "normal, as the amp requires time to optimize space in memory.\n");
        } else if (const auto* online = dynamic_cast<const OnlineDevice*>(device)) {
            rebootList += QStringLiteral("- %1\n").arg(online->displayName());
        } else if (const auto* haverstrand = dynamic_cast<const HaverstrandDevice*>(device)) {
            rebootList += QStringLiteral("- %1\n").arg(haverstrand->displayName());
            const int packageMinor = firmwareFile.endsWith(QLatin1String(".zokfw"))
                                         ? haverstrandPackageMinor(QFileInfo(firmwareFile).fileName())
                                         : -1;
            if (packageMinor >= 0 && packageMinor <= haverstrandOldMinor
                && parseVersionText(haverstrand->firmwareVersion()).minor() >= haverstrandNewMinor)
                note = tr("NOTE: Downgrading from v1.7+ may result in the amp becoming defaulting to a static IP "
                          "address and disappearing from the DHCP network. You will need to connect via WIFI to set "
                          "the LAN to DHCP.");
        }
        if (row->text(AddressColumn) == assignText)
            missingAddress = true;
    }
    if (missingAddress) {
        ask(QMessageBox::Warning, tr("IP Address not Available"),
            tr("The IP Address for one or more devices is not available and must be entered manually."),
            QMessageBox::Ok);
        return;
    }
    if (linkLocal) {
        ask(QMessageBox::Warning, tr("Link-Local Upgrade Detected"),
            tr("Certain steps must be taken to successfully upgrade Kestor firmware in the absense of a DHCP server "
               "(link-local). Please follow these steps:\n\n1. Put the Kestor product into firmware update mode by "
               "pressing and holding DSP Navigation / Edit Wheel on the device while powering it on.\n2. When the IP "
               "address appears on the device's LCD screen (it may take up to 1 minute to appear), enter it into the "
               "appropriate row of the IP Address column\n3. Try to initiate the firmware upgrade again."),
            QMessageBox::Ok);
        return;
    }
    QString question = tr("Please make sure you have read the Firmware Update Best Practices.");
    if (!rebootList.isEmpty()) {
        question += tr("\n\nThe firmware upgrade process will cause these devices to reboot:\n%1\n%2Are you sure you "
                       "want to continue?")
                        .arg(rebootList, note);
    } else {
        if (kestorSelected)
            question += tr("\n\nYou may need to disable your firewall for the firmware update to complete "
                           "successfully. Before doing so, please ensure you are on a private/secure network. For "
                           "more information, see the Sonoplexis help file.");
        question += tr("\n\nContinue?");
    }
    if (ask(QMessageBox::Question, tr("Firmware Upgrade"), question, QMessageBox::Yes | QMessageBox::No) !=
        QMessageBox::No)
        initUpgrade();
}

void FirmwareUpgradeDialog::initUpgrade()
{
    if (!deviceTree)
        return;
    int queued = 0;
    for (auto plan = upgradePlans.cbegin(); plan != upgradePlans.cend(); ++plan) {
        if (plan->kind != UpgradePlan::ChosenFile) {
            queueUpgrade(plan.key());
            ++queued;
        }
    }
    if (queued == 0) {
        if (unstableWarningShown)
            hideUnstableWarning();
        int packageBuild = -1;
        for (int i = 0; i < deviceTree->topLevelItemCount(); ++i) {
            QTreeWidgetItem* row = deviceTree->topLevelItem(i);
            if (row->checkState(NameColumn) != Qt::Checked || row->isDisabled())
                continue;
            if (auto* tarix = dynamic_cast<TarixDevice*>(rowDevice(row))) {
                if (packageBuild < 0)
                    packageBuild = tarix->packageProcessorBuild(firmwareFile);
                const QString key = tarix->macAddress();
                if (!upgradePlans.contains(key))
                    upgradePlans.insert(key, {firmwareFile, tarix->firmwareVersion(), packageBuild,
                                              UpgradePlan::ChosenFile});
                queueUpgrade(key);
            } else {
                startWorker(row, firmwareFile);
            }
        }
    } else if (!unstableWarningShown) {
        updateUnstableWarning();
    }
    if (!pendingUpgrades.isEmpty())
        startAutoUpgradeTimer();
    updateControls();
}

void FirmwareUpgradeDialog::startWorker(QTreeWidgetItem* row, const QString& file)
{
    row->setText(StatusColumn, tr("Starting"));
    auto* worker = new FirmwareUpgradeWorker;
    worker->device = rowDevice(row);
    worker->workerId = FirmwareUpgradeWorker::nextWorkerId();
    worker->firmwareFile = file;
    row->setData(NameColumn, WorkerRole, QVariant::fromValue<qulonglong>(worker->workerId));
    auto* thread = new QThread;
    const auto* haverstrand = dynamic_cast<const HaverstrandDevice*>(worker->device);
    workers.append({thread, worker, haverstrand ? row->data(NameColumn, IdentityRole).toString() : QString()});
    // A Quembra transfer may only end by itself once it has begun.
    if (auto* cancel = qobject_cast<QPushButton*>(deviceTree->itemWidget(row, CancelColumn)))
        cancel->setEnabled(!dynamic_cast<const QuembraDevice*>(worker->device));
    connect(thread, &QThread::started, worker, &FirmwareUpgradeWorker::runUpgrade);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    connect(worker, &FirmwareUpgradeWorker::upgradeFinished, this, &FirmwareUpgradeDialog::completeUpgrade);
    connect(worker, &FirmwareUpgradeWorker::progress, this, &FirmwareUpgradeDialog::progressChanged);
    connect(worker, &FirmwareUpgradeWorker::progressMessage, this, &FirmwareUpgradeDialog::progressMessageChanged);
    worker->moveToThread(thread);
    thread->start(QThread::InheritPriority);
    if (dynamic_cast<const DanteDevice*>(worker->device))
        thread->quit();
}

void FirmwareUpgradeDialog::progressChanged(float percent)
{
    const int index = rowOfWorker(liveSender());
    if (index >= 0)
        deviceTree->topLevelItem(index)->setText(StatusColumn, QString::number(int(percent * 100)));
}

void FirmwareUpgradeDialog::progressMessageChanged(const QString& text)
{
    const int index = rowOfWorker(liveSender());
    if (index >= 0)
        deviceTree->topLevelItem(index)->setData(StatusColumn, IdentityRole, text);
}

void FirmwareUpgradeDialog::abortUpgrade()
{
    QObject* button = sender();
    for (int i = 0; button && deviceTree && i < deviceTree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = deviceTree->topLevelItem(i);
        if (deviceTree->itemWidget(row, CancelColumn) != button)
            continue;
        node::BaseNode* device = rowDevice(row);
        if (FirmwareUpgradeWorker* worker = workerOf(device))
            worker->abort();
        if (const auto* tarix = dynamic_cast<const TarixDevice*>(device))
            upgradeEnded(tarix->macAddress());
        return;
    }
}

void FirmwareUpgradeDialog::completeUpgrade(int success)
{
    FirmwareUpgradeWorker* worker = liveSender();
    if (!worker || detachedWorkers.contains(worker))
        return;
    UpgradeResultText result{QStringLiteral("Failed (%1)").arg(success), QString()};
    QString name = QStringLiteral("UNKNOWN");
    node::BaseNode* device = worker->device;
    if (auto* dante = dynamic_cast<DanteDevice*>(device)) {
        if (worker->isCancelled()) {
            result.status = tr("Aborted");
        } else {
            name = dante->name();
            result = describeUpgradeResult(UpgradeResultFamily::Dante, success);
        }
    } else if (auto* haverstrand = dynamic_cast<HaverstrandDevice*>(device)) {
        name = haverstrand->deviceName();
        if (worker->isCancelled())
            result.status = tr("Aborted");
        else
            result = describeUpgradeResult(UpgradeResultFamily::Haverstrand, success);
    } else if (device) {
        if (auto* tarix = dynamic_cast<TarixDevice*>(device))
            name = tarix->deviceName();
        else if (auto* quembra = dynamic_cast<QuembraDevice*>(device))
            name = quembra->deviceName();
        result = describeUpgradeResult(UpgradeResultFamily::Amplifier, success);
        if (auto* tarix = dynamic_cast<TarixDevice*>(device))
            upgradeEnded(tarix->macAddress());
    }
    const int index = rowOfWorker(worker);
    if (index >= 0) {
        QTreeWidgetItem* row = deviceTree->topLevelItem(index);
        row->setText(StatusColumn, result.status);
        if (QWidget* cancel = deviceTree->itemWidget(row, CancelColumn))
            cancel->setEnabled(false);
        row->setDisabled(false);
    }
    for (int i = 0; i < workers.size(); ++i) {
        if (workers[i].worker == worker) {
            workers.removeAt(i);
            break;
        }
    }
    const int finishedRow = rowOfWorker(worker);
    releaseWorker(worker);
    if (finishedRow >= 0)
        delete deviceTree->takeTopLevelItem(finishedRow);
    NetworkLogWindow::log((result.message.isEmpty() ? tr("%1: The upgrade completed successfully.") : result.message)
                              .arg(name),
                          NetworkLogWindow::Normal);
    updateControls();
}

void FirmwareUpgradeDialog::releaseWorker(FirmwareUpgradeWorker* worker)
{
    worker->disconnect(this);
    // A Tarix transfer keeps its thread's loop running, and one that ends early
    // (its device went away) is stopped first: the worker goes only with its thread,
    // which then deletes itself.
    QThread* thread = worker->thread();
    if (thread && thread != QThread::currentThread() && thread->isRunning()) {
        // Cancelled too: a transfer still being set up on this thread gives up.
        worker->cancel();
        worker->abort();
        thread->quit();
        thread->wait();
    }
    delete worker;
}

void FirmwareUpgradeDialog::deleteWorker(int)
{
    FirmwareUpgradeWorker* worker = liveSender();
    if (worker && detachedWorkers.remove(worker))
        releaseWorker(worker);
}

void FirmwareUpgradeDialog::networkStopped()
{
    if (!deviceTree)
        return;
    {
        const QSignalBlocker blocker(deviceTree);
        deviceTree->clear();
    }
    while (!workers.isEmpty()) {
        const WorkerEntry entry = workers.takeFirst();
        entry.worker->disconnect(this);
        connect(entry.worker, &FirmwareUpgradeWorker::upgradeFinished, this, &FirmwareUpgradeDialog::deleteWorker);
        detachedWorkers.insert(entry.worker);
        entry.worker->abort();
    }
    updateControls();
}

void FirmwareUpgradeDialog::handleAutoUpgradeTimer()
{
    if (autoUpgradeTimer) {
        autoUpgradeTimer->deleteLater();
        autoUpgradeTimer = nullptr;
    }
    const int runningBefore = workers.size();
    startQueuedUpgrades();
    // Nothing may be chosen while upgrades run.
    if (workers.size() != runningBefore)
        updateControls();
    if (autoUpgradeFile.isEmpty() || !deviceTree)
        return;
    if (QFileInfo(autoUpgradeFile).isFile()) {
        firmwareFile = autoUpgradeFile;
        upgradeButton->setEnabled(true);
        fileNameEdit->setText(firmwareFile.mid(firmwareFile.lastIndexOf(QLatin1Char('/')) + 1));
        updateControls();
        if (DanteDevice* device = DanteManager::instance()->getDevice(autoUpgradeDevice)) {
            bool checked = false;
            for (int i = 0; i < deviceTree->topLevelItemCount(); ++i) {
                QTreeWidgetItem* row = deviceTree->topLevelItem(i);
                const bool mine = rowDevice(row) == device;
                row->setCheckState(NameColumn, mine ? Qt::Checked : Qt::Unchecked);
                checked = checked || mine;
            }
            if (checked)
                initUpgrade();
        } else {
            ask(QMessageBox::Warning, tr("Could not find device\n"),
                tr("Could not find device: %1").arg(autoUpgradeDevice), QMessageBox::Ok);
        }
    } else {
        ask(QMessageBox::Warning, tr("Could not find firmware file\n"),
            tr("Could not find firmware file: %1").arg(autoUpgradeFile), QMessageBox::Ok);
    }
    autoUpgradeDevice.clear();
    autoUpgradeFile.clear();
}

void FirmwareUpgradeDialog::startAutomaticUpgradeTimer()
{
    if (!autoUpgradeDevice.isEmpty())
        startAutoUpgradeTimerAfter(autoUpgradeDelayMs);
}

} // namespace zok
