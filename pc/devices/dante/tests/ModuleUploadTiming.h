#pragma once

#include "devices/dante/DanteDeviceSpecifics.h"

namespace zok::dantetest {

// A simulated module's upload waits, short enough for tests, with room for a busy
// machine.
inline void shortenModuleUpload(DanteDeviceSpecifics::ModuleUploadTiming& timing)
{
    timing.acceptRetryMs = 100;
    timing.readRequestPassMs = 200;
    timing.readRequestPasses = 2;
    timing.ackPolls = 150;
    timing.blockSends = 4;
    timing.statusWaitMs = 1000;
    timing.statusPauseMs = 20;
    timing.rebootPauseMs = 10;
}

} // namespace zok::dantetest
