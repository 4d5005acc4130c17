#pragma once

#include "sim/loudspeaker/SimDanteModule.h"
#include "sim/loudspeaker/SimDeviceServer.h"
#include "sim/loudspeaker/SimDualUart.h"
#include "sim/loudspeaker/SimI2cBus.h"
#include "sim/loudspeaker/SimInfraRed.h"
#include "sim/loudspeaker/SimPinController.h"
#include "sim/loudspeaker/SimRtc.h"
#include "sim/loudspeaker/SimSharcDsp.h"
#include "sim/loudspeaker/SimStartLines.h"
#include "sim/loudspeaker/SimStatusLed.h"
#include "sim/loudspeaker/SimSysfs.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sim {

// The hardware of one loudspeaker around its governor daemon, under the
// daemon's root folder: the folders its file system has at start, the
// sysfs lines, the pin controller, the I2C bus with the two infra-red
// UARTs (the second one's I/O pins drive the indicator LED), and the Dante
// module and the DSP on their SPI device nodes, the real-time clock, the
// front panel's latched test LED, the kernel's version text, the clock
// chip's name, a USB disk that can be plugged in, and the random source the
// board tests read. The platform board has a second DSP on "/dev/spidev3.0",
// the DSPs' start lines (gpio39 for both, gpio44 and gpio45 for each) as
// recorded pipes, and the board temperature's converter reading.
class SimLoudspeaker {
public:
    enum : uint8_t {
        UART_LOW_ADDRESS = 0x48,
        UART_HIGH_ADDRESS = 0x49,
        // The subwoofer line's further two, the platform's model 1's pair.
        UART_THIRD_ADDRESS = 0x4C,
        UART_FOURTH_ADDRESS = 0x4D,
        LED_DRIVER_ADDRESS = UART_HIGH_ADDRESS
    };
    enum { UARTS = 4, WINDOWS = 4, DRUP_WINDOWS = 8 };
    // The board of each governor build: the reference's, the subwoofer
    // line's and the platform's.
    enum class Board { LOSK, DRUP, YUB };
    // The converter's reading at start on a board that has one: 25 degrees.
    enum { ADC_AT_START = 1660 };

    // The UART chips fitted, by address: both, one or none.
    explicit SimLoudspeaker(const std::string& root,
                            const std::vector<uint8_t>& uartChips = {UART_LOW_ADDRESS, UART_HIGH_ADDRESS});
    // With the board's own chips: four on the subwoofer line's, two on the
    // others; on the platform's those of the model that the model file in
    // the root names at construction (0x4C and 0x4D for model 1, 0x48 and
    // 0x49 for model 2), which also wires its windows.
    SimLoudspeaker(const std::string& root, Board board);
    SimLoudspeaker(const std::string& root, Board board, const std::vector<uint8_t>& uartChips);

    // True when every device node listens.
    bool ready() const;
    const std::string& root() const { return root_; }
    SimDanteModule& module() { return module_; }
    Board board() const { return board_; }
    // DSP 1, or DSP 2 on a board that has it.
    SimSharcDsp& dsp(int number = 1) { return number == 2 && dsp2_ ? *dsp2_ : dsp_; }
    // The DSPs' start lines; none on a board whose lines are plain files.
    SimStartLines* startLines() { return startLines_.get(); }
    // The board temperature's converter reading, as the kernel's file gives it.
    bool setAdc(long value);
    // Takes the converter's file away: the reading then cannot be opened.
    bool removeAdc();
    SimI2cBus& bus() { return bus_; }
    SimSysfs& sysfs() { return sysfs_; }
    SimDualUart& uart(uint8_t address);
    SimRtc& rtc() { return rtc_; }
    SimStatusLed& statusLed() { return statusLed_; }
    // The first line of "/proc/version"; the board's own kernel at start.
    bool setKernelVersion(const std::string& text);
    // "/sys/class/rtc/rtc0/name"; the board's clock chip at start.
    bool setRtcName(const std::string& name);
    // "/dev/sda" while a USB disk is plugged in; none at start.
    bool setUsbDisk(bool plugged);
    // The channel behind an infra-red window (0 top, 1 bottom, 2 left,
    // 3 right, and on the subwoofer line's board 4 front, 5 back, 6 top 2,
    // 7 bottom 2), by the board's own wiring; no UART when its chip is not
    // fitted or the board has no such window.
    SimInfraRedEnd window(int position);

private:
    std::string root_;
    Board board_;
    // The platform's model, 0 on the other boards.
    int yubModel_;
    bool folders_;
    SimPinController pins_;
    SimSysfs sysfs_;
    std::vector<uint8_t> uartChips_;
    SimDualUart uarts_[UARTS];
    SimI2cBus bus_;
    SimDeviceServer busNode_;
    SimDanteModule module_;
    SimDeviceServer moduleNode_;
    SimSharcDsp dsp_;
    SimDeviceServer dspNode_;
    SimRtc rtc_;
    SimDeviceServer rtcNode_;
    SimStatusLed statusLed_;
    SimDeviceServer redLineNode_;
    SimDeviceServer greenLineNode_;
    std::unique_ptr<SimSharcDsp> dsp2_;
    // After the DSP it serves, so that it goes first.
    std::unique_ptr<SimDeviceServer> dsp2Node_;
    std::unique_ptr<SimStartLines> startLines_;
};

} // namespace sim
