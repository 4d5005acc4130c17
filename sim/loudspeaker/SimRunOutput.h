#pragma once

#include "sim/loudspeaker/DaemonProcess.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sim {

// Bytes as two hexadecimal digits each, apart.
std::string runHex(const std::vector<uint8_t>& bytes);

// A daemon whose console is shown line by line under its label.
struct RunEcho {
    DaemonProcess* daemon;
    const char* label;
    size_t shown;
};

// Prints the whole lines the daemon printed since the last call.
void runEcho(RunEcho& echo);
// Gives each daemon up to the time to print a line, then shows what came.
void runEchoFor(std::vector<RunEcho>& echoes, int waitMs);

} // namespace sim
