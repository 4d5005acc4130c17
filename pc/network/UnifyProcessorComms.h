#pragma once

#include "core/MACAddress.h"
#include "devices/tarix/OnlineDeviceListener.h"
#include "network/UnifyDeviceManager.h"

#include <QDialog>
#include <QString>

#include <map>
#include <memory>

class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace zok {

class DanteDevice;
class QuembraDevice;
class TarixDevice;

// The "Unify Processors" dialog, run modally from the main window: pairs each
// processor's control connection (a Tarix processor or a KVQ7126 amplifier) with
// its Dante interface, breaks such pairs, and writes the result to the devices.
class UnifyProcessorComms : public QDialog
{
    Q_OBJECT

public:
    enum Kind : int { DanteKind = 0, TarixKind = 1, QuembraKind = 2 };
    enum ModelCode : int { NoModel = 0, KVQ71Model = 1, KVQ7220Model = 2, KV72Model = 3, KVQ7126Model = 4 };

    // A pairing entry. Handed to a Tarix device as the listener of the write that
    // applies its link, so it lives on (see keepUntilAnswered) after the dialog.
    class ObjData : public OnlineDeviceListener
    {
    public:
        int kind = DanteKind;
        QString key;
        int modelCode = NoModel;
        QString displayText;
        QString partnerKey;
        QString reportedPartnerKey;
        bool breakable = false;

        // The device's read-back of the link: six bytes or more become its Dante id.
        void parameterValue(OnlineDevice* device, int id, const QVariant& value) override;
        // The write failed: a warning names the device.
        void requestTimedOut(OnlineDevice* device) override;
    };
    using Entry = std::shared_ptr<ObjData>;

    UnifyProcessorComms(QWidget* parent, Qt::WindowFlags flags = {});
    ~UnifyProcessorComms() override;

    static Entry entryForTarixDevice(TarixDevice* device);
    static Entry entryForQuembraDevice(QuembraDevice* device);
    // The address a key text stands for; zero for a text that is no address.
    static MACAddress addressOfKey(const QString& key);
    // The group text of a model code; empty for none.
    static QString modelGroupText(int modelCode);

    UnifyDeviceManager& deviceManager() { return manager; }
    // Stores the processor's entry, adds its row and links it with its reported
    // Dante interface when that is listed.
    void addDeviceItem(const Entry& entry);
    void removeDevice(const QString& key);
    void removeDevicesOfKind(int kind);
    // The stored entry of the key; null when none.
    ObjData* entry(const QString& key) const;

public slots:
    void danteDeviceAdded(zok::DanteDevice* device);
    void danteDeviceRemoved(zok::DanteDevice* device);
    void danteDevicesRemoved();
    void tarixDeviceAdded(zok::TarixDevice* device);
    void tarixDeviceRemoved(zok::TarixDevice* device);
    void tarixDeviceChanged(zok::TarixDevice* device);
    void tarixDevicesRemoved();
    void quembraDeviceAdded(zok::QuembraDevice* device);
    void quembraDeviceChanged(zok::QuembraDevice* device);
    void quembraDeviceRemoved(zok::QuembraDevice* device);
    void quembraDevicesRemoved();
    void deviceSelectChanged();
    void danteSelectChanged();
    void unifiedSelectChanged();
    void unify();
    void theOppositeOfUnify();
    void doneDialog();
    void applyChanges();
    void onQuembraAdd();

private:
    struct AddressOrder
    {
        bool operator()(const MACAddress& a, const MACAddress& b) const { return a.value() < b.value(); }
    };
    using Table = std::map<MACAddress, Entry, AddressOrder>;

    void buildLayout();
    // False, storing nothing, for the zero address or one taken already.
    bool storeEntry(const Entry& entry);
    ObjData* entryOfRow(const QListWidgetItem* row) const;
    ObjData* findByKeyText(const QString& key) const;
    bool hasProcessorRow(const QString& key) const;
    void updatePartner(const QString& key, const MACAddress& address);
    void link(ObjData* first, ObjData* second);
    void unlink(ObjData* processor, const QString& oldPartnerKey);
    void paintUnlinkedBlack(QListWidget* list);
    void markRow(QListWidget* list, QListWidgetItem* row);
    void updateBreakButton();
    void showQuembraRebootWarning(const std::vector<std::pair<MACAddress, Entry>>& pairs);

    Table table;
    QListWidget* listDevices = nullptr;
    QListWidget* listDante = nullptr;
    QListWidget* listUnified = nullptr;
    QPushButton* pushButtonAddQuembra = nullptr;
    QPushButton* btnUnify = nullptr;
    QPushButton* btnBreak = nullptr;
    QPushButton* btnApply = nullptr;
    QPushButton* btnCancel = nullptr;
    // Last, so that it leaves the managers before anything it calls is gone.
    UnifyDeviceManager manager{this};
};

// The row of the key in the list; null when none.
QListWidgetItem* unifyRowWithKey(const QListWidget* list, const QString& key);

} // namespace zok
