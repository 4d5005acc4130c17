/*
 * Opens, uses and tears down the socket of one link, which lives in a thread of its own.
 * openSocket creates both and wires the signals; afterwards requests to the socket are emitted
 * inside handOver().send, and the slots that take its messages begin with handOver().receive. Each
 * message from the device renews the response time that checkResponseTime measures against.
 * socketDisconnect takes everything down again and also runs from the destructor.
 */
#include "devices/tarix/TarixConnection.h"

#include "devices/tarix/TarixClock.h"
#include "devices/tarix/TarixSocket.h"
#include "devices/tarix/services/TarixBytes.h"
#include "devices/tarix/services/TarixLog.h"

#include <QDebug>
#include <QThread>

namespace zok {

namespace {

// The limit itself is already too old: at exactly 6.0 seconds isResponsive is false and
// checkResponseTime acts.
constexpr double responsiveSeconds = 6.0;
// The socket thread gives up its waits as soon as a teardown asks it to; past this
// the GUI thread goes on and the thread cleans up after itself when it ends.
constexpr unsigned long teardownWaitMs = 1000;

} // namespace

TarixConnection::TarixConnection(quint32 handleWord, quint16 port, quint32 deviceAddress, quint32 localAddress,
                                 quint32 macLow, quint16 macHigh, const QString& name, const QString& family,
                                 QObject* parent)
    : QObject(parent), handle(handleWord), device(deviceAddress), local(localAddress), tcpPort(port), macLow(macLow),
      macHigh(macHigh), mac(tarix::macText(quint64(macHigh) << 32 | macLow)), deviceKey(name), familyName(family)
{
}

TarixConnection::~TarixConnection()
{
    socketDisconnect();
}

// Emits even when the state stays the same, so callers that want no repeated signal compare first.
void TarixConnection::setState(ConnState state)
{
    connectionState = state;
    emit stateChanged(state);
}

void TarixConnection::openSocket()
{
    if (socket)
        return;
    if (connectionState != Connecting)
        setState(Connecting);
    // Created without a parent, since Qt does not move an object that has one to another thread.
    socket = new TarixSocket(device, tcpPort, local);
    connect(this, &TarixConnection::socketConnect, socket, qOverload<>(&TarixSocket::tarixConnect));
    connect(this, &TarixConnection::takeSocketOffline, socket, &TarixSocket::tarixDisconnect);
    connect(this, &TarixConnection::messageSend, socket, &TarixSocket::write);
    connect(socket, &TarixSocket::messageReceived, this, &TarixConnection::socketMessageReceived);
    connect(socket, &TarixSocket::socketNetMsgRcv, this, &TarixConnection::netMessageReceived);
    connect(socket, &TarixSocket::connected, this, &TarixConnection::socketConnected);
    connect(socket, &TarixSocket::disconnected, this, &TarixConnection::socketDisconnect);
    socketThread = new QThread;
    socketThread->setObjectName(QStringLiteral("TarixSocket ") + deviceKey);
    socket->moveToThread(socketThread);
    socketThread->start(QThread::InheritPriority);
    // The socket already belongs to the new thread, so this signal is queued and the connecting
    // runs there, not in the GUI thread.
    socket->handOver().send([this] { emit socketConnect(); });
}

void TarixConnection::socketDisconnect()
{
    // Set without a signal: a call with no socket just leaves the link in Discovered.
    connectionState = Discovered;
    if (!socket)
        return;
    TarixSocket* closing = socket;
    QThread* thread = socketThread;
    // Cleared before the first signal goes out, so a listener that calls back in finds no socket
    // and cannot start a second teardown of this one.
    socket = nullptr;
    socketThread = nullptr;

    setState(Disconnecting);
    // Asked for first, because the queued disconnect below runs only when the socket thread gets
    // back to its event loop.
    closing->requestAbort();
    closing->handOver().send([&] {
        emit takeSocketOffline();
        disconnect(closing, nullptr, this, nullptr);
        // Behind the disconnect in the socket thread's queue, so that it runs first;
        // the socket comes back to this thread to be deleted here.
        QMetaObject::invokeMethod(
            closing,
            [closing, thread, home = this->thread()] {
                closing->handOver().send([&] {
                    // Qt lets an object be moved only from the thread it lives in, hence the
                    // detour through the socket's own queue. Quitting comes after it, as it ends
                    // that event loop.
                    closing->moveToThread(home);
                    thread->quit();
                });
            },
            Qt::QueuedConnection);
    });
    // Blocks the calling thread until the socket thread has ended, for at most a second.
    if (thread->wait(teardownWaitMs)) {
        closing->handOver().receive();
        delete thread;
        setState(Disconnected);
        delete closing;
        return;
    }
    qCWarning(tarixLog) << "TarixConnection: the socket thread of" << deviceKey << "did not end in time";
    // Direct, so the clean-up runs in the ending thread without needing an event loop. It captures
    // the socket and the thread but not this connection, which may be gone by then.
    connect(thread, &QThread::finished, closing, [closing, thread] {
        delete closing;
        thread->deleteLater();
    }, Qt::DirectConnection);
    setState(Disconnected);
}

void TarixConnection::updateResponseTime()
{
    lastResponse = tarix::clockTicks();
}

double TarixConnection::responseAge() const
{
    // The last response starts at 0, so before the first answer the age is the whole time since
    // the epoch and the link counts as unresponsive.
    return double(tarix::clockTicks() - lastResponse) / double(tarix::ticksPerSecond);
}

bool TarixConnection::isResponsive() const
{
    return responseAge() < responsiveSeconds;
}

void TarixConnection::checkResponseTime()
{
    // Only the state changes here; the socket and its thread stay as they are.
    if (responseAge() >= responsiveSeconds && connectionState != Disconnected)
        setState(Disconnected);
}

void TarixConnection::sendMessage(const TarixMessage& message)
{
    if (!socket) {
        qCWarning(tarixLog).nospace() << "TarixConnection::sendMessage(TarixMessage msg) FAILED " << message;
        return;
    }
    // A copy is addressed, as the caller's message is const and was built with addresses 0.
    TarixMessage addressed = message;
    addressed.setDestinationAddress(device);
    addressed.setSourceAddress(local);
    socket->handOver().send([&] { emit messageSend(addressed); });
}

void TarixConnection::sendMessage(const TIPMessage& message)
{
    // A plain frame goes out with the addresses it already has. Without a socket the signal is
    // still emitted, for whoever else listens to it.
    if (!socket) {
        emit messageSend(message);
        return;
    }
    socket->handOver().send([&] { emit messageSend(message); });
}

void TarixConnection::netMessageReceived(char code)
{
    // A call queued before a teardown can still arrive after it, when the socket pointer is null.
    if (socket)
        socket->handOver().receive();
    updateResponseTime();
    emit socketNetMsgRcv(code);
}

void TarixConnection::socketMessageReceived(const TIPMsgData& message)
{
    if (socket)
        socket->handOver().receive();
    updateResponseTime();
    emit messageReceived(message);
}

void TarixConnection::socketConnected()
{
    if (socket)
        socket->handOver().receive();
    // A late report from a socket that is being closed must not turn the link back to Connected.
    if (socket && connectionState != Connected)
        setState(Connected);
}

} // namespace zok
