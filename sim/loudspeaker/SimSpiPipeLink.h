#pragma once

#include "sim/loudspeaker/SimPty.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sim {

class SimDanteModule;

// The SPI pipe between the Dante module's daemon and the governor: a raw
// pseudo-terminal at the daemon's pipe path, whose far end is the module on
// the governor's SPI link. What the daemon writes into the pipe goes out to
// the governor as module packets; what the governor sends the module comes
// out of the pipe, in pieces with pauses when asked to, and a stalled link
// moves nothing either way.
class SimSpiPipeLink {
public:
    // Called with the bytes of every run that crosses the link, towards the
    // governor or towards the daemon.
    typedef std::function<void(bool towardsGovernor, const std::vector<uint8_t>& bytes)> Observer;

    SimSpiPipeLink(const std::string& pipePath, SimDanteModule& module);
    ~SimSpiPipeLink();
    SimSpiPipeLink(const SimSpiPipeLink&) = delete;
    SimSpiPipeLink& operator=(const SimSpiPipeLink&) = delete;

    bool ready() const { return pty_.ready(); }
    // What reaches the daemon goes in pieces of at most this many bytes with
    // the pause between them (0 bytes: as the governor sent them).
    void setChunks(size_t bytes, int pauseMs) { pty_.setChunks(bytes, pauseMs); }
    void setStalled(bool stalled) { pty_.setStalled(stalled); }
    void setObserver(Observer observer);

    // Every byte the daemon wrote into the pipe so far.
    std::vector<uint8_t> fromDaemon() const { return pty_.received(); }

private:
    void carryToDaemon(size_t carried);
    void tell(bool towardsGovernor, const std::vector<uint8_t>& bytes);

    SimDanteModule& module_;
    std::mutex observerMutex_;
    Observer observer_;
    std::atomic<bool> stop_{false};
    std::thread carrier_;
    // Last, so that it goes first: its thread calls back into the members
    // above until it has been joined.
    SimPty pty_;
};

} // namespace sim
