#pragma once

#include "sim/loudspeaker/SimDualUart.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sim {

// One end of an infra-red path: a channel of a UART.
struct SimInfraRedEnd {
    SimDualUart* uart;
    int channel;
};

// The air between two infra-red windows: what one channel sends arrives in
// the FIFO of the channel it faces, both ways. It can be held, so that a
// test decides when an answer gets through; what was sent meanwhile
// arrives at once on release, as much of it as the receiver's FIFO holds.
class SimInfraRedPath {
public:
    SimInfraRedPath(SimInfraRedEnd first, SimInfraRedEnd second);
    ~SimInfraRedPath();
    SimInfraRedPath(const SimInfraRedPath&) = delete;
    SimInfraRedPath& operator=(const SimInfraRedPath&) = delete;

    void hold(bool held);

private:
    void carry(int from, const std::vector<uint8_t>& bytes);

    SimInfraRedEnd ends_[2];
    std::mutex mutex_;
    bool held_ = false;
    std::deque<std::pair<int, std::vector<uint8_t>>> waiting_;
};

// A mirror in front of a window: the channel receives what it sends.
void SimInfraRedReflect(SimInfraRedEnd end);
// Nothing in front of the window any more.
void SimInfraRedOpen(SimInfraRedEnd end);

// A window facing a window of another process: the bytes of the channel go
// as datagrams from a Unix socket at one path to the socket at the peer's
// path, and what arrives there enters the channel's FIFO. While the peer is
// not there, what is sent is lost, as in front of an empty window.
class SimInfraRedSocket {
public:
    SimInfraRedSocket(SimInfraRedEnd end, const std::string& ownPath, const std::string& peerPath);
    ~SimInfraRedSocket();
    SimInfraRedSocket(const SimInfraRedSocket&) = delete;
    SimInfraRedSocket& operator=(const SimInfraRedSocket&) = delete;

    bool ready() const { return socket_ >= 0; }

private:
    void run();

    SimInfraRedEnd end_;
    std::string ownPath_;
    std::string peerPath_;
    int socket_ = -1;
    int wake_[2] = {-1, -1};
    std::thread thread_;
};

} // namespace sim
