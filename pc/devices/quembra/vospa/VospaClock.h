#pragma once

#include <QtGlobal>

namespace zok {

// Where the link's protocol timers read the time, in milliseconds, and how long a
// Qt timer must run for a span of that time. The program's clock is the steady
// clock at its own pace; tests install one that runs faster, so that seconds of
// protocol time pass in a fraction of that.
class VospaClock
{
public:
    virtual ~VospaClock() = default;

    virtual qint64 nowMs() const = 0;
    // The timer interval, in real milliseconds, after which at least spanMs of
    // this clock's time have passed.
    virtual int timerIntervalFor(qint64 spanMs) const = 0;

    // The steady clock every object uses unless it is given another.
    static const VospaClock& steady();
};

} // namespace zok
