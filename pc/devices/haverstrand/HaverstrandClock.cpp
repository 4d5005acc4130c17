#include "devices/haverstrand/HaverstrandClock.h"

#include <atomic>

namespace zok::haverstrand {

namespace {

std::atomic<qint64> offsetMs{0};

} // namespace

QDateTime clockNow()
{
    return QDateTime::currentDateTimeUtc().addMSecs(offsetMs.load());
}

void advanceClock(qint64 milliseconds)
{
    offsetMs += milliseconds;
}

} // namespace zok::haverstrand
