/*
 * Stores microphone sweep records on disk, as one binary file for each pass or reference and a
 * text table for each channel, and loads them back. Saving starts from the first pass record: its
 * channel decides which other passes and whether the reference belong to the run. Reading goes
 * through a buffer filled under the file lock, and the parser changes the caller's record only
 * once the bytes have passed its checks. Reloading then scores the passes against the reference.
 * The global pass and reference records are the state that saving and reloading share.
 */
#include "governor/MicSweep.h"

#include "governor/GovernorVariant.h"
#include "governor/Main.h"
#include "platform/PlatClock.h"
#include "platform/PlatRoot.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

namespace {

// The parser compares these bytes exactly, so changing them makes it refuse the result files
// already saved.
const char micsweep_mark[4] = {'M', 'I', 'C', 'S'};
// The date keeps one byte for the distance to this year, which covers 2000 to 2255.
const int micsweep_yearBase = 2000;
// One byte more than the longest file, to see a file that is too long.
const size_t micsweep_fileBytesRead = MICSWEEP_FILE_HEADER_BYTES + MICSWEEP_FILE_POINT_BYTES * MICSWEEP_POINTS_MAX + 1;

// Ends in a slash because the path builders append the file name directly.
std::string micsweep_Folder(void)
{
    return std::string(governor_variant->homeFolder) + "/MicSweep/";
}

// Pass 1..3 names a pass file, anything else the reference.
std::string micsweep_DatPath(int32_t channel, int32_t pass)
{
    char name[48];
    // The precision in the format pads with zeros: channel 3, pass 2 gives MicSweepPlot03_02.dat,
    // and pass 0 gives MicSweepPlot03_Ref.dat.
    if (pass > 0)
        std::snprintf(name, sizeof name, "MicSweepPlot%2.2d_%2.2d.dat", int(channel), int(pass));
    else
        std::snprintf(name, sizeof name, "MicSweepPlot%2.2d_Ref.dat", int(channel));
    return micsweep_Folder() + name;
}

std::string micsweep_TextPath(int32_t channel)
{
    char name[32];
    std::snprintf(name, sizeof name, "MicSweepPlot%2.2d.txt", int(channel));
    return micsweep_Folder() + name;
}

struct tm micsweep_LocalNow(void)
{
    struct timeval now;
    PLAT_ClockNow(&now);
    time_t seconds = now.tv_sec;
    struct tm local;
    localtime_r(&seconds, &local);
    return local;
}

uint32_t micsweep_PackedDate(const struct tm& local)
{
    // Example: tm_hour 15, tm_mday 9, tm_mon 2 and tm_year 124 give the bytes 0x0F, 0x09, 0x02 and
    // 0x18, packed as 0x1802090F.
    return uint32_t(local.tm_hour & 0xFF) | uint32_t(local.tm_mday & 0xFF) << 8 | uint32_t(local.tm_mon & 0xFF) << 16
           | uint32_t((local.tm_year + 1900 - micsweep_yearBase) & 0xFF) << 24;
}

// The count is used as a length into the fixed points array, so the writers check it here before
// they touch a file.
bool micsweep_WholeRecord(const MicSweepRecord& record)
{
    return record.nCount >= 0 && record.nCount <= MICSWEEP_POINTS_MAX;
}

// A result file of the record's points under the first pass's burst length
// and level, as every file of a run carries them.
void micsweep_WriteDat(const std::string& path, const MicSweepRecord& record, const MicSweepRecord& first)
{
    if (!micsweep_WholeRecord(record))
        return;
    // Zeroed first so that the reserved word goes to disk as 0.
    MicSweepFileHeader header{};
    std::memcpy(header.mark, micsweep_mark, sizeof header.mark);
    std::memcpy(header.product, micsweep_Profile()->product, sizeof header.product);
    header.date = micsweep_PackedDate(micsweep_LocalNow());
    header.nChannel = record.nChannel;
    header.nCount = record.nCount;
    header.nBurstLength = first.nBurstLength;
    header.fLevel = first.fLevel;
    MAIN_FileLock();
    FILE* file = PLAT_Fopen(path.c_str(), "wb");
    if (file) {
        std::fwrite(&header, sizeof header, 1, file);
        // Points go out as they lie in memory, 12 bytes each, which is the size the parser
        // multiplies by nCount. A change to MicSweepPoint changes the file format.
        std::fwrite(record.points, sizeof(MicSweepPoint), size_t(record.nCount), file);
        std::fclose(file);
    }
    MAIN_FileUnlock();
}

// The groups after the first are the further passes that carry the
// channel, in order, numbered by their place; the reference comes last.
void micsweep_WriteText(const MicSweepRecord* const columns[MICSWEEP_PASSES_MAX + 1], bool reference)
{
    // Column 0 must be set by the caller; only the later columns may be null.
    const MicSweepRecord& first = *columns[0];
    if (!micsweep_WholeRecord(first))
        return;
    // Closes the gaps left by absent passes. With passes 1 and 3 present, pass 3 becomes group 2
    // and is headed freq2, mag2, phase2.
    const MicSweepRecord* groups[MICSWEEP_PASSES_MAX + 1];
    int passGroups = 0;
    for (int pass = 0; pass < MICSWEEP_PASSES_MAX; ++pass) {
        if (columns[pass])
            groups[passGroups++] = columns[pass];
    }
    int count = passGroups;
    if (reference)
        groups[count++] = columns[MICSWEEP_PASSES_MAX];
    struct tm local = micsweep_LocalNow();
    // asctime_r needs at least 26 bytes, and its text already ends in a newline, so the print
    // below leaves an empty line after the date.
    char when[64];
    asctime_r(&local, when);
    MAIN_FileLock();
    FILE* file = PLAT_Fopen(micsweep_TextPath(first.nChannel).c_str(), "w");
    if (file) {
        std::fprintf(file, "%s\n", when);
        std::fprintf(file, "Channel, Points, Burst, Level\n");
        std::fprintf(file, "%d,%d,%d,%5.2f\n", int(first.nChannel), int(first.nCount), int(first.nBurstLength),
                     double(first.fLevel));
        std::fprintf(file, "num,\tfreq1,mag1,phase1");
        for (int group = 1; group < passGroups; ++group)
            std::fprintf(file, ",\tfreq%d,mag%d,phase%d", group + 1, group + 1, group + 1);
        if (reference)
            std::fprintf(file, ",\tfreqRef,magRef,phaseRef");
        std::fprintf(file, "\n");
        // The first pass's count sets the number of rows for every group. Its range check above
        // keeps j inside each group's points array.
        for (int32_t j = 0; j < first.nCount; ++j) {
            std::fprintf(file, "%d", int(j + 1));
            for (int group = 0; group < count; ++group) {
                const MicSweepPoint& point = groups[group]->points[j];
                std::fprintf(file, ",\t%f,%f,%f", double(point.fFrequency), double(point.fMagnitude),
                             double(point.fPhase));
            }
            std::fprintf(file, "\n");
        }
        std::fclose(file);
    }
    MAIN_FileUnlock();
}

} // namespace

// Returns 1 and fills the record, or returns 0 and leaves header and record untouched. The header
// may be null, but the record must not be.
int micsweep_ParseResults(const uint8_t* bytes, size_t size, MicSweepFileHeader* header, MicSweepRecord* record)
{
    if (!bytes || size < sizeof(MicSweepFileHeader))
        return 0;
    MicSweepFileHeader head;
    std::memcpy(&head, bytes, sizeof head);
    // The count is checked for range before it enters the size sum. The size must then match
    // exactly: 123 points need 32 + 12 * 123 = 1508 bytes, and one byte more or less is refused.
    if (std::memcmp(head.mark, micsweep_mark, sizeof head.mark) != 0
        || std::memcmp(head.product, micsweep_Profile()->product, sizeof head.product) != 0 || head.nCount < 0
        || head.nCount > MICSWEEP_POINTS_MAX
        || size != sizeof head + size_t(MICSWEEP_FILE_POINT_BYTES) * size_t(head.nCount))
        return 0;
    if (header)
        *header = head;
    record->nChannel = head.nChannel;
    record->nCount = head.nCount;
    record->nBurstLength = head.nBurstLength;
    record->fLevel = head.fLevel;
    std::memcpy(record->points, bytes + sizeof head, size - sizeof head);
    return 1;
}

int MICSWEEP_ReadResultsIntoRecord(int32_t channel, int32_t pass, MicSweepFileHeader* header, MicSweepRecord* record)
{
    std::printf("MICSWEEP_ReadResultsFromBinFile: nChannel=%d, nPass=%d\n", int(channel), int(pass));
    if (!record)
        return 0;
    const std::string path = micsweep_DatPath(channel, pass);
    // Static, so all calls share it. Both the read and the parse must stay between the lock and
    // the unlock, or a second reader could overwrite the bytes.
    static uint8_t bytes[micsweep_fileBytesRead];
    MAIN_FileLock();
    FILE* file = PLAT_Fopen(path.c_str(), "rb");
    size_t size = 0;
    if (file) {
        // A file of more than 6176 bytes fills all 6177, a size no valid count can produce, so the
        // parser turns it down.
        size = std::fread(bytes, 1, sizeof bytes, file);
        std::fclose(file);
    }
    int read = file ? micsweep_ParseResults(bytes, size, header, record) : 0;
    MAIN_FileUnlock();
    if (!file && !micsweep_Profile()->quietOpen)
        std::printf("MICSWEEP_ReadResultsFromBinFile: Coud not open file %s\n", path.c_str());
    return read;
}

int MICSWEEP_ReadResultsFromBinFile(int32_t channel, int32_t pass, MicSweepRecord* record)
{
    return MICSWEEP_ReadResultsIntoRecord(channel, pass, nullptr, record);
}

void MICSWEEP_SaveResultsToFile(bool text, bool passes, bool reference)
{
    const MicSweepRecord& first = micsweep_msDataPass[0];
    std::printf("MICSWEEP_SaveResultsToFile: nChannel=%d\n", int(first.nChannel));
    // A channel of 0 or less means the first pass holds no result, and nothing is saved even if
    // later passes do.
    if (first.nChannel <= 0)
        return;
    // Indexes 0 to 2 are the passes and the last one is the reference. A null entry is left out of
    // the output.
    const MicSweepRecord* columns[MICSWEEP_PASSES_MAX + 1] = {&first, nullptr, nullptr, nullptr};
    for (int pass = 1; pass < MICSWEEP_PASSES_MAX; ++pass) {
        if (micsweep_msDataPass[pass].nChannel == first.nChannel)
            columns[pass] = &micsweep_msDataPass[pass];
    }
    // A reference of another channel stays out, since it would otherwise be saved under this
    // channel's name.
    bool withReference = reference && micsweep_msDataRef.nChannel == first.nChannel;
    if (withReference)
        columns[MICSWEEP_PASSES_MAX] = &micsweep_msDataRef;
    if (text)
        micsweep_WriteText(columns, withReference);
    if (passes) {
        for (int pass = 0; pass < MICSWEEP_PASSES_MAX; ++pass) {
            if (columns[pass])
                micsweep_WriteDat(micsweep_DatPath(first.nChannel, pass + 1), *columns[pass], first);
        }
    }
    if (withReference)
        micsweep_WriteDat(micsweep_DatPath(first.nChannel, 0), micsweep_msDataRef, first);
}

void MICSWEEP_SaveAllResults(void)
{
    MICSWEEP_SaveResultsToFile(true, true, true);
}

int MICSWEEP_ReloadResults(int32_t channel, int passes, bool withReference)
{
    micsweep_ClearPassHeaders();
    if (passes > MICSWEEP_PASSES_MAX)
        passes = MICSWEEP_PASSES_MAX;
    for (int pass = 0; pass < passes; ++pass) {
        MicSweepRecord& record = micsweep_msDataPass[pass];
        if (!MICSWEEP_ReadResultsFromBinFile(channel, pass + 1, &record)) {
            // A failed read leaves the old contents in the record, so channel and count are
            // cleared to mark the pass as empty.
            record.nChannel = 0;
            record.nCount = 0;
        }
    }
    // Without withReference the passes are scored against whatever reference is already in memory.
    if (withReference && !MICSWEEP_ReadResultsFromBinFile(channel, 0, &micsweep_msDataRef))
        std::memset(&micsweep_msDataRef, 0, sizeof micsweep_msDataRef);
    // Stays 0 when the first pass could not be read, as nothing is scored then.
    int result = 0;
    if (micsweep_msDataPass[0].nChannel > 0) {
        for (int pass = 0; pass < passes; ++pass) {
            float score;
            result = micsweep_ScoreData(&micsweep_msDataPass[pass], &micsweep_msDataRef, &score, false);
        }
    }
    return result;
}
