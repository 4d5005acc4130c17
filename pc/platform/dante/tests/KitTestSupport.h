#pragma once

#include "platform/dante/DanteHubWire.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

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

// A plain UDP socket on loopback: a hand-made hub, or a stranger.
class RawSocket {
public:
    RawSocket()
    {
        address_.sin_family = AF_INET;
        address_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address_;
        bind(fd_, reinterpret_cast<sockaddr*>(&address_), sizeof address_);
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address_), &size);
    }
    ~RawSocket() { close(fd_); }
    RawSocket(const RawSocket&) = delete;
    RawSocket& operator=(const RawSocket&) = delete;

    uint16_t port() const { return ntohs(address_.sin_port); }

    bool sendTo(const sockaddr_in& to, const std::vector<uint8_t>& datagram) const
    {
        return sendto(fd_, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) ==
               static_cast<ssize_t>(datagram.size());
    }

    // The next datagram, or false when none came in time.
    bool receive(DanteHubHeader* header, std::vector<uint8_t>* body, sockaddr_in* from, int timeoutMs = 5000) const
    {
        pollfd ready = {fd_, POLLIN, 0};
        if (poll(&ready, 1, timeoutMs) <= 0)
            return false;
        std::vector<uint8_t> datagram(DANTE_HUB_DATAGRAM_MAX);
        socklen_t size = sizeof *from;
        const ssize_t got =
            recvfrom(fd_, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(from), &size);
        if (got < static_cast<ssize_t>(sizeof *header))
            return false;
        std::memcpy(header, datagram.data(), sizeof *header);
        body->assign(datagram.begin() + sizeof *header, datagram.begin() + got);
        return true;
    }

private:
    int fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address_{};
};

// A command on the hub's control channel and its answer text; empty when
// no answer came.
inline std::string hubCommand(uint16_t hubPort, const std::string& text)
{
    RawSocket socket;
    sockaddr_in hub{};
    hub.sin_family = AF_INET;
    hub.sin_port = htons(hubPort);
    hub.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socket.sendTo(hub, dante_hub_datagram(DANTE_HUB_COMMAND, 1, text.data(), text.size()));
    DanteHubHeader header{};
    std::vector<uint8_t> body;
    sockaddr_in from{};
    while (socket.receive(&header, &body, &from)) {
        if (header.type == DANTE_HUB_COMMAND_REPLY)
            return std::string(body.begin(), body.end());
    }
    return {};
}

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
