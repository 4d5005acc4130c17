#include "devices/quembra/vospa/COAPSender.h"

#include "devices/quembra/vospa/COAPMessage.h"
#include "devices/quembra/vospa/VospaClock.h"
#include "devices/quembra/vospa/VospaMetaTypes.h"

#include <QMutexLocker>
#include <QRandomGenerator64>

namespace zok {

namespace {

// Uniform in [0, 1].
double jitterFraction()
{
    return double(quint32(QRandomGenerator64::global()->generate())) / 4294967295.0;
}

bool isConfirmable(const QByteArray& bytes)
{
    return bytes.isEmpty() || (quint8(bytes[0]) >> 4 & 0x03) == COAPMessage::Confirmable;
}

} // namespace

COAPSender::COAPSender(QObject* parent) : COAPSender(false, true, parent) {}

COAPSender::COAPSender(bool silent, bool queueing, QObject* parent)
    : QObject(parent),
      timer_(new QTimer(this)),
      silent_(silent),
      queueing_(queueing),
      current_(COAPMessage::headerLength, '\0'),
      clock_(&VospaClock::steady())
{
    vospa::registerMetaTypes();
    timer_->setSingleShot(true);
    // A coarse timer may fire a few per cent early, and a step that finds its
    // message not yet due still uses up one of the transmissions.
    timer_->setTimerType(Qt::PreciseTimer);
    connect(timer_, &QTimer::timeout, this, &COAPSender::rescan);
}

void COAPSender::setClock(const VospaClock& clock)
{
    clock_ = &clock;
}

int COAPSender::queuedCount() const
{
    QMutexLocker lock(&queueMutex_);
    return int(queue_.size());
}

void COAPSender::send(const QByteArray& bytes)
{
    if (blocked_)
        return;
    if (queueing_) {
        QMutexLocker lock(&queueMutex_);
        if (!queue_.empty() || state_ != Idle)
            queue_.push_back(bytes);
        else
            startTransmission(bytes);
    } else {
        timer_->stop();
        state_ = Idle;
        startTransmission(bytes);
    }
    rescan();
}

void COAPSender::acknowledge(quint16 messageId)
{
    if (messageId != COAPMessage::rawMessageId(current_))
        return;
    timer_->stop();
    state_ = Idle;
    rescan();
}

void COAPSender::clear()
{
    timer_->stop();
    state_ = Idle;
    QMutexLocker lock(&queueMutex_);
    queue_.clear();
}

void COAPSender::clearFailure()
{
    if (state_ != Failed)
        return;
    timer_->stop();
    state_ = Idle;
    rescan();
}

void COAPSender::startTransmission(const QByteArray& bytes)
{
    current_ = bytes;
    transmissionsLeft_ = transmissionCount;
    nextTransmissionMs_ = 0;
    timeoutMs_ = int(baseTimeoutMs + timeoutJitterMs * jitterFraction()) + timeoutMarginMs;
    state_ = Transmitting;
    ++generation_;
}

int COAPSender::nextTimeout(qint64 previous) const
{
    return int(2 * previous + timeoutMarginMs + timeoutJitterMs * jitterFraction());
}

void COAPSender::startTimer(qint64 spanMs)
{
    timer_->start(clock_->timerIntervalFor(spanMs));
}

void COAPSender::rescan()
{
    // A receiver connected directly may answer a signal by acknowledging, clearing
    // the failure or sending; its step runs once this one is complete.
    if (inStep_) {
        stepAgain_ = true;
        return;
    }
    inStep_ = true;
    do {
        stepAgain_ = false;
        step();
    } while (stepAgain_);
    inStep_ = false;
}

void COAPSender::step()
{
    if (timer_->isActive())
        return;
    if (state_ == Idle && queueing_) {
        QMutexLocker lock(&queueMutex_);
        if (!queue_.empty()) {
            const QByteArray next = queue_.front();
            queue_.pop_front();
            startTransmission(next);
        }
    }
    if (state_ != Transmitting)
        return;
    const qint64 now = clock_->nowMs();
    // Tells whether a message was started while a signal was out.
    const quint64 generation = generation_;
    if (now + dueToleranceMs >= nextTransmissionMs_) {
        if (transmissionsLeft_ > 0) {
            nextTransmissionMs_ = now + timeoutMs_;
            const QByteArray bytes = current_;
            emit sendMessage(bytes);
            if (generation == generation_ && !isConfirmable(bytes)) {
                state_ = Idle;
                startTimer(nextMessageDelayMs);
            }
        } else {
            timer_->stop();
            if (silent_) {
                state_ = Idle;
                startTimer(nextMessageDelayMs);
            } else {
                state_ = Failed;
                emit failedToSend(COAPMessage::rawMessageId(current_));
            }
        }
    }
    if (state_ == Transmitting && generation == generation_) {
        startTimer(nextTransmissionMs_ - now);
        --transmissionsLeft_;
        timeoutMs_ = nextTimeout(timeoutMs_);
    }
}

} // namespace zok
