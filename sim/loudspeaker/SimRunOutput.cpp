/*
 * Formats bytes as hex and prints the daemons' consoles line by line, with RunEcho::shown marking
 * how far each has been printed.
 */
#include "sim/loudspeaker/SimRunOutput.h"

#include <cstdio>

namespace sim {

std::string runHex(const std::vector<uint8_t>& bytes)
{
    std::string text;
    // Two digits, a space and the terminating null.
    char digits[4];
    for (uint8_t byte : bytes) {
        std::snprintf(digits, sizeof digits, "%2.2X ", byte);
        text += digits;
    }
    if (!text.empty())
        text.pop_back();
    return text;
}

void runEcho(RunEcho& echo)
{
    const std::string& printed = echo.daemon->printed();
    while (echo.shown < printed.size()) {
        size_t end = printed.find('\n', echo.shown);
        // An unfinished line stays unshown until a later call finds its newline.
        if (end == std::string::npos)
            return;
        std::printf("  %s| %s\n", echo.label, printed.substr(echo.shown, end - echo.shown).c_str());
        echo.shown = end + 1;
    }
}

void runEchoFor(std::vector<RunEcho>& echoes, int waitMs)
{
    for (RunEcho& echo : echoes) {
        // Daemons are waited for in turn, so the waits can add up.
        echo.daemon->waitFor("\n", waitMs, echo.daemon->printed().size());
        runEcho(echo);
    }
}

} // namespace sim
