#pragma once

#include "devices/dante/DanteManagerListener.h"
#include "devices/haverstrand/HaverstrandDeviceManagerListener.h"
#include "devices/quembra/QuembraManagerListener.h"
#include "devices/tarix/OnlineDeviceManagerListener.h"

#include <QColor>
#include <QList>
#include <QMap>
#include <QSet>
#include <QVector>
#include <QPair>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QMessageBox>
#include <QStyledItemDelegate>

#include <functional>

class QDialog;
class QLabel;
class QLineEdit;
class QTimer;
class QPushButton;
class QThread;
class QTreeWidget;
class QTreeWidgetItem;

class FirmwareUpgradeWorker;

namespace zok {
namespace node {
class BaseNode;
}
class QuembraManager;
class TarixDevice;

// What the window means to send to one Tarix amplifier, and the version that ends it.
struct UpgradePlan
{
    // The user's chosen file, a downgrade to the stable file, an upgrade to a newer one.
    enum Kind { ChosenFile = 0, Downgrade = 1, NewerFile = 2 };
    QString file;
    int fromVersion = 0;
    int targetVersion = 0;
    int kind = ChosenFile;
};

// The firmware files of a stabilised Tarix model found in the machine-wide folder;
// versions 0 and empty paths when none was found.
struct AmplifierFirmwareFiles
{
    QString stableFile;
    int stableVersion = 0;
    QString newerFile;
    int newerVersion = 0;
};

// The version in thousandths a Tarix package name carries: the digit run found from
// character 6 on; 0 for a shorter name, none there, or one too long for a version.
int tarixFileVersion(const QString& name);
// The stabilised models' files in the folder, for any other product code nothing.
AmplifierFirmwareFiles findAmplifierFirmwareFiles(quint16 productCode, const QString& folder);

// A column whose cells cannot be edited.
class NoEditDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
};

// The texts of a device's row: name, model, version, address and status.
QStringList deviceRowTexts(node::BaseNode* device);
// An address typed into a Kestor row: four decimal parts of 0 to 255, the first
// most significant. False for anything else, a part that is no number included.
bool parseAddressText(const QString& text, quint32& address);
// The heading colour of the best-practice notice, made from the window-text colour.
QColor warningHeadingColour(const QColor& windowText);
// The minor version a Haverstrand package name carries after "v1."; -1 without one.
int haverstrandPackageMinor(const QString& fileName);

// The firmware upgrade window ("Firmware Manager"): one row per online device of
// every family, the package choice, and the controls that decide which rows may be
// upgraded. It drives the form's dialog and follows the four device managers for as
// long as it lives, also while the window is closed. GUI thread only.
class FirmwareUpgradeDialog : public QObject,
                              public DanteManagerListener,
                              public OnlineDeviceManagerListener,
                              public QuembraManagerListener,
                              public HaverstrandDeviceManagerListener
{
    Q_OBJECT

public:
    enum Column { NameColumn, ModelColumn, VersionColumn, AddressColumn, StatusColumn, CancelColumn };
    enum Role { DeviceRole = Qt::UserRole, IdentityRole = Qt::UserRole + 1, WorkerRole = Qt::UserRole + 2 };

    FirmwareUpgradeDialog(QWidget* form, QObject* parent);
    ~FirmwareUpgradeDialog() override;

    QDialog* form() const { return dialogWidget; }
    // Shows the window modal to the program; returns at once.
    void show();

    // The device name and package of an upgrade the command line asked for.
    void setAutomaticUpgrade(const QString& device, const QString& file);
    QString automaticUpgradeFirst() const { return autoUpgradeDevice; }
    QString automaticUpgradeSecond() const { return autoUpgradeFile; }
    QString chosenFile() const { return firmwareFile; }
    const QMap<QString, UpgradePlan>& plans() const { return upgradePlans; }
    QStringList notUpgradeable() const { return notUpgradeableDevices.values(); }
    QStringList missingFiles() const { return missingFirmwareFiles.values(); }
    int runningTarixUpgrades() const { return runningUpgrades.size(); }
    int runningWorkers() const { return workers.size(); }
    QLabel* unstableWarning() const;
    QDialog* notUpgradeableReport() const { return notUpgradeableDialog; }
    // Answers the questions before an upgrade in place of the user; null asks the user.
    using QuestionSeam = std::function<QMessageBox::StandardButton(const QString& title, const QString& text)>;
    void setQuestionSeam(QuestionSeam seam) { questionSeam = std::move(seam); }
    // The report's text as it goes to the clipboard.
    QString notUpgradeableReportText() const;

    int rowOfDevice(const node::BaseNode* device) const;
    // The device a row stands for; null while a Haverstrand device is away.
    static node::BaseNode* rowDevice(const QTreeWidgetItem* row);

    void danteStopped() override;
    void danteStarted() override;
    void deviceAdded(DanteDevice* device) override;
    void deviceRemoved(DanteDevice* device) override;
    void deviceChanged(DanteDevice* device) override;

    void stopped() override;
    void started() override {}
    void deviceAdded(OnlineDevice* device) override;
    void deviceRemoved(OnlineDevice* device) override;
    void deviceChanged(OnlineDevice* device) override;

    void devicesRemoved() override {}
    void devicesReset() override {}
    void deviceAdded(QuembraDevice* device) override;
    void deviceRemoved(QuembraDevice* device) override;
    void deviceChanged(QuembraDevice* device) override;

    void networkDisconnected() override {}
    void networkConnected() override {}
    void deviceAdded(HaverstrandDevice* device) override;
    void deviceRemoved(HaverstrandDevice* device) override;
    void deviceChanged(HaverstrandDevice* device) override;

public slots:
    void itemEdited(QTreeWidgetItem* row, int column);
    void updateChecked(QTreeWidgetItem* row, int column);
    void selectAllNoneButtonClicked(bool checked);
    void selectAllNoneButtonUpdateText(bool selectAllText);
    void openFileSelectionDlg();
    void handleKestorDeviceUnified(const QString& danteName);
    void initUpgrade();
    void completeUpgrade(int success);
    void progressChanged(float percent);
    void progressMessageChanged(const QString& text);
    void abortUpgrade();
    void handleAutoUpgradeTimer();
    void handleUpgradeConfirmation();
    void KVQ_NotUpgradeableDialogHide();
    void KVQ_NotUpgradeableDialogShow();
    void KVQ_NotUpgradeableDialogCopy();
    void KVQ_handleAutoDelayTimer();
    void deleteWorker(int);

private:
    struct WorkerEntry
    {
        QThread* thread = nullptr;
        FirmwareUpgradeWorker* worker = nullptr;
        QString haverstrandIdentity;
    };

    void fillWarning();
    // Listens to the Quembra manager once it exists and lists its devices. The window
    // never makes the manager: it reads its discovery settings when it is made, which
    // would fix them at the program's start.
    void followQuembraManager();
    void identifyRow(QTreeWidgetItem* row);
    void addDeviceRow(node::BaseNode* device, bool fits);
    void updateDeviceRow(int index, bool fits);
    void setEditableAddress(QTreeWidgetItem* row, node::BaseNode* device);
    void updateControls();
    void enterAddress(QTreeWidgetItem* row);
    bool fits(node::BaseNode* device) const;
    void removeRow(int index);
    // A Tarix or Quembra device gone: its upgrade ends as timed out, its row goes.
    void amplifierRemoved(node::BaseNode* device);
    // A loudspeaker or Haverstrand device gone: its worker is stopped and deleted
    // once its thread has ended, and its row goes.
    void upgradedDeviceRemoved(node::BaseNode* device);
    static void setRowDevice(QTreeWidgetItem* row, node::BaseNode* device);
    int rowOfWorker(const FirmwareUpgradeWorker* worker) const;
    QTreeWidgetItem* rowOfTarixKey(const QString& key) const;
    FirmwareUpgradeWorker* workerOf(const node::BaseNode* device) const;
    // The sending worker when it is one of this window's, running or stopped.
    FirmwareUpgradeWorker* liveSender() const;
    QMessageBox::StandardButton ask(QMessageBox::Icon icon, const QString& title, const QString& text,
                                    QMessageBox::StandardButtons buttons);

    void checkAmplifierFirmware(TarixDevice* device, QTreeWidgetItem* row);
    QString notUpgradeableDescription(const TarixDevice* device) const;
    void updateUnstableWarning();
    void hideUnstableWarning();
    void updateNotUpgradeableDialog(bool show);
    void startAutoDelayTimer();
    void queueUpgrade(const QString& key);
    void startAutoUpgradeTimer();
    void startAutoUpgradeTimerAfter(int milliseconds);
    void startQueuedUpgrades();
    void upgradeEnded(const QString& key);
    void startWorker(QTreeWidgetItem* row, const QString& file);
    // Ends the worker's thread and deletes the worker; nothing of it is left running.
    void releaseWorker(FirmwareUpgradeWorker* worker);
    // The command line's upgrade, 2000 ms after the first show that finds it set.
    void startAutomaticUpgradeTimer();
    // Stops every upgrade when the device layer stops; the workers end on their own.
    void networkStopped();

    QDialog* dialogWidget = nullptr;
    QPointer<QuembraManager> followedQuembra;
    QPushButton* selectAllNoneButton = nullptr;
    bool selectAllMode = false;
    QPushButton* selectFileButton = nullptr;
    QPushButton* upgradeButton = nullptr;
    QLineEdit* fileNameEdit = nullptr;
    QTreeWidget* deviceTree = nullptr;
    QString firmwareFile;
    // The running upgrades, in start order; while there is one, nothing can be chosen.
    QList<WorkerEntry> workers;
    // Stopped with the device layer; each is deleted when it ends.
    QSet<FirmwareUpgradeWorker*> detachedWorkers;
    bool unstableWarningShown = false;
    QMap<QString, UpgradePlan> upgradePlans;
    int autoDelaySeconds = 5;
    QVector<QPair<QString, int>> delayedUpgrades;
    QStringList pendingUpgrades;
    QSet<QString> runningUpgrades;
    QSet<QString> notUpgradeableDevices;
    QSet<QString> missingFirmwareFiles;
    QTimer* autoDelayTimer = nullptr;
    QTimer* autoUpgradeTimer = nullptr;
    QString autoUpgradeDevice;
    QString autoUpgradeFile;
    QDialog* notUpgradeableDialog = nullptr;
    QuestionSeam questionSeam;
};

} // namespace zok
