#include "governor/ParamFiles.h"

#include "governor/Crc32.h"
#include "governor/GovernorVariant.h"
#include "governor/Main.h"
#include "governor/MainLoop.h"
#include "governor/UpgradeManager.h"
#include "platform/PlatRoot.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace {

enum { PRM_DIRECTION_WRITE = 1, PRM_DIRECTION_READ = 2 };

// Bytes of a file taken into its CRC in one slice of the background step.
const uint32_t prm_crcSliceBytes = 25599;
const int prm_crcPeriodMs = 10;

struct PrmFileEntry {
    uint32_t id;
    PortDesc* owner;
    int32_t activityTimer;
    int32_t mode;
    char name[PRM_FILE_NAME_BYTES];
    char folder[PRM_FILE_NAME_BYTES];
    uint32_t postState;
    uint32_t infoProgress;
    uint32_t infoPosition;
    uint32_t crc;
    uint32_t length;
    uint32_t direction;
    uint32_t posted;
    uint32_t lastPosition;
    uint32_t lastLength;
    int32_t postTimer;
};

PrmFileEntry prm_files[PRM_FILE_ENTRIES];
uint32_t prm_nextFileId = 1;
int prm_crcCountdown = prm_crcPeriodMs;

void prm_EntryPath(const PrmFileEntry& entry, char* path, size_t size)
{
    std::snprintf(path, size, "%s%s", entry.folder, entry.name);
}

int prm_EntryIndex(const PrmFileEntry& entry)
{
    return int(&entry - prm_files);
}

PrmFileEntry* prm_FindEntry(uint32_t fileId)
{
    if (fileId == 0)
        return nullptr;
    for (PrmFileEntry& entry : prm_files) {
        if (entry.id == fileId)
            return &entry;
    }
    return nullptr;
}

bool prm_IdInUse(uint32_t fileId)
{
    return prm_FindEntry(fileId) != nullptr;
}

void prm_AdvanceFileId(void)
{
    for (int tries = 0; tries < 65535; ++tries) {
        prm_nextFileId = prm_nextFileId >= 65535 ? 1 : prm_nextFileId + 1;
        if (!prm_IdInUse(prm_nextFileId))
            return;
    }
}

// Prints the line with the entry's name, id and index, then frees it.
void prm_FreeEntry(PrmFileEntry& entry, const char* line)
{
    std::printf(line, entry.name, int(entry.id), prm_EntryIndex(entry));
    entry.id = 0;
    entry.activityTimer = 0;
}

void prm_CloseEntry(PrmFileEntry& entry)
{
    prm_FreeEntry(entry, "PRM_FileClose: name=%s, id=%d, entry=%d\n");
}

// A path as one word of a shell command, whatever characters a peer put in
// its name.
std::string prm_ShellQuoted(const char* path)
{
    std::string quoted = "'";
    for (const char* c = path; *c; ++c) {
        if (*c == '\'')
            quoted += "'\\''";
        else
            quoted += *c;
    }
    return quoted + "'";
}

// One slice of the length-and-CRC computation of a complete file.
void prm_FileInfoSlice(PrmFileEntry& entry)
{
    if (entry.length == 0) {
        entry.infoProgress = 100;
        entry.crc = 0;
        return;
    }
    if (entry.infoProgress < 1 || entry.infoProgress > 99)
        return;
    entry.activityTimer = PRM_FILE_ACTIVITY_MS;
    std::printf("prm_GetFileInfo_ProcessMSec: id=%d, name=%s\n", int(entry.id), entry.name);
    if (entry.infoPosition == 0)
        entry.crc = 0xFFFFFFFFu;
    char path[PRM_FILE_PATH_BYTES];
    prm_EntryPath(entry, path, sizeof path);
    MAIN_FileLock();
    FILE* file = PLAT_Fopen(path, "rb");
    if (!file || std::fseek(file, long(entry.infoPosition), SEEK_SET) != 0) {
        if (file)
            std::fclose(file);
        MAIN_FileUnlock();
        entry.infoProgress = 0;
        return;
    }
    // The CRC is given with the length, so it covers exactly that many bytes,
    // whatever was appended since; a file that ends sooner was cut meanwhile
    // and has no CRC to give.
    uint8_t block[1024];
    uint32_t taken = 0;
    bool cut = false;
    while (entry.infoPosition < entry.length && taken <= prm_crcSliceBytes) {
        size_t count = std::fread(block, 1, std::min<size_t>(sizeof block, entry.length - entry.infoPosition), file);
        if (count == 0) {
            cut = true;
            break;
        }
        for (size_t i = 0; i < count; ++i)
            entry.crc = CRC32_Step(entry.crc, block[i]);
        entry.infoPosition += uint32_t(count);
        taken += uint32_t(count);
    }
    std::fclose(file);
    MAIN_FileUnlock();
    if (cut) {
        entry.infoProgress = 0;
        return;
    }
    if (entry.infoPosition == entry.length) {
        entry.crc = ~entry.crc;
        entry.infoProgress = 100;
        return;
    }
    double percent = std::round(double(entry.infoPosition) / double(entry.length) * 100.0);
    entry.infoProgress = uint32_t(percent < 1 ? 1 : percent > 99 ? 99 : percent);
}

void prm_FileInfoStep(void)
{
    for (PrmFileEntry& entry : prm_files) {
        if (entry.id != 0 && entry.postState == 0)
            prm_FileInfoSlice(entry);
    }
}

} // namespace

void prm_FileTableInit(void)
{
    std::memset(prm_files, 0, sizeof prm_files);
    prm_nextFileId = 1;
    prm_crcCountdown = prm_crcPeriodMs;
}

const char* prm_FileFolder(const char* name)
{
    if (UPM_OwnerGet())
        return "/var/tmp/";
    return prm_FileFolderByName(name);
}

const char* prm_FileFolderByName(const char* name)
{
    // Built once from the build's home folder, which main chose before any
    // transfer can open a file.
    static const std::string micSweep = std::string(governor_variant->homeFolder) + "/MicSweep/";
    static const std::string snapshot = std::string(governor_variant->homeFolder) + "/Snapshot/";
    static const std::string log = std::string(governor_variant->homeFolder) + "/Log/";
    static const std::string home = std::string(governor_variant->homeFolder) + "/";
    if (std::strstr(name, "MicSweep"))
        return micSweep.c_str();
    if (std::strstr(name, "Snapshot"))
        return snapshot.c_str();
    if (std::strstr(name, "Log"))
        return log.c_str();
    return home.c_str();
}

int prm_MakeFolder(const char* path, unsigned mode)
{
    struct stat info;
    if (PLAT_Stat(path, &info) == 0) {
        if (S_ISDIR(info.st_mode))
            return 0;
        errno = ENOTDIR;
        return -1;
    }
    // The folders above it are made first, so that a fresh root can take
    // the application's folders.
    char parent[PLAT_PATH_MAX];
    std::snprintf(parent, sizeof parent, "%s", path);
    char* slash = std::strrchr(parent, '/');
    if (slash && slash != parent) {
        *slash = '\0';
        if (prm_MakeFolder(parent, mode) != 0)
            return -1;
    }
    return PLAT_Mkdir(path, mode) == 0 || errno == EEXIST ? 0 : -1;
}

int PRM_PathExists(const char* path)
{
    struct stat info;
    return PLAT_Stat(path, &info) == 0 ? 1 : 0;
}

uint32_t PRM_FileSize(const char* path)
{
    struct stat info;
    return PLAT_Stat(path, &info) == 0 ? uint32_t(info.st_size) : 0;
}

int PRM_RemoveTree(const char* path)
{
    return MAIN_DoSystemCall(("rm -r -- " + prm_ShellQuoted(path)).c_str());
}

int PRM_MovePath(const char* from, const char* to)
{
    return MAIN_DoSystemCall(("mv -- " + prm_ShellQuoted(from) + " " + prm_ShellQuoted(to)).c_str());
}

int PRM_FileOpen(PortDesc* port, const char* name, const char* folder, int32_t mode, uint32_t* fileId,
                 uint32_t* error)
{
    *fileId = 0;
    *error = 0;
    PrmFileEntry* entry = nullptr;
    for (PrmFileEntry& candidate : prm_files) {
        if (candidate.id == 0) {
            entry = &candidate;
            break;
        }
    }
    if (!entry) {
        std::printf("PRM_FileOpen: name=%s, Could not find an empty record in table\n", name);
        return 0;
    }
    std::memset(entry, 0, sizeof *entry);
    entry->id = prm_nextFileId;
    prm_AdvanceFileId();
    entry->owner = port;
    entry->mode = mode;
    entry->activityTimer = PRM_FILE_ACTIVITY_MS;
    std::snprintf(entry->name, sizeof entry->name, "%s", name);
    std::snprintf(entry->folder, sizeof entry->folder, "%s", folder);
    if (mode >= 0) {
        std::printf("PRM_FileOpen: name=%s, id=%d, entry=%d, %s Mode\n", name, int(entry->id), prm_EntryIndex(*entry),
                    "WRITE");
        entry->direction = PRM_DIRECTION_WRITE;
        entry->postState = 1;
        *fileId = entry->id;
        return 1;
    }
    std::printf("PRM_FileOpen: name=%s, id=%d, entry=%d, %s Mode\n", name, int(entry->id), prm_EntryIndex(*entry),
                "READ");
    entry->direction = PRM_DIRECTION_READ;
    char path[PRM_FILE_PATH_BYTES];
    prm_EntryPath(*entry, path, sizeof path);
    MAIN_FileLock();
    FILE* file = PLAT_Fopen(path, "rb");
    long length = 0;
    if (file) {
        if (std::fseek(file, 0, SEEK_END) == 0)
            length = std::ftell(file);
        std::fclose(file);
    }
    MAIN_FileUnlock();
    if (!file || length <= 0) {
        std::printf("PRM_FileOpen: READ, Cound not open file %s\n", path);
        entry->id = 0;
        entry->activityTimer = 0;
        *error = UPM_OwnerGet() ? PRM_FILE_OPEN_FAILED_UPGRADE : PRM_FILE_OPEN_FAILED;
        return 0;
    }
    entry->length = uint32_t(length);
    entry->infoProgress = 1;
    *fileId = entry->id;
    return 1;
}

int PRM_FileClose(uint32_t fileId)
{
    if (fileId == 0)
        return 1;
    PrmFileEntry* entry = prm_FindEntry(fileId);
    if (!entry)
        return 0;
    prm_CloseEntry(*entry);
    return 1;
}

int PRM_FileCloseAll(PortDesc* port)
{
    for (PrmFileEntry& entry : prm_files) {
        if (entry.id != 0 && entry.owner == port)
            prm_FreeEntry(entry, "PRM_FileCloseAll: name=%s, id=%d, entry=%d\n");
    }
    return 1;
}

int PRM_FileNameById(uint32_t fileId, char* path, size_t pathSize, int32_t* mode)
{
    PrmFileEntry* entry = prm_FindEntry(fileId);
    if (!entry) {
        if (pathSize > 0)
            path[0] = '\0';
        return 1;
    }
    prm_EntryPath(*entry, path, pathSize);
    *mode = entry->mode;
    entry->activityTimer = PRM_FILE_ACTIVITY_MS;
    return 0;
}

int PRM_ReadFile(const char* path, uint32_t offset, uint32_t length, uint8_t* buffer, uint32_t* status)
{
    *status = PRM_FILE_READ_FAILED;
    if (!path[0])
        return 0;
    MAIN_FileLock();
    FILE* file = PLAT_Fopen(path, "rb");
    size_t read = 0;
    if (file) {
        if (std::fseek(file, long(offset), SEEK_SET) == 0)
            read = std::fread(buffer, 1, length, file);
        std::fclose(file);
    }
    MAIN_FileUnlock();
    if (read != length)
        return 0;
    std::memset(buffer + length, 0, (4 - length % 4) % 4);
    *status = 0;
    return 1;
}

int PRM_PostFile(uint32_t fileId, PortDesc*, const char* path, uint32_t fileSize, uint32_t position,
                 uint32_t length, const uint8_t* data, uint32_t* status)
{
    PrmFileEntry* entry = prm_FindEntry(fileId);
    if (!entry || entry->direction != PRM_DIRECTION_WRITE)
        return 0;
    entry->activityTimer = PRM_FILE_ACTIVITY_MS;
    *status = PRM_POST_TAKEN;
    std::printf("PRM_PostFile: Fie id=%d (entry=%d), name=%s, pos=%d/%d\n", int(fileId), prm_EntryIndex(*entry),
                path, int(position), int(fileSize));
    entry->postTimer = PRM_FILE_POST_MS;
    const char* openMode = "ab";
    if (position == 0) {
        entry->posted = 0;
        entry->lastPosition = 0;
        entry->lastLength = 0;
        openMode = "wb";
    } else if (entry->posted == entry->lastPosition && length == entry->lastLength) {
        return 1;
    } else if (position != entry->posted) {
        *status = PRM_POST_OUT_OF_SEQUENCE;
        return 0;
    }
    // Only a chunk that is written makes the file one being posted again: a
    // repeated end marker or a stray chunk leaves a finished file finished.
    entry->postState = 1;
    MAIN_FileLock();
    FILE* file = PLAT_Fopen(path, openMode);
    size_t written = 0;
    if (file) {
        written = length > 0 ? std::fwrite(data, 1, length, file) : 0;
        // What a full disk refuses shows only when the buffer is written out.
        if (std::fclose(file) != 0)
            written = 0;
    }
    MAIN_FileUnlock();
    if (!file || written != length) {
        *status = PRM_POST_WRITE_FAILED;
        return 0;
    }
    entry->lastLength = length;
    entry->lastPosition = entry->posted;
    entry->posted += length;
    if (position >= fileSize) {
        entry->postState = 0;
        entry->infoPosition = 0;
        entry->length = fileSize;
        entry->infoProgress = 1;
        prm_FileInfoSlice(*entry);
    }
    return 1;
}

uint32_t PRM_GetFileInfo(uint32_t fileId, uint32_t* length, uint32_t* crc)
{
    PrmFileEntry* entry = prm_FindEntry(fileId);
    uint32_t reason = 0;
    if (!entry)
        reason = PRM_INFO_UNKNOWN_ID;
    else if (entry->postState != 0)
        reason = PRM_INFO_WRITE_MODE;
    if (reason == 0) {
        entry->activityTimer = PRM_FILE_ACTIVITY_MS;
        if (entry->infoProgress == 0)
            reason = PRM_INFO_NOT_STARTED;
    }
    if (reason != 0) {
        std::printf("PRM_GetFileInfo failed for reason %d!\n", int(reason));
        return 0;
    }
    if (entry->infoProgress == 100) {
        *length = entry->length;
        *crc = entry->crc;
    }
    return entry->infoProgress;
}

void PRM_ProcessMSec(int elapsedMs)
{
    prm_crcCountdown -= elapsedMs;
    if (prm_crcCountdown <= 0 || elapsedMs < 0) {
        prm_crcCountdown = prm_crcPeriodMs;
        prm_FileInfoStep();
    }
    for (PrmFileEntry& entry : prm_files) {
        if (entry.id == 0 || entry.postState != 1 || entry.postTimer <= 0)
            continue;
        entry.postTimer -= elapsedMs;
        if (entry.postTimer <= 0) {
            std::printf("PRM_PostFile_ProcessMSec: Post File Timeout\n");
            prm_CloseEntry(entry);
        }
    }
    for (PrmFileEntry& entry : prm_files) {
        if (entry.id == 0 || entry.activityTimer <= 0)
            continue;
        entry.activityTimer -= elapsedMs;
        if (entry.activityTimer <= 0) {
            std::printf("PRM_ProcessMSec: File Activity Timeout\n");
            prm_CloseEntry(entry);
        }
    }
}

int PRM_NextDueMs(void)
{
    // The checksum slices only matter while a file is read for its information.
    int64_t earliest = MAIN_DUE_NEVER;
    for (const PrmFileEntry& entry : prm_files) {
        if (entry.id == 0)
            continue;
        if (entry.postState == 0 && prm_crcCountdown < earliest)
            earliest = prm_crcCountdown;
        if (entry.postState == 1 && entry.postTimer > 0 && entry.postTimer < earliest)
            earliest = entry.postTimer;
        if (entry.activityTimer > 0 && entry.activityTimer < earliest)
            earliest = entry.activityTimer;
    }
    return MAIN_DueAfter(earliest);
}
