#include "sim/loudspeaker/SimLoudspeaker.h"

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

} // namespace

SimLoudspeaker::SimLoudspeaker(const std::string& root)
    : root_(root),
      folders_(simFolders(root)),
      pins_(root),
      sysfs_(root),
      bus_({LED_DRIVER_ADDRESS}),
      busNode_(root + "/dev/i2c-0", SimI2cHandler(bus_)),
      module_(pins_),
      moduleNode_(root + "/dev/spidev0.0", SimSpiHandler(module_)),
      dsp_(root),
      dspNode_(root + "/dev/spidev2.1", SimSpiHandler(dsp_))
{
}

bool SimLoudspeaker::ready() const
{
    return folders_ && pins_.ready() && busNode_.listening() && moduleNode_.listening() && dspNode_.listening();
}

} // namespace sim
