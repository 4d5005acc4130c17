#include "devices/processor/OnDevStateGetter.h"

namespace zok::OnDevState {

StateGetter::StateGetter(int firstWaitMs, int valueWaitMs, QObject* parent)
    : QObject(parent), firstWait(firstWaitMs), valueWait(valueWaitMs), waitTimer(this)
{
    // A coarse timer may end a wait up to a twentieth early.
    waitTimer.setTimerType(Qt::PreciseTimer);
    connect(&waitTimer, &QTimer::timeout, this, &StateGetter::timeOut);
}

void StateGetter::beginCollection()
{
    waitTimer.stop();
    timedOutOnce = false;
    awaitedValues.clear();
    pending = 0;
    // Left set, a getter used again would report success before any answer came.
    completedDuringBatch = false;
    batching = true;
}

void StateGetter::await(int id)
{
    const auto [place, added] = awaitedValues.try_emplace(id);
    if (added)
        ++pending;
    place->second = Awaited();
}

void StateGetter::endCollection()
{
    batching = false;
    timedOutOnce = false;
    if (completedDuringBatch) {
        waitTimer.stop();
        emit success(true);
        return;
    }
    waitTimer.start(firstWait);
}

void StateGetter::parameterValue(OnlineDevice*, int id, const QVariant& value)
{
    // Outside a collection the timer runs until the getter has reported; a late
    // answer after a failure must not turn it into a success.
    if (!batching && !waitTimer.isActive())
        return;
    const auto found = awaitedValues.find(id);
    if (found == awaitedValues.end() || found->second.received)
        return;
    found->second.value = value;
    found->second.received = true;
    --pending;
    if (pending == 0) {
        if (batching) {
            completedDuringBatch = true;
            return;
        }
        waitTimer.stop();
        timedOutOnce = false;
        emit success(true);
    } else {
        waitTimer.start(valueWait);
    }
}

void StateGetter::timeOut()
{
    if (!timedOutOnce) {
        timedOutOnce = true;
        waitTimer.start(valueWait);
        return;
    }
    // The timer repeats: stopped, so that the failure is told once.
    waitTimer.stop();
    emit success(false);
}

} // namespace zok::OnDevState
