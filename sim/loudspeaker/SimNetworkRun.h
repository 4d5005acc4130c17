#pragma once

#include <string>

namespace sim {

// One simulated loudspeaker on the simulated Dante network: the hub, the
// loudspeaker's hardware with the SPI pipe between its Dante module and the
// governor, the governor, and the bridge on the Dante module, each in a
// folder of its own under the base folder. A PC on the network pings the
// governor and sets a parameter through them; what travels (the control and
// status messages, the bytes in the pipe, the daemons' consoles) is printed
// as it happens. Returns the program's exit status: 0 when the governor
// answered both and the DSP holds the value.
int runOverTheNetwork(const char* governorPath, const char* bridgePath, const char* hubPath, const std::string& base);

} // namespace sim
