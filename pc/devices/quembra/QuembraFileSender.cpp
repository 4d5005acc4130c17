#include "devices/quembra/QuembraFileSender.h"

#include "devices/quembra/QuembraDevice.h"
#include "devices/quembra/QuembraFileSenderStarter.h"
#include "devices/quembra/vospa/COAPMessage.h"
#include "devices/quembra/vospa/VospaClock.h"
#include "devices/quembra/vospa/VospaLogging.h"
#include "devices/quembra/vospa/VospaMetaTypes.h"

#include <QMutexLocker>

namespace zok {

QuembraFileSender::QuembraFileSender(QuembraDevice* device, const QString& path, const QByteArray& data,
    const VospaClock* clock)
    : path_(path),
      data_(data),
      clock_(clock ? clock : &VospaClock::steady()),
      tokens_(device ? device->transferTokens() : nullptr),
      connected_(device && device->isConnected())
{
    vospa::registerMetaTypes();
}

QuembraFileSender::~QuembraFileSender()
{
    wait();
}

void QuembraFileSender::onMessageReceived(QByteArray message)
{
    if (COAPMessage::rawType(message) != COAPMessage::Acknowledgement)
        return;
    const quint8 code = COAPMessage::rawCode(message);
    const quint64 token = COAPMessage::rawToken(message);
    QMutexLocker lock(&mutex_);
    if (!waiting_)
        return;
    bool expected = false;
    switch (step_) {
    case BlockWithMore:
        expected = code == COAPMessage::codeContinue && token == token_;
        break;
    case LastBlock:
        expected = code == COAPMessage::codeChanged && token == token_;
        break;
    case Closing:
        // The amplifier answers the closing message under a token of its own.
        expected = code == COAPMessage::codeValid;
        break;
    }
    if (!expected)
        return;
    answered_ = true;
    condition_.wakeAll();
}

void QuembraFileSender::setAborted(bool aborted)
{
    QMutexLocker lock(&mutex_);
    aborted_ = aborted;
}

void QuembraFileSender::onDeviceConnectionChanged(VospaConnection::State state)
{
    QMutexLocker lock(&mutex_);
    connected_ = state.current == VospaConnection::Connected;
    if (!connected_)
        return;
    // Not an answer: whatever was in flight when the link went may be lost.
    if (waiting_)
        resend_ = true;
    condition_.wakeAll();
}

void QuembraFileSender::onDeviceDestroyed()
{
    QMutexLocker lock(&mutex_);
    deviceGone_ = true;
    condition_.wakeAll();
}

void QuembraFileSender::run()
{
    emit transferStarted();
    emit transferFinished(transfer());
}

int QuembraFileSender::transfer()
{
    if (!transfer_.startWithData(path_, data_))
        return NotStarted;
    if (!waitForConnection())
        return NotConnected;
    while (transfer_.hasMore()) {
        const QByteArray block = transfer_.nextBlock();
        const Step step = transfer_.hasMore() ? BlockWithMore : LastBlock;
        if (!sendAndWait(block, step, blockWaitMs))
            return BlockUnanswered;
        QMutexLocker lock(&mutex_);
        if (aborted_)
            return Aborted;
    }
    return sendAndWait(transfer_.finalMessage(), Closing, closingWaitMs) ? Written : ClosingUnanswered;
}

void QuembraFileSender::waitUntil(qint64 deadline)
{
    const qint64 left = deadline - clock_->nowMs();
    if (left > 0)
        condition_.wait(&mutex_, ulong(clock_->timerIntervalFor(left)));
}

bool QuembraFileSender::waitForConnection()
{
    QMutexLocker lock(&mutex_);
    const qint64 deadline = clock_->nowMs() + qint64(connectionWaits) * connectionWaitMs;
    while (!connected_ && !deviceGone_ && clock_->nowMs() < deadline)
        waitUntil(deadline);
    return connected_ && !deviceGone_;
}

bool QuembraFileSender::sendAndWait(QByteArray message, Step step, int limitMs)
{
    QMutexLocker lock(&mutex_);
    step_ = step;
    token_ = tokens_ ? tokens_->next() : 0;
    COAPMessage::setRawToken(message, token_, VospaConnection::tokenLength);
    answered_ = false;
    resend_ = false;
    waiting_ = true;
    qint64 deadline = clock_->nowMs() + limitMs;
    // Sent outside the lock, so that a peer answering inside the call finds it free;
    // the answer waits in the flag until the thread looks.
    lock.unlock();
    emit sendMessage(message);
    lock.relock();
    while (!answered_ && !deviceGone_) {
        if (resend_) {
            resend_ = false;
            deadline = clock_->nowMs() + limitMs;
            qCDebug(vospaLog) << "QuembraFileSender: connected again, sending step" << step << "again";
            lock.unlock();
            emit sendMessage(message);
            lock.relock();
            continue;
        }
        if (clock_->nowMs() >= deadline)
            break;
        waitUntil(deadline);
    }
    waiting_ = false;
    return answered_;
}

QuembraFileSenderStarter::QuembraFileSenderStarter(const VospaClock* clock) : clock_(clock) {}

void QuembraFileSenderStarter::startTransfer(QuembraDevice& device, const QString& resource, const QByteArray& file)
{
    auto* sender = new QuembraFileSender(&device, resource, file, clock_);
    QObject::connect(sender, &QuembraFileSender::transferStarted, &device, &QuembraDevice::deviceInitTransferStarted);
    QObject::connect(sender, &QuembraFileSender::transferFinished, &device,
        &QuembraDevice::deviceInitTransferFinished);
    QObject::connect(&device, &QuembraDevice::connectionChanged, sender, &QuembraFileSender::onDeviceConnectionChanged,
        Qt::DirectConnection);
    QObject::connect(sender, &QuembraFileSender::sendMessage, &device, &QuembraDevice::sendMessage,
        Qt::QueuedConnection);
    QObject::connect(&device, &QuembraDevice::messageReceived, sender, &QuembraFileSender::onMessageReceived,
        Qt::DirectConnection);
    QObject::connect(&device, &QObject::destroyed, sender, [sender] { sender->onDeviceDestroyed(); }, Qt::DirectConnection);
    QObject::connect(sender, &QThread::finished, sender, &QObject::deleteLater);
    sender->start(QThread::InheritPriority);
}

} // namespace zok
