#pragma once

#include <cstdint>

// Record logs: binary files of time-stamped records in the application's Log
// folder. A record is a 16-byte header and its data.

enum {
    RECLOG_HEADER_BYTES = 16,
    RECLOG_MAX_FILE_BYTES = 512000,
    RECLOG_KEEP_ERROR_LOG = 153600,
    RECLOG_KEEP_OTHER_LOGS = 81920
};

struct RecordLogHeader {
    uint8_t type;
    uint8_t subType;
    uint16_t length;
};

// Appends one record stamped with the current UTC time. Returns the bytes
// written (16 + length), or 0; size out is the file's size afterwards.
uint32_t RECLOG_Append(const char* fileName, const RecordLogHeader* header, const uint8_t* data, uint32_t* size);
// Empties a log larger than the limit. Returns 1, or 0 when it cannot be opened.
int RECLOG_Truncate(const char* fileName, uint32_t limit, uint32_t* size);
// Appends a record and applies the size rule of the logs.
uint32_t RECLOG_AppendLimited(const char* fileName, const RecordLogHeader* header, const uint8_t* data);
// Appends a record of the type without data to each of the error,
// temperature and impedance logs.
void RECLOG_AppendToEachLog(uint8_t type);
// The 16 header bytes of a record written at the given UTC time.
void reclog_HeaderBytes(const RecordLogHeader* header, long long utcSeconds, uint8_t bytes[RECLOG_HEADER_BYTES]);
