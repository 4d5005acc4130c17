#pragma once

#include "sim/loudspeaker/SimAccelerometer.h"
#include "sim/loudspeaker/SimDanteModule.h"
#include "sim/loudspeaker/SimDeviceServer.h"
#include "sim/loudspeaker/SimDualUart.h"
#include "sim/loudspeaker/SimFrontPanel.h"
#include "sim/loudspeaker/SimI2cBus.h"
#include "sim/loudspeaker/SimInfraRed.h"
#include "sim/loudspeaker/SimLcdPanel.h"
#include "sim/loudspeaker/SimPinController.h"
#include "sim/loudspeaker/SimRtc.h"
#include "sim/loudspeaker/SimSharcDsp.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

// The hardware of a loudspeaker of the display line around its governor
// daemon, under the daemon's root folder: the folders its file system has at
// start, the pin controller, the Dante module on "/dev/spidev0.0" (its
// data-ready line on bank 1, pin 14), the I2C bus on "/dev/i2c-0" with the
// infra-red UART chip at 0x48 and the accelerometer fitted (level at start:
// gravity along X), the processor's converter files (the
// two die sensors and the board sensor) that a test sets or takes away, and
// the sysfs files of the DSP reset lines, written by the daemon's shell
// commands and read back here, and the three DSPs on "/dev/spidev2.1",
// "/dev/spidev3.0" and "/dev/spidev2.2" (nodes 3 to 5), their ready lines on
// bank 1, pins 8, 9 and 15; the real-time clock on "/dev/rtc0"; and the
// flash partitions with the stand-ins of their tools (SimMtdFlash.h).
class SimDisplayLoudspeaker {
public:
    // The reset line every DSP's hard reboot drives high, then each DSP's own.
    enum { COMMON_RESET_GPIO = 50 };
    static const int DSP_RESET_GPIOS[3];
    enum { DSP_READY_BANK = 1 };
    static const int DSP_READY_PINS[3];
    // The amplifier channels each DSP reports in its DIAGNOSTIC answers.
    enum { DSP_CHANNELS = 12 };
    static const uint8_t DSP_CHANNEL_GROUPS[3][DSP_CHANNELS];
    // What every channel reports at start: no status flag, the channel at
    // 25 degrees and its second value 0.
    enum { CHANNEL_DEGREES_AT_START = 25 };
    // The converter readings at start: 25 degrees on the board, and die
    // sensors that give 25 degrees.
    enum { BOARD_AT_START = 1660, DIE8_AT_START = 0, DIE9_AT_START = 1178 };

    enum : uint8_t { UART_ADDRESS = 0x48 };
    // The accelerometer fitted: the newer boards' ADXL345, the older ones'
    // CMA3000, or none.
    enum class Sensor { ADXL345, CMA3000, NONE };

    explicit SimDisplayLoudspeaker(const std::string& root, Sensor sensor = Sensor::ADXL345);

    // True when every device node listens and every file is in place.
    bool ready() const;
    const std::string& root() const { return root_; }
    SimDanteModule& module() { return module_; }
    // DSP 1 to 3; DSP 1 for any other number.
    SimSharcDsp& dsp(int number);
    // The DIAGNOSTIC blocks of a DSP's channel group (DSP 1 to 3), every
    // channel with the status and value A (its temperature: low, high and
    // now alike).
    static std::vector<uint32_t> channelBlocks(int dsp, uint32_t status, int degrees);
    SimPinController& pins() { return pins_; }
    // The front panel's LCD on the pins, mirrored to "<root>/lcd.frame".
    SimLcdPanel& lcd() { return lcd_; }
    // The keys and encoder devices, contacts, backlight file and tilt.
    SimFrontPanel& frontPanel() { return panel_; }
    SimI2cBus& bus() { return bus_; }
    SimDualUart& uart() { return uart_; }
    SimRtc& rtc() { return rtc_; }
    // The infra-red window at a position: 0, the top, on the UART's channel
    // A, 1, the bottom, on channel B; no UART for any other.
    SimInfraRedEnd window(int position);
    // The fitted sensor's model, whose gravity a test sets; the ADXL345's
    // when none is fitted.
    SimAccelerometer& accelerometer();

    // The converter's files by name ("in_temp8_raw", "in_temp9_raw",
    // "in_voltage0_raw"): set to a reading, or taken away.
    bool setConverter(const std::string& file, long value);
    bool removeConverter(const std::string& file);
    // A line's value file as its first character gives it, -1 when missing
    // or empty; and its direction file's first word.
    int gpio(int line) const;
    std::string gpioDirection(int line) const;

private:
    std::string gpioFile(int line, const char* name) const;

    std::string root_;
    bool files_;
    Sensor sensor_;
    SimPinController pins_;
    SimLcdPanel lcd_;
    SimDualUart uart_;
    SimAdxl345 adxl345_;
    SimCma3000 cma3000_;
    SimFrontPanel panel_;
    SimI2cBus bus_;
    SimDeviceServer busNode_;
    SimDanteModule module_;
    SimDeviceServer moduleNode_;
    SimSharcDsp dsps_[3];
    SimDeviceServer dspNodes_[3];
    SimRtc rtc_;
    SimDeviceServer rtcNode_;
};

} // namespace sim
