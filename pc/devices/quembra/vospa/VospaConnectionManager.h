#pragma once

#include "devices/quembra/vospa/COAPSender.h"
#include "devices/quembra/vospa/VospaDiscoveryConfig.h"
#include "devices/quembra/vospa/VospaUID.h"

#include <QByteArray>
#include <QDateTime>
#include <QMutex>
#include <QObject>
#include <QTimer>
#include <map>

namespace zok {

class VospaClock;
class VospaConnection;
class VospaDiscoveryWorker;

// Finds the Quembra amplifiers and keeps one connection per device id. Discovery
// repeats a GET of ".vospa"/"discovery" every few seconds from a worker on a
// thread of its own; each unicast answer names a device.
class VospaConnectionManager : public QObject
{
    Q_OBJECT

public:
    static constexpr int repeatIntervalMs = 5000;
    static constexpr int extraRequestDelayMs = 512;
    static constexpr quint64 discoveryToken = 1;
    static constexpr int discoveryTokenLength = 4;

    explicit VospaConnectionManager(const VospaDiscoveryConfig& config = {}, QObject* parent = nullptr);
    ~VospaConnectionManager() override;

    void startDiscovery();
    void stopDiscovery();
    bool isDiscovering() const { return worker_ != nullptr; }
    bool connectionForUid(const vospa::UID& uid, VospaConnection*& connection);
    // One more request soon, unless one is already on its way.
    void requestDiscovery();
    int connectionCount();

    using QObject::timerEvent;

signals:
    void deviceAdded(zok::vospa::UID uid, QDateTime tm);
    void deviceUpdated(zok::vospa::UID uid, QDateTime tm);
    void destroyWorkerThread();

public slots:
    void onReplyMessage(uint InterfaceIndex, uint SenderAddress, int SenderPort, QByteArray Message);
    void timerEvent();
    void sendDiscoveryMessageInternal();

private:
    const VospaDiscoveryConfig config_;
    const VospaClock* clock_;
    QMutex connectionsMutex_;
    std::map<vospa::UID, VospaConnection*> connections_;
    COAPSender sender_;
    quint16 messageIdCounter_ = 0;
    VospaDiscoveryWorker* worker_ = nullptr;
    QTimer repeatTimer_;
    QTimer extraRequestTimer_;
};

} // namespace zok
