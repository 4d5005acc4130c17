#pragma once

#include "sim/loudspeaker/SimPinController.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sim {

// The front panel's 128 × 160 LCD controller as its 8-bit bus sees it. It
// takes bytes from the pin controller as the driver clocks them (a byte on
// the write strobe's rising edge while select is low, a command while
// data/command is low; reads answered while the data lines are inputs), or
// straight from a test through command(), data() and read(). It keeps the
// picture memory, the address window, the memory access control byte and
// the pixel format, and counts what a correct driver never does.
//
// The glass shows the memory turned by 180 degrees, so that 0xC8 (rows and
// columns mirrored, BGR) shows the picture upright and 0x08 upside down; it
// is wired blue-green-red, so with the BGR bit clear red and blue swap.
class SimLcdPanel {
public:
    enum { COLUMNS = 128, ROWS = 160 };
    // Own copies of the bus lines and commands.
    enum {
        BUS_BANK = 1,
        READ_PIN = 24,
        WRITE_PIN = 25,
        DATA_COMMAND_PIN = 26,
        SELECT_PIN = 27,
        RESET_BANK = 3,
        RESET_PIN = 30
    };
    enum : uint8_t {
        SOFTWARE_RESET = 0x01,
        DISPLAY_OFF = 0x28,
        DISPLAY_ON = 0x29,
        COLUMN_SET = 0x2A,
        ROW_SET = 0x2B,
        MEMORY_WRITE = 0x2C,
        MEMORY_READ = 0x2E,
        ACCESS_CONTROL = 0x36,
        PIXEL_FORMAT = 0x3A,
        ACCESS_MY = 0x80,
        ACCESS_MX = 0x40,
        ACCESS_MV = 0x20,
        ACCESS_BGR = 0x08
    };

    struct Command {
        uint8_t command;
        std::vector<uint8_t> data;
        bool operator==(const Command& other) const { return command == other.command && data == other.data; }
    };
    struct Faults {
        // Pixels whose address lies outside the panel or an inverted window.
        unsigned long outsideWindow = 0;
        // Pixels past the end of their window.
        unsigned long overruns = 0;
        // Data bytes that no command takes: pixels without a memory write,
        // bytes beyond a command's parameters, a pixel's lone first byte.
        unsigned long withoutWrite = 0;
        // Memory writes that filled only part of their window.
        unsigned long partialWindows = 0;
        unsigned long total() const { return outsideWindow + overruns + withoutWrite + partialWindows; }
    };

    // The frame file mirrors the visible picture within a tenth of a second
    // of a change; an empty path keeps none.
    explicit SimLcdPanel(const std::string& frameFile = std::string());
    ~SimLcdPanel();
    SimLcdPanel(const SimLcdPanel&) = delete;
    SimLcdPanel& operator=(const SimLcdPanel&) = delete;

    // Decodes the bus from the pins the controller drives.
    void attach(SimPinController& pins);

    // The bus, byte by byte. A hardware reset clears the picture as well.
    void hardwareReset();
    void command(uint8_t command);
    void data(uint8_t byte);
    uint8_t read();

    // Every command since the last hardware reset with its parameter bytes
    // (pixel data is kept in the picture, not here).
    std::vector<Command> commands() const;
    void clearCommands();
    Faults faults() const;
    // Pixels written through memory writes since the last hardware reset.
    unsigned long pixelsWritten() const;
    uint8_t accessControl() const;
    uint8_t pixelFormat() const;
    bool displayOn() const;
    void setBacklight(int level);
    // The picture as a person sees it on the glass (RGB565, row by row),
    // and one pixel of it.
    std::vector<uint16_t> visible() const;
    uint16_t visibleAt(int x, int y) const;

    // Writes the frame file now; false when it cannot.
    bool writeFrame() const;
    // The visible picture as a PNG (a display that is off shows black).
    bool writePng(const std::string& path) const;

private:
    void mirror();
    void onStore();
    void finishWrite();
    void storePixel(uint16_t pixel);
    int addressOf(unsigned column, unsigned row) const;
    std::vector<uint16_t> visibleLocked() const;
    bool writeFrameLocked() const;

    std::string frameFile_;
    SimPinController* pins_ = nullptr;
    mutable std::mutex mutex_;
    std::vector<uint16_t> memory_;
    std::vector<Command> commands_;
    // The parameters of the current command; whether it is still the last
    // entry of the log.
    std::vector<uint8_t> params_;
    bool logged_ = false;
    Faults faults_;
    unsigned long pixelsWritten_ = 0;
    uint8_t current_ = 0;
    bool haveCommand_ = false;
    unsigned columnStart_ = 0, columnEnd_ = COLUMNS - 1, rowStart_ = 0, rowEnd_ = ROWS - 1;
    unsigned column_ = 0, row_ = 0;
    bool windowFull_ = false;
    unsigned long windowPixels_ = 0;
    int pendingHigh_ = -1;
    int readStep_ = -1;
    uint8_t accessControl_ = 0;
    uint8_t pixelFormat_ = 0x06;
    bool displayOn_ = false;
    int backlight_ = 0;
    uint32_t lastOutput_ = 0;
    bool lastReset_ = false;
    bool changed_ = false;
    bool stop_ = false;
    std::condition_variable wake_;
    std::thread mirror_;
};

// A frame file or a 24-bit BMP screenshot as a PNG; false with a reason.
bool SimPictureToPng(const std::string& from, const std::string& png, std::string* error);
// RGB rows (3 bytes a pixel) as a PNG file.
bool SimWritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb);

} // namespace sim
