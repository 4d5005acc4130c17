#include "sim/loudspeaker/SimPinController.h"

#include "governor/Gpio.h"

#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace sim {

SimPinController::SimPinController(const std::string& root)
{
    std::error_code ignored;
    std::filesystem::create_directories(root + "/dev", ignored);
    file_ = open((root + "/dev/mem").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (file_ >= 0 && ftruncate(file_, off_t(GPIO_REGISTERS_ADDRESS) + GPIO_REGISTERS_BYTES) != 0) {
        close(file_);
        file_ = -1;
    }
}

SimPinController::~SimPinController()
{
    if (file_ >= 0)
        close(file_);
}

bool SimPinController::setInput(int bank, int pin, bool high)
{
    unsigned offset = GPIO_INPUT_REGISTER + GPIO_BANK_STRIDE * unsigned(bank);
    uint32_t value = readRegister(offset);
    value = high ? value | (1u << pin) : value & ~(1u << pin);
    return writeRegister(offset, value);
}

uint32_t SimPinController::readRegister(unsigned offset) const
{
    uint32_t value = 0;
    if (pread(file_, &value, sizeof value, off_t(GPIO_REGISTERS_ADDRESS) + offset) != sizeof value)
        return 0;
    return value;
}

bool SimPinController::writeRegister(unsigned offset, uint32_t value)
{
    return pwrite(file_, &value, sizeof value, off_t(GPIO_REGISTERS_ADDRESS) + offset) == sizeof value;
}

} // namespace sim
