#pragma once

#include "sim/loudspeaker/SimDeviceServer.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace sim {

// The front panel's two-colour test LED and the latch in front of it, on
// the lines gpio102 (red) and gpio103 (green). A line driven high latches
// its colour, and each line reads back the latch's output for its colour:
// that is how the board test sees which colour the LED took. The two lines'
// sysfs value files are the model's device nodes, so every write reaches
// the latch before the daemon's next read.
class SimStatusLed {
public:
    enum { RED_LINE = 102, GREEN_LINE = 103 };
    enum Colour { RED, GREEN };

    // One write to a line's value file, its bytes as written.
    struct Write {
        int line;
        std::string text;
        bool operator==(const Write& other) const { return line == other.line && text == other.text; }
    };

    // Out of reset the latch holds red.
    Colour colour() const;
    std::vector<Write> writes() const;

    // Answers one request of a line's value file in the device wire's form.
    std::vector<uint8_t> exchange(int line, const std::vector<uint8_t>& request);

private:
    std::vector<uint8_t> read(int line, uint32_t offset, uint32_t length) const;
    int32_t write(int line, const std::vector<uint8_t>& bytes);

    mutable std::mutex mutex_;
    Colour colour_ = RED;
    std::vector<Write> writes_;
};

SimDeviceServer::Handler SimStatusLedHandler(SimStatusLed& led, int line);

} // namespace sim
