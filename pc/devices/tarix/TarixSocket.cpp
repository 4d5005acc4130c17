#include "devices/tarix/TarixSocket.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

namespace zok {

namespace {

constexpr int heartbeatMs = 2000;
constexpr int connectTimeoutMs = 4000;
constexpr int writeTimeoutMs = 30000;
constexpr int disconnectTimeoutMs = 30000;
// How long one slice of a wait blocks before it looks for an abort again.
constexpr int waitSliceMs = 20;

} // namespace

TarixSocket::TarixSocket(quint32 deviceAddress, quint16 port, quint32 localAddress)
    : deviceAddress(deviceAddress), port(port), localAddress(localAddress), timer(new QTimer(this)),
      networkFrame(TIPMessage::networkFrame(0))
{
    networkFrame.setDestinationAddress(deviceAddress);
    networkFrame.setSourceAddress(localAddress);
}

TarixSocket::~TarixSocket()
{
    if (tcp) {
        sendNetworkCode(tarix::NetworkCode::Disconnect);
        tcp->flush();
        dropTcpSocket();
    }
}

void TarixSocket::requestAbort()
{
    aborting = true;
}

template <typename Condition>
bool TarixSocket::waitUntil(int timeoutMs, Condition condition)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (!condition()) {
        if (aborting || elapsed.elapsed() >= timeoutMs)
            return false;
        condition.wait(waitSliceMs);
    }
    return true;
}

void TarixSocket::makeTcpSocket()
{
    tcp = new QTcpSocket(this);
    connect(tcp, &QTcpSocket::connected, this, &TarixSocket::socketConnected);
    connect(tcp, &QTcpSocket::readyRead, this, &TarixSocket::readMessages);
    connect(timer, &QTimer::timeout, this, &TarixSocket::tick, Qt::UniqueConnection);
}

void TarixSocket::tarixConnect()
{
    crossing.receive();
    waiting = false;
    if (!tcp)
        makeTcpSocket();
    if (tcp->state() == QAbstractSocket::ConnectedState)
        return;
    connectToDevice();
}

void TarixSocket::tarixConnect(int)
{
    tarixConnect();
}

void TarixSocket::connectToDevice()
{
    tcp->connectToHost(QHostAddress(deviceAddress), port, QIODevice::ReadWrite);
    struct Connected
    {
        QTcpSocket* tcp;
        bool operator()() const { return tcp->state() == QAbstractSocket::ConnectedState; }
        void wait(int ms) const { tcp->waitForConnected(ms); }
    };
    if (!waitUntil(connectTimeoutMs, Connected{tcp})) {
        dropTcpSocket();
        // A teardown that cut the wait short has closed the link already.
        if (!aborting)
            crossing.send([this] { emit disconnected(); });
    }
}

void TarixSocket::socketConnected()
{
    {
        // A frame the last connection cut off would take this one's bytes.
        QMutexLocker lock(&bufferMutex);
        receiveBuffer.clear();
    }
    tcp->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    waiting = true;
    sendNetworkCode(tarix::NetworkCode::Connect);
    alive = true;
    timer->start(heartbeatMs);
}

void TarixSocket::sendNetworkCode(char code)
{
    QByteArray frame = networkFrame.bytes();
    frame[tarix::PayloadOffset] = code;
    networkFrame = TIPMessage(frame);
    if (tcp && tcp->state() == QAbstractSocket::ConnectedState)
        tcp->write(frame);
}

void TarixSocket::write(const TIPMessage& message)
{
    crossing.receive();
    if (!tcp || tcp->state() != QAbstractSocket::ConnectedState)
        return;
    tcp->write(message.bytes());
    struct Written
    {
        QTcpSocket* tcp;
        bool operator()() const { return tcp->bytesToWrite() == 0 || tcp->state() != QAbstractSocket::ConnectedState; }
        void wait(int ms) const { tcp->waitForBytesWritten(ms); }
    };
    waitUntil(writeTimeoutMs, Written{tcp});
}

void TarixSocket::tick()
{
    if (!tcp || !alive)
        return;
    if (tcp->state() == QAbstractSocket::ConnectedState) {
        sendNetworkCode(tarix::NetworkCode::Heartbeat);
        return;
    }
    waiting = false;
    connectToDevice();
}

void TarixSocket::dropTcpSocket()
{
    timer->stop();
    alive = false;
    waiting = false;
    QTcpSocket* dropped = tcp;
    tcp = nullptr;
    dropped->disconnect(this);
    if (aborting) {
        // What the kernel takes at once, such as a last 'D', still goes out.
        dropped->flush();
        dropped->abort();
    } else {
        dropped->disconnectFromHost();
        struct Closed
        {
            QTcpSocket* tcp;
            bool operator()() const { return tcp->state() == QAbstractSocket::UnconnectedState; }
            void wait(int ms) const { tcp->waitForDisconnected(ms); }
        };
        if (!waitUntil(disconnectTimeoutMs, Closed{dropped}))
            dropped->abort();
    }
    // Later: a device's 'D' drops the socket from inside its own ready-read.
    dropped->deleteLater();
}

void TarixSocket::tarixDisconnect()
{
    crossing.receive();
    if (!tcp)
        return;
    sendNetworkCode(tarix::NetworkCode::Disconnect);
    dropTcpSocket();
}

void TarixSocket::readMessages()
{
    while (tcp && tcp->bytesAvailable() > 0) {
        const QByteArray bytes = tcp->readAll();
        QMutexLocker lock(&bufferMutex);
        receiveBuffer.feed(bytes, [this](const TIPMsgData& frame) { deliver(frame); });
    }
}

void TarixSocket::deliver(const TIPMsgData& frame)
{
    if (frame.frameType() == tarix::FrameType::Data) {
        crossing.send([&] { emit messageReceived(frame); });
        return;
    }
    const char code = frame.networkCode();
    crossing.send([&] { emit socketNetMsgRcv(code); });
    switch (code) {
    case tarix::NetworkCode::Connect:
        alive = true;
        break;
    case tarix::NetworkCode::Disconnect:
        tarixDisconnect();
        break;
    case tarix::NetworkCode::Heartbeat:
        alive = true;
        if (waiting) {
            waiting = false;
            crossing.send([this] { emit connected(); });
        }
        break;
    default:
        waiting = false;
        break;
    }
}

} // namespace zok
