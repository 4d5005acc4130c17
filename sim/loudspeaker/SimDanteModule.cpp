/*
 * Plays the module's end of a full-duplex SPI link. Callers queue bytes in wire_, and each
 * transfer() clocks some of them out while it takes in the governor's packet of the same transfer.
 * One mutex guards the queue, the received bytes, the counters and the log, and the data-ready
 * line is set again whenever the queue changes. The waiting methods sleep on changed_, which
 * transfer() alone notifies, so they make progress only as the governor makes transfers.
 */
#include "sim/loudspeaker/SimDanteModule.h"

#include "sim/loudspeaker/SimFrames.h"
#include "sim/loudspeaker/SimPinController.h"

#include <algorithm>
#include <chrono>

namespace sim {

namespace {

const uint8_t letters[4] = {'D', 'N', 'T', 'E'};
// A CMWrap frame: start byte, kind, payload words (big-endian), the client,
// then the payload.
const uint8_t frameStart = 0xAC;
// A bit within the kind byte, tested with a mask, so a frame that has other bits set as well still
// counts as metering.
const uint8_t frameMetering = 4;
const uint8_t frameRequest = 2;
const size_t frameHeaderBytes = 16;
const uint8_t subscribeId = 21;
const uint32_t subscribeListForm = 0x10000100;

} // namespace

// Sets the line at once, so that it is low for the empty queue before the first transfer. The pin
// controller is held by reference and must outlive the module.
SimDanteModule::SimDanteModule(SimPinController& pins) : pins_(pins)
{
    std::lock_guard<std::mutex> lock(mutex_);
    driveReadyLine();
}

// The length field is written as given and not compared with the payload, so a caller can build a
// header that announces more than follows. Byte 6 is 0x00 in this direction, while the governor's
// packets carry 0xFF there.
std::vector<uint8_t> SimDanteModule::packet(uint16_t length, const std::vector<uint8_t>& payload, uint8_t pipeId)
{
    std::vector<uint8_t> bytes(letters, letters + 4);
    bytes.push_back(uint8_t(length >> 8));
    bytes.push_back(uint8_t(length));
    bytes.push_back(0x00);
    bytes.push_back(pipeId);
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return bytes;
}

void SimDanteModule::send(const std::vector<uint8_t>& bytes)
{
    std::vector<uint8_t> packets;
    // 3200 bytes become packets of 1500, 1500 and 200 payload bytes, each with its own header,
    // 3224 bytes in all. An empty stream queues nothing.
    for (size_t at = 0; at < bytes.size(); at += PAYLOAD_MAX) {
        size_t length = std::min<size_t>(PAYLOAD_MAX, bytes.size() - at);
        std::vector<uint8_t> one =
            packet(uint16_t(length), std::vector<uint8_t>(bytes.begin() + long(at), bytes.begin() + long(at + length)));
        packets.insert(packets.end(), one.begin(), one.end());
    }
    // The packets are queued in one call, under one lock, so bytes from another thread cannot land
    // between them.
    sendRaw(packets);
}

void SimDanteModule::sendRaw(const std::vector<uint8_t>& bytes)
{
    std::lock_guard<std::mutex> lock(mutex_);
    wire_.insert(wire_.end(), bytes.begin(), bytes.end());
    driveReadyLine();
}

size_t SimDanteModule::pending() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return wire_.size();
}

template <typename Condition>
bool SimDanteModule::waitFor(int timeoutMs, Condition condition) const
{
    std::unique_lock<std::mutex> lock(mutex_);
    // The condition runs with mutex_ held, so it must read the fields directly; calling received()
    // or pending() from it would lock the mutex twice. On a timeout the result is the condition's
    // last value.
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), condition);
}

bool SimDanteModule::waitUntilSent(int timeoutMs) const
{
    return waitFor(timeoutMs, [this] { return wire_.empty(); });
}

std::vector<uint8_t> SimDanteModule::received() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
}

std::vector<std::vector<uint8_t>> SimDanteModule::meteringFrames() const
{
    // Works on a copy, so the search for frames does not hold up a transfer.
    const std::vector<uint8_t> stream = received();
    std::vector<std::vector<uint8_t>> frames;
    for (size_t at = 0; at + frameHeaderBytes <= stream.size();) {
        if (stream[at] != frameStart) {
            // Skips a byte at a time until a start byte turns up, which finds the frames again
            // after stray bytes.
            ++at;
            continue;
        }
        // The length counts 32-bit words: 00 03 makes a frame of 16 + 12 = 28 bytes.
        const size_t bytes = frameHeaderBytes + 4u * (size_t(stream[at + 2]) << 8 | stream[at + 3]);
        if (at + bytes > stream.size())
            break;
        if (stream[at + 1] & frameMetering)
            frames.emplace_back(stream.begin() + long(at), stream.begin() + long(at + bytes));
        at += bytes;
    }
    return frames;
}

void SimDanteModule::subscribeMeters(uint64_t client, uint8_t sequence, uint32_t listId, uint32_t rateMs)
{
    // The rate goes in the upper half of its word: 50 ms is sent as 0x00320000.
    send(SimCMWrapFrame(frameRequest, client,
                        SimMandolinMessage(sequence, subscribeId, 0, {listId, subscribeListForm, rateMs << 16})));
}

bool SimDanteModule::waitForReceived(size_t count, int timeoutMs) const
{
    return waitFor(timeoutMs, [this, count] { return received_.size() >= count; });
}

bool SimDanteModule::waitForBytes(const std::vector<uint8_t>& bytes, size_t from, int timeoutMs) const
{
    return waitFor(timeoutMs, [this, &bytes, from] {
        // The size is tested first, because an iterator beyond the end of received_ must not be
        // formed.
        return received_.size() >= from
               && std::search(received_.begin() + long(from), received_.end(), bytes.begin(), bytes.end())
                      != received_.end();
    });
}

int SimDanteModule::badPackets() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return badPackets_;
}

size_t SimDanteModule::transferCount() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return transferCount_;
}

bool SimDanteModule::waitForTransfers(size_t count, int timeoutMs) const
{
    return waitFor(timeoutMs, [this, count] { return transferCount_ >= count; });
}

std::vector<SimDanteModule::Transfer> SimDanteModule::transfers() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return std::vector<Transfer>(log_.begin(), log_.end());
}

std::vector<uint8_t> SimDanteModule::transfer(const std::vector<uint8_t>& clockedOut, uint32_t speedHz)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // The answer is as long as what the governor clocks out, with idle bytes behind the queued
    // ones. A packet of 1508 bytes read in transfers of 600 takes 600, 600 and 308, and the third
    // ends in 292 idle bytes unless more is queued.
    std::vector<uint8_t> clockedIn(clockedOut.size(), IDLE_BYTE);
    size_t count = std::min(clockedIn.size(), wire_.size());
    std::copy(wire_.begin(), wire_.begin() + long(count), clockedIn.begin());
    wire_.erase(wire_.begin(), wire_.begin() + long(count));
    takeGovernorPacket(clockedOut);

    ++transferCount_;
    log_.push_back(Transfer{clockedOut, clockedIn, speedHz});
    // Only the log is trimmed; transferCount_ goes on counting, so it can exceed the number of
    // logged transfers.
    if (log_.size() > LOG_TRANSFERS)
        log_.pop_front();
    driveReadyLine();
    changed_.notify_all();
    return clockedIn;
}

void SimDanteModule::takeGovernorPacket(const std::vector<uint8_t>& clockedOut)
{
    // The size comes first, since the other tests read up to byte 7.
    if (clockedOut.size() < HEADER_BYTES || !std::equal(letters, letters + 4, clockedOut.begin())
        || clockedOut[6] != 0xFF || clockedOut[7] != PIPE_ID) {
        ++badPackets_;
        return;
    }
    size_t length = size_t(clockedOut[4]) << 8 | clockedOut[5];
    // A payload shorter than the transfer is normal, the rest being fill. One that would run past
    // the transfer is counted as bad, and none of it is kept.
    if (length > PAYLOAD_MAX || HEADER_BYTES + length > clockedOut.size()) {
        ++badPackets_;
        return;
    }
    received_.insert(received_.end(), clockedOut.begin() + HEADER_BYTES, clockedOut.begin() + long(HEADER_BYTES + length));
}

void SimDanteModule::driveReadyLine()
{
    // Call with mutex_ held, so that the line always matches the queue. setInput() therefore runs
    // under this lock and must not call back into the module's locking methods.
    pins_.setInput(READY_BANK, READY_PIN, !wire_.empty());
}

} // namespace sim
