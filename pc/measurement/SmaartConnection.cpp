/*
 * Serves each counted request on the worker thread: connect, send one frame, gather the reply
 * until it goes quiet, emit the parsed delay. Callers share only the counter and the stop flag
 * with the thread, both under the mutex. The mutex is released during the network work, so
 * requestDelay and stop don't wait for an exchange.
 */
#include "measurement/SmaartConnection.h"

#include "measurement/SmaartFrames.h"

#include <QElapsedTimer>
#include <QMutexLocker>
#include <QTcpSocket>

namespace zok {

SmaartConnection::SmaartConnection(QObject* parent, const QString& host, const QString& measurementName,
                                   quint16 port)
    : QThread(parent), host_(host), measurementName(measurementName), port_(port)
{
}

SmaartConnection::~SmaartConnection()
{
    // A QThread must not be destroyed while it runs, so the flag is set before wait() blocks.
    stop();
    wait();
}

void SmaartConnection::requestDelay()
{
    QMutexLocker lock(&mutex);
    ++pending;
    wanted.wakeOne();
}

void SmaartConnection::stop()
{
    QMutexLocker lock(&mutex);
    stopping = true;
    wanted.wakeOne();
}

void SmaartConnection::run()
{
    {
        QMutexLocker lock(&mutex);
        if (stopping)
            return;
    }
    for (;;) {
        {
            QMutexLocker lock(&mutex);
            // Tested in a loop because a wake-up can be spurious; wait() releases the mutex while
            // it sleeps.
            while (pending == 0 && !stopping)
                wanted.wait(&mutex);
            if (stopping)
                return;
            // Taken off before the exchange, so a request that fails is spent and not repeated.
            --pending;
        }
        if (!exchange())
            return;
        QMutexLocker lock(&mutex);
        if (stopping)
            return;
    }
}

bool SmaartConnection::exchange()
{
    QTcpSocket socket;
    socket.connectToHost(host_, port_, QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
    if (!socket.waitForConnected(ConnectTimeoutMs)) {
        emit error(int(socket.error()), socket.errorString());
        return false;
    }
    socket.write(smaart::requestFrame(smaart::nextRequestNumber(), smaart::requestText(measurementName)));
    if (!socket.waitForReadyRead(ReplyTimeoutMs)) {
        emit error(int(socket.error()), socket.errorString());
        return false;
    }
    QByteArray reply;
    // Only empty reads use up the budget: after the last bytes, five waits of 200 ms end the
    // collection in about a second.
    int budget = CollectRounds;
    // A peer that trickles bytes would otherwise hold the thread for as many
    // rounds as it has bytes to give.
    QElapsedTimer collecting;
    collecting.start();
    while (budget > 0 && !collecting.hasExpired(CollectDeadlineMs)) {
        const QByteArray more = socket.readAll();
        if (more.isEmpty())
            --budget;
        reply.append(more);
        if (budget > 0 && reply.size() < CollectWithoutWaitBytes)
            socket.waitForReadyRead(CollectWaitMs);
    }
    double delay = 0.0;
    if (smaart::delayFromReply(reply, delay))
        emit result(delay);
    return true;
}

} // namespace zok
