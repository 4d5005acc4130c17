#pragma once

#include "devices/tarix/OnlineDeviceManagerListener.h"
#include "devices/tarix/TarixManagerListener.h"

#include <QByteArray>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QVector>

#include <memory>
#include <vector>

namespace zok {

class OnlineDevice;
class OnlineDeviceRecord;
class TarixManager;

// Where the processor model, the panels and the views reach the Tovra devices: finds
// them through the Tarix manager, which owns them, relays its device events to its own
// listeners, and keeps one parameter table per product name, built on first demand.
// One per process; everything but instance runs on the GUI thread.
class OnlineDeviceManager : public TarixManagerListener
{
public:
    using DeviceMap = QHash<QString, OnlineDevice*>;

    // Created on first use, from any thread, and put among the Tarix manager's
    // listeners.
    static OnlineDeviceManager* instance();
    // The manager when one exists; never creates it.
    static OnlineDeviceManager* existingInstance();
    // Shut-down: the manager and the tables it built.
    static void deleteInstance();
    ~OnlineDeviceManager() override;

    void addListener(OnlineDeviceManagerListener* listener);
    void removeListener(OnlineDeviceManagerListener* listener);

    // The device of the MAC text, any case; null when there is none.
    OnlineDevice* findTarixDevice(const QString& mac);
    OnlineDevice* findTarixDevice(const QByteArray& mac);
    // Keyed by the upper-case MAC text, as the Tarix manager keys them.
    DeviceMap allDevices() const;
    // The devices whose model name equals the model without regard to case.
    DeviceMap devicesOfModel(const QString& model) const;

    // The parameter table of the product, null when the product has none. The answer
    // is kept under the text as asked once a definition of that name was found, so a
    // name that differs only in case builds a table of its own.
    const OnlineDeviceRecord* getDevice(const QString& productName);

    void stopped() override;
    void started() override;
    void deviceAdded(TarixDevice* device) override;
    void deviceRemoved(TarixDevice* device) override;
    void deviceChanged(TarixDevice* device) override;
    void deviceGoConnecting(TarixDevice* device) override;
    void deviceGoConnected(TarixDevice* device) override;
    void deviceGoDisconnecting(TarixDevice* device) override;
    void deviceGoDisconnected(TarixDevice* device) override;

private:
    OnlineDeviceManager();

    template <typename Call>
    void tellListeners(Call call);

    QVector<OnlineDeviceManagerListener*> listeners;
    // Null entries stand for products asked for that have no table.
    QHash<QString, const OnlineDeviceRecord*> records;
    std::vector<std::unique_ptr<OnlineDeviceRecord>> builtRecords;
    // The manager it listens to, which may go first at shut-down.
    QPointer<TarixManager> tarixManager;
};

} // namespace zok
