#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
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
    // Queues bytes for the daemon; they go out in order on the pty's thread.
    void write(const std::vector<uint8_t>& bytes);
    // Every byte the daemon wrote so far.
    std::vector<uint8_t> received() const;
    bool waitForReceived(size_t count, int timeoutMs) const;
    // Waits until the bytes from the given offset on hold the sequence.
    bool waitForBytes(const std::vector<uint8_t>& bytes, size_t from, int timeoutMs) const;
    // Waits until every queued byte has been handed to the daemon's side.
    bool waitUntilWritten(int timeoutMs) const;

    // What write() queues goes out in pieces of at most this many bytes with
    // the pause between them (0 bytes: whole, as queued).
    void setChunks(size_t bytes, int pauseMs);
    // A stalled pty moves nothing either way: the daemon's writes pile up in
    // the terminal until it takes no more, and queued bytes wait.
    void setStalled(bool stalled);
    // Called on the pty's thread with every run of bytes the daemon wrote,
    // besides keeping them.
    void setListener(std::function<void(const std::vector<uint8_t>&)> listener);

private:
    struct PrivateImpl;
    PrivateImpl* impl_;
};

} // namespace sim
