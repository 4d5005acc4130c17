// The display build's current-state, snapshot and tare files as the daemon finds
// them on its disk, of any length. The first byte picks the file: the bytes as
// CurrentState0.dat, as both current-state files, as Snapshot1.dat loaded as a
// preset, or as TiltTare.txt. A state file is taken whole or not at all, so after
// a start every value lies in its range; a refused snapshot leaves the live state
// as it was; every tare read is a finite number.

#include "governor-builds/dornet/DornetBuild.h"
#include "governor-builds/dornet/DornetTilt.h"
#include "governor/TiltManager.h"
#include "governor/fuzz/FuzzedGovernor.h"
#include "governor/fuzz/StateFilesCheck.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

enum { CHOICE_BYTES = 1, FILE_CHOICES = 4 };

void tareRead(void)
{
    TILTMGR_Init();
    float tare[3];
    TILTMGR_GetTareAxes(&tare[0], &tare[1], &tare[2]);
    for (float axis : tare) {
        if (!std::isfinite(axis))
            std::abort();
    }
}

} // namespace

// A file refused at start is removed by a shell command: none may run on the
// machine that fuzzes it.
extern "C" pid_t fork(void)
{
    errno = EAGAIN;
    return -1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = [] {
        DORNET_UseBuild();
        return startFuzzedGovernor();
    }();
    if (!started || size < CHOICE_BYTES)
        return 0;
    PRM_Init();
    const std::string home = governor_variant->homeFolder;
    const uint8_t* bytes = data + CHOICE_BYTES;
    const size_t length = size - CHOICE_BYTES;
    switch (data[0] % FILE_CHOICES) {
    case 0:
        stateFilesCheckCurrentStateRead(home, bytes, length, false);
        break;
    case 1:
        stateFilesCheckCurrentStateRead(home, bytes, length, true);
        break;
    case 2:
        stateFilesWrite(home + "/Snapshot/Snapshot1.dat", bytes, length);
        stateFilesCheckSnapshotLoad(1, bytes, length);
        break;
    default:
        stateFilesWrite(home + "/TiltTare.txt", bytes, length);
        tareRead();
        break;
    }
    for (const char* file : {"/Current/CurrentState0.dat", "/Current/CurrentState1.dat", "/Snapshot/Snapshot1.dat",
                             "/Snapshot/Snapshot0.dat", "/TiltTare.txt"})
        std::remove((fuzzreplay::scratchFolder() + home + file).c_str());
    return 0;
}
