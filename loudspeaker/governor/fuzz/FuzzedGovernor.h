#pragma once

#include "fuzzreplay/FuzzScratch.h"
#include "governor/DebugLog.h"
#include "governor/MainLoop.h"
#include "platform/PlatClock.h"
#include "platform/PlatRoot.h"

#include <cstdio>
#include <filesystem>

struct GovernorVariant;

// The build whose DSP links the answer-hunt target drives; each target that
// builds it names one.
const GovernorVariant* fuzz_HuntVariant(void);

// A governor whose main loop the fuzz input drives: in a scratch root folder of
// its own, on the manual clock, with its console discarded (the daemon logs every
// message, and at fuzzing rates printing them is most of the time spent).
inline bool startFuzzedGovernor()
{
    const std::string& root = fuzzreplay::scratchFolder();
    std::filesystem::create_directories(root + "/DebugLogs");
    std::filesystem::current_path(root);
    PLAT_RootSet(root.c_str());
    PLAT_ClockSetManual(1);
    if (!std::freopen("/dev/null", "w", stdout))
        return false;
    DEBUGLOG_Init();
    MAIN_LoopInit();
    return true;
}
