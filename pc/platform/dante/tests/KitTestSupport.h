#pragma once

#include "dantekit/DanteHubWire.h"
#include "sim/dante/tests/RawHubSocket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace kittest {

using Clock = std::chrono::steady_clock;

// SONOPLEXIS_DANTE_HUB for the life of one test; kit objects read it when
// they are made.
class HubSetting {
public:
    explicit HubSetting(uint16_t port)
    {
        const std::string value = "127.0.0.1:" + std::to_string(port);
        setenv("SONOPLEXIS_DANTE_HUB", value.c_str(), 1);
    }
    ~HubSetting() { unsetenv("SONOPLEXIS_DANTE_HUB"); }
    HubSetting(const HubSetting&) = delete;
    HubSetting& operator=(const HubSetting&) = delete;
};

using simtest::hubCommand;
using simtest::RawSocket;

// Calls the step every couple of milliseconds until done, or false when the
// time ran out.
inline bool pumpUntil(const std::function<bool()>& done, const std::function<void()>& step, int timeoutMs = 5000)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (Clock::now() > deadline)
            return false;
        step();
        usleep(2000);
    }
    return true;
}

// The address a kit object's socket is bound to, for a hand-made hub to
// answer.
inline sockaddr_in socketAddress(int socket)
{
    sockaddr_in address{};
    socklen_t size = sizeof address;
    getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size);
    return address;
}

} // namespace kittest
