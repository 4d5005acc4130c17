#include "sim/loudspeaker/SimLoudspeaker.h"

#include <algorithm>
#include <filesystem>

namespace sim {

namespace {

bool simFolders(const std::string& root)
{
    for (const char* folder : {"/DebugLogs", "/var/tmp", "/home/user", "/dev"}) {
        std::error_code error;
        std::filesystem::create_directories(root + folder, error);
        if (error)
            return false;
    }
    return true;
}

struct SimWindow {
    uint8_t address;
    int channel;
};

// How the windows are wired to the chips' channels.
const SimWindow simWindows[SimLoudspeaker::WINDOWS] = {
    {SimLoudspeaker::UART_LOW_ADDRESS, SimDualUart::CHANNEL_A},
    {SimLoudspeaker::UART_LOW_ADDRESS, SimDualUart::CHANNEL_B},
    {SimLoudspeaker::UART_HIGH_ADDRESS, SimDualUart::CHANNEL_B},
    {SimLoudspeaker::UART_HIGH_ADDRESS, SimDualUart::CHANNEL_A},
};

} // namespace

SimLoudspeaker::SimLoudspeaker(const std::string& root, const std::vector<uint8_t>& uartChips)
    : root_(root),
      folders_(simFolders(root)),
      pins_(root),
      sysfs_(root),
      uartChips_(uartChips),
      bus_(std::vector<uint8_t>{}),
      busNode_(root + "/dev/i2c-0", SimI2cHandler(bus_)),
      module_(pins_),
      moduleNode_(root + "/dev/spidev0.0", SimSpiHandler(module_)),
      dsp_(root),
      dspNode_(root + "/dev/spidev2.1", SimSpiHandler(dsp_))
{
    for (uint8_t address : uartChips_)
        bus_.attach(address, uart(address));
}

SimInfraRedEnd SimLoudspeaker::window(int position)
{
    if (position < 0 || position >= WINDOWS)
        return SimInfraRedEnd{nullptr, 0};
    const SimWindow& window = simWindows[position];
    bool fitted = std::find(uartChips_.begin(), uartChips_.end(), window.address) != uartChips_.end();
    return SimInfraRedEnd{fitted ? &uart(window.address) : nullptr, window.channel};
}

bool SimLoudspeaker::ready() const
{
    return folders_ && pins_.ready() && busNode_.listening() && moduleNode_.listening() && dspNode_.listening();
}

} // namespace sim
