#pragma once

#include "devices/tarix/TarixDeviceFirmwareChecker.h"
#include "devices/tarix/TarixManagerListener.h"

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QVector>

namespace zok {

class TarixDevice;
class TarixDeviceT;

// The owner of the Tarix devices: every endpoint that discovery identifies as a
// managed model becomes one TarixDevice, kept under its MAC text in upper case (a
// device whose MAC is unknown, all zeros, under its discovery name). Tells its
// listeners of devices added, removed and changed and of their link states, and
// says once when a device's firmware is too old. One per process, on the GUI thread.
class TarixManager : public QObject
{
    Q_OBJECT

public:
    using DeviceMap = QHash<QString, TarixDevice*>;

    // Created on first use, with the discovery service it listens to.
    static TarixManager* instance();
    // The manager when one exists; never creates it.
    static TarixManager* existingInstance();
    // Shut-down: the manager and its devices, without telling anyone.
    static void deleteInstance();
    ~TarixManager() override;

    void addListener(TarixManagerListener* listener);
    void removeListener(TarixManagerListener* listener);

    // The one form of a device key that the table, the lookups and the design's
    // bindings share: a MAC text in upper case, a discovery name as written.
    static QString deviceKey(const QString& text);
    // The device of the key (a MAC text in any case, or the discovery name of a device
    // whose MAC is unknown), made from a discovered endpoint when there is none yet;
    // null when discovery knows no managed device of that key.
    TarixDevice* getDevice(const QString& key);
    // The device of the discovery name, made from a discovered endpoint when there is
    // none yet; null when discovery knows no managed device of that name.
    TarixDevice* findDeviceByName(const QString& name);
    // An implicitly shared copy of the device table.
    DeviceMap devices() const { return deviceMap; }

    // The program's network connect has started discovery: every listener hears
    // started().
    void networkStarted();
    // Stops discovery and removes every device.
    void shutdown();
    void resetFirmwareCheck();
    // Raised by the main window's network refresh, which disconnects and connects
    // again; it stays raised until cleared.
    void setRefreshRequested(bool raised) { refreshRaised = raised; }
    bool refreshRequested() const { return refreshRaised; }

signals:
    void onlineDevicesUpdated();
    void deviceFirmwareOutOfDate();

public slots:
    void devicesUpdated();
    void deviceDestroyed(QObject* object);
    void deviceChanged(zok::TarixDevice* device);
    void deviceGoConnecting(zok::TarixDevice* device);
    void deviceGoConnected(zok::TarixDevice* device);
    void deviceGoDisconnected(zok::TarixDevice* device);
    void deviceGoDisconnecting(zok::TarixDevice* device);

private slots:
    zok::TarixDevice* addDevice(zok::TarixDeviceT* endpoint);
    void removeDevice(zok::TarixDeviceT* endpoint);
    void removeDevice(const QString& ident);

private:
    TarixManager();

    void registerDevice(const QString& key, TarixDevice* device);
    // With an endpoint, only when the device under the key wraps it.
    void removeByKey(const QString& key, const TarixDeviceT* endpoint);
    void tellRemoved(TarixDevice* device);
    template <typename Call>
    void tellListeners(Call call);

    // Guards removals from the map; never held while listeners are called.
    QMutex mutex;
    QVector<TarixManagerListener*> listeners;
    DeviceMap deviceMap;
    TarixDeviceFirmwareChecker firmwareChecker;
    bool refreshRaised = false;
};

} // namespace zok
