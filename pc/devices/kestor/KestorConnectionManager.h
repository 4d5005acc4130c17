#pragma once

#include "core/BaseNode.h"
#include "devices/dante/DanteManagerListener.h"
#include "devices/kestor/KestorAirLossOptimisation.h"
#include "devices/kestor/KestorConnectionManagerMessage.h"
#include "devices/kestor/KestorDeviceInputModes.h"
#include "devices/kestor/KestorLink.h"
#include "devices/kestor/KestorLinkTiming.h"

#include <QAbstractSocket>
#include <QHostAddress>
#include <QMap>
#include <QObject>
#include <QSet>

#include <deque>
#include <vector>

namespace zok {

class DanteDevice;
class DanteDeviceSpecificsKestor;
class Model;
class NetworkDanteDevice;

// The owner of the Kestor line's direct TCP links, on the GUI thread. It
// asks each Kestor device's Dante module for the address of the device's
// main processor, keeps one link per device open while the document binds
// the device or an upgrade holds it and visits the others now and then,
// runs the specifics' handshake on a thread of its own for every new
// connection, and carries bytes both ways between the links and the
// specifics. Other threads reach it only through postGUIMessage. Driven by
// timers and socket signals alone, it never blocks.
class KestorConnectionManager : public QObject, public node::BaseNode::Listener, public DanteManagerListener
{
    Q_OBJECT

public:
    enum {
        // The default ports of the query (on the Dante module) and of the host
        // (on the main processor); both are settings.
        DefaultQueryPort = 39030,
        DefaultHostPort = 50001,
        // Bytes from a link are handed on in pieces of at most this many,
        // the most a listener's 16-bit count holds.
        MaxHandOverBytes = 65535
    };

    // Created on first use under a lock, on the GUI thread; after shut-down
    // began, none is made.
    static KestorConnectionManager* instance();
    static KestorConnectionManager* existingInstance();
    // Shut-down, before the Dante device manager goes: deletes the manager
    // and clears the pointer.
    static void deleteInstance();

    ~KestorConnectionManager() override;

    Model* model() const { return model_; }

    // Starts the device's host query, or with resend repeats one that runs.
    void queryHostAddress(const QString& name, const QHostAddress& target, bool resend);
    // The address the user typed in for the device filed under the name.
    void assignHostAddress(const QString& name, const QHostAddress& address);
    // The host address of the device's link; null and false without one.
    QHostAddress hostAddress(const DanteDevice* device, bool* manuallyAssigned) const;
    // Asks, from any thread, for the bound and held flags to be looked at again.
    void requestRescan(const QString& name, bool flag);
    // Bindings outside the document whose devices are linked as the document's
    // are, such as a service window's own; not owned. Each change rescans.
    void addHeldBinding(NetworkDanteDevice* binding);
    void removeHeldBinding(NetworkDanteDevice* binding);
    bool holdsBinding(const NetworkDanteDevice* binding) const;
    // Forgets every query, link and running set-up; queued bytes stay queued.
    void disconnectAll();

    // Notices of the document set by setModel.
    void nodeChanged(const node::BaseNode::Notice& notice) override;
    // The Dante device manager's notifications.
    void danteStopped() override;
    void danteStarted() override;
    void deviceAdded(DanteDevice* device) override;
    void deviceRemoved(DanteDevice* device) override;
    void deviceChanged(DanteDevice* device) override;

    const KestorLinkTiming& timing() const { return timing_; }
    void setTiming(const KestorLinkTiming& timing) { timing_ = timing; }

signals:
    // A device's host address was learned or changed; the name is the
    // device's Dante name.
    void deviceUnified(const QString& danteName);
    void postGUIMessage(const zok::KestorConnectionManagerMessage& message);
    // Cancels the set-up worker of the id, or every one for -1.
    void abortThreadRequest(int workerId);

public slots:
    // The document whose bindings decide which links stay open.
    void setModel(zok::Model* model);
    void handleUnified(const QString& name, const QHostAddress& address, bool manuallyAssigned = false);
    void readPendingDatagrams();
    void readPendingData();
    void tcpConnectionEstablished();
    void tcpConnectionDisconnected();
    void tcpHandleError(QAbstractSocket::SocketError socketError);
    void handleGUIMessage(const zok::KestorConnectionManagerMessage& message);
    void workerThreadFinished(int rval, int workerId);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    KestorConnectionManager();

    // --- Timers: all coarse, each killed when it fires.
    void restartTimer(int& timer, int milliseconds);
    void killTimerOf(int& timer);
    void requestScan();

    // --- Host queries.
    void queryReplyTimedOut(KestorHostQuery& query);
    void retryQueries();
    void dropQuery(const QString& name);
    void startQueryFor(DanteDevice* device);

    // --- Links.
    void scan();
    QSet<QString> boundNames() const;
    QSet<QString> heldNames() const;
    void connectTimerFired(KestorLink& link);
    void connectTimedOut(const QString& name, KestorLink& link);
    QTcpSocket* createLinkSocket();
    // Kills the link's timers, stops hearing its socket and lets it go.
    void releaseLink(KestorLink& link);
    static void discardPendingBytes(QObject* socket);
    // The link whose socket sent the signal now handled.
    QMap<QString, KestorLink>::iterator senderLink();
    void startWorker(const QString& name, KestorLink& link, DanteDevice* device);
    void abortFirstWorker(const QString& name);
    void handOn(DanteDevice* device, const QByteArray& bytes);
    void sendTick();

    // --- The Dante layer.
    static DanteDevice* findDevice(const QString& name);
    static DanteDevice* deviceByKey(const QString& key);
    static DanteDeviceSpecificsKestor* kestorOf(const DanteDevice* device);
    // The first address of the device's Dante interface; null without one.
    static QHostAddress interfaceAddress(const DanteDevice& device);
    static quint16 queryPort();
    static quint16 hostPort();

    // Installed for the document's bindings while the manager lives.
    KestorDeviceInputModes inputModes;
    KestorAirLossOptimiserImpl airLossOptimiser;
    KestorLinkTiming timing_;
    Model* model_ = nullptr;
    int scanTimer = 0;
    int retryTimer = 0;
    int sendTimer = 0;
    std::vector<NetworkDanteDevice*> heldBindings;
    // By the devices' current names.
    QMap<QString, KestorHostQuery> queries;
    QMap<QString, KestorLink> links;
    // By the names the senders gave.
    QMap<QString, std::deque<KestorConnectionManagerMessage>> sendQueues;
    int nextWorkerId = 1;
    // The set-up workers still registered, with the current name of their
    // device: a name stays valid after the device record went.
    QMap<int, QString> workers;
};

} // namespace zok
