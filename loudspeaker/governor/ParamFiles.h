#pragma once

#include <cstddef>
#include <cstdint>

struct PortDesc;

// The table of files that peers open, read, post and close by id, and the
// file utilities that the message handlers share with it.

enum {
    PRM_FILE_ENTRIES = 20,
    PRM_FILE_NAME_BYTES = 100,
    // Room for an entry's folder and name joined.
    PRM_FILE_PATH_BYTES = 2 * PRM_FILE_NAME_BYTES,
    PRM_FILE_ACTIVITY_MS = 300000,
    PRM_FILE_POST_MS = 12000,
    PRM_FILE_OPEN_FAILED = 128,
    PRM_FILE_OPEN_FAILED_UPGRADE = 129,
    PRM_FILE_READ_FAILED = 12,
    PRM_POST_TAKEN = 1,
    PRM_POST_OUT_OF_SEQUENCE = 10,
    PRM_POST_WRITE_FAILED = 14,
    PRM_INFO_UNKNOWN_ID = 81,
    PRM_INFO_WRITE_MODE = 82,
    PRM_INFO_NOT_STARTED = 83
};

void prm_FileTableInit(void);

// The folder, ending in "/", that a file of the given name is opened in.
const char* prm_FileFolder(const char* name);
// The same folder chosen by the name alone, as if no upgrade were open.
const char* prm_FileFolderByName(const char* name);
// 0 when the path is a folder or has been made one (with the folders above
// it), else -1 with errno set (ENOTDIR for a file of that name).
int prm_MakeFolder(const char* path, unsigned mode);
int PRM_PathExists(const char* path);
// The size in bytes, 0 when the path does not exist.
uint32_t PRM_FileSize(const char* path);
// Both run their command through the governor's command runner and return
// its result (1, or 0 when the shell was interrupted).
int PRM_RemoveTree(const char* path);
int PRM_MovePath(const char* from, const char* to);

// 1 with the new id, or 0 with the error code (0 when the table is full).
// A negative mode opens a file to be read, any other mode one to be written.
int PRM_FileOpen(PortDesc* port, const char* name, const char* folder, int32_t mode, uint32_t* fileId,
                 uint32_t* error);
// 1 when the entry was freed or the id is 0, 0 when no entry has the id.
int PRM_FileClose(uint32_t fileId);
// Frees every entry that the port opened; the port has gone away.
int PRM_FileCloseAll(PortDesc* port);
// 0 with the entry's folder and name joined and its mode, or 1 with an empty
// path when no entry has the id. Counts as a use of the entry.
int PRM_FileNameById(uint32_t fileId, char* path, size_t pathSize, int32_t* mode);
// 1 with status 1 when the chunk was taken; 0 with status 10 (out of
// sequence) or 14 (not written), or with no status for an id that is not
// open for writing. A chunk at or past the file size completes the file.
int PRM_PostFile(uint32_t fileId, PortDesc* port, const char* path, uint32_t fileSize, uint32_t position,
                 uint32_t length, const uint8_t* data, uint32_t* status);
// 1 with status 0 when exactly length bytes were read at the offset, else 0
// with status 12. The buffer is zero from the end of the data to the next
// whole word, so it needs room for length rounded up to four bytes.
int PRM_ReadFile(const char* path, uint32_t offset, uint32_t length, uint8_t* buffer, uint32_t* status);
// The progress of the length and CRC of a complete file: 100 with both
// filled in, 1 to 99 while they are computed, 0 when they cannot be given.
uint32_t PRM_GetFileInfo(uint32_t fileId, uint32_t* length, uint32_t* crc);
// The table's millisecond service: the background CRC and the time-outs.
void PRM_ProcessMSec(int elapsedMs);
int PRM_NextDueMs(void);
