/*
 * Sets up one simulated board under a root folder and hands out its parts. The constructor makes
 * the folders and kernel files, attaches the fitted UART chips to the I2C bus and sets up a server
 * for each device node, with a second DSP and start lines on the YUB board. A folder or file that
 * the constructor cannot make is only noted in folders_, so a caller learns of it through ready().
 * window() picks a wiring table by board and model and finds the chip through uart().
 */
#include "sim/loudspeaker/SimLoudspeaker.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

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

const char simKernelVersion[] =
    "Linux version 3.8.4 (builder@factory) (gcc version 4.7.2 (Buildroot 2013.02) ) #1 PREEMPT Fri Jul 12 15:46:38 "
    "CEST 2013\n";
const char simRtcName[] = "m41t00\n";
const char simAdcFile[] = "/sys/bus/platform/drivers/mxs-lradc/80050000.lradc/iio:device0/in_voltage0_raw";
// The line both DSPs' start pulses drive, then DSP 1's and DSP 2's own.
const int simStartLines[] = {39, 44, 45};
// The snapshot numbers of the DSP programmes of the subwoofer line and of the
// platform.
const uint32_t simDrupSnapshotWords = 781;
const uint32_t simYubSnapshotWords = 3725;

bool simWrite(const std::string& path, const std::string& text)
{
    // The folder error is not looked at, because opening the file then fails and the result is
    // false. Empty text still creates the file, which setUsbDisk() relies on.
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return bool(out);
}

// The board's random source is the host's.
bool simRandomSource(const std::string& root)
{
    std::error_code error;
    // The link cannot be made twice, so in a root used before the call fails and an entry that
    // resolves is good enough.
    std::filesystem::create_symlink("/dev/urandom", root + "/dev/urandom", error);
    return !error || std::filesystem::exists(root + "/dev/urandom");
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
// The row is the position given to window(), so the order matters: position 0 is channel B of the
// chip at 0x48 here, but channel A in simWindows.
const SimWindow simDrupWindows[SimLoudspeaker::DRUP_WINDOWS] = {
    {SimLoudspeaker::UART_LOW_ADDRESS, SimDualUart::CHANNEL_B},
    {SimLoudspeaker::UART_HIGH_ADDRESS, SimDualUart::CHANNEL_B},
    {SimLoudspeaker::UART_HIGH_ADDRESS, SimDualUart::CHANNEL_A},
    {SimLoudspeaker::UART_THIRD_ADDRESS, SimDualUart::CHANNEL_B},
    {SimLoudspeaker::UART_FOURTH_ADDRESS, SimDualUart::CHANNEL_A},
    {SimLoudspeaker::UART_LOW_ADDRESS, SimDualUart::CHANNEL_A},
    {SimLoudspeaker::UART_FOURTH_ADDRESS, SimDualUart::CHANNEL_B},
    {SimLoudspeaker::UART_THIRD_ADDRESS, SimDualUart::CHANNEL_A},
};
// The platform's two models: each its own pair of chips behind the windows.
const SimWindow simYubWindows[2][SimLoudspeaker::WINDOWS] = {
    {{SimLoudspeaker::UART_THIRD_ADDRESS, SimDualUart::CHANNEL_B},
     {SimLoudspeaker::UART_THIRD_ADDRESS, SimDualUart::CHANNEL_A},
     {SimLoudspeaker::UART_FOURTH_ADDRESS, SimDualUart::CHANNEL_B},
     {SimLoudspeaker::UART_FOURTH_ADDRESS, SimDualUart::CHANNEL_A}},
    {{SimLoudspeaker::UART_LOW_ADDRESS, SimDualUart::CHANNEL_A},
     {SimLoudspeaker::UART_LOW_ADDRESS, SimDualUart::CHANNEL_B},
     {SimLoudspeaker::UART_HIGH_ADDRESS, SimDualUart::CHANNEL_B},
     {SimLoudspeaker::UART_HIGH_ADDRESS, SimDualUart::CHANNEL_A}},
};
// A chip's place here is its index in uarts_: 0x4C is third, so uart() returns uarts_[2].
const uint8_t simUartAddresses[SimLoudspeaker::UARTS] = {
    SimLoudspeaker::UART_LOW_ADDRESS, SimLoudspeaker::UART_HIGH_ADDRESS, SimLoudspeaker::UART_THIRD_ADDRESS,
    SimLoudspeaker::UART_FOURTH_ADDRESS};

// The platform's model as its governor reads it: model 2 when the model file
// in the working folder, the root here, begins with the digit, else model 1.
int simYubModel(const std::string& root)
{
    std::ifstream in(root + "/modelFile", std::ios::binary);
    // A missing or empty file yields end of file, which is not '2', so model 1 is the default.
    return in.get() == '2' ? 2 : 1;
}

// Runs before any member exists, as an argument to the delegated constructor, so the model file
// has to be in the root beforehand. That constructor reads the file again for yubModel_, and both
// reads have to agree for the windows to find their chips.
std::vector<uint8_t> simBoardUarts(SimLoudspeaker::Board board, const std::string& root)
{
    if (board == SimLoudspeaker::Board::DRUP)
        return std::vector<uint8_t>(std::begin(simUartAddresses), std::end(simUartAddresses));
    if (board == SimLoudspeaker::Board::YUB && simYubModel(root) == 1)
        return {SimLoudspeaker::UART_THIRD_ADDRESS, SimLoudspeaker::UART_FOURTH_ADDRESS};
    return {SimLoudspeaker::UART_LOW_ADDRESS, SimLoudspeaker::UART_HIGH_ADDRESS};
}

} // namespace

SimLoudspeaker::SimLoudspeaker(const std::string& root, const std::vector<uint8_t>& uartChips)
    : SimLoudspeaker(root, Board::LOSK, uartChips)
{
}

SimLoudspeaker::SimLoudspeaker(const std::string& root, Board board)
    : SimLoudspeaker(root, board, simBoardUarts(board, root))
{
}

// Members are built in the order the class declares them, so simFolders() has run before the first
// node is set up in /dev, and each handler refers to an object that already exists. Destruction
// runs backwards, so a node goes before the object behind it.
SimLoudspeaker::SimLoudspeaker(const std::string& root, Board board, const std::vector<uint8_t>& uartChips)
    : root_(root),
      board_(board),
      yubModel_(board == Board::YUB ? simYubModel(root) : 0),
      folders_(simFolders(root)),
      pins_(root),
      sysfs_(root),
      uartChips_(uartChips),
      bus_(std::vector<uint8_t>{}),
      busNode_(root + "/dev/i2c-0", SimI2cHandler(bus_)),
      module_(pins_),
      moduleNode_(root + "/dev/spidev0.0", SimSpiHandler(module_)),
      dsp_(root),
      dspNode_(root + "/dev/spidev2.1", SimSpiHandler(dsp_)),
      rtcNode_(root + "/dev/rtc0", SimRtcHandler(rtc_)),
      redLineNode_(sysfs_.gpioPath(SimStatusLed::RED_LINE), SimStatusLedHandler(statusLed_, SimStatusLed::RED_LINE)),
      greenLineNode_(sysfs_.gpioPath(SimStatusLed::GREEN_LINE),
                     SimStatusLedHandler(statusLed_, SimStatusLed::GREEN_LINE))
{
    for (uint8_t address : uartChips_)
        bus_.attach(address, uart(address));
    folders_ = folders_ && simRandomSource(root) && setKernelVersion(simKernelVersion) && setRtcName(simRtcName);
    if (board_ == Board::DRUP)
        dsp_.snapshotWords = simDrupSnapshotWords;
    if (board_ == Board::YUB) {
        dsp_.snapshotWords = simYubSnapshotWords;
        // These parts are built for this board only; elsewhere the pointers stay null and dsp(2)
        // gives DSP 1.
        dsp2_ = std::make_unique<SimSharcDsp>(root, 2);
        dsp2_->snapshotWords = simYubSnapshotWords;
        dsp2Node_ = std::make_unique<SimDeviceServer>(root + "/dev/spidev3.0", SimSpiHandler(*dsp2_));
        startLines_ = std::make_unique<SimStartLines>(root, std::vector<int>(std::begin(simStartLines),
                                                                             std::end(simStartLines)));
        folders_ = folders_ && setAdc(ADC_AT_START);
    }
}

bool SimLoudspeaker::setAdc(long value)
{
    return simWrite(root_ + simAdcFile, std::to_string(value) + "\n");
}

bool SimLoudspeaker::removeAdc()
{
    std::error_code error;
    std::filesystem::remove(root_ + simAdcFile, error);
    return !error;
}

bool SimLoudspeaker::setKernelVersion(const std::string& text)
{
    return simWrite(root_ + "/proc/version", text);
}

bool SimLoudspeaker::setRtcName(const std::string& name)
{
    return simWrite(root_ + "/sys/class/rtc/rtc0/name", name);
}

bool SimLoudspeaker::setUsbDisk(bool plugged)
{
    const std::string disk = root_ + "/dev/sda";
    // The disk is an empty plain file: only its presence says that it is plugged in.
    if (plugged)
        return simWrite(disk, std::string());
    std::error_code error;
    std::filesystem::remove(disk, error);
    return !error;
}

// An unknown address gets the first chip, because a reference cannot be empty. window() therefore
// checks uartChips_ before it calls this.
SimDualUart& SimLoudspeaker::uart(uint8_t address)
{
    for (int i = 0; i < UARTS; ++i) {
        if (simUartAddresses[i] == address)
            return uarts_[i];
    }
    return uarts_[0];
}

SimInfraRedEnd SimLoudspeaker::window(int position)
{
    bool drup = board_ == Board::DRUP;
    if (position < 0 || position >= (drup ? int(DRUP_WINDOWS) : int(WINDOWS)))
        return SimInfraRedEnd{nullptr, 0};
    // The model counts from 1 and the table from 0: model 1 at position 2 takes
    // simYubWindows[0][2], channel B of the chip at 0x4D.
    const SimWindow& window = drup            ? simDrupWindows[position]
                              : yubModel_ != 0 ? simYubWindows[yubModel_ - 1][position]
                                               : simWindows[position];
    // The channel is filled in even when the chip is not fitted, so callers have to test the uart
    // pointer.
    bool fitted = std::find(uartChips_.begin(), uartChips_.end(), window.address) != uartChips_.end();
    return SimInfraRedEnd{fitted ? &uart(window.address) : nullptr, window.channel};
}

bool SimLoudspeaker::ready() const
{
    // folders_ carries the result of the constructor's file work; the optional parts count only
    // where they were built.
    return folders_ && pins_.ready() && busNode_.listening() && moduleNode_.listening() && dspNode_.listening()
           && rtcNode_.listening() && redLineNode_.listening() && greenLineNode_.listening()
           && (!dsp2Node_ || dsp2Node_->listening()) && (!startLines_ || startLines_->ready());
}

} // namespace sim
