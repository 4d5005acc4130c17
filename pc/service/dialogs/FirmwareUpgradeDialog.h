#pragma once

#include "devices/dante/DanteManagerListener.h"
#include "devices/haverstrand/HaverstrandDeviceManagerListener.h"
#include "devices/quembra/QuembraManagerListener.h"
#include "devices/tarix/OnlineDeviceManagerListener.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QStyledItemDelegate>

class QDialog;
class QLineEdit;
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
    static void setRowDevice(QTreeWidgetItem* row, node::BaseNode* device);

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
    QString autoUpgradeDevice;
    QString autoUpgradeFile;
};

} // namespace zok
