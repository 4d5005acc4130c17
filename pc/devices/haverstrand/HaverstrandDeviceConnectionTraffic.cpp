/*
 * Moves messages out to the amplifier, and its answers and meters back in. A sent text joins
 * sendQueue_; sendNext puts the head in flight in the handler and starts the response timer.
 * Received text is cut into whole lines for the handler, and once nothing is in flight the next
 * message goes out. Meter blocks are published at once, then lowered step by step by the decay
 * timer.
 */
#include "devices/haverstrand/HaverstrandDeviceConnection.h"

#include "devices/haverstrand/HaverstrandLog.h"

#include <QTimerEvent>

namespace zok {

int HaverstrandDeviceConnection::sendText(const QString& text)
{
    const HaverstrandTrackedMessage message = HaverstrandTrackedMessage::fromText(text);
    emit sigSendMessage(message);
    return message.serial;
}

void HaverstrandDeviceConnection::slotOnSendMessage(const HaverstrandTrackedMessage& msg)
{
    sendQueue_.append(msg);
    if (!handler_.hasInFlight())
        sendNext();
}

void HaverstrandDeviceConnection::sendNext()
{
    if (sendQueue_.isEmpty())
        return;
    handler_.setInFlight(sendQueue_.takeFirst());
    emit txMsg(handler_.inFlight().text);
    // The timer of an answered message may still be running; left alone, it would cut short the
    // wait for this one.
    if (responseTimerId_ != 0)
        killTimer(responseTimerId_);
    responseTimerId_ = startTimer(responseTimeoutMs, Qt::PreciseTimer);
}

// A message waits 4000 ms, is sent once more, waits another 1000 ms and is then dropped, so a
// silent amplifier holds up the queue for about 5 s per message.
void HaverstrandDeviceConnection::timerEvent(QTimerEvent* event)
{
    // Timers from startTimer repeat until killed, while each wait here is to fire once.
    killTimer(event->timerId());
    if (event->timerId() != responseTimerId_)
        return;
    responseTimerId_ = 0;
    if (handler_.hasInFlight()) {
        if (!handler_.inFlight().retried) {
            handler_.markInFlightRetried();
            const QString text = handler_.inFlight().text;
            qCDebug(haverstrandLog).noquote() << "HvConn RETRY" << haverstrandLogText(text);
            emit txMsg(text);
            responseTimerId_ = startTimer(retryTimeoutMs, Qt::PreciseTimer);
            return;
        }
        handler_.dropInFlight();
    }
    sendNext();
}

void HaverstrandDeviceConnection::handleRxData(const QString& msg)
{
    QString chunk = msg;
    if (discardingLine_) {
        const int newline = chunk.indexOf(QLatin1Char('\n'));
        if (newline < 0)
            return;
        discardingLine_ = false;
        chunk.remove(0, newline + 1);
    }
    // Complete lines go to the parser now; the unfinished last one waits for its newline,
    // growing in place, so that a line trickling in costs no more than its length.
    const int lastNewline = chunk.lastIndexOf(QLatin1Char('\n'));
    // With "ab" held over and "cd\nef" arriving, text becomes "abcd\n" and "ef" is held for the
    // next chunk.
    QString text;
    if (lastNewline < 0) {
        partialLine_ += chunk;
    } else {
        text = partialLine_ + chunk.leftRef(lastNewline + 1);
        partialLine_ = chunk.mid(lastNewline + 1);
    }
    if (partialLine_.size() > maxPartialLine) {
        qCDebug(haverstrandLog).noquote() << "HvConn LINE TOO LONG, dropped" << partialLine_.size() << "characters";
        partialLine_.clear();
        // Otherwise the rest of the dropped line would reach the parser as a line of its own.
        discardingLine_ = true;
    }
    if (text.isEmpty())
        return;

    handler_.handleRx(text);
    if (handler_.metersSeen() && !meterListeners_.isEmpty())
        publishMeters(meterDecayStartMs);
    const QList<HaverstrandTrackedMessage> completed = handler_.completed();
    for (const HaverstrandTrackedMessage& message : completed)
        emit rxMsg(message);
    if (!handler_.hasInFlight())
        sendNext();
}

void HaverstrandDeviceConnection::setMeterDefinitions(const QVector<HvMeterRange>& definitions)
{
    handler_.receivedMeters().setDefinitions(definitions);
    floorMeters_.setDefinitions(definitions);
}

void HaverstrandDeviceConnection::addMeterListener(HaverstrandMeterListener* listener)
{
    if (!meterListeners_.contains(listener))
        meterListeners_.append(listener);
}

void HaverstrandDeviceConnection::removeMeterListener(HaverstrandMeterListener* listener)
{
    meterListeners_.removeOne(listener);
}

void HaverstrandDeviceConnection::clearMeterListeners()
{
    floorMeters_.reset();
    while (!meterListeners_.isEmpty()) {
        // Taken off before the call, so that a listener removing itself meanwhile does not disturb
        // the loop.
        HaverstrandMeterListener* listener = meterListeners_.takeLast();
        listener->metersUpdated(floorMeters_);
    }
}

void HaverstrandDeviceConnection::notifyMeterListeners(const HaverstrandMeterFrame& frame)
{
    // A listener may change the list or the frames while it is called. The copies keep this round
    // steady, and the check in the loop passes over listeners removed during it.
    const HaverstrandMeterFrame copy = frame;
    const QList<HaverstrandMeterListener*> listeners = meterListeners_;
    for (HaverstrandMeterListener* listener : listeners) {
        if (meterListeners_.contains(listener))
            listener->metersUpdated(copy);
    }
}

// The floor frame carries the published levels down between blocks: each decay step
// lowers and publishes it, until every level is at its floor or the steps grow too short.
void HaverstrandDeviceConnection::publishMeters(int intervalMs)
{
    floorMeters_ = handler_.receivedMeters();
    notifyMeterListeners(handler_.receivedMeters());
    if (intervalMs > 0)
        decayTimer_.start(intervalMs);
}

// After a block the waits run 1000, 640, 409, 261, 167 and 106 ms. The next would be 67 ms, below
// the shortest, so the sixth time-out goes straight to the floors. A new block starts again at
// 1000.
void HaverstrandDeviceConnection::meterDecayTimeout()
{
    const int next = int(decayTimer_.interval() * meterDecayFactor);
    const bool falling = floorMeters_.decay();
    if (next > meterDecayShortestMs && falling) {
        notifyMeterListeners(floorMeters_);
        decayTimer_.start(next);
        return;
    }
    floorMeters_.reset();
    notifyMeterListeners(floorMeters_);
    decayTimer_.stop();
}

} // namespace zok
