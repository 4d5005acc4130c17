/*
 * Keeps one UDP socket connected to the device and replaces it whenever initialize runs. The
 * socket is made on demand: sendMessage calls initialize when there is none, so a message may come
 * before any explicit start. Arriving datagrams go from readyRead to receiveDatagrams, which
 * filters them and emits receiveMessage. destroyThread closes the socket before it emits finished.
 */
#include "devices/quembra/vospa/VospaConnectionWorker.h"

#include "devices/quembra/vospa/UdpMultiSocket.h"
#include "devices/quembra/vospa/VospaLogging.h"
#include "devices/quembra/vospa/VospaScramble.h"

#include <QNetworkDatagram>

namespace zok {

VospaConnectionWorker::VospaConnectionWorker(uint interfaceIndex, const QHostAddress& deviceAddress, int devicePort)
    : interfaceIndex_(interfaceIndex), deviceAddress_(deviceAddress), devicePort_(devicePort)
{
}

VospaConnectionWorker::~VospaConnectionWorker()
{
    closeSocket();
}

void VospaConnectionWorker::initialize()
{
    closeSocket();
    interface_ = QNetworkInterface::interfaceFromIndex(int(interfaceIndex_));
    // Leaves socket_ null, so that each later sendMessage looks the interface up again.
    if (!interface_.isValid()) {
        qCDebug(vospaLog) << "VospaConnectionWorker: no interface of index" << interfaceIndex_;
        return;
    }
    socket_ = new UdpMultiSocket(this);
    connect(socket_, &QUdpSocket::readyRead, this, &VospaConnectionWorker::receiveDatagrams);
    socket_->connectToHost(deviceAddress_, quint16(devicePort_), QIODevice::ReadWrite);
    socket_->boundPort = socket_->localPort();
}

void VospaConnectionWorker::sendMessage(QByteArray msg)
{
    // closeSocket clears socket_ but leaves interface_ valid, so both are tested.
    if (!interface_.isValid() || !socket_)
        initialize();
    if (!socket_)
        return;
    // The socket is connected to the device, so each write is one datagram to it.
    socket_->write(vospa::scrambledCopy(msg));
}

void VospaConnectionWorker::receiveDatagrams()
{
    // Null when the slot is called directly instead of through a socket's signal.
    auto* socket = qobject_cast<UdpMultiSocket*>(sender());
    if (!socket)
        return;
    // Reads until nothing is pending: readyRead is not emitted again for datagrams left unread.
    while (socket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = socket->receiveDatagram();
        if (!datagram.isValid() || datagram.senderAddress().toIPv4Address() != deviceAddress_.toIPv4Address() ||
            datagram.senderPort() != devicePort_)
            continue;
        QByteArray bytes = datagram.data();
        vospa::scrambleBytes(bytes);
        emit receiveMessage(bytes);
    }
}

void VospaConnectionWorker::closeSocket()
{
    if (!socket_)
        return;
    // Disconnected first, so that flushing and closing cannot call back into receiveDatagrams.
    socket_->disconnect(this);
    socket_->flush();
    if (socket_->state() != QAbstractSocket::UnconnectedState)
        socket_->close();
    delete socket_;
    socket_ = nullptr;
}

void VospaConnectionWorker::destroyThread()
{
    closeSocket();
    emit finished();
}

} // namespace zok
