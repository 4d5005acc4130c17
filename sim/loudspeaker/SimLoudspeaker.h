#pragma once

#include "sim/loudspeaker/SimDanteModule.h"
#include "sim/loudspeaker/SimDeviceServer.h"
#include "sim/loudspeaker/SimI2cBus.h"
#include "sim/loudspeaker/SimPinController.h"
#include "sim/loudspeaker/SimSharcDsp.h"
#include "sim/loudspeaker/SimSysfs.h"

#include <cstdint>
#include <string>

namespace sim {

// The hardware of one loudspeaker around its governor daemon, under the
// daemon's root folder: the folders its file system has at start, the
// sysfs lines, the pin controller, the I2C bus with the indicator LED's
// driver, and the Dante module and the DSP on their SPI device nodes.
class SimLoudspeaker {
public:
    enum : uint8_t { LED_DRIVER_ADDRESS = 0x49 };

    explicit SimLoudspeaker(const std::string& root);

    // True when every device node listens.
    bool ready() const;
    const std::string& root() const { return root_; }
    SimDanteModule& module() { return module_; }
    SimSharcDsp& dsp() { return dsp_; }
    SimI2cBus& bus() { return bus_; }
    SimSysfs& sysfs() { return sysfs_; }

private:
    std::string root_;
    bool folders_;
    SimPinController pins_;
    SimSysfs sysfs_;
    SimI2cBus bus_;
    SimDeviceServer busNode_;
    SimDanteModule module_;
    SimDeviceServer moduleNode_;
    SimSharcDsp dsp_;
    SimDeviceServer dspNode_;
};

} // namespace sim
