/*
 * Appends time-stamped records to the log files and keeps those files from growing without bound.
 * An append builds the 16-byte header from the clock, then writes header and data under the file
 * lock and reports the file's new size. The limited append passes that size on to the truncation
 * step once it exceeds the maximum. Append and truncation take the lock separately, so the caller
 * must not rely on one unbroken hold across both.
 */
#include "governor/RecordLog.h"

#include "governor/GovernorVariant.h"
#include "governor/Main.h"
#include "platform/PlatClock.h"
#include "platform/PlatRoot.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <sys/stat.h>

namespace {

void reclog_Path(const char* fileName, char* path, size_t size)
{
    std::snprintf(path, size, "%s/Log/%s", governor_variant->homeFolder, fileName);
}

} // namespace

void reclog_HeaderBytes(const RecordLogHeader* header, long long utcSeconds, uint8_t bytes[RECLOG_HEADER_BYTES])
{
    time_t seconds = time_t(utcSeconds);
    struct tm utc;
    gmtime_r(&seconds, &utc);
    int year = utc.tm_year + 1900;
    // Two fixed marker bytes, then big-endian fields: a length of 300 (0x012C) is stored as 01 2C,
    // the year 2024 as 07 E8.
    bytes[0] = 0xA5;
    bytes[1] = 0xC3;
    bytes[2] = uint8_t(header->length >> 8);
    bytes[3] = uint8_t(header->length);
    bytes[4] = header->type;
    bytes[5] = header->subType;
    bytes[6] = uint8_t(year >> 8);
    bytes[7] = uint8_t(year);
    bytes[8] = uint8_t(utc.tm_mon + 1);
    bytes[9] = uint8_t(utc.tm_mday);
    bytes[10] = 0;
    bytes[11] = uint8_t(utc.tm_hour);
    bytes[12] = uint8_t(utc.tm_min);
    bytes[13] = uint8_t(utc.tm_sec);
    // The check covers the 14 bytes before it. Their sum is at most 3570, so 16 bits never
    // overflow; a sum of 0x0168 is stored inverted as FE 97.
    uint16_t sum = 0;
    for (int i = 0; i < 14; ++i)
        sum = uint16_t(sum + bytes[i]);
    sum = uint16_t(~sum);
    bytes[14] = uint8_t(sum >> 8);
    bytes[15] = uint8_t(sum);
}

uint32_t RECLOG_Append(const char* fileName, const RecordLogHeader* header, const uint8_t* data, uint32_t* size)
{
    // Refused before the file is touched, and the caller's size keeps its old value.
    if (header->length != 0 && !data)
        return 0;
    struct timeval now;
    PLAT_ClockNow(&now);
    uint8_t bytes[RECLOG_HEADER_BYTES];
    reclog_HeaderBytes(header, now.tv_sec, bytes);
    char path[160];
    reclog_Path(fileName, path, sizeof path);
    MAIN_FileLock();
    FILE* file = PLAT_Fopen(path, "ab");
    uint32_t written = 0;
    if (file) {
        // Each part is flushed on its own, so that a full disk shows which of
        // them reached the file.
        if (std::fwrite(bytes, 1, sizeof bytes, file) == sizeof bytes && std::fflush(file) == 0) {
            // From here a failed data write still returns 16, since the header is already in the
            // file.
            written = RECLOG_HEADER_BYTES;
            if (header->length != 0 && std::fwrite(data, 1, header->length, file) == header->length
                && std::fflush(file) == 0)
                written += header->length;
        }
        std::fclose(file);
        // Measured after closing but still under the lock. When the open or the stat fails, size
        // is not set, so callers should initialise it.
        struct stat info;
        if (PLAT_Stat(path, &info) == 0)
            *size = uint32_t(info.st_size);
    }
    MAIN_FileUnlock();
    return written;
}

int RECLOG_Truncate(const char* fileName, uint32_t limit, uint32_t* size)
{
    char path[160];
    reclog_Path(fileName, path, sizeof path);
    MAIN_FileLock();
    FILE* file = PLAT_Fopen(path, "rb");
    if (!file) {
        MAIN_FileUnlock();
        return 0;
    }
    std::fseek(file, 0, SEEK_END);
    *size = uint32_t(std::ftell(file));
    std::fclose(file);
    int done = 1;
    // A file exactly at the limit stays. A larger one loses all its records, because opening with
    // "wb" cuts it to zero length.
    if (*size > limit) {
        FILE* emptied = PLAT_Fopen(path, "wb");
        if (emptied && std::fclose(emptied) == 0)
            *size = 0;
        else
            done = 0;
    }
    MAIN_FileUnlock();
    return done;
}

uint32_t RECLOG_AppendLimited(const char* fileName, const RecordLogHeader* header, const uint8_t* data)
{
    uint32_t size = 0;
    uint32_t written = RECLOG_Append(fileName, header, data, &size);
    // Both limits lie below the maximum, so a log of 512016 bytes is emptied, the record just
    // added included. The return value still counts that record.
    if (size > RECLOG_MAX_FILE_BYTES) {
        bool errorLog = std::strcmp(fileName, "ErrorLog.dat") == 0;
        RECLOG_Truncate(fileName, errorLog ? RECLOG_KEEP_ERROR_LOG : RECLOG_KEEP_OTHER_LOGS, &size);
    }
    return written;
}

void RECLOG_AppendToEachLog(uint8_t type)
{
    // Length 0 is what permits the null data pointer below.
    const RecordLogHeader header = {type, 0, 0};
    for (const char* log : {"ErrorLog.dat", "TemperatureLog.dat", "ImpedanceLog.dat"})
        RECLOG_AppendLimited(log, &header, nullptr);
}
