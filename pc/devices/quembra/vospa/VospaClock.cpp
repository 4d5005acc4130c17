#include "devices/quembra/vospa/VospaClock.h"

#include <chrono>
#include <limits>

namespace zok {

namespace {

// Steady rather than wall time: a clock set back must not stall a retransmission.
class SteadyClock : public VospaClock
{
public:
    qint64 nowMs() const override
    {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
    int timerIntervalFor(qint64 spanMs) const override
    {
        return int(qBound<qint64>(0, spanMs, std::numeric_limits<int>::max()));
    }
};

} // namespace

const VospaClock& VospaClock::steady()
{
    static const SteadyClock clock;
    return clock;
}

} // namespace zok
