#pragma once

#include "core/HandOver.h"
#include "devices/tarix/TIPMessage.h"
#include "devices/tarix/TarixStreamCutter.h"

#include <QMutex>
#include <QObject>

#include <atomic>

class QTcpSocket;
class QTimer;

namespace zok {

// One Tarix link on a thread of its own: the connect handshake ('C', answered by
// the device's first 'H'), the heartbeat, the frames cut out of the received stream
// and the frames written. It meets its connection only through queued signals.
class TarixSocket : public QObject
{
    Q_OBJECT

public:
    TarixSocket(quint32 deviceAddress, quint16 port, quint32 localAddress);
    ~TarixSocket() override;

    // Safe from any thread: every wait of the socket's thread gives up at once and
    // the TCP socket is aborted instead of closed in order, so that a device that
    // stopped reading cannot hold a teardown.
    void requestAbort();
    // Every value that crosses between the socket's thread and its connection's.
    HandOver& handOver() { return crossing; }

public slots:
    void tarixConnect();
    void tarixConnect(int);
    void tarixDisconnect();
    void tick();
    void write(const zok::TIPMessage& message);
    void readMessages();
    void socketConnected();

signals:
    void messageReceived(const zok::TIPMsgData& message);
    void connected();
    void disconnected();
    void socketNetMsgRcv(char code);

private:
    void makeTcpSocket();
    void connectToDevice();
    void sendNetworkCode(char code);
    void dropTcpSocket();
    void deliver(const TIPMsgData& frame);
    // Polls the condition in short slices until it holds, the time is up or an
    // abort was asked for.
    template <typename Condition>
    bool waitUntil(int timeoutMs, Condition condition);

    quint32 deviceAddress;
    quint16 port;
    quint32 localAddress;
    QTcpSocket* tcp = nullptr;
    QTimer* timer;
    QMutex bufferMutex;
    TarixStreamCutter receiveBuffer;
    TIPMessage networkFrame;
    bool alive = false;
    bool waiting = false;
    std::atomic<bool> aborting{false};
    HandOver crossing;
};

} // namespace zok
