#pragma once

#include "devices/quembra/vospa/COAPSender.h"
#include "devices/quembra/vospa/VospaDiscoveryInfo.h"
#include "devices/quembra/vospa/VospaTokenCounter.h"

#include <QByteArray>
#include <QDateTime>
#include <QDebug>
#include <QHostAddress>
#include <QMetaType>
#include <QObject>
#include <QTimer>
#include <QtGlobal>

#include <memory>

namespace zok {

class VospaClock;
class VospaConnectionWorker;

// The link to one Quembra amplifier. While it is open a worker on its own thread
// owns the socket; the link is kept alive by the observation of ".vospa"/"writers",
// whose notifications are heartbeats echoed back as Acknowledgements. A periodic
// check turns the heartbeats and the discovery sightings into the state.
class VospaConnection : public QObject
{
    Q_OBJECT

public:
    // The connection itself takes only Offline, Online and Connected; the others
    // are there for its consumers.
    // A fixed underlying type, so that any number that arrives as a state (through a
    // queued signal, say) is a value of the type and prints as "Unknown".
    enum ConnectionState : int { Offline = 0, Online = 1, Connecting = 2, Connected = 3, Stale = 4 };

    struct State
    {
        ConnectionState current = Offline;
        ConnectionState previous = Offline;
    };

    static constexpr int checkIntervalMs = 2048;
    static constexpr int checkAfterDisconnectMs = 1024;
    // A heartbeat younger than this keeps the link Connected.
    static constexpr qint64 heartbeatLifetimeMs = 8500;
    // A discovery reply younger than this keeps the device Online.
    static constexpr qint64 sightingLifetimeMs = 7096;
    static constexpr quint16 firstMessageId = 4096;
    static constexpr quint32 requestTokenBase = 2048;
    static constexpr quint32 transferTokenBase = 0x10000800;
    static constexpr quint32 tokenCounterMask = VospaTokenCounter::mask;
    static constexpr int tokenLength = 4;

    explicit VospaConnection(const VospaDiscoveryInfo& info, const VospaClock* clock = nullptr);
    ~VospaConnection() override;

    const VospaDiscoveryInfo& info() const { return info_; }
    const vospa::UID& uid() const { return info_.uid; }
    void setAddress(uint interfaceIndex, const QHostAddress& address, int port);
    uint interfaceIndex() const { return interfaceIndex_; }
    const QHostAddress& address() const { return address_; }
    int port() const { return port_; }
    ConnectionState state() const { return state_; }
    ConnectionState previousState() const { return previousState_; }
    bool hasLink() const { return worker_ != nullptr; }
    COAPSender& sender() { return sender_; }

    // Opens the link and registers as a writer.
    void netConnect();
    // Asks the device to end the link; the link ends on its answer or at the next check.
    void netDisconnect(bool clearQueue);
    // Ends the link at once.
    void disconnect();
    // A discovery reply came.
    void markSeen();
    // Takes the record when a compared field differs, and tells so.
    void updateInfo(const VospaDiscoveryInfo& info);

    // The tokens of the device object's requests and transfers; any thread.
    quint32 nextRequestToken();
    quint32 nextTransferToken();
    // For a worker thread, which draws from it without touching the connection.
    std::shared_ptr<VospaTokenCounter> transferTokens() const { return transferTokens_; }

public slots:
    void sendMessage(QByteArray msg);
    void sendACKMessage(QByteArray msg);
    void onMessageReceived(QByteArray bytes);
    void onCheckState();
    void onFailedToSend(uint16_t msg_id);

signals:
    void messageReceived(QByteArray message);
    void devicePing(QDateTime t);
    void connectionStateChanged(zok::VospaConnection::State state);
    void connectionDataChanged();
    void destroyWorkerThread();

private:
    qint64 now() const;
    void startCheckTimer(int spanMs);
    void changeState(ConnectionState state);
    quint16 nextMessageId();
    QByteArray writersObservation(quint8 observeValue);

    VospaDiscoveryInfo info_;
    uint interfaceIndex_ = 0;
    QHostAddress address_;
    int port_ = 0;
    VospaConnectionWorker* worker_ = nullptr;
    COAPSender sender_;
    quint32 heartbeatToken_ = 0;
    bool disconnectRequested_ = false;
    quint16 messageIdCounter_ = firstMessageId;
    std::shared_ptr<VospaTokenCounter> transferTokens_ = std::make_shared<VospaTokenCounter>(transferTokenBase);
    std::shared_ptr<VospaTokenCounter> requestTokens_ = std::make_shared<VospaTokenCounter>(requestTokenBase);
    ConnectionState state_ = Offline;
    ConnectionState previousState_ = Offline;
    qint64 lastSeenMs_ = 0;
    qint64 lastHeartbeatMs_ = 0;
    QTimer checkTimer_;
    const VospaClock* clock_;
};

// "VospaConnection::State::Connected" and so on, for the current value.
QDebug operator<<(QDebug debug, const VospaConnection::State& state);

} // namespace zok

Q_DECLARE_METATYPE(zok::VospaConnection::State)
