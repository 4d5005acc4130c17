#include "sim/loudspeaker/SimDeviceServer.h"

#include "platform/PlatSimWire.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <tuple>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace sim {

SimDeviceServer::SimDeviceServer(const std::string& hostPath, Handler handler)
    : path_(hostPath), handler_(std::move(handler))
{
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    if (path_.size() >= sizeof address.sun_path || pipe2(wake_, O_CLOEXEC) != 0)
        return;
    std::strcpy(address.sun_path, path_.c_str());
    unlink(path_.c_str());
    listener_ = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (listener_ < 0)
        return;
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener_, 4) != 0) {
        close(listener_);
        listener_ = -1;
        return;
    }
    thread_ = std::thread([this] { run(); });
}

SimDeviceServer::~SimDeviceServer()
{
    if (wake_[1] >= 0)
        std::ignore = write(wake_[1], "x", 1);
    if (thread_.joinable())
        thread_.join();
    if (listener_ >= 0) {
        close(listener_);
        unlink(path_.c_str());
    }
    for (int end : wake_) {
        if (end >= 0)
            close(end);
    }
}

void SimDeviceServer::run()
{
    std::vector<int> open;
    std::vector<uint8_t> request(PLAT_SIM_MESSAGE_MAX);
    for (;;) {
        std::vector<pollfd> ready{{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        for (int connection : open)
            ready.push_back({connection, POLLIN, 0});
        if (poll(ready.data(), nfds_t(ready.size()), -1) < 0)
            continue;
        if (ready[1].revents)
            break;
        for (std::size_t i = ready.size(); i-- > 2;) {
            if (ready[i].revents && !answer(ready[i].fd, request)) {
                close(ready[i].fd);
                open.erase(open.begin() + long(i - 2));
            }
        }
        if (ready[0].revents) {
            int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection >= 0) {
                ++connections_;
                open.push_back(connection);
            }
        }
    }
    for (int connection : open)
        close(connection);
}

bool SimDeviceServer::answer(int connection, std::vector<uint8_t>& request)
{
    ssize_t received = recv(connection, request.data(), request.size(), MSG_DONTWAIT);
    if (received < 0 && (errno == EAGAIN || errno == EINTR))
        return true;
    if (received <= 0)
        return false;
    std::vector<uint8_t> reply = handler_(std::vector<uint8_t>(request.begin(), request.begin() + received));
    return send(connection, reply.data(), reply.size(), MSG_NOSIGNAL) >= 0;
}

SimDeviceServer::Handler SimSpiHandler(SimSpiPeer& peer)
{
    return [&peer](const std::vector<uint8_t>& request) {
        PlatSimSpiRequest header;
        if (request.size() < sizeof header)
            return std::vector<uint8_t>();
        std::memcpy(&header, request.data(), sizeof header);
        if (header.kind != PLAT_SIM_SPI_TRANSFER || request.size() != sizeof header + header.length)
            return std::vector<uint8_t>();
        std::vector<uint8_t> clockedOut(request.begin() + sizeof header, request.end());
        std::vector<uint8_t> clockedIn = peer.transfer(clockedOut, header.speedHz);
        clockedIn.resize(header.length, 0);
        return clockedIn;
    };
}

} // namespace sim
