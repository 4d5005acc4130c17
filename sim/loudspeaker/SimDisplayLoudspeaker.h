#pragma once

#include "sim/loudspeaker/SimDanteModule.h"
#include "sim/loudspeaker/SimDeviceServer.h"
#include "sim/loudspeaker/SimPinController.h"

#include <string>

namespace sim {

// The hardware of a loudspeaker of the display line around its governor
// daemon, under the daemon's root folder: the folders its file system has at
// start, the pin controller, the Dante module on "/dev/spidev0.0" (its
// data-ready line on bank 1, pin 14), the processor's converter files (the
// two die sensors and the board sensor) that a test sets or takes away, and
// the sysfs files of the DSP reset lines, written by the daemon's shell
// commands and read back here.
class SimDisplayLoudspeaker {
public:
    // The reset line every DSP's hard reboot drives high, then each DSP's own.
    enum { COMMON_RESET_GPIO = 50 };
    static const int DSP_RESET_GPIOS[3];
    // The converter readings at start: 25 degrees on the board, and die
    // sensors that give 25 degrees.
    enum { BOARD_AT_START = 1660, DIE8_AT_START = 0, DIE9_AT_START = 1178 };

    explicit SimDisplayLoudspeaker(const std::string& root);

    // True when every device node listens and every file is in place.
    bool ready() const;
    const std::string& root() const { return root_; }
    SimDanteModule& module() { return module_; }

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
    SimPinController pins_;
    SimDanteModule module_;
    SimDeviceServer moduleNode_;
};

} // namespace sim
