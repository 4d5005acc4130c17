#pragma once

#include "sim/loudspeaker/SimDeviceServer.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

namespace sim {

class SimPinController;

// The Dante module on the governor's SPI link ("/dev/spidev0.0"): the far
// end of the module's SPI pipe 8. Bytes that a test gives it go out to the
// governor as module packets ("DNTE", length, one byte, pipe id 8, at most
// 1500 payload bytes), clocked in from the start of the governor's next
// transfers and continuing over as many as they take; the module holds the
// governor's data-ready line (bank 1, pin 14) high while it has bytes to
// clock out. What the governor sends arrives as the payloads of its packets,
// without the fill behind them.
class SimDanteModule : public SimSpiPeer {
public:
    enum {
        HEADER_BYTES = 8,
        PAYLOAD_MAX = 1500,
        PIPE_ID = 8,
        READY_BANK = 1,
        READY_PIN = 14,
        // What the module clocks out when it has nothing to say.
        IDLE_BYTE = 0x00,
        // How many transfers the log keeps, the newest ones.
        LOG_TRANSFERS = 1024
    };

    struct Transfer {
        std::vector<uint8_t> clockedOut;
        std::vector<uint8_t> clockedIn;
        uint32_t speedHz;
    };

    explicit SimDanteModule(SimPinController& pins);

    // Queues a byte stream (CMWrap frames, as the bridge writes them into the
    // pipe) to go out as module packets.
    void send(const std::vector<uint8_t>& bytes);
    // Queues bytes to go on the wire exactly as given: garbage, a header that
    // announces too much, a packet cut anywhere.
    void sendRaw(const std::vector<uint8_t>& bytes);
    // One module packet with the given length field and payload.
    static std::vector<uint8_t> packet(uint16_t length, const std::vector<uint8_t>& payload, uint8_t pipeId = PIPE_ID);

    // Bytes queued and not yet clocked out.
    size_t pending() const;
    bool waitUntilSent(int timeoutMs) const;

    // The payloads of the governor's packets, in order.
    std::vector<uint8_t> received() const;
    // The CMWrap frames of the payloads that the governor marked as metering,
    // whole, in order; a frame still arriving is not among them.
    std::vector<std::vector<uint8_t>> meteringFrames() const;
    // Queues the request for meter messages every rate milliseconds (0
    // stops them) as the PC program's client sends it.
    void subscribeMeters(uint64_t client, uint8_t sequence, uint32_t listId, uint32_t rateMs);
    bool waitForReceived(size_t count, int timeoutMs) const;
    // Waits until the payloads from the given offset on hold the bytes.
    bool waitForBytes(const std::vector<uint8_t>& bytes, size_t from, int timeoutMs) const;
    // Governor packets whose header was not "DNTE", 0xFF, 8 with a length
    // that fits the transfer.
    int badPackets() const;

    // How many transfers took place, and the newest ones.
    size_t transferCount() const;
    bool waitForTransfers(size_t count, int timeoutMs) const;
    std::vector<Transfer> transfers() const;

    std::vector<uint8_t> transfer(const std::vector<uint8_t>& clockedOut, uint32_t speedHz) override;

private:
    template <typename Condition>
    bool waitFor(int timeoutMs, Condition condition) const;
    void takeGovernorPacket(const std::vector<uint8_t>& clockedOut);
    void driveReadyLine();

    SimPinController& pins_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::deque<uint8_t> wire_;
    std::vector<uint8_t> received_;
    int badPackets_ = 0;
    size_t transferCount_ = 0;
    std::deque<Transfer> log_;
};

} // namespace sim
