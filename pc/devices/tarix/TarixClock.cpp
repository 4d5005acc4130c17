/*
 * Adds an atomic offset to wall time; a millisecond is 10000 ticks, so advancing by 1.5 seconds
 * adds 15000000.
 */
#include "devices/tarix/TarixClock.h"

#include <QDateTime>

#include <atomic>

namespace zok::tarix {

namespace {

std::atomic<qint64> offsetTicks{0};

} // namespace

qint64 clockTicks()
{
    return QDateTime::currentMSecsSinceEpoch() * (ticksPerSecond / 1000) + offsetTicks.load();
}

void advanceClock(double seconds)
{
    offsetTicks += qint64(seconds * double(ticksPerSecond));
}

} // namespace zok::tarix
