#pragma once

#include "sim/loudspeaker/SimI2cModel.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

namespace sim {

// A dual UART of the SC16IS7xx kind on the I2C bus, as far as the
// infra-red links use it. A sub-address carries the register number in
// bits 3 to 6 and the channel in bits 1 and 2 (0 channel A, 1 channel B).
// Per channel: LCR; EFR while LCR holds 0xBF; DLL and DLH while LCR bit 7
// is set (and LCR is not 0xBF); IER; FCR, whose bits 1 and 2 empty the
// receive and transmit FIFOs; MCR, whose top bits stick only with EFR's
// enhanced functions on; LSR (bit 0: data waiting, bits 5 and 6: transmitter
// empty); SPR; TXLVL and RXLVL; EFCR, whose bit 1 switches the receiver off
// (what arrives meanwhile is lost); and RHR/THR over 64-byte FIFOs. The
// I/O-pin registers (0x0A to 0x0E) are the chip's, not a channel's. Bytes
// written to THR of a channel in IrDA mode (MCR bit 6) leave at once to the
// channel's output, the medium, one by one; while the receiver is off they
// gather instead and leave together as one burst at the next look at LSR,
// which then still reports the transmitter busy, or when the receiver goes on
// again. Outside IrDA mode they wait in the transmit FIFO.
class SimDualUart : public SimI2cModel {
public:
    enum {
        CHANNEL_A = 0,
        CHANNEL_B = 1,
        CHANNELS = 2,
        FIFO_BYTES = 64,
        REG_RHR = 0,
        REG_THR = 0,
        REG_DLL = 0,
        REG_IER = 1,
        REG_DLH = 1,
        REG_FCR = 2,
        REG_IIR = 2,
        REG_EFR = 2,
        REG_LCR = 3,
        REG_MCR = 4,
        REG_LSR = 5,
        REG_SPR = 7,
        REG_TXLVL = 8,
        REG_RXLVL = 9,
        REG_IODIR = 0x0A,
        REG_IOSTATE = 0x0B,
        REG_IOCONTROL = 0x0E,
        REG_EFCR = 0x0F,
        LCR_ENHANCED = 0xBF,
        LCR_DIVISOR_LATCH = 0x80,
        EFR_ENHANCED_FUNCTIONS = 0x10,
        // The MCR bits that need the enhanced functions.
        MCR_ENHANCED_BITS = 0xE0,
        MCR_IRDA = 0x40,
        FCR_RESET_RX = 0x02,
        FCR_RESET_TX = 0x04,
        LSR_DATA_READY = 0x01,
        LSR_THR_EMPTY = 0x60,
        EFCR_RX_DISABLE = 0x02,
        IIR_NO_INTERRUPT = 0x01
    };

    typedef std::function<void(const std::vector<uint8_t>& bytes)> Output;

    static uint8_t subAddress(int channel, uint8_t reg) { return uint8_t((reg << 3) | (channel << 1)); }

    void write(uint8_t subAddress, uint8_t value) override;
    uint8_t read(uint8_t subAddress) override;
    uint8_t peek(uint8_t subAddress) const override;

    // Where the channel's infra-red bytes go; none drops them. Returns once
    // no byte is on its way through the old output, so that whatever that
    // one pointed at may go.
    void setOutput(int channel, Output output);
    // Bytes arriving at the channel's receiver; what the FIFO cannot hold
    // is lost, as on the chip.
    void receive(int channel, const std::vector<uint8_t>& bytes);
    // The channel's own bytes coming back, as from a mirror: while its
    // receiver is off they wait and arrive as it goes on again.
    void receiveReturning(int channel, const std::vector<uint8_t>& bytes);
    // A receiver that always reports data: RXLVL 64, LSR bit 0 set, and
    // every RHR read gives the byte without the FIFO emptying.
    void setStuckReceiver(int channel, bool stuck, uint8_t byte = 0xA5);

    size_t rxLevel(int channel) const;
    std::vector<uint8_t> transmitFifo(int channel) const;
    bool irdaMode(int channel) const;
    // How many bytes the daemon read from RHR of the channel.
    size_t rhrReads(int channel) const;
    bool receiverOff(int channel) const;

private:
    struct Channel {
        uint8_t lcr = 0;
        uint8_t efr = 0;
        uint8_t dll = 0;
        uint8_t dlh = 0;
        uint8_t ier = 0;
        uint8_t fcr = 0;
        uint8_t mcr = 0;
        uint8_t spr = 0;
        uint8_t efcr = 0;
        std::deque<uint8_t> rx;
        std::deque<uint8_t> tx;
        std::deque<uint8_t> returning;
        bool stuck = false;
        uint8_t stuckByte = 0;
        size_t rhrReads = 0;
        Output output;
        // Calls of the output running outside the lock.
        int sending = 0;
    };

    static bool latchOpen(const Channel& channel);
    static void enter(Channel& channel, const std::vector<uint8_t>& bytes);
    static bool channelRegister(uint8_t reg);
    uint8_t value(const Channel& channel, uint8_t reg) const;
    // The bytes that leave now, taken under the lock; none when the channel
    // has no output.
    std::vector<uint8_t> takeBurst(Channel& channel, Output* output);
    void send(Channel* channel, const Output& output, const std::vector<uint8_t>& bytes);

    mutable std::mutex mutex_;
    std::condition_variable sent_;
    Channel channels_[CHANNELS];
    uint8_t io_[16] = {};
};

} // namespace sim
