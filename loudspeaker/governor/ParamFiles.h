#pragma once

#include <cstddef>
#include <cstdint>

struct PortDesc;

// The table of files that peers open, read, post and close by id.

enum {
    PRM_FILE_ENTRIES = 20,
    PRM_FILE_NAME_BYTES = 100,
    PRM_FILE_ACTIVITY_MS = 300000,
    PRM_FILE_POST_MS = 12000,
    PRM_FILE_OPEN_FAILED = 128,
    PRM_FILE_OPEN_FAILED_UPGRADE = 129,
    PRM_FILE_READ_FAILED = 12,
    PRM_POST_OUT_OF_SEQUENCE = 10,
    PRM_POST_WRITE_FAILED = 14,
    PRM_INFO_UNKNOWN_ID = 81,
    PRM_INFO_WRITE_MODE = 82,
    PRM_INFO_NOT_STARTED = 83
};

void prm_FileTableInit(void);
// 0 when the path is a folder or has been made one (with the folders above
// it), else -1 with errno set (ENOTDIR for a file of that name).
int prm_MakeFolder(const char* path, unsigned mode);
int PRM_FileOpen(PortDesc* port, const char* name, const char* folder, int32_t mode, uint32_t* fileId,
                 uint32_t* reason);
int PRM_FileClose(PortDesc* port, uint32_t fileId);
int PRM_FileName(uint32_t fileId, char* path, size_t pathSize, int32_t* mode);
int PRM_FileRead(PortDesc* port, const char* path, int32_t mode, uint32_t offset, uint32_t count, uint8_t* buffer,
                 uint32_t* reason);
int PRM_PostFile(uint32_t fileId, PortDesc* port, const char* path, int32_t mode, uint32_t totalSize,
                 uint32_t position, uint32_t count, const uint8_t* bytes, uint32_t* result);
uint32_t PRM_GetFileInfo(uint32_t fileId, uint32_t* length, uint32_t* crc);
void PRM_ProcessMSec(int elapsedMs);
