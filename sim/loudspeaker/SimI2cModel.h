#pragma once

#include <cstdint>

namespace sim {

// A device on the simulated I2C bus whose registers do more than hold a
// byte: the bus hands it every byte written to and read from a register
// sub-address. Called with the bus's lock held, from the bus's thread.
class SimI2cModel {
public:
    virtual ~SimI2cModel() = default;
    virtual void write(uint8_t subAddress, uint8_t value) = 0;
    virtual uint8_t read(uint8_t subAddress) = 0;
    // What a read would give, without its side effects.
    virtual uint8_t peek(uint8_t subAddress) const = 0;
};

} // namespace sim
