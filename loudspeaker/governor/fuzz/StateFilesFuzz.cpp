// The parameter store's current-state and snapshot files as the daemon finds
// them on its disk, of any build and any length. The first byte picks the build
// (the reference, the subwoofer line's or the platform's) and the file: the
// bytes as CurrentState0.dat, as both current-state files, or as Snapshot0.dat.
// A file is taken whole or not at all: after a start every value lies in its
// range, and a refused snapshot leaves the live state as it was.

#include "FuzzedGovernor.h"
#include "governor-builds/BuildVariants.h"
#include "governor/fuzz/StateFilesCheck.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

enum { CHOICE_BYTES = 1, BUILDS = 3, FILE_CHOICES = 3 };

const GovernorVariant* const builds[BUILDS] = {&GOVERNOR_VARIANT_LOSK, &GOVERNOR_VARIANT_DRUP,
                                               &GOVERNOR_VARIANT_YUB};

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
    static const bool started = startFuzzedGovernor();
    if (!started || size < CHOICE_BYTES)
        return 0;
    GOVERNOR_VariantSet(builds[data[0] % BUILDS]);
    PRM_Init();
    const std::string home = governor_variant->homeFolder;
    const uint8_t* bytes = data + CHOICE_BYTES;
    const size_t length = size - CHOICE_BYTES;
    switch (data[0] / BUILDS % FILE_CHOICES) {
    case 0:
        stateFilesCheckCurrentStateRead(home, bytes, length, false);
        break;
    case 1:
        stateFilesCheckCurrentStateRead(home, bytes, length, true);
        break;
    default:
        stateFilesWrite(home + "/Snapshot/Snapshot0.dat", bytes, length);
        stateFilesCheckSnapshotLoad(0, bytes, length);
        break;
    }
    for (const char* file : {"/Current/CurrentState0.dat", "/Current/CurrentState1.dat", "/Snapshot/Snapshot0.dat"})
        std::remove((fuzzreplay::scratchFolder() + home + file).c_str());
    return 0;
}
