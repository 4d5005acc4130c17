/*
 * Carries infra-red bytes from one simulated UART channel to another, back to the sender, or over
 * a Unix datagram socket to a peer. Each way works by installing an output on the channel, which
 * the UART calls with the bytes that leave. The path and the socket capture themselves in that
 * output, so their destructors take it off before anything it uses goes away. The socket also runs
 * a thread that feeds arriving datagrams into its channel's receiver.
 */
#include "sim/loudspeaker/SimInfraRed.h"

#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace sim {

namespace {

const size_t datagramBytesMax = 4096;

bool socketAddress(const std::string& path, sockaddr_un* address)
{
    *address = sockaddr_un{};
    address->sun_family = AF_UNIX;
    // The path must leave room for its terminating zero.
    if (path.size() >= sizeof address->sun_path)
        return false;
    std::memcpy(address->sun_path, path.c_str(), path.size() + 1);
    return true;
}

} // namespace

SimInfraRedPath::SimInfraRedPath(SimInfraRedEnd first, SimInfraRedEnd second) : ends_{first, second}
{
    for (int side = 0; side < 2; ++side)
        ends_[side].uart->setOutput(ends_[side].channel,
                                    [this, side](const std::vector<uint8_t>& bytes) { carry(side, bytes); });
}

SimInfraRedPath::~SimInfraRedPath()
{
    // Returns only when no call of the old output is still running, so carry() cannot be entered
    // on a destroyed path.
    for (const SimInfraRedEnd& end : ends_)
        SimInfraRedOpen(end);
}

void SimInfraRedPath::hold(bool held)
{
    // The waiting bytes are swapped out under the lock but delivered after it is released, so
    // mutex_ is not held while a UART takes its own lock. They arrive in the order they were sent.
    std::deque<std::pair<int, std::vector<uint8_t>>> release;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        held_ = held;
        if (!held)
            release.swap(waiting_);
    }
    for (const auto& sent : release) {
        const SimInfraRedEnd& to = ends_[1 - sent.first];
        to.uart->receive(to.channel, sent.second);
    }
}

void SimInfraRedPath::carry(int from, const std::vector<uint8_t>& bytes)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (held_) {
            waiting_.emplace_back(from, bytes);
            return;
        }
    }
    // Side 0 sends to side 1 and side 1 to side 0.
    const SimInfraRedEnd& to = ends_[1 - from];
    to.uart->receive(to.channel, bytes);
}

void SimInfraRedReflect(SimInfraRedEnd end)
{
    end.uart->setOutput(end.channel,
                        [end](const std::vector<uint8_t>& bytes) { end.uart->receiveReturning(end.channel, bytes); });
}

void SimInfraRedOpen(SimInfraRedEnd end)
{
    end.uart->setOutput(end.channel, SimDualUart::Output());
}

SimInfraRedSocket::SimInfraRedSocket(SimInfraRedEnd end, const std::string& ownPath, const std::string& peerPath)
    : end_(end), ownPath_(ownPath), peerPath_(peerPath)
{
    sockaddr_un own;
    if (!socketAddress(ownPath, &own) || pipe(wake_) != 0)
        return;
    int descriptor = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    // A socket file left at this path would make bind fail.
    unlink(ownPath.c_str());
    if (descriptor < 0 || bind(descriptor, reinterpret_cast<sockaddr*>(&own), sizeof own) != 0) {
        if (descriptor >= 0)
            close(descriptor);
        return;
    }
    // The peer's queue holds few datagrams, one per byte: a sender waits for
    // room rather than lose bytes that the air would have carried, but not
    // for a peer that has stopped taking them.
    timeval patience = {1, 0};
    setsockopt(descriptor, SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
    // Set before the output and the thread exist, since both use it.
    socket_ = descriptor;
    end_.uart->setOutput(end_.channel, [this](const std::vector<uint8_t>& bytes) {
        sockaddr_un peer;
        // The peer's address is looked up by path for each send, so the peer may appear later or
        // be replaced; what cannot be delivered is dropped.
        if (socketAddress(peerPath_, &peer))
            sendto(socket_, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&peer), sizeof peer);
    });
    thread_ = std::thread([this] { run(); });
}

SimInfraRedSocket::~SimInfraRedSocket()
{
    if (socket_ >= 0) {
        // The order matters: first no more sends, then the thread is woken and joined, and only
        // then is the socket closed that both were using.
        SimInfraRedOpen(end_);
        char stop = 0;
        if (write(wake_[1], &stop, 1) == 1 && thread_.joinable())
            thread_.join();
        close(socket_);
        unlink(ownPath_.c_str());
    }
    for (int descriptor : wake_) {
        if (descriptor >= 0)
            close(descriptor);
    }
}

void SimInfraRedSocket::run()
{
    for (;;) {
        pollfd watched[2] = {{socket_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        // An interrupted wait is simply started again.
        if (poll(watched, 2, -1) < 0)
            continue;
        // The wake pipe comes before the data, so datagrams still queued at shutdown are left
        // unread.
        if (watched[1].revents)
            return;
        std::vector<uint8_t> bytes(datagramBytesMax);
        // One call takes one datagram; anything beyond 4096 bytes of it is lost.
        ssize_t count = recv(socket_, bytes.data(), bytes.size(), 0);
        if (count > 0) {
            bytes.resize(size_t(count));
            end_.uart->receive(end_.channel, bytes);
        }
    }
}

} // namespace sim
