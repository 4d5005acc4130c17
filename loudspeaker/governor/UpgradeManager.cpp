#include "governor/UpgradeManager.h"

#include "governor/Main.h"
#include "mandolin/MandolinIds.h"

#include <cstdio>
#include <cstring>

namespace {

struct UpmFileEntry {
    char path[UPM_FILE_PATH_BYTES];
    uint32_t size;
};

PortDesc* upm_owner = nullptr;
UpmFileEntry upm_files[UPM_FILE_ENTRIES];
int upm_fileCount = 0;
uint32_t upm_state = UPM_STATE_READY;

void upm_ClearFiles(void)
{
    std::memset(upm_files, 0, sizeof upm_files);
    upm_fileCount = 0;
}

int upm_FindFile(const char* path)
{
    for (int entry = 0; entry < UPM_FILE_ENTRIES; ++entry) {
        if (upm_files[entry].path[0] && std::strcmp(upm_files[entry].path, path) == 0)
            return entry;
    }
    return -1;
}

void upm_FreeEntry(int entry)
{
    upm_files[entry].path[0] = '\0';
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

} // namespace

void UPM_Init(void)
{
    upm_owner = nullptr;
    upm_ClearFiles();
    upm_state = UPM_STATE_READY;
}

int UPM_UpgradeBegin(PortDesc* port)
{
    if (!port)
        return MANDOLIN_ERROR_INVALID_DATA;
    if (upm_owner)
        return MANDOLIN_ERROR_BUSY;
    if (!MAIN_ExclusiveOwnerSet(port))
        return MANDOLIN_ERROR_LOCKED;
    upm_ClearFiles();
    upm_state = UPM_STATE_READY;
    upm_owner = port;
    return MANDOLIN_NO_ERROR;
}

int UPM_UpgradeEnd(PortDesc* port)
{
    if (port && port != upm_owner)
        return 0;
    if (upm_owner && MAIN_ExclusiveOwnerGet() == upm_owner)
        MAIN_ExclusiveOwnerSet(nullptr);
    upm_owner = nullptr;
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
    int entry = upm_FindFile(path);
    if (entry >= 0)
        upm_FreeEntry(entry);
    for (entry = 0; entry < UPM_FILE_ENTRIES && upm_files[entry].path[0]; ++entry) {
    }
    if (entry == UPM_FILE_ENTRIES) {
        std::printf("UPM_UpgradeAddFile: nTableEntry=%d\n", -1);
        return 0;
    }
    std::printf("UPM_UpgradeAddFile: nTableEntry=%d\n", entry);
    std::snprintf(upm_files[entry].path, sizeof upm_files[entry].path, "%s", path);
    upm_files[entry].size = size;
    ++upm_fileCount;
    return 1;
}

int UPM_UpgradeRemoveFile(PortDesc* port, const char* path)
{
    if (!upm_OwnerChanges(port, path))
        return 0;
    int entry = upm_FindFile(path);
    if (entry >= 0)
        upm_FreeEntry(entry);
    return 1;
}

int UPM_UpgradeFileCount(void)
{
    return upm_fileCount;
}

const char* UPM_UpgradeFile(int entry, uint32_t* size)
{
    if (entry < 0 || entry >= UPM_FILE_ENTRIES || !upm_files[entry].path[0])
        return nullptr;
    if (size)
        *size = upm_files[entry].size;
    return upm_files[entry].path;
}

// This build installs nothing: with files waiting the request to process them
// fails as a worker that cannot start would, and the state says so.
int UPM_GetProgress(PortDesc* port, uint32_t* state, uint32_t* estimate, uint32_t* progress)
{
    if (!port || port != upm_owner)
        return 0;
    if (upm_fileCount > 0)
        upm_state = UPM_STATE_FAILED;
    *state = upm_state;
    *estimate = 0;
    *progress = 0;
    return upm_state == UPM_STATE_FAILED ? 0 : 1;
}
