/*
 * Answers I2C transfers in the device node's wire form from register banks or attached models. A
 * request is first parsed whole, then logged, then run message by message until one meets an
 * address without a device; the answer carries the result and, on success, the bytes read. One
 * mutex guards devices and logs and is held for the whole transfer, so queries never see half of
 * one. Models are called under that lock and must not call back into the bus, which would
 * deadlock.
 */
#include "sim/loudspeaker/SimI2cBus.h"

#include "platform/PlatSimWire.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <linux/i2c.h>

namespace sim {

namespace {

// For a reading message the bytes stay empty; its header's length says how many to read.
struct ParsedMessage {
    PlatSimI2cMessage header;
    std::vector<uint8_t> bytes;
};

// Splits a request into its messages; false when it is not of the wire form.
bool parseRequest(const std::vector<uint8_t>& request, std::vector<ParsedMessage>* messages)
{
    PlatSimI2cRequest head;
    if (request.size() < sizeof head)
        return false;
    std::memcpy(&head, request.data(), sizeof head);
    if (head.kind != PLAT_SIM_I2C_TRANSFER || head.count == 0 || head.count > PLAT_SIM_I2C_MESSAGES_MAX)
        return false;
    size_t at = sizeof head;
    for (uint32_t i = 0; i < head.count; ++i) {
        ParsedMessage message;
        // "at" never passes the request's end, so this subtraction cannot wrap around.
        if (request.size() - at < sizeof message.header)
            return false;
        std::memcpy(&message.header, request.data() + at, sizeof message.header);
        at += sizeof message.header;
        // Only a writing message is followed by data; a reading one is its header alone.
        if (!(message.header.flags & I2C_M_RD)) {
            if (request.size() - at < message.header.length)
                return false;
            message.bytes.assign(request.begin() + long(at), request.begin() + long(at + message.header.length));
            at += message.header.length;
        }
        messages->push_back(std::move(message));
    }
    // Bytes left after the last message make the whole request invalid.
    return at == request.size();
}

template <typename Record>
void sim_Keep(std::deque<Record>* records, Record record)
{
    records->push_back(std::move(record));
    if (records->size() > SimI2cBus::RECORDS_KEPT)
        records->pop_front();
}

} // namespace

SimI2cBus::SimI2cBus(const std::vector<uint8_t>& addresses)
{
    // Naming the key is enough to create a bank of zeroed registers with its pointer at 0.
    for (uint8_t address : addresses)
        devices_[address];
}

std::vector<uint8_t> SimI2cBus::exchange(const std::vector<uint8_t>& request)
{
    std::vector<uint8_t> readBytes;
    PlatSimI2cAnswer answer = {transfer(request, &readBytes)};
    // A failed transfer returns no data, even if earlier messages had already read some.
    if (answer.result != 0)
        readBytes.clear();
    std::vector<uint8_t> bytes(sizeof answer + readBytes.size());
    std::memcpy(bytes.data(), &answer, sizeof answer);
    std::copy(readBytes.begin(), readBytes.end(), bytes.begin() + sizeof answer);
    return bytes;
}

int32_t SimI2cBus::transfer(const std::vector<uint8_t>& request, std::vector<uint8_t>* readBytes)
{
    std::vector<ParsedMessage> messages;
    if (!parseRequest(request, &messages))
        return -EINVAL;
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<MessageShape> shapes;
    for (const ParsedMessage& message : messages)
        shapes.push_back(MessageShape{uint8_t(message.header.address), (message.header.flags & I2C_M_RD) != 0,
                                      message.header.length});
    // Logged before anything runs, so a transfer that ends in -ENXIO is recorded too. A request
    // that does not parse never gets here.
    sim_Keep(&transfers_, std::move(shapes));
    for (const ParsedMessage& message : messages) {
        // Checked before the address is narrowed to 8 bits; otherwise 0x150 would reach the device
        // at 0x50.
        if (message.header.address > 0x7F)
            return -ENXIO;
        auto found = devices_.find(uint8_t(message.header.address));
        if (found == devices_.end())
            return -ENXIO;
        Device& device = found->second;
        if (message.header.flags & I2C_M_RD) {
            for (uint32_t i = 0; i < message.header.length; ++i) {
                // The pointer does not advance: a length of 3 reads the same register three times,
                // which empties a model's FIFO byte by byte. The pointer may come from an earlier
                // message or an earlier transfer.
                uint8_t value = device.model ? device.model->read(device.pointer) : device.registers[device.pointer];
                readBytes->push_back(value);
            }
            continue;
        }
        // A write without bytes only shows that the address answers; the pointer stays.
        if (message.bytes.empty())
            continue;
        // The bytes 10 AA BB (hex) set the pointer to 0x10 and write AA, then BB, to it. A plain
        // bank ends up holding BB, while the log has both writes.
        device.pointer = message.bytes[0];
        for (size_t i = 1; i < message.bytes.size(); ++i) {
            if (device.model)
                device.model->write(device.pointer, message.bytes[i]);
            else
                device.registers[device.pointer] = message.bytes[i];
            sim_Keep(&writes_, RegisterWrite{found->first, device.pointer, message.bytes[i]});
        }
    }
    return 0;
}

std::vector<SimI2cBus::RegisterWrite> SimI2cBus::writes() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return std::vector<RegisterWrite>(writes_.begin(), writes_.end());
}

std::vector<std::vector<SimI2cBus::MessageShape>> SimI2cBus::transfers() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return std::vector<std::vector<MessageShape>>(transfers_.begin(), transfers_.end());
}

std::vector<uint8_t> SimI2cBus::writesTo(uint8_t address, uint8_t reg) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<uint8_t> values;
    for (const RegisterWrite& write : writes_) {
        if (write.address == address && write.reg == reg)
            values.push_back(write.value);
    }
    return values;
}

uint8_t SimI2cBus::reg(uint8_t address, uint8_t reg) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = devices_.find(address);
    if (found == devices_.end())
        return 0;
    // A model is peeked, not read, so that looking at a register takes nothing from the daemon,
    // such as a byte waiting in a FIFO.
    return found->second.model ? found->second.model->peek(reg) : found->second.registers[reg];
}

void SimI2cBus::setRegister(uint8_t address, uint8_t reg, uint8_t value)
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = devices_.find(address);
    if (found == devices_.end())
        return;
    // With a model this is a real write, with all its side effects.
    if (found->second.model)
        found->second.model->write(reg, value);
    else
        found->second.registers[reg] = value;
}

void SimI2cBus::attach(uint8_t address, SimI2cModel& model)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Creates the device if the address is new; an existing one keeps its register pointer.
    devices_[address].model = &model;
}

void SimI2cBus::detach(uint8_t address)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Registers and pointer go with the device, so attaching at this address later starts from
    // zero.
    devices_.erase(address);
}

SimDeviceServer::Handler SimI2cHandler(SimI2cBus& bus)
{
    // The handler keeps a reference, so the bus must outlive it.
    return [&bus](const std::vector<uint8_t>& request) { return bus.exchange(request); };
}

} // namespace sim
