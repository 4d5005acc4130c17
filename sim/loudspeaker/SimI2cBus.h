#pragma once

#include "sim/loudspeaker/SimDeviceServer.h"
#include "sim/loudspeaker/SimI2cModel.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

namespace sim {

// An I2C bus with devices at 7-bit addresses, each a bank of 256 byte
// registers behind a register pointer, or a model of its own registers. A writing message names the register
// and sets the pointer; every byte after the first goes to that same
// register, as a UART's FIFO takes them. A reading message reads the pointed
// register once per byte. A message to an address without a device ends the
// transfer with -ENXIO; the messages before it stand.
class SimI2cBus {
public:
    struct RegisterWrite {
        uint8_t address;
        uint8_t reg;
        uint8_t value;
        bool operator==(const RegisterWrite& other) const
        {
            return address == other.address && reg == other.reg && value == other.value;
        }
    };

    // One message of a transfer as it came.
    struct MessageShape {
        uint8_t address;
        bool read;
        uint16_t length;
        bool operator==(const MessageShape& other) const
        {
            return address == other.address && read == other.read && length == other.length;
        }
    };

    explicit SimI2cBus(const std::vector<uint8_t>& addresses);

    // Answers one request of the device node's wire form.
    std::vector<uint8_t> exchange(const std::vector<uint8_t>& request);

    // The newest RECORDS_KEPT of each: a simulated board that runs for
    // days keeps its memory.
    static constexpr size_t RECORDS_KEPT = 65536;
    // Every byte the daemon wrote into a register, in order.
    std::vector<RegisterWrite> writes() const;
    // The messages of every transfer, in order, whether or not it went through.
    std::vector<std::vector<MessageShape>> transfers() const;
    std::vector<uint8_t> writesTo(uint8_t address, uint8_t reg) const;
    uint8_t reg(uint8_t address, uint8_t reg) const;
    // A value for the daemon to read at a device of the bus; it is not
    // logged as a write.
    void setRegister(uint8_t address, uint8_t reg, uint8_t value);
    // A device whose registers the model serves, at an address of its own
    // or in place of a plain bank; it must outlive the bus's use.
    void attach(uint8_t address, SimI2cModel& model);
    // The device leaves the bus, as a chip that stops answering: transfers
    // to its address fail from now on.
    void detach(uint8_t address);

private:
    struct Device {
        std::array<uint8_t, 256> registers{};
        uint8_t pointer = 0;
        SimI2cModel* model = nullptr;
    };

    int32_t transfer(const std::vector<uint8_t>& request, std::vector<uint8_t>* readBytes);

    mutable std::mutex mutex_;
    std::map<uint8_t, Device> devices_;
    std::deque<RegisterWrite> writes_;
    std::deque<std::vector<MessageShape>> transfers_;
};

// Serves a bus at a host path (a device path such as "/dev/i2c-0" under a
// daemon's root).
SimDeviceServer::Handler SimI2cHandler(SimI2cBus& bus);

} // namespace sim
