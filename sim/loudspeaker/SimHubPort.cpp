/*
 * Finds the port a hub process printed by waiting for the announcing text and then for the end of
 * its line.
 */
#include "sim/loudspeaker/SimHubPort.h"

#include <cstdlib>
#include <string>

namespace sim {

uint16_t SimHubPort(DaemonProcess& hub, int timeoutMs)
{
    const std::string listening = "SimDanteHub listening on 127.0.0.1:";
    if (!hub.waitFor(listening, timeoutMs))
        return 0;
    size_t at = hub.printed().find(listening) + listening.size();
    // Without the line's end, half-printed digits could pass for the port. This wait has the full
    // timeout again.
    if (!hub.waitFor("\n", timeoutMs, at))
        return 0;
    return uint16_t(std::strtoul(hub.printed().c_str() + at, nullptr, 10));
}

} // namespace sim
