#pragma once

#include "sim/loudspeaker/DaemonProcess.h"

#include <cstdint>

namespace sim {

// The port a hub process started with "--port=0" listens on, read from the
// first line it prints; 0 when the line did not come within the time.
uint16_t SimHubPort(DaemonProcess& hub, int timeoutMs = 5000);

} // namespace sim
