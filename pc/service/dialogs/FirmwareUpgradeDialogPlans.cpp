// The Tarix amplifiers whose firmware lies in a band that must not stay in use: the
// plans that take them off it, the warning and the report, and the queue that starts
// at most four Tarix upgrades at a time.
#include "service/dialogs/FirmwareUpgradeDialog.h"

#include "core/WorkspaceSettings.h"
#include "devices/tarix/TarixDevice.h"

#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QCollator>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>

namespace zok {

namespace {

// One model with an unstable band, which lies strictly between stableVersion and newerFrom.
// Versions are in thousandths, and prefix is how the model's package names begin.
struct StabilisedModel
{
    quint16 productCode;
    const char* prefix;
    int stableVersion;
    int newerFrom;
};

// For product code 3547 the band is 1445 to 1637: 1444 is the stable version itself and 1638
// already counts as newer. For 3550 it is 1464 to 1544.
constexpr StabilisedModel stabilisedModels[] = {
    {3547, "KVQ71", 1444, 1638},
    {3549, "KVQ72", 1444, 1638},
    {3550, "KV72", 1463, 1545},
};

// Below it the newer firmware needs a hardware modification.
constexpr int modifiedHardwareLevel = 1020;
// From it on, with modified hardware, a returning device takes its plan's file again.
constexpr int directRetryVersion = 1478;
// Starting at character 6 passes over the digits in the model prefix, which would otherwise be
// read as the version.
constexpr int versionStart = 6;
constexpr int thousandthsPerUnit = 1000;
constexpr int maxRunningTarixUpgrades = 4;
constexpr int autoDelayIntervalMs = 1000;
constexpr int autoUpgradeStepMs = 500;
constexpr int warningLayoutIndex = 1;
constexpr int errorButtonPosition = 6;
// The largest digit run that still reads as a version.
constexpr int maxVersionDigits = 9;

// Null means that the product code has no unstable band, and callers then leave the device alone.
const StabilisedModel* stabilisedModel(quint16 productCode)
{
    for (const StabilisedModel& model : stabilisedModels) {
        if (model.productCode == productCode)
            return &model;
    }
    return nullptr;
}

QString versionText(int version)
{
    // 1638 reads as v1.638.
    return QStringLiteral("v%1.%2").arg(version / thousandthsPerUnit).arg(version % thousandthsPerUnit);
}

QString stableFirmwareFileName(const StabilisedModel& model)
{
    // The name reported to the user when the stable package is not in the folder, such as
    // KVQ71_v1444.zokfw.
    return QStringLiteral("%1_v%2.zokfw").arg(QLatin1String(model.prefix)).arg(model.stableVersion);
}

QBoxLayout* topLayout(QDialog* dialog)
{
    return dialog ? qobject_cast<QBoxLayout*>(dialog->layout()) : nullptr;
}

} // namespace

int tarixFileVersion(const QString& name)
{
    // In KVQ71_v1444.zokfw character 6 is the v, which is skipped, and 1444 is read. In
    // KV72_v1463.zokfw character 6 is already the 1, and 1463 is read.
    int i = versionStart;
    while (i < name.size() && !name.at(i).isDigit())
        ++i;
    int digits = 0;
    int version = 0;
    for (; i < name.size() && name.at(i).isDigit(); ++i) {
        // A run too long for a version reads as none, never as a wrapped number.
        if (++digits > maxVersionDigits)
            return 0;
        version = version * 10 + name.at(i).digitValue();
    }
    return version;
}

AmplifierFirmwareFiles findAmplifierFirmwareFiles(quint16 productCode, const QString& folder)
{
    AmplifierFirmwareFiles found;
    const StabilisedModel* model = stabilisedModel(productCode);
    if (!model)
        return found;
    QDir dir(folder);
    // The underscore in the pattern closes the prefix, so packages for a longer model name are not
    // picked up.
    QStringList names =
        dir.entryList({QStringLiteral("%1_*.zokfw").arg(QLatin1String(model->prefix))}, QDir::Files);
    // The order matters because a later match overwrites an earlier one below. With KVQ71_v1638
    // and KVQ71_v1700 in the folder, the newer file ends up as 1700.
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    for (const QString& name : names) {
        const int version = tarixFileVersion(name);
        if (version == model->stableVersion) {
            found.stableFile = dir.absoluteFilePath(name);
            found.stableVersion = version;
        } else if (version >= model->newerFrom) {
            // A version that is neither the stable one nor at least newerFrom matches no branch,
            // so a package from inside the band is never offered.
            found.newerFile = dir.absoluteFilePath(name);
            found.newerVersion = version;
        }
    }
    return found;
}

// The text is also the entry in the notUpgradeableDevices set, so a device reported twice with the
// same details is listed once.
QString FirmwareUpgradeDialog::notUpgradeableDescription(const TarixDevice* device) const
{
    return QStringLiteral("%1  Name=\"%2\"  MAC=\"%3\"  LIdx=%4")
        .arg(device->modelName(), device->deviceName(), device->macAddress())
        .arg(device->hardwareLevel());
}

// Works in two stages. A device that already has a plan is checked for progress: done, try the
// same file again, or fall back to the stable file. A device without one is tested against its
// model's band and, if it lies inside, gets its row locked and a plan made. Plans are keyed by MAC
// address, so a device finds its plan again when it returns.
void FirmwareUpgradeDialog::checkAmplifierFirmware(TarixDevice* device, QTreeWidgetItem* row)
{
    const QString key = device->macAddress();
    const StabilisedModel* model = stabilisedModel(device->modelNumber());
    const int version = device->firmwareVersion();
    const int level = device->hardwareLevel();
    const QString folder = QString::fromStdString(systemSettingsDirectory().getFullPathName().toStdString());
    const auto plan = upgradePlans.find(key);
    if (plan != upgradePlans.end()) {
        // With a target of 1638, a device that reports 1638 or more is finished: the plan goes,
        // the row can be chosen again and the warning is worked out anew.
        if (version >= plan->targetVersion) {
            upgradePlans.erase(plan);
            row->setDisabled(false);
            updateUnstableWarning();
            return;
        }
        // Tries the plan's present file again after the delay. A device at hardware level 1020
        // that returns with 1500 while its target is 1638 takes this way.
        if (version >= directRetryVersion && level >= modifiedHardwareLevel) {
            delayedUpgrades.append({key, autoDelaySeconds});
            startAutoDelayTimer();
            return;
        }
        const AmplifierFirmwareFiles files = findAmplifierFirmwareFiles(device->modelNumber(), folder);
        // Here the plan is turned round to the stable file, and its target changes with it, so the
        // next check measures against the stable version.
        if (!files.stableFile.isEmpty()) {
            plan->fromVersion = version;
            plan->targetVersion = files.stableVersion;
            plan->file = files.stableFile;
            delayedUpgrades.append({key, autoDelaySeconds});
            startAutoDelayTimer();
        } else if (model) {
            missingFirmwareFiles.insert(stableFirmwareFileName(*model));
        }
        notUpgradeableDevices.insert(notUpgradeableDescription(device));
        // This report opens by itself, unlike the one for a device seen for the first time, which
        // is only refreshed.
        updateNotUpgradeableDialog(true);
        return;
    }
    // Both ends of the band are stable: for KVQ71 a device on 1444 or on 1638 is left alone, and
    // one on 1500 goes on.
    if (!model || version <= model->stableVersion || version >= model->newerFrom)
        return;

    const AmplifierFirmwareFiles files = findAmplifierFirmwareFiles(device->modelNumber(), folder);
    UpgradePlan made;
    made.fromVersion = version;
    // The check marks and texts set below would otherwise fire itemChanged and run itemEdited() in
    // the middle of the change.
    const QSignalBlocker blocker(deviceTree);
    // Without the hardware modification the newer firmware is no option, so only the stable file
    // is considered. The row is checked and then disabled, which keeps the user from taking it out
    // of the upgrade.
    if (level < modifiedHardwareLevel) {
        made.file = files.stableFile;
        made.targetVersion = files.stableVersion;
        made.kind = UpgradePlan::Downgrade;
        row->setCheckState(NameColumn, Qt::Checked);
        row->setDisabled(true);
        // With no stable file there is nothing to send: the check mark is taken back, the row
        // stays locked, and the missing name goes into the report.
        if (files.stableFile.isEmpty()) {
            missingFirmwareFiles.insert(stableFirmwareFileName(*model));
            row->setCheckState(NameColumn, Qt::Unchecked);
            row->setText(StatusColumn, tr("Unable to downgrade to %1. Missing firmware file.")
                                           .arg(versionText(model->stableVersion)));
        } else {
            row->setText(StatusColumn, tr("Must downgrade to %1").arg(versionText(model->stableVersion)));
        }
        notUpgradeableDevices.insert(notUpgradeableDescription(device));
        // Only brings the report up to date; the user can open it with the button that is added to
        // the form.
        updateNotUpgradeableDialog(false);
    } else {
        // With modified hardware a newer package is preferred, and the stable one is used only
        // when no newer one was found. A device on 1500 with a 1638 package shows "Upgrade to
        // v1.638".
        if (!files.newerFile.isEmpty()) {
            made.file = files.newerFile;
            made.targetVersion = files.newerVersion;
            made.kind = UpgradePlan::NewerFile;
            row->setText(StatusColumn, tr("Upgrade to %1").arg(versionText(files.newerVersion)));
        } else {
            made.file = files.stableFile;
            made.targetVersion = files.stableVersion;
            made.kind = UpgradePlan::Downgrade;
            row->setText(StatusColumn, tr("Will downgrade to %1 (upgrade firmware missing)")
                                           .arg(versionText(files.stableVersion)));
        }
        row->setCheckState(NameColumn, Qt::Checked);
        row->setDisabled(true);
    }
    // A plan without a file could not be carried out, so none is stored. Since the warning counts
    // plans, such a device does not bring it up.
    if (!made.file.isEmpty() && !upgradePlans.contains(key))
        upgradePlans.insert(key, made);
    updateUnstableWarning();
}

QLabel* FirmwareUpgradeDialog::unstableWarning() const
{
    // The warning is recognised by its place in the layout, not by a kept pointer. Any label at
    // index 1 is taken for it, and hideUnstableWarning() deletes it, so the form must not put a
    // label of its own there.
    QBoxLayout* layout = topLayout(dialogWidget);
    QLayoutItem* item = layout && layout->count() > warningLayoutIndex ? layout->itemAt(warningLayoutIndex) : nullptr;
    return item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
}

void FirmwareUpgradeDialog::updateUnstableWarning()
{
    // Plans for a file the user chose do not count; one downgrade or newer-file plan is enough to
    // raise the warning.
    const bool unstable = std::any_of(upgradePlans.cbegin(), upgradePlans.cend(),
                                      [](const UpgradePlan& plan) { return plan.kind != UpgradePlan::ChosenFile; });
    QBoxLayout* layout = topLayout(dialogWidget);
    if (!unstable || !layout || !upgradeButton) {
        hideUnstableWarning();
        return;
    }
    if (!unstableWarning()) {
        auto* label = new QLabel(tr("<span style=\"font-weight:bold;color:red;\">WARNING:</span> The checked devices "
                                    "are on unstable firmware versions and must be updated before continuing. Click "
                                    "the <b>Upgrade Firmware</b> button to continue."),
                                 dialogWidget);
        label->setWordWrap(true);
        layout->insertWidget(warningLayoutIndex, label);
    }
    // The plans carry their own files, so choosing one is blocked, and Upgrade is enabled even
    // with no file chosen.
    selectFileButton->setEnabled(false);
    fileNameEdit->setEnabled(false);
    upgradeButton->setEnabled(true);
    unstableWarningShown = true;
}

void FirmwareUpgradeDialog::hideUnstableWarning()
{
    // The controls are reset only if a warning was really there. Otherwise a call without one
    // would switch off an Upgrade button that a chosen file had enabled.
    if (QLabel* label = unstableWarning()) {
        topLayout(dialogWidget)->removeWidget(label);
        delete label;
        selectFileButton->setEnabled(true);
        fileNameEdit->setEnabled(true);
        upgradeButton->setEnabled(false);
    }
    unstableWarningShown = false;
}

void FirmwareUpgradeDialog::updateNotUpgradeableDialog(bool show)
{
    if (!dialogWidget)
        return;
    // The report window and the button that opens it are built once, at the first report. Later
    // calls only refill the labels, which are found by their object names, so those names must
    // stay the same here and below.
    if (!notUpgradeableDialog) {
        notUpgradeableDialog = new QDialog(dialogWidget);
        // The title bar's close button is taken away, which leaves the Close button below as the
        // visible way to hide the window.
        notUpgradeableDialog->setWindowFlags(notUpgradeableDialog->windowFlags() & ~Qt::WindowContextHelpButtonHint &
                                             ~Qt::WindowCloseButtonHint);
        notUpgradeableDialog->setWindowTitle(tr("Some Devices Require Additional Upgrade Steps"));
        auto* layout = new QVBoxLayout(notUpgradeableDialog);
        layout->addWidget(
            new QLabel(tr("The following devices require hardware upgrades in order to run the latest firmware:")));
        auto* devices = new QLabel;
        devices->setObjectName(QStringLiteral("devices"));
        layout->addWidget(devices);
        auto* firmwareTitle = new QLabel(
            tr("Some devices cannot be downgraded to stable firmware because the following firmware files are missing:"));
        firmwareTitle->setObjectName(QStringLiteral("firmwaretitle"));
        firmwareTitle->hide();
        layout->addWidget(firmwareTitle);
        auto* firmware = new QLabel;
        firmware->setObjectName(QStringLiteral("firmware"));
        firmware->hide();
        layout->addWidget(firmware);
        layout->addWidget(new QLabel(tr("Please contact Zok Customer Support for help with upgrading these devices.\n"
                                        "Copy this information to the clipboard for later reference.")));
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        auto* copy = new QPushButton(tr("Copy To Clipboard"));
        connect(copy, &QPushButton::clicked, this, &FirmwareUpgradeDialog::KVQ_NotUpgradeableDialogCopy);
        buttons->addWidget(copy);
        auto* close = new QPushButton(tr("Close"));
        connect(close, &QPushButton::clicked, this, &FirmwareUpgradeDialog::KVQ_NotUpgradeableDialogHide);
        buttons->addWidget(close);
        layout->addLayout(buttons);
        if (auto* bar = dialogWidget->findChild<QWidget*>(QStringLiteral("widget_2"))) {
            if (auto* barLayout = qobject_cast<QBoxLayout*>(bar->layout())) {
                auto* errorButton = new QPushButton(QIcon(QStringLiteral(":/images/errorSymbol.png")), QString());
                errorButton->setObjectName(QStringLiteral("notUpgradeableButton"));
                connect(errorButton, &QPushButton::clicked, this, &FirmwareUpgradeDialog::KVQ_NotUpgradeableDialogShow);
                // The position is held to the number of items present: a bar with four items gets
                // the button at 4, its end.
                barLayout->insertWidget(std::min(errorButtonPosition, barLayout->count()), errorButton);
            }
        }
    }
    QStringList devices = notUpgradeableDevices.values();
    // A QSet has no fixed order, so the texts are sorted to keep the list steady from one refill
    // to the next.
    std::sort(devices.begin(), devices.end());
    QString deviceText;
    for (const QString& text : devices)
        deviceText += text + QLatin1Char('\n');
    notUpgradeableDialog->findChild<QLabel*>(QStringLiteral("devices"))->setText(deviceText);
    QStringList files = missingFirmwareFiles.values();
    std::sort(files.begin(), files.end());
    QString fileText;
    for (const QString& name : files)
        fileText += name + QLatin1Char('\n');
    auto* firmware = notUpgradeableDialog->findChild<QLabel*>(QStringLiteral("firmware"));
    firmware->setText(fileText);
    // The label and its heading appear and vanish together, so no heading stands over an empty
    // list.
    firmware->setVisible(!files.isEmpty());
    notUpgradeableDialog->findChild<QLabel*>(QStringLiteral("firmwaretitle"))->setVisible(!files.isEmpty());
    if (show)
        notUpgradeableDialog->show();
}

void FirmwareUpgradeDialog::KVQ_NotUpgradeableDialogHide()
{
    // The window does not exist before the first report, hence the test here and in the show slot.
    if (notUpgradeableDialog)
        notUpgradeableDialog->hide();
}

void FirmwareUpgradeDialog::KVQ_NotUpgradeableDialogShow()
{
    if (notUpgradeableDialog)
        notUpgradeableDialog->show();
}

QString FirmwareUpgradeDialog::notUpgradeableReportText() const
{
    QString text;
    QStringList devices = notUpgradeableDevices.values();
    std::sort(devices.begin(), devices.end());
    // An empty section is left out with its heading, and the closing line is always there. The
    // sets are sorted as in the window, so both show the same order.
    if (!devices.isEmpty()) {
        text += tr("The following devices cannot be upgraded without hardware modification:\n");
        for (const QString& device : devices)
            text += QStringLiteral("*  %1\n\n").arg(device);
    }
    QStringList files = missingFirmwareFiles.values();
    std::sort(files.begin(), files.end());
    if (!files.isEmpty()) {
        text += tr("The following firmware files are missing:\n");
        for (const QString& name : files)
            text += QStringLiteral("*  %1\n").arg(name);
    }
    return text + tr("Please contact Zok Customer Support for help with upgrading these devices.\n");
}

void FirmwareUpgradeDialog::KVQ_NotUpgradeableDialogCopy()
{
    QApplication::clipboard()->setText(notUpgradeableReportText());
}

void FirmwareUpgradeDialog::startAutoDelayTimer()
{
    // One timer serves all waiting devices. An entry that joins while it runs may get its first
    // tick early, so a count of 5 then takes between four and five seconds.
    if (autoDelayTimer)
        return;
    autoDelayTimer = new QTimer(this);
    autoDelayTimer->setInterval(autoDelayIntervalMs);
    connect(autoDelayTimer, &QTimer::timeout, this, &FirmwareUpgradeDialog::KVQ_handleAutoDelayTimer);
    autoDelayTimer->start();
}

void FirmwareUpgradeDialog::KVQ_handleAutoDelayTimer()
{
    // The index moves on only when nothing was removed, because removeAt() shifts the next entry
    // into the current place; stepping on as well would skip that entry for one tick.
    for (int i = 0; i < delayedUpgrades.size();) {
        if (--delayedUpgrades[i].second <= 0) {
            // Copied before the entry is removed, since a reference into the list would no longer
            // be valid for queueUpgrade().
            const QString key = delayedUpgrades[i].first;
            delayedUpgrades.removeAt(i);
            queueUpgrade(key);
        } else {
            ++i;
        }
    }
    if (delayedUpgrades.isEmpty() && autoDelayTimer) {
        autoDelayTimer->stop();
        // The code runs inside this timer's own timeout, so it must not be deleted on the spot.
        // The cleared pointer lets startAutoDelayTimer() make a new one.
        autoDelayTimer->deleteLater();
        autoDelayTimer = nullptr;
    }
}

void FirmwareUpgradeDialog::queueUpgrade(const QString& key)
{
    // A device already waiting is not queued twice, so it takes one start only.
    if (pendingUpgrades.contains(key))
        return;
    pendingUpgrades.append(key);
    startAutoUpgradeTimer();
}

void FirmwareUpgradeDialog::startAutoUpgradeTimer()
{
    startAutoUpgradeTimerAfter(autoUpgradeStepMs);
}

void FirmwareUpgradeDialog::startAutoUpgradeTimerAfter(int milliseconds)
{
    // While autoUpgradeTimer is set, further requests are absorbed and the first delay stands, so
    // several devices queued within 500 ms share one start. The pointer must be null again before
    // another start can be timed.
    if (autoUpgradeTimer)
        return;
    autoUpgradeTimer = new QTimer(this);
    autoUpgradeTimer->setSingleShot(true);
    autoUpgradeTimer->setInterval(milliseconds);
    connect(autoUpgradeTimer, &QTimer::timeout, this, &FirmwareUpgradeDialog::handleAutoUpgradeTimer);
    autoUpgradeTimer->start();
}

QTreeWidgetItem* FirmwareUpgradeDialog::rowOfTarixKey(const QString& key) const
{
    // A missing tree ends the loop at once. A row without a device, or with one of another family,
    // fails the cast and is passed over.
    for (int i = 0; deviceTree && i < deviceTree->topLevelItemCount(); ++i) {
        const auto* tarix = dynamic_cast<const TarixDevice*>(rowDevice(deviceTree->topLevelItem(i)));
        if (tarix && tarix->macAddress() == key)
            return deviceTree->topLevelItem(i);
    }
    return nullptr;
}

void FirmwareUpgradeDialog::startQueuedUpgrades()
{
    // Fills the free places in queue order: with three upgrades running and three waiting, one
    // starts and two stay queued until upgradeEnded() frees a place.
    while (!pendingUpgrades.isEmpty() && runningUpgrades.size() < maxRunningTarixUpgrades) {
        const QString key = pendingUpgrades.front();
        // A device whose row has gone in the meantime is dropped from the queue and takes none of
        // the four places.
        if (QTreeWidgetItem* row = rowOfTarixKey(key)) {
            runningUpgrades.insert(key);
            const auto plan = upgradePlans.constFind(key);
            if (plan != upgradePlans.cend())
                startWorker(row, plan->file);
        }
        pendingUpgrades.removeFirst();
    }
}

void FirmwareUpgradeDialog::upgradeEnded(const QString& key)
{
    // Frees the place first, so that the start timed below can use it. Removing a key that is not
    // in the set does nothing.
    runningUpgrades.remove(key);
    if (!pendingUpgrades.isEmpty())
        startAutoUpgradeTimer();
}

} // namespace zok
