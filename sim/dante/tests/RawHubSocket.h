#pragma once

#include "dantekit/DanteHubWire.h"

#include <arpa/inet.h>
#include <cstdint>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace simtest {

// A plain UDP socket on loopback that plays a party of the hub's wire by
// hand: a hand-made hub, a client of the hub, or a stranger.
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
    // To a port on loopback.
    bool sendTo(uint16_t port, const std::vector<uint8_t>& datagram) const
    {
        sockaddr_in to = address_;
        to.sin_port = htons(port);
        return sendTo(to, datagram);
    }

    // The next datagram and its header, or false when none came in time.
    bool receive(DanteHubHeader* header, std::vector<uint8_t>* body, sockaddr_in* from = nullptr,
                 int timeoutMs = 5000) const
    {
        pollfd ready = {fd_, POLLIN, 0};
        if (poll(&ready, 1, timeoutMs) <= 0)
            return false;
        std::vector<uint8_t> datagram(DANTE_HUB_DATAGRAM_MAX);
        sockaddr_in sender{};
        socklen_t size = sizeof sender;
        const ssize_t got =
            recvfrom(fd_, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&sender), &size);
        if (got < static_cast<ssize_t>(sizeof *header))
            return false;
        std::memcpy(header, datagram.data(), sizeof *header);
        body->assign(datagram.begin() + sizeof *header, datagram.begin() + got);
        if (from)
            *from = sender;
        return true;
    }

private:
    int fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address_{};
};

// A command on the hub's control channel, from a socket of its own, and its
// answer text; empty when no answer came.
inline std::string hubCommand(uint16_t hubPort, const std::string& text)
{
    RawSocket socket;
    socket.sendTo(hubPort, dante_hub_datagram(DANTE_HUB_COMMAND, 1, text.data(), text.size()));
    DanteHubHeader header{};
    std::vector<uint8_t> body;
    while (socket.receive(&header, &body)) {
        if (header.type == DANTE_HUB_COMMAND_REPLY)
            return std::string(body.begin(), body.end());
    }
    return {};
}

} // namespace simtest
