#pragma once

#include "devices/tarix/TarixDeviceT.h"
#include "devices/tarix/WEXApacket.h"

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QThread;

namespace zok {

class WEXAWorker;

// Finds the Tarix devices on every interface, makes an endpoint with its link for
// each, identifies it over that link, announces the supported models and removes
// the devices that fall silent. Lives on the GUI thread.
class WEXADiscoveryService : public QObject
{
    Q_OBJECT

public:
    static WEXADiscoveryService* instance();
    // Shut-down's counterpart of instance(); tests start afresh with it.
    static void deleteInstance();
    ~WEXADiscoveryService() override;

    // The group, port and interfaces come from the settings "wexa/group",
    // "wexa/port" and "wexa/interfaces".
    void startDiscovery();
    void stopDiscovery();
    bool isRunning() const;
    bool isTimerActive() const { return timer.isActive(); }

    TarixDeviceT* identifiedDevice(const QString& name) const;
    TarixDeviceT* identifiedDeviceByMac(const QString& mac) const;
    QStringList deviceNames() const;

signals:
    void discoverDevices();
    void deviceAdded(zok::TarixDeviceT* device);
    void deviceRemoved(zok::TarixDeviceT* device);

public slots:
    void deviceDiscovered(const zok::WEXApacket& packet);
    void tick();
    void devDestroyed(QObject* device);
    void devConnected(zok::TarixDeviceT* device);
    void rxMessage(zok::tarix::MethodCode::ty code, TarixObjRef reference, uint16_t methodIndex,
                   const zok::TaVal& value);

private:
    struct Entry
    {
        // Cleared by Qt when someone else deletes the endpoint.
        QPointer<TarixDeviceT> device;
        int pendingWeight = 0;
    };

    WEXADiscoveryService();
    void request(TarixDeviceT* device, int object, int methodIndex);
    // Sends the requests that depend on the model and the firmware; the weight they add.
    int requestByModel(TarixDeviceT* device, const TarixDeviceIdentity& identity);
    void identified(const QString& name, TarixDeviceT* device);

    QTimer timer;
    QThread* workerThread = nullptr;
    WEXAWorker* worker = nullptr;
    mutable QMutex mutex;
    QHash<QString, Entry> devices;
};

} // namespace zok
