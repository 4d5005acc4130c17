#pragma once

#include <string>

namespace sim {

// The sysfs files of the loudspeaker's board lines under a root: the GPIO
// value files of the buttons, the DSP's ready line, the LED and pulse lines,
// and the trigger and brightness files of the six front-panel LEDs. Inputs
// are written in place, so a reader never finds a value file empty.
class SimSysfs {
public:
    explicit SimSysfs(const std::string& root);

    // Drives a line; the value file is created when missing.
    bool setGpio(int gpio, bool high);
    // The level of a line as its value file's first character gives it, or
    // -1 when the file is missing or empty.
    int gpio(int gpio) const;
    // A value file's bytes as written.
    std::string gpioText(int gpio) const;
    std::string ledTrigger(const std::string& name) const;
    std::string ledBrightness(const std::string& name) const;

    std::string gpioPath(int gpio) const;
    std::string ledPath(const std::string& name, const std::string& file) const;

private:
    std::string root_;
};

// Drives a line through its value file: the level is written in place, and
// a missing file is made whole before it appears, so a concurrent reader
// never finds it empty.
bool SimDriveLine(const std::string& valuePath, bool high);

} // namespace sim
