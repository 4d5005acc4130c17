#pragma once

#include "sim/loudspeaker/SimDeviceServer.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace sim {

// The board's real-time clock ("/dev/rtc0"): it keeps the time the daemon
// sets, and a test can set the time or make the chip unreadable.
class SimRtc {
public:
    struct Time {
        int year;
        int month;
        int day;
        int hour;
        int minute;
        int second;
    };

    SimRtc();

    void setTime(const Time& time);
    Time time() const;
    // An unreadable clock refuses reads and sets alike.
    void setReadable(bool readable);

    // Answers one request of the device node's wire form.
    std::vector<uint8_t> exchange(const std::vector<uint8_t>& request);

private:
    mutable std::mutex mutex_;
    Time time_;
    bool readable_ = true;
};

SimDeviceServer::Handler SimRtcHandler(SimRtc& rtc);

} // namespace sim
