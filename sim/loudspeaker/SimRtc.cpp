/*
 * Keeps a clock that stands still between sets and answers requests for it in wire form. Tests and
 * the request handler reach the same time and readable flag, so each access takes the mutex.
 */
#include "sim/loudspeaker/SimRtc.h"

#include "platform/PlatSimWire.h"

#include <cerrno>
#include <cstring>

namespace sim {

namespace {

// The wire counts years from 1900 and months from 0, while Time uses calendar numbers: year 2024,
// month 3 travels as 124 and 2.
const int rtcYearBase = 1900;

} // namespace

SimRtc::SimRtc() : time_{2024, 3, 5, 7, 8, 9} {}

void SimRtc::setTime(const Time& time)
{
    std::lock_guard<std::mutex> lock(mutex_);
    time_ = time;
}

SimRtc::Time SimRtc::time() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return time_;
}

void SimRtc::setReadable(bool readable)
{
    std::lock_guard<std::mutex> lock(mutex_);
    readable_ = readable;
}

std::vector<uint8_t> SimRtc::exchange(const std::vector<uint8_t>& request)
{
    // The answer stays -EINVAL when the size is wrong or the kind is unknown.
    PlatSimRtcAnswer answer{-EINVAL, {}};
    PlatSimRtcRequest asked;
    if (request.size() == sizeof asked) {
        std::memcpy(&asked, request.data(), sizeof asked);
        std::lock_guard<std::mutex> lock(mutex_);
        if (!readable_) {
            answer.result = -EIO;
        } else if (asked.kind == PLAT_SIM_RTC_SET_TIME) {
            const PlatSimRtcTime& t = asked.time;
            time_ = Time{t.year + rtcYearBase, t.month + 1, t.day, t.hour, t.minute, t.second};
            answer.result = 0;
        } else if (asked.kind == PLAT_SIM_RTC_READ_TIME) {
            answer.time = PlatSimRtcTime{time_.second, time_.minute,    time_.hour,
                                         time_.day,    time_.month - 1, time_.year - rtcYearBase};
            answer.result = 0;
        }
    }
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&answer);
    return std::vector<uint8_t>(bytes, bytes + sizeof answer);
}

SimDeviceServer::Handler SimRtcHandler(SimRtc& rtc)
{
    // Captures by reference, so the clock must outlive the handler.
    return [&rtc](const std::vector<uint8_t>& request) { return rtc.exchange(request); };
}

} // namespace sim
