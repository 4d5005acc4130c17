#include "sim/loudspeaker/SimSysfs.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>
#include <unistd.h>

namespace sim {

namespace {

const int boardLines[] = {59, 55, 40, 50, 102, 103, 39, 44};

const char* const ledNames[] = {"fp-green_nred-network_status", "fp-orange-input_network", "fp-orange-input_analog",
                                "fp-orange-input_aes_ebu",      "fp-orange-function",      "fp-green_nred-test"};

void writeNew(const std::string& path, const std::string& text)
{
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    std::ofstream(path, std::ios::binary) << text;
}

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

SimSysfs::SimSysfs(const std::string& root) : root_(root)
{
    // Every line can report its edges, as the board's interrupt-capable
    // lines do.
    for (int line : boardLines) {
        writeNew(gpioPath(line), "0\n");
        writeNew(root_ + "/sys/class/gpio/gpio" + std::to_string(line) + "/edge", "none\n");
    }
    for (const char* name : ledNames) {
        writeNew(ledPath(name, "trigger"), "none\n");
        writeNew(ledPath(name, "brightness"), "0\n");
    }
}

bool SimSysfs::setGpio(int gpio, bool high)
{
    return SimDriveLine(gpioPath(gpio), high);
}

int SimSysfs::gpio(int gpio) const
{
    const std::string text = gpioText(gpio);
    if (text.empty())
        return -1;
    return text[0] == '0' ? 0 : 1;
}

std::string SimSysfs::gpioText(int gpio) const
{
    return readAll(gpioPath(gpio));
}

std::string SimSysfs::ledTrigger(const std::string& name) const
{
    return readAll(ledPath(name, "trigger"));
}

std::string SimSysfs::ledBrightness(const std::string& name) const
{
    return readAll(ledPath(name, "brightness"));
}

std::string SimSysfs::gpioPath(int gpio) const
{
    return root_ + "/sys/class/gpio/gpio" + std::to_string(gpio) + "/value";
}

std::string SimSysfs::ledPath(const std::string& name, const std::string& file) const
{
    return root_ + "/sys/class/leds/" + name + "/" + file;
}

bool SimDriveLine(const std::string& valuePath, bool high)
{
    std::error_code ignored;
    if (!std::filesystem::exists(valuePath, ignored)) {
        std::filesystem::create_directories(std::filesystem::path(valuePath).parent_path(), ignored);
        const std::string made = valuePath + ".made";
        std::ofstream(made, std::ios::binary) << "0\n";
        std::ignore = link(made.c_str(), valuePath.c_str());
        unlink(made.c_str());
    }
    int file = open(valuePath.c_str(), O_WRONLY | O_CLOEXEC);
    if (file < 0)
        return false;
    const char level = high ? '1' : '0';
    bool written = pwrite(file, &level, 1, 0) == 1;
    close(file);
    return written;
}

} // namespace sim
