// The parameter store's current-state and snapshot files as the daemon finds
// them on its disk, of any build and any length. The first byte picks the build
// (the reference, the subwoofer line's or the platform's) and the file: the
// bytes as CurrentState0.dat, as both current-state files, or as Snapshot0.dat.
// A file is taken whole or not at all: after a start every value lies in its
// range, and a refused snapshot leaves the live state as it was.

#include "FuzzedGovernor.h"
#include "governor-builds/BuildVariants.h"
#include "governor/ParamSnapshots.h"
#include "governor/ParamStore.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

enum { CHOICE_BYTES = 1, BUILDS = 3, FILE_CHOICES = 3 };

const GovernorVariant* const builds[BUILDS] = {&GOVERNOR_VARIANT_LOSK, &GOVERNOR_VARIANT_DRUP,
                                               &GOVERNOR_VARIANT_YUB};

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
    default: {
        writeFile(home + "/Snapshot/Snapshot0.dat", bytes, length);
        const std::vector<uint32_t> before = liveState();
        const int loaded = prm_SnapshotLoadRead(0);
        const std::vector<uint32_t> after = liveState();
        const size_t payload = size_t(prm_SnapshotFileWords()) * 4;
        if (!loaded && after != before)
            std::abort();
        if (loaded && (length < sizeof(PrmFileHeader) + payload
                       || std::memcmp(after.data() + PRM_STATE_APPLICATION_BASE + 1, bytes + sizeof(PrmFileHeader),
                                      payload) != 0))
            std::abort();
        break;
    }
    }
    for (const char* file : {"/Current/CurrentState0.dat", "/Current/CurrentState1.dat", "/Snapshot/Snapshot0.dat"})
        std::remove((fuzzreplay::scratchFolder() + home + file).c_str());
    return 0;
}
