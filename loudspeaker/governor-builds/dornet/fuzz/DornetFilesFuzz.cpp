// The display build's current-state, snapshot and tare files as the daemon finds
// them on its disk, of any length. The first byte picks the file: the bytes as
// CurrentState0.dat, as both current-state files, as Snapshot1.dat loaded as a
// preset, or as TiltTare.txt. A state file is taken whole or not at all, so after
// a start every value lies in its range; a refused snapshot leaves the live state
// as it was; every tare read is a finite number.

#include "governor-builds/dornet/DornetBuild.h"
#include "governor-builds/dornet/DornetTilt.h"
#include "governor/ParamSnapshots.h"
#include "governor/ParamStore.h"
#include "governor/TiltManager.h"
#include "governor/fuzz/FuzzedGovernor.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

enum { CHOICE_BYTES = 1, FILE_CHOICES = 4 };

void writeFile(const std::string& path, const uint8_t* bytes, size_t length)
{
    std::ofstream file(fuzzreplay::scratchFolder() + path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes), std::streamsize(length));
}

std::vector<uint32_t> liveState(void)
{
    std::vector<uint32_t> words(prm_StateWords());
    prm_StateWordsGet(0, prm_StateWords(), words.data());
    return words;
}

void checkRanges(void)
{
    for (uint32_t n = 0; n < prm_SnapshotEntries(); ++n) {
        uint32_t value = PRM_GetTargetParameter(PRM_TARGET_SNAPSHOT, n);
        if (!PRM_ValidateTargetParameter(PRM_TARGET_SNAPSHOT, n, &value))
            std::abort();
    }
    for (uint32_t n = 0; n < prm_GlobalCount(); ++n) {
        uint32_t value = PRM_GetTargetParameter(PRM_TARGET_GLOBAL, n);
        if (!PRM_ValidateTargetParameter(PRM_TARGET_GLOBAL, n, &value))
            std::abort();
    }
}

void snapshotLoad(const uint8_t* bytes, size_t length)
{
    const std::vector<uint32_t> before = liveState();
    const int loaded = prm_SnapshotLoadRead(1);
    const std::vector<uint32_t> after = liveState();
    const size_t payload = size_t(prm_SnapshotFileWords()) * 4;
    if (!loaded && after != before)
        std::abort();
    if (loaded && (length < sizeof(PrmFileHeader) + payload
                   || std::memcmp(after.data() + PRM_STATE_APPLICATION_BASE + 1, bytes + sizeof(PrmFileHeader),
                                  payload) != 0))
        std::abort();
}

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
        writeFile(home + "/Current/CurrentState0.dat", bytes, length);
        PRM_CurrentStateRead();
        checkRanges();
        break;
    case 1:
        writeFile(home + "/Current/CurrentState0.dat", bytes, length);
        writeFile(home + "/Current/CurrentState1.dat", bytes, length);
        PRM_CurrentStateRead();
        checkRanges();
        break;
    case 2:
        writeFile(home + "/Snapshot/Snapshot1.dat", bytes, length);
        snapshotLoad(bytes, length);
        break;
    default:
        writeFile(home + "/TiltTare.txt", bytes, length);
        tareRead();
        break;
    }
    for (const char* file : {"/Current/CurrentState0.dat", "/Current/CurrentState1.dat", "/Snapshot/Snapshot1.dat",
                             "/Snapshot/Snapshot0.dat", "/TiltTare.txt"})
        std::remove((fuzzreplay::scratchFolder() + home + file).c_str());
    return 0;
}
