#include "governor/UpgradeManager.h"

#include "governor/DspUpgrade.h"
#include "governor/GovernorVariant.h"
#include "governor/Main.h"
#include "governor/MandolinRequests.h"
#include "governor/PortDesc.h"
#include "governor/UpgradeWorker.h"
#include "mandolin/MandolinIds.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <pthread.h>
#include <unistd.h>

namespace {

enum {
    // To the Dante-module and DSP ports, leaving out the owner's.
    upm_lockToOtherPorts = 1,
    upm_lockArgument = 0,
    upm_msPerMegabyte = 30000,
    upm_bytesPerMegabyte = 1000000,
    upm_unpackOrFlashMs = 50000,
    upm_entryMinimumMs = 100,
    upm_percentLow = 1,
    upm_percentHigh = 99,
    upm_stopPollUs = 1000
};

const double upm_ownShare = 0.7;
const double upm_dspShare = 0.3;

struct UpgradeFileEntry {
    char name[UPM_FILE_PATH_BYTES];
    uint32_t size;
};

PortDesc* upm_owner = nullptr;
// The worker frees entries while the main loop adds them.
pthread_mutex_t upm_tableMutex = PTHREAD_MUTEX_INITIALIZER;
UpgradeFileEntry upm_files[UPM_FILE_ENTRIES];
int upm_fileCount = 0;
std::atomic<uint32_t> upm_state{UPM_STATE_READY};
std::atomic<bool> upm_done{false};
// A file the owner meant to install did not arrive in this transfer.
bool upm_postRefused = false;
std::atomic<bool> upm_processing{false};
std::atomic<bool> upm_runFlag{false};
uint32_t upm_startTick = 0;
uint32_t upm_estimate = 0;

void upm_ClearFiles(void)
{
    pthread_mutex_lock(&upm_tableMutex);
    std::memset(upm_files, 0, sizeof upm_files);
    upm_fileCount = 0;
    pthread_mutex_unlock(&upm_tableMutex);
}

int upm_FindFile(const char* path)
{
    for (int entry = 0; entry < UPM_FILE_ENTRIES; ++entry) {
        if (upm_files[entry].name[0] && std::strcmp(upm_files[entry].name, path) == 0)
            return entry;
    }
    return -1;
}

void upm_FreeEntry(int entry)
{
    upm_files[entry].name[0] = '\0';
    upm_files[entry].size = 0;
    --upm_fileCount;
}

bool upm_OwnerChanges(PortDesc* port, const char* path)
{
    return port && port == upm_owner && path && path[0];
}

// A path cut to fit an entry would name another file, and would never match
// when the same file is added or removed again.
bool upm_PathFits(const char* path)
{
    return std::strlen(path) < UPM_FILE_PATH_BYTES;
}

uint32_t upm_Estimate(void)
{
    uint64_t total = 0;
    pthread_mutex_lock(&upm_tableMutex);
    for (const UpgradeFileEntry& file : upm_files) {
        if (!file.name[0])
            continue;
        const UpmBuildInstalls* build = governor_variant->upgradeInstalls;
        if (build && build->fileTimeMs) {
            total += build->fileTimeMs(file.name, file.size);
            continue;
        }
        uint64_t ms = uint64_t(file.size) * upm_msPerMegabyte / upm_bytesPerMegabyte;
        if (std::strstr(file.name, "DSP") || std::strstr(file.name, "zip"))
            ms += upm_unpackOrFlashMs;
        total += ms < uint64_t(upm_entryMinimumMs) ? uint64_t(upm_entryMinimumMs) : ms;
    }
    pthread_mutex_unlock(&upm_tableMutex);
    return uint32_t(total);
}

uint32_t upm_Clamped(long percent)
{
    if (percent < upm_percentLow)
        return upm_percentLow;
    return percent > upm_percentHigh ? uint32_t(upm_percentHigh) : uint32_t(percent);
}

// The furthest of the DSP upgrades that run. The worker starts them: a
// port's progress is the worker's to read only once it shows as running.
uint32_t upm_DspProgress(void)
{
    uint32_t furthest = 0;
    for (uint32_t dsp = 0; dsp < upm_DspPorts(); ++dsp) {
        const PortDesc* port = PORTDESC_DspPort(dsp);
        if (UPSM_Running(port) && UPSM_Progress(port) > furthest)
            furthest = UPSM_Progress(port);
    }
    return furthest;
}

void upm_Report(uint32_t* state, uint32_t* valid, uint32_t* percent)
{
    *state = upm_state;
    *valid = upm_estimate != 0;
    *percent = 0;
    if (upm_estimate == 0)
        return;
    uint32_t elapsed = MAIN_TickGet() - upm_startTick;
    *percent = upm_Clamped(std::lround(100.0 * elapsed / upm_estimate));
    uint32_t dsp = upm_DspProgress();
    if (dsp > 0)
        // The blend is taken whole, as an integer percent holds it.
        *percent = upm_Clamped(long(upm_ownShare * *percent + upm_dspShare * dsp));
}

bool upm_StartWorker(void)
{
    upm_startTick = MAIN_TickGet();
    upm_estimate = upm_Estimate();
    upm_state = UPM_STATE_PROCESSING;
    upm_processing = true;
    upm_runFlag = true;
    pthread_t thread;
    if (pthread_create(&thread, nullptr, upm_UpgradeProcessFiles_Run, nullptr) != 0) {
        upm_state = UPM_STATE_FAILED;
        upm_processing = false;
        return false;
    }
    pthread_detach(thread);
    return true;
}

} // namespace

void UPM_Init(void)
{
    upm_runFlag = false;
    while (upm_processing)
        sleepMicroseconds(upm_stopPollUs);
    upm_owner = nullptr;
    upm_ClearFiles();
    upm_state = UPM_STATE_READY;
    upm_done = false;
    upm_postRefused = false;
    upm_estimate = 0;
}

int UPM_BeginUpdate(PortDesc* port)
{
    if (!port)
        return MANDOLIN_ERROR_INVALID_DATA;
    if (upm_owner)
        return MANDOLIN_ERROR_BUSY;
    if (!MAIN_ExclusiveOwnerSet(port))
        return MANDOLIN_ERROR_LOCKED;
    upm_ClearFiles();
    upm_done = false;
    upm_postRefused = false;
    upm_estimate = 0;
    upm_state = UPM_STATE_READY;
    upm_owner = port;
    MANDOLIN_SendLockChanges(port, true, upm_lockArgument, upm_lockToOtherPorts);
    return MANDOLIN_NO_ERROR;
}

int UPM_EndTransfer(PortDesc* port)
{
    if (port && port != upm_owner)
        return 0;
    PortDesc* owner = upm_owner;
    if (!owner)
        return 1;
    if (MAIN_ExclusiveOwnerGet() == owner)
        MAIN_ExclusiveOwnerSet(nullptr);
    upm_owner = nullptr;
    MANDOLIN_SendLockChanges(owner, false, upm_lockArgument, upm_lockToOtherPorts);
    return 1;
}

PortDesc* UPM_OwnerGet(void)
{
    return upm_owner;
}

bool UPM_LockFlag(void)
{
    return MAIN_ExclusiveOwnerGet() != nullptr;
}

PortDesc* UPM_LockValue(void)
{
    return MAIN_ExclusiveOwnerGet();
}

int UPM_UpgradeAddFile(PortDesc* port, const char* path, uint32_t size)
{
    std::printf("UPM_UpgradeAddFile: filename=%s, filesize=%d\n", path ? path : "", int(size));
    if (!upm_OwnerChanges(port, path) || !upm_PathFits(path))
        return 0;
    upm_done = false;
    pthread_mutex_lock(&upm_tableMutex);
    int entry = upm_FindFile(path);
    if (entry >= 0)
        upm_FreeEntry(entry);
    for (entry = 0; entry < UPM_FILE_ENTRIES && upm_files[entry].name[0]; ++entry) {
    }
    if (entry == UPM_FILE_ENTRIES) {
        pthread_mutex_unlock(&upm_tableMutex);
        std::printf("UPM_UpgradeAddFile: nTableEntry=%d\n", -1);
        return 0;
    }
    std::snprintf(upm_files[entry].name, sizeof upm_files[entry].name, "%s", path);
    upm_files[entry].size = size;
    ++upm_fileCount;
    pthread_mutex_unlock(&upm_tableMutex);
    std::printf("UPM_UpgradeAddFile: nTableEntry=%d\n", entry);
    return 1;
}

void UPM_UpgradePostRefused(PortDesc* port)
{
    if (!port || port != upm_owner)
        return;
    upm_postRefused = true;
    upm_done = false;
}

int UPM_UpgradeRemoveFile(PortDesc* port, const char* path)
{
    if (!upm_OwnerChanges(port, path))
        return 0;
    pthread_mutex_lock(&upm_tableMutex);
    int entry = upm_FindFile(path);
    if (entry >= 0)
        upm_FreeEntry(entry);
    pthread_mutex_unlock(&upm_tableMutex);
    return 1;
}

int UPM_UpgradeFileCount(void)
{
    return upm_fileCount;
}

const char* UPM_UpgradeFile(int entry, uint32_t* size)
{
    if (entry < 0 || entry >= UPM_FILE_ENTRIES || !upm_files[entry].name[0])
        return nullptr;
    if (size)
        *size = upm_files[entry].size;
    return upm_files[entry].name;
}

int UPM_GetProgress(PortDesc* port, uint32_t* state, uint32_t* valid, uint32_t* percent)
{
    if (!port || port != upm_owner)
        return 0;
    if (!upm_processing && upm_done) {
        *state = upm_state;
        *valid = 0;
        *percent = 0;
        return 1;
    }
    if (!upm_processing && upm_fileCount == 0) {
        // A transfer without files is a phase the peer runs for its reboots
        // alone; one whose files never arrived must not pass for one that
        // installed them.
        std::printf("UPM_GetProgress: no files to process\n");
        upm_ProcessingEnded(!upm_postRefused);
        *state = upm_state;
        *valid = 0;
        *percent = 0;
        return 1;
    }
    if (!upm_processing && !upm_StartWorker())
        return 0;
    upm_Report(state, valid, percent);
    return 1;
}

bool upm_EntryPath(int entry, char* path, unsigned pathSize)
{
    pthread_mutex_lock(&upm_tableMutex);
    bool used = upm_files[entry].name[0] != '\0';
    size_t length = std::strlen(upm_files[entry].name);
    if (used && length < pathSize)
        std::memcpy(path, upm_files[entry].name, length + 1);
    used = used && length < pathSize;
    pthread_mutex_unlock(&upm_tableMutex);
    return used;
}

void upm_EntryDone(int entry)
{
    pthread_mutex_lock(&upm_tableMutex);
    if (upm_files[entry].name[0])
        upm_FreeEntry(entry);
    pthread_mutex_unlock(&upm_tableMutex);
}

bool upm_RunFlag(void)
{
    return upm_runFlag;
}

uint32_t upm_StartTick(void)
{
    return upm_startTick;
}

void upm_ProcessingEnded(bool success)
{
    upm_done = true;
    if (!success)
        upm_ClearFiles();
    upm_state = success ? UPM_STATE_READY : UPM_STATE_FAILED;
    upm_processing = false;
}
