#pragma once

#include "devices/quembra/vospa/VospaClock.h"

#include <QElapsedTimer>
#include <cmath>

namespace zok::vospa_test {

// Protocol time running factor times faster than real time, so that the link's
// seconds-long checks pass in a fraction of that while keeping their order.
class ScaledClock : public VospaClock
{
public:
    explicit ScaledClock(int factor) : factor_(factor) { elapsed_.start(); }

    qint64 nowMs() const override { return 1000000 + elapsed_.elapsed() * factor_; }
    int timerIntervalFor(qint64 spanMs) const override
    {
        return spanMs <= 0 ? 0 : int(std::ceil(double(spanMs) / factor_));
    }

private:
    const int factor_;
    QElapsedTimer elapsed_;
};

} // namespace zok::vospa_test
