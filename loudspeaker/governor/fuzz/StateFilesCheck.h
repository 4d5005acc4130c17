#pragma once

#include "fuzzreplay/FuzzScratch.h"
#include "governor/ParamSnapshots.h"
#include "governor/ParamStore.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

// What the fuzz targets of the parameter store's files hold of every build:
// a file taken at start leaves every value in its range, and a snapshot is
// taken whole or not at all.

inline void stateFilesWrite(const std::string& devicePath, const uint8_t* bytes, size_t length)
{
    std::ofstream file(fuzzreplay::scratchFolder() + devicePath, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes), std::streamsize(length));
}

inline std::vector<uint32_t> stateFilesLiveState(void)
{
    std::vector<uint32_t> words(prm_StateWords());
    prm_StateWordsGet(0, prm_StateWords(), words.data());
    return words;
}

inline void stateFilesCheckRanges(void)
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

// Starts from the bytes as current-state file 0, or as both files (the
// newer generation wins), and checks what the store then holds.
inline void stateFilesCheckCurrentStateRead(const std::string& home, const uint8_t* bytes, size_t length, bool both)
{
    stateFilesWrite(home + "/Current/CurrentState0.dat", bytes, length);
    if (both)
        stateFilesWrite(home + "/Current/CurrentState1.dat", bytes, length);
    PRM_CurrentStateRead();
    stateFilesCheckRanges();
}

// Loads snapshot n whose file holds the bytes: refused, the state is as it
// was; taken, the parameters are the file's payload.
inline void stateFilesCheckSnapshotLoad(uint32_t snapshot, const uint8_t* bytes, size_t length)
{
    const std::vector<uint32_t> before = stateFilesLiveState();
    const int loaded = prm_SnapshotLoadRead(snapshot);
    const std::vector<uint32_t> after = stateFilesLiveState();
    const size_t payload = size_t(prm_SnapshotFileWords()) * 4;
    if (!loaded && after != before)
        std::abort();
    if (loaded && (length < sizeof(PrmFileHeader) + payload
                   || std::memcmp(after.data() + PRM_STATE_APPLICATION_BASE + 1, bytes + sizeof(PrmFileHeader),
                                  payload) != 0))
        std::abort();
}
