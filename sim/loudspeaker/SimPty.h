#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sim {

// A raw pseudo-terminal whose slave side appears at a path (a symbolic link,
// its folders made as needed), as the Dante module's SPI pipe device. The far
// side is held here: what the daemon writes is collected by a reader thread,
// and bytes given to write() reach the daemon unchanged.
class SimPty {
public:
    explicit SimPty(const std::string& linkPath);
    ~SimPty();
    SimPty(const SimPty&) = delete;
    SimPty& operator=(const SimPty&) = delete;

    bool ready() const;
    void write(const std::vector<uint8_t>& bytes);
    // Every byte the daemon wrote so far.
    std::vector<uint8_t> received() const;
    bool waitForReceived(size_t count, int timeoutMs) const;
    // Waits until the bytes from the given offset on hold the sequence.
    bool waitForBytes(const std::vector<uint8_t>& bytes, size_t from, int timeoutMs) const;

private:
    struct PrivateImpl;
    PrivateImpl* impl_;
};

} // namespace sim
