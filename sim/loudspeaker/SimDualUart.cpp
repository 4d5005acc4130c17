#include "sim/loudspeaker/SimDualUart.h"

namespace sim {

namespace {

const uint8_t firstIoRegister = SimDualUart::REG_IODIR;

int channelOf(uint8_t subAddress)
{
    return (subAddress >> 1) & 0x03;
}

uint8_t registerOf(uint8_t subAddress)
{
    return uint8_t((subAddress >> 3) & 0x0F);
}

} // namespace

bool SimDualUart::latchOpen(const Channel& channel)
{
    return (channel.lcr & LCR_DIVISOR_LATCH) && channel.lcr != LCR_ENHANCED;
}

bool SimDualUart::channelRegister(uint8_t reg)
{
    return reg < firstIoRegister || reg == REG_EFCR;
}

std::vector<uint8_t> SimDualUart::takeBurst(Channel& channel, Output* output)
{
    if (!(channel.mcr & MCR_IRDA) || channel.tx.empty())
        return {};
    std::vector<uint8_t> bytes(channel.tx.begin(), channel.tx.end());
    channel.tx.clear();
    *output = channel.output;
    if (!*output)
        return {};
    ++channel.sending;
    return bytes;
}

// Outside the lock: the medium takes the other end's lock, and that end may
// be sending towards this one at the same time.
void SimDualUart::send(Channel* channel, const Output& output, const std::vector<uint8_t>& bytes)
{
    output(bytes);
    std::lock_guard<std::mutex> lock(mutex_);
    if (--channel->sending == 0)
        sent_.notify_all();
}

uint8_t SimDualUart::value(const Channel& channel, uint8_t reg) const
{
    switch (reg) {
    case REG_RHR:
        if (latchOpen(channel))
            return channel.dll;
        if (channel.stuck)
            return channel.stuckByte;
        return channel.rx.empty() ? 0 : channel.rx.front();
    case REG_IER:
        return latchOpen(channel) ? channel.dlh : channel.ier;
    case REG_IIR:
        return channel.lcr == LCR_ENHANCED ? channel.efr : uint8_t(IIR_NO_INTERRUPT);
    case REG_LCR:
        return channel.lcr;
    case REG_MCR:
        return channel.mcr;
    case REG_LSR:
        return uint8_t((channel.tx.empty() ? LSR_THR_EMPTY : 0)
                       | (channel.stuck || !channel.rx.empty() ? LSR_DATA_READY : 0));
    case REG_SPR:
        return channel.spr;
    case REG_TXLVL:
        return uint8_t(FIFO_BYTES - channel.tx.size());
    case REG_RXLVL:
        return channel.stuck ? uint8_t(FIFO_BYTES) : uint8_t(channel.rx.size());
    case REG_EFCR:
        return channel.efcr;
    default:
        return 0;
    }
}

void SimDualUart::write(uint8_t subAddress, uint8_t value)
{
    Output output;
    Channel* sending = nullptr;
    std::vector<uint8_t> bytes;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        uint8_t reg = registerOf(subAddress);
        if (!channelRegister(reg)) {
            io_[reg] = value;
            return;
        }
        int index = channelOf(subAddress);
        if (index >= CHANNELS)
            return;
        Channel& channel = channels_[index];
        switch (reg) {
        case REG_THR:
            if (latchOpen(channel)) {
                channel.dll = value;
            } else if ((channel.mcr & MCR_IRDA) && !(channel.efcr & EFCR_RX_DISABLE)) {
                output = channel.output;
                if (output) {
                    sending = &channel;
                    ++channel.sending;
                    bytes.push_back(value);
                }
            } else if (channel.tx.size() < FIFO_BYTES) {
                channel.tx.push_back(value);
            }
            break;
        case REG_IER:
            (latchOpen(channel) ? channel.dlh : channel.ier) = value;
            break;
        case REG_FCR:
            if (channel.lcr == LCR_ENHANCED) {
                channel.efr = value;
                break;
            }
            channel.fcr = value;
            if (value & FCR_RESET_RX)
                channel.rx.clear();
            if (value & FCR_RESET_TX)
                channel.tx.clear();
            break;
        case REG_LCR:
            channel.lcr = value;
            break;
        case REG_MCR:
            if (channel.lcr != LCR_ENHANCED)
                channel.mcr = (channel.efr & EFR_ENHANCED_FUNCTIONS) ? value : uint8_t(value & ~MCR_ENHANCED_BITS);
            break;
        case REG_SPR:
            if (channel.lcr != LCR_ENHANCED)
                channel.spr = value;
            break;
        case REG_EFCR:
            channel.efcr = value;
            // A burst still waiting leaves before the receiver hears again.
            if (!(value & EFCR_RX_DISABLE)) {
                enter(channel, std::vector<uint8_t>(channel.returning.begin(), channel.returning.end()));
                channel.returning.clear();
                bytes = takeBurst(channel, &output);
                if (!bytes.empty())
                    sending = &channel;
            }
            break;
        default:
            break;
        }
    }
    if (sending)
        send(sending, output, bytes);
}

uint8_t SimDualUart::read(uint8_t subAddress)
{
    Output output;
    std::vector<uint8_t> bytes;
    Channel* sending = nullptr;
    uint8_t result = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        uint8_t reg = registerOf(subAddress);
        if (!channelRegister(reg))
            return io_[reg];
        int index = channelOf(subAddress);
        if (index >= CHANNELS)
            return 0;
        Channel& channel = channels_[index];
        result = value(channel, reg);
        if (reg == REG_RHR && !latchOpen(channel)) {
            ++channel.rhrReads;
            if (!channel.stuck && !channel.rx.empty())
                channel.rx.pop_front();
        }
        // A gathered burst starts to leave at the first look at LSR, which
        // still sees it in the transmitter.
        if (reg == REG_LSR) {
            bytes = takeBurst(channel, &output);
            if (!bytes.empty())
                sending = &channel;
        }
    }
    if (sending)
        send(sending, output, bytes);
    return result;
}

uint8_t SimDualUart::peek(uint8_t subAddress) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    uint8_t reg = registerOf(subAddress);
    if (!channelRegister(reg))
        return io_[reg];
    int index = channelOf(subAddress);
    return index < CHANNELS ? value(channels_[index], reg) : 0;
}

void SimDualUart::setOutput(int channel, Output output)
{
    std::unique_lock<std::mutex> lock(mutex_);
    Channel& replaced = channels_[channel];
    replaced.output = std::move(output);
    sent_.wait(lock, [&replaced] { return replaced.sending == 0; });
}

void SimDualUart::enter(Channel& channel, const std::vector<uint8_t>& bytes)
{
    for (uint8_t byte : bytes) {
        if (channel.rx.size() < FIFO_BYTES)
            channel.rx.push_back(byte);
    }
}

void SimDualUart::receive(int channel, const std::vector<uint8_t>& bytes)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!(channels_[channel].efcr & EFCR_RX_DISABLE))
        enter(channels_[channel], bytes);
}

void SimDualUart::receiveReturning(int channel, const std::vector<uint8_t>& bytes)
{
    std::lock_guard<std::mutex> lock(mutex_);
    Channel& target = channels_[channel];
    if (target.efcr & EFCR_RX_DISABLE)
        target.returning.insert(target.returning.end(), bytes.begin(), bytes.end());
    else
        enter(target, bytes);
}

void SimDualUart::setStuckReceiver(int channel, bool stuck, uint8_t byte)
{
    std::lock_guard<std::mutex> lock(mutex_);
    channels_[channel].stuck = stuck;
    channels_[channel].stuckByte = byte;
}

size_t SimDualUart::rxLevel(int channel) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return channels_[channel].rx.size();
}

std::vector<uint8_t> SimDualUart::transmitFifo(int channel) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return std::vector<uint8_t>(channels_[channel].tx.begin(), channels_[channel].tx.end());
}

bool SimDualUart::irdaMode(int channel) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return channels_[channel].mcr & MCR_IRDA;
}

size_t SimDualUart::rhrReads(int channel) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return channels_[channel].rhrReads;
}

bool SimDualUart::receiverOff(int channel) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return channels_[channel].efcr & EFCR_RX_DISABLE;
}

} // namespace sim
