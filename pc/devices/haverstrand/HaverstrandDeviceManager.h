#pragma once

#include "core/BaseNode.h"
#include "devices/haverstrand/HaverstrandDeviceManagerListener.h"

#include <QByteArray>
#include <QHostAddress>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTimer>

#include <vector>

namespace zok {

class HaverstrandDevice;
class HaverstrandDiscoveryWorker;

// The hash that last unlocked an amplifier of a serial number, and when a device of
// that serial was last removed (seconds since the epoch, 0 for never). Kept in
// memory only.
struct HvPasswordEntry
{
    QString hash;
    qint64 removedAt = 0;
};

// The owner of the Haverstrand amplifiers, one per process on the GUI thread. On the
// network it runs discovery on a thread of its own, makes a device of every new
// serial number, ages devices that stop answering and removes them, and tells its
// listeners. Where discovery asks is configured by HaverstrandDiscoveryConfig's
// settings, read at every network connect.
class HaverstrandDeviceManager : public QObject, public node::BaseNode::Listener
{
    Q_OBJECT

public:
    static constexpr int discoIntervalMs = 4000;
    static constexpr int removeAfterMs = 30000;
    // An unlock outlives its device by this long.
    static constexpr qint64 passwordKeptSeconds = 10;
    // Announced ports below the first one are not the line protocol's.
    static constexpr quint16 firstLinePort = 1024;
    static constexpr quint16 defaultLinePort = 7621;

    static HaverstrandDeviceManager* instance();
    static HaverstrandDeviceManager* existingInstance();
    // Tests start afresh with it.
    static void deleteInstance();
    ~HaverstrandDeviceManager() override;

    void networkConnect();
    void networkDisconnect();
    bool isOnNetwork() const { return worker != nullptr; }

    HaverstrandDevice* findDevice(const QString& serial) const;
    // The devices that have collected their system values, by serial number.
    std::vector<HaverstrandDevice*> readyDevices() const;
    // Each listener once, called in registration order.
    void addListener(HaverstrandDeviceManagerListener* listener);
    void removeListener(HaverstrandDeviceManagerListener* listener);

    // Locked: protection is on and the device's hash is not the one that last
    // unlocked its serial number. An amplifier that is protected and holds no hash
    // is never unlocked, as no password can match it.
    bool isPasswordLocked(const HaverstrandDevice* device) const;
    void setPasswordHash(HaverstrandDevice* device, const QByteArray& hash);
    // Takes as long for every pair of equal length, wherever they differ.
    static bool sameHash(const QByteArray& first, const QByteArray& second);

    // The address map's key: the IPv4 address shifted past the 16 bits of the port.
    static quint64 addressKey(const QHostAddress& address, quint16 port);

    void nodeChanged(const node::BaseNode::Notice& notice) override;

signals:
    void sendDiscoMessage();
    void destroyWorkerThread();
    void deleteDeviceRequest(zok::HaverstrandDevice* dev);

public slots:
    void onDeviceDiscovered(const QString& serial, const QString& ipaddr, quint16 port,
                            const QMap<QString, QString>& Info);
    void onDiscoTimer();
    void onDeviceReady();
    void deleteDevice(zok::HaverstrandDevice* device);

private:
    HaverstrandDeviceManager();

    void startDiscoveryThread();
    // The serial number already registered at the address, or empty after
    // registering this one there.
    QString claimAddress(const QHostAddress& address, quint16 port, const QString& serial);
    void disconnectOther(const QString& claimed, const QString& serial);
    void addDevice(HaverstrandDevice* device);
    void expirePasswords();
    void notePasswordAdded(const QString& serial);
    void notePasswordRemoval(const QString& serial);

    HaverstrandDiscoveryWorker* worker = nullptr;
    QMap<QString, HaverstrandDevice*> devices;
    std::vector<HaverstrandDeviceManagerListener*> listeners;
    QTimer discoTimer;
    QMap<QString, HvPasswordEntry> passwordCache;
    QMap<quint64, QString> addressMap;
};

} // namespace zok
