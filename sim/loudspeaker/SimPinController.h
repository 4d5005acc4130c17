#pragma once

#include <cstdint>
#include <string>

namespace sim {

// The processor's pin controller as the governor maps it: the memory device
// under a root is a sparse file as large as the physical address space up to
// the GPIO registers, so the daemon maps it at the registers' own address.
// The model drives the input lines the daemon reads.
class SimPinController {
public:
    explicit SimPinController(const std::string& root);
    ~SimPinController();
    SimPinController(const SimPinController&) = delete;
    SimPinController& operator=(const SimPinController&) = delete;

    bool ready() const { return file_ >= 0; }
    bool setInput(int bank, int pin, bool high);

private:
    uint32_t readRegister(unsigned offset) const;
    bool writeRegister(unsigned offset, uint32_t value);

    int file_ = -1;
};

} // namespace sim
