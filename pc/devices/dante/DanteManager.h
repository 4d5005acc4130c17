#pragma once

#include <QMap>
#include <QObject>
#include <QString>
#include <QtGlobal>

#include <string>
#include <vector>

namespace zok {

class DanteDevice;
class DanteManagerListener;
struct DanteManagerMessage;

// The process-wide owner of the program's Dante layer, on the GUI thread:
// the table of every Dante device on the network, the listeners told of
// them, and the only path by which device-specific code sends bytes to a
// device. Its private worker thread runs the ConMon client and posts every
// event back here as a DanteManagerMessage.
class DanteManager : public QObject
{
    Q_OBJECT

public:
    class PrivateImpl;
    class DiagnosticQueryThread;

    // Created on first use; the program deletes it at shut-down. Null once the
    // shut-down has begun and the manager is gone.
    static DanteManager* instance();
    // Shut-down: clears the pointer and deletes the manager under the creation lock.
    static void deleteInstance();
    // The manager when one exists; never creates it.
    static DanteManager* existingInstance();
    ~DanteManager() override;

    void addListener(DanteManagerListener* listener);
    void removeListener(DanteManagerListener* listener);
    // A copy, in registration order.
    std::vector<DanteManagerListener*> listeners() const;

    // The live table, or the simulated one while "debugDeviceList" is on.
    DanteDevice* getDevice(const QString& name) const;
    DanteDevice* findDeviceById(const QString& id) const;
    // The first device of that name; failing that, the first whose id (its MAC
    // address text, as amplifiers name their Dante module) equals the text.
    DanteDevice* findDeviceByName(const QString& text) const;
    DanteDevice* findDeviceById(const std::string& id) const;
    QMap<QString, DanteDevice*> devices() const;
    // The PC's first Dante interface: its IPv4 address and the netmask the
    // machine gives that address, most significant octet first. False, with
    // both 0, while the list is empty; the netmask is 0 when no interface of
    // the machine holds the address. Safe from any thread.
    bool firstInterface(quint32* address, quint32* netmask) const;

    // Safe from any thread. Bodies over 1448 bytes and unknown devices send
    // nothing.
    void sendVendorMessage(const QString& deviceName, const quint8* bytes, int length);
    void sendKitMessage(const QString& deviceName, const quint8* bytes, int length);

    // The Dante platform's device-control requests.
    void queryVersions(const QString& deviceName);
    void queryManfVersions(const QString& deviceName);
    void queryInterface(const QString& deviceName);
    void requestReboot(const QString& deviceName);

    // Routing jobs for the worker; empty transmitter texts unsubscribe.
    void subscribeChannel(const QString& rxDevice, const QString& rxChannel, const QString& txChannel,
                          const QString& txDevice);
    void ensureMulticastFlow(const QString& deviceName, quint32 txChannelId);
    // The id of the device's transmit channel shown under that name, read
    // under the table lock off the GUI thread; -1 without such a channel.
    int txChannelId(const QString& deviceName, const QString& displayName) const;
    void refreshNeighbours(bool reset);

    // The Dante part of the main window's network connect and disconnect
    // actions: prepare and start the worker, then tell the listeners; stop
    // the worker and re-arm the firmware check.
    void connectNetwork();
    void disconnectNetwork();

    // Raised by the main window's network refresh, which disconnects and connects
    // again; it stays raised until cleared.
    void setRefreshRequested(bool raised) { refreshRaised = raised; }
    bool refreshRequested() const { return refreshRaised; }

    PrivateImpl* worker() const { return impl; }
    // Whether the worker thread runs: the network is connected.
    bool isWorkerRunning() const;

signals:
    void postMessage(zok::DanteManagerMessage* message);
    void deviceFirmwareOutOfDate();

public slots:
    void handleMessage(zok::DanteManagerMessage* message);
    void handleThreadFinish();

private:
    DanteManager();

    PrivateImpl* impl = nullptr;
    std::vector<DanteManagerListener*> listenerList;
    bool refreshRaised = false;
};

} // namespace zok
