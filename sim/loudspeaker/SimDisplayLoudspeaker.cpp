#include "sim/loudspeaker/SimDisplayLoudspeaker.h"
#include "sim/loudspeaker/SimMtdFlash.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace sim {

namespace {

const char simConverterFolder[] = "/sys/bus/platform/drivers/mxs-lradc/80050000.lradc/iio:device0/";

bool simDisplayWrite(const std::string& path, const std::string& text)
{
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return bool(out);
}

std::string simRead(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

const int SimDisplayLoudspeaker::DSP_RESET_GPIOS[3] = {44, 45, 49};
const int SimDisplayLoudspeaker::DSP_READY_PINS[3] = {8, 9, 15};
const uint8_t SimDisplayLoudspeaker::DSP_CHANNEL_GROUPS[3][DSP_CHANNELS] = {
    {1, 2, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
    {3, 4, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26},
    {5, 6, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36},
};

std::vector<uint32_t> SimDisplayLoudspeaker::channelBlocks(int dsp, uint32_t status, int degrees)
{
    const uint32_t byte = uint8_t(int8_t(degrees));
    std::vector<uint32_t> words;
    for (uint8_t channel : DSP_CHANNEL_GROUPS[dsp >= 1 && dsp <= 3 ? dsp - 1 : 0]) {
        words.push_back(channel);
        words.push_back(status);
        words.push_back(byte | byte << 8 | byte << 16);
        words.push_back(0);
    }
    return words;
}

SimDisplayLoudspeaker::SimDisplayLoudspeaker(const std::string& root, Sensor sensor)
    : root_(root),
      files_(true),
      sensor_(sensor),
      pins_(root),
      lcd_(root + "/lcd.frame"),
      panel_(root, pins_, sensor == Sensor::CMA3000 ? static_cast<SimAccelerometer&>(cma3000_) : adxl345_),
      bus_(std::vector<uint8_t>{}),
      busNode_(root + "/dev/i2c-0", SimI2cHandler(bus_)),
      module_(pins_),
      moduleNode_(root + "/dev/spidev0.0", SimSpiHandler(module_)),
      dsps_{{pins_, DSP_READY_BANK, DSP_READY_PINS[0], 1},
            {pins_, DSP_READY_BANK, DSP_READY_PINS[1], 2},
            {pins_, DSP_READY_BANK, DSP_READY_PINS[2], 3}},
      dspNodes_{{root + "/dev/spidev2.1", SimSpiHandler(dsps_[0])},
                {root + "/dev/spidev3.0", SimSpiHandler(dsps_[1])},
                {root + "/dev/spidev2.2", SimSpiHandler(dsps_[2])}},
      rtcNode_(root + "/dev/rtc0", SimRtcHandler(rtc_))
{
    lcd_.attach(pins_);
    bus_.attach(UART_ADDRESS, uart_);
    for (int dsp = 1; dsp <= 3; ++dsp)
        dsps_[dsp - 1].setDiagnosticBlocks(channelBlocks(dsp, 0, CHANNEL_DEGREES_AT_START));
    // A cabinet hangs level with its X axis straight down.
    adxl345_.setGravity(1000.0, 0.0, 0.0);
    cma3000_.setGravity(1000.0, 0.0, 0.0);
    if (sensor_ == Sensor::ADXL345)
        bus_.attach(SimAdxl345::ADDRESS, adxl345_);
    else if (sensor_ == Sensor::CMA3000)
        bus_.attach(SimCma3000::ADDRESS, cma3000_);
    for (const char* folder : {"/DebugLogs", "/var/tmp", "/home/user", "/dev"}) {
        std::error_code error;
        std::filesystem::create_directories(root + folder, error);
        files_ = files_ && !error;
    }
    for (int line : {int(COMMON_RESET_GPIO), DSP_RESET_GPIOS[0], DSP_RESET_GPIOS[1], DSP_RESET_GPIOS[2]})
        files_ = files_ && simDisplayWrite(gpioFile(line, "direction"), "in\n") && simDisplayWrite(gpioFile(line, "value"), "0\n");
    files_ = files_ && setConverter("in_voltage0_raw", BOARD_AT_START) && setConverter("in_temp8_raw", DIE8_AT_START)
             && setConverter("in_temp9_raw", DIE9_AT_START) && SimMtdFlash::install(root);
}

bool SimDisplayLoudspeaker::ready() const
{
    return files_ && panel_.ready() && pins_.ready() && busNode_.listening() && moduleNode_.listening() && dspNodes_[0].listening()
           && dspNodes_[1].listening() && dspNodes_[2].listening() && rtcNode_.listening();
}

SimSharcDsp& SimDisplayLoudspeaker::dsp(int number)
{
    return dsps_[number >= 1 && number <= 3 ? number - 1 : 0];
}

SimInfraRedEnd SimDisplayLoudspeaker::window(int position)
{
    if (position == 0)
        return SimInfraRedEnd{&uart_, SimDualUart::CHANNEL_A};
    if (position == 1)
        return SimInfraRedEnd{&uart_, SimDualUart::CHANNEL_B};
    return SimInfraRedEnd{nullptr, 0};
}

SimAccelerometer& SimDisplayLoudspeaker::accelerometer()
{
    if (sensor_ == Sensor::CMA3000)
        return cma3000_;
    return adxl345_;
}

bool SimDisplayLoudspeaker::setConverter(const std::string& file, long value)
{
    return simDisplayWrite(root_ + simConverterFolder + file, std::to_string(value) + "\n");
}

bool SimDisplayLoudspeaker::removeConverter(const std::string& file)
{
    std::error_code error;
    std::filesystem::remove(root_ + simConverterFolder + file, error);
    return !error;
}

int SimDisplayLoudspeaker::gpio(int line) const
{
    const std::string text = simRead(gpioFile(line, "value"));
    if (text.empty())
        return -1;
    return text[0] == '0' ? 0 : 1;
}

std::string SimDisplayLoudspeaker::gpioDirection(int line) const
{
    std::istringstream text(simRead(gpioFile(line, "direction")));
    std::string word;
    text >> word;
    return word;
}

std::string SimDisplayLoudspeaker::gpioFile(int line, const char* name) const
{
    return root_ + "/sys/class/gpio/gpio" + std::to_string(line) + "/" + name;
}

} // namespace sim
