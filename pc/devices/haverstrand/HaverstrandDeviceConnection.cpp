#include "devices/haverstrand/HaverstrandDeviceConnection.h"

#include "devices/haverstrand/HaverstrandLog.h"

#include <QTcpSocket>
#include <QTextCodec>
#include <QTextDecoder>

#include <memory>

namespace zok {

HaverstrandDeviceConnection::HaverstrandDeviceConnection(QObject* device, const QHostAddress& address, quint16 port)
    : QThread(device), address_(address), port_(port)
{
    qRegisterMetaType<HaverstrandTrackedMessage>();
    qRegisterMetaType<HaverstrandMeterFrame>();
    qRegisterMetaType<QAbstractSocket::SocketState>();
    decayTimer_.setSingleShot(true);
    decayTimer_.setTimerType(Qt::PreciseTimer);
    connect(this, &HaverstrandDeviceConnection::rxData, this, &HaverstrandDeviceConnection::handleRxData);
    connect(this, &HaverstrandDeviceConnection::disconnected, this, &HaverstrandDeviceConnection::handleDisconnect);
    connect(&decayTimer_, &QTimer::timeout, this, &HaverstrandDeviceConnection::meterDecayTimeout);
    connect(this, &HaverstrandDeviceConnection::sigSendMessage, this,
            &HaverstrandDeviceConnection::slotOnSendMessage);
}

HaverstrandDeviceConnection::~HaverstrandDeviceConnection()
{
    disconnect();
    decayTimer_.stop();
    stopping_ = true;
    quit();
    floorMeters_.reset();
    // The meters fall to their floors as the connection goes.
    notifyMeterListeners(floorMeters_);
    meterListeners_.clear();
    wait();
}

bool HaverstrandDeviceConnection::isConnected() const
{
    return isRunning() && socketState_ == QAbstractSocket::ConnectedState;
}

void HaverstrandDeviceConnection::start(QThread::Priority priority)
{
    stopping_ = false;
    QThread::start(priority);
}

void HaverstrandDeviceConnection::stop()
{
    stopping_ = true;
    quit();
}

void HaverstrandDeviceConnection::run()
{
    if (address_.isNull())
        return;
    QTcpSocket socket;
    // A character split across two reads is decoded once its last byte is in.
    std::unique_ptr<QTextDecoder> decoder(QTextCodec::codecForName("UTF-8")->makeDecoder());

    // The state is posted from here rather than by a queued connection: the copy
    // of the state that Qt makes for a queued signal it emits itself is made out of
    // the thread sanitizer's sight, while a posted call's captures are made in ours.
    const auto stateLink =
        connect(&socket, &QAbstractSocket::stateChanged, &socket, [this](QAbstractSocket::SocketState state) {
            QMetaObject::invokeMethod(this, [this, state] { onStateChanged(state); }, Qt::QueuedConnection);
        });
    const auto readLink = connect(&socket, &QIODevice::readyRead, &socket, [this, &socket, &decoder] {
        const QString text = decoder->toUnicode(socket.readAll());
        if (!text.isEmpty())
            emit rxData(text);
    });
    const auto writtenLink = connect(&socket, &QIODevice::bytesWritten, this, [](qint64 bytes) {
        qCDebug(haverstrandLog).noquote() << "BYTES WRITTEN: " << bytes;
    });
    const auto writeLink = connect(this, &HaverstrandDeviceConnection::txMsg, &socket, [&socket](const QString& text) {
        if (text.isEmpty())
            return;
        socket.write(text.toLocal8Bit());
        socket.write("\n", 1);
    });
    const auto closedLink = connect(&socket, &QAbstractSocket::disconnected, this, [this] { quit(); });

    socket.connectToHost(address_, port_, QIODevice::ReadWrite);
    if (socket.waitForConnected(connectTimeoutMs) && !stopping_)
        exec();

    disconnect(writeLink);
    disconnect(readLink);
    disconnect(writtenLink);
    // Closing the socket below posts no further quit.
    disconnect(closedLink);
    socket.abort();
    disconnect(stateLink);
    emit disconnected();
}

void HaverstrandDeviceConnection::handleDisconnect()
{
    if (stopping_)
        return;
    QTimer::singleShot(reconnectDelayMs, this, [this] {
        if (!stopping_)
            start(QThread::InheritPriority);
    });
    qCDebug(haverstrandLog).noquote() << "Socket disconnected unexpectedly, trying to reconnect in 5s";
}

void HaverstrandDeviceConnection::onStateChanged(QAbstractSocket::SocketState socketState)
{
    socketState_ = socketState;
    qCDebug(haverstrandLog).nospace() << "HaverstrandDeviceConnection::onStateChanged(" << socketState << ")";
    emit connectionStateChanged(socketState);
}

} // namespace zok
