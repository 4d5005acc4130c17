/*
 * Keeps the live parameter state on disk in two alternating files, so that a write that breaks off
 * leaves the other file usable. At start-up both files are read and checked, and the newer good
 * one is loaded, or the state is rebuilt from defaults when neither is good. Later changes only
 * set flags; a writer thread takes the flags, compares the state with the image last handed to the
 * disk and writes the whole image to the file not used last. Initialise first, then read, then
 * start the writer, because the image and the file position are shared without a lock of their
 * own.
 */
#include "governor/ParamStore.h"

#include "governor/Crc32.h"
#include "governor/GovernorVariant.h"
#include "governor/Main.h"
#include "governor/ParamFiles.h"
#include "governor/ParamSnapshots.h"
#include "platform/PlatClock.h"
#include "platform/PlatRoot.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace {

enum {
    prm_PathBytes = 160
};

// What was last handed to the disk, and which file and generation it went to.
uint32_t prm_written[PRM_STATE_WORDS_MAX];
// Current-state file 0 as read at start-up.
uint32_t prm_read[PRM_STATE_WORDS_MAX];
// The next write goes to the other file with the next generation. Both values move only after a
// write has succeeded.
uint32_t prm_lastIndex = 0;
uint32_t prm_lastGeneration = 0;

// Dirty asks for a write if some word really differs, force asks for one regardless. Both are
// atomic because the writer thread clears them while other threads may set them.
std::atomic<bool> prm_dirty{false};
std::atomic<bool> prm_force{false};
std::atomic<bool> prm_writerRun{false};
pthread_t prm_writer;
bool prm_writerStarted = false;
// Ended by the stop, so that stopping never waits out the writer's pause.
PlatPause prm_writerPause = {-1, 0};

void prm_CurrentStatePath(uint32_t index, char* path, size_t size)
{
    std::snprintf(path, size, "%s/Current/CurrentState%u.dat", governor_variant->homeFolder, index);
}

bool prm_WriteAll(FILE* file, const void* bytes, size_t count)
{
    return std::fwrite(bytes, 1, count, file) == count;
}

// The folder's entry for the renamed file reaches the disk only with the
// folder itself.
bool prm_FolderSync(const char* path)
{
    char folder[prm_PathBytes];
    std::snprintf(folder, sizeof folder, "%s", path);
    char* slash = std::strrchr(folder, '/');
    // Without a slash there is no folder to flush, which counts as success.
    if (!slash)
        return true;
    *slash = '\0';
    int descriptor = PLAT_Open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    bool synced = fsync(descriptor) == 0;
    close(descriptor);
    return synced;
}

// Checks every value of a file's image against its row, putting defaults in
// place of those out of range. The file counts only when the last snapshot
// parameter and the last GLOBAL value were in range.
bool prm_ImageValidate(uint32_t* image)
{
    bool lastParameter = true;
    for (uint32_t n = 0; n < prm_SnapshotEntries(); ++n)
        lastParameter = PRM_ValidateTargetParameter(PRM_TARGET_SNAPSHOT, n, &image[PRM_STATE_APPLICATION_BASE + n]);
    bool lastGlobal = true;
    const uint32_t globalBase = prm_StateGlobalBase();
    for (uint32_t n = 0; n < prm_GlobalCount(); ++n)
        lastGlobal = PRM_ValidateTargetParameter(PRM_TARGET_GLOBAL, n, &image[globalBase + n]);
    return lastParameter && lastGlobal;
}

// Reads current-state file <index> into the image. True when it is good;
// its generation comes back in generation.
bool prm_CurrentStateFileRead(uint32_t index, uint32_t* image, uint32_t* generation)
{
    char path[prm_PathBytes];
    prm_CurrentStatePath(index, path, sizeof path);
    std::printf("PRM_CurrentStateRead:Trying to read %s\n", path);
    MAIN_FileLock();
    FILE* file = PLAT_Fopen(path, "rb");
    if (!file) {
        if (PRM_PathExists(path))
            std::printf("File exists but cannot open %s\n", path);
        char command[prm_PathBytes + 8];
        std::snprintf(command, sizeof command, "rm -f %s", path);
        MAIN_DoSystemCall(command);
        std::printf("PRM_CurrentStateRead:Unable to read %s\n", path);
        MAIN_FileUnlock();
        return false;
    }
    bool good = false;
    // Version and word count must match the running build before the image is read, so the length
    // of the read never comes from the file.
    const uint32_t words = prm_StateWords();
    PrmFileHeader header{};
    if (std::fread(&header, sizeof header, 1, file) != 1) {
        std::printf("PRM_CurrentStateRead:Unable to read %s\n", path);
    } else if (header.version == prm_FileVersion() && header.count == words) {
        if (std::fread(image, sizeof *image, words, file) != words) {
            std::printf("PRM_CurrentStateRead:Unable to read %s\n", path);
        } else {
            // The checksum is taken over the words as stored, so it has to come before the
            // validation, which may replace values in the image.
            uint32_t crc = CRC32_Compute(image, words);
            if (crc != header.crc)
                std::printf("CurrentStateRead %u Crc Mismatch %8.8X != %8.8X\r\n", index, crc, header.crc);
            else
                good = prm_ImageValidate(image);
        }
    }
    std::fclose(file);
    MAIN_FileUnlock();
    *generation = header.generation;
    return good;
}

// Neither file could be used: the state starts again from the factory
// defaults and both files are written from it.
void prm_CurrentStateRebuild(void)
{
    std::printf("PRM_CurrentStateRead: CurrentRead Neither file 0 or 1 is good\r\n");
    std::printf("PRM_CurrentStateRead: Setting defaults\r\n");
    // The words below the application base are cleared here, before the defaults are set.
    for (uint32_t index = 0; index < PRM_STATE_APPLICATION_BASE; ++index)
        prm_StateWordSet(index, 0);
    prm_StateSetDefaults();
    const uint32_t words = prm_StateWords();
    if (!PRM_FactoryDefaultsRead()) {
        // A failed read leaves the live state as it was: at the table
        // defaults. The reference build sets them once more all the same.
        if (governor_variant->factoryDefaults == GOVERNOR_FACTORY_REFERENCE) {
            std::printf("PRM_CurrentStateRead: Restoring defaults from tables and saving Factory Snapshot\r\n");
            prm_StateSetDefaults();
        }
        // The image buffer serves as scratch space here: it is filled to save the snapshot and
        // filled again below for the state files.
        prm_StateWordsGet(0, words, prm_written);
        prm_SnapshotStoreWrite(0, prm_written + PRM_STATE_APPLICATION_BASE + 1, prm_SnapshotFileWords());
    }
    prm_StateWordsGet(0, words, prm_written);
    // Makes the first write go to file 1 and, once that has succeeded, the second to file 0, which
    // then carries the higher generation.
    prm_lastIndex = 0;
    PRM_CurrentStateWrite(prm_written, words);
    PRM_CurrentStateWrite(prm_written, words);
    prm_SnapshotValuesLoaded();
}

void prm_WriterSleep(uint32_t ms)
{
    // Skips the pause when a stop was requested during the pass, so the thread ends at once.
    if (prm_writerRun)
        PLAT_PauseFor(&prm_writerPause, 1000u * ms);
}

void* prm_CurrentStateWrite_Run(void*)
{
    while (prm_writerRun)
        prm_WriterSleep(prm_CurrentStateWritePass().sleepMs);
    return nullptr;
}

} // namespace

// Must run before the read: afterwards it would forget which file is the newest and what it holds.
void prm_CurrentStateInit(void)
{
    std::memset(prm_written, 0, sizeof prm_written);
    prm_lastIndex = 0;
    prm_lastGeneration = 0;
    prm_dirty = false;
    prm_force = false;
}

void prm_StateMarkChanged(void)
{
    prm_dirty = true;
}

void prm_StateForceWrite(void)
{
    // Makes the next pass write the whole image even if no word differs from the last one.
    prm_force = true;
    prm_dirty = true;
}

// Turns false as soon as a pass takes the flags, which is before its write has finished.
bool PRM_StateChanged(void)
{
    return prm_dirty || prm_force;
}

// Replaces the file in one step: the data goes to a temporary file beside it, is flushed to disk
// and then renamed over the old one. Whoever opens the path finds either the old or the new
// contents. Returns 1 only when the folder was flushed too.
int prm_StateFileReplace(const char* path, const PrmFileHeader* header, const uint32_t* words)
{
    char temporary[prm_PathBytes];
    std::snprintf(temporary, sizeof temporary, "%s.new", path);
    FILE* file = PLAT_Fopen(temporary, "wb");
    if (!file) {
        std::printf("prm_StateFileReplace: cannot open %s, error %d\n", temporary, errno);
        return 0;
    }
    int error = 0;
    // The order matters: fflush empties the stdio buffer into the kernel and only then can fsync
    // push everything to the disk. The chain stops at the first failure.
    bool written = prm_WriteAll(file, header, sizeof *header)
                   && prm_WriteAll(file, words, sizeof *words * header->count) && std::fflush(file) == 0
                   && fsync(fileno(file)) == 0;
    // Saved now because fclose may change errno.
    if (!written)
        error = errno;
    // A failed close also counts as a failed write, but an earlier error is kept as the one to
    // report.
    if (std::fclose(file) != 0 && written) {
        error = errno;
        written = false;
    }
    // Done last, so an incomplete temporary file never takes the place of the old one.
    if (written && PLAT_Rename(temporary, path) != 0) {
        error = errno;
        written = false;
    }
    if (!written) {
        std::printf("prm_StateFileReplace: writing %s failed, error %d\n", path, error);
        PLAT_Remove(temporary);
        return 0;
    }
    if (!prm_FolderSync(path)) {
        std::printf("prm_StateFileReplace: flushing the folder of %s failed, error %d\n", path, errno);
        return 0;
    }
    return 1;
}

int PRM_CurrentStateWrite(const uint32_t* image, uint32_t count)
{
    // Flips between 0 and 1, so the file written last stays untouched until the new one is
    // complete.
    uint32_t index = prm_lastIndex ^ 1;
    uint32_t generation = prm_lastGeneration + 1;
    PrmFileHeader header = {prm_FileVersion(), generation, count, CRC32_Compute(image, count)};
    char path[prm_PathBytes];
    prm_CurrentStatePath(index, path, sizeof path);
    MAIN_FileLock();
    int written = prm_StateFileReplace(path, &header, image);
    // After a failure the index stays, so the next attempt goes to the same file again and the
    // other one is still spared.
    if (written) {
        prm_lastIndex = index;
        prm_lastGeneration = generation;
    }
    MAIN_FileUnlock();
    return written;
}

void PRM_CurrentStateRead(void)
{
    uint32_t generation0 = 0;
    uint32_t generation1 = 0;
    // Each file gets its own buffer, so both can be judged before one is chosen.
    bool good0 = prm_CurrentStateFileRead(0, prm_read, &generation0);
    bool good1 = prm_CurrentStateFileRead(1, prm_written, &generation1);
    if (!good0 && !good1) {
        prm_CurrentStateRebuild();
        return;
    }
    bool useFile0 = good0;
    if (good0 && good1) {
        std::printf("Both Current State files are good\n");
        // The signed difference keeps the order right when the counter wraps: generation 0 against
        // 0xFFFFFFFF gives 1, so file 0 is newer. With equal generations file 1 is used.
        useFile0 = int32_t(generation0 - generation1) > 0;
    }
    if (useFile0) {
        std::printf("Using Current State file 0\r\n");
        // prm_written must match the loaded state, because the writer looks for changes against
        // it. For file 1 it already does.
        std::memcpy(prm_written, prm_read, sizeof prm_written);
        prm_StateWordsSet(0, prm_StateWords(), prm_read);
        prm_lastIndex = 0;
        prm_lastGeneration = generation0;
    } else {
        std::printf("Using Current State file 1\r\n");
        prm_StateWordsSet(0, prm_StateWords(), prm_written);
        prm_lastIndex = 1;
        prm_lastGeneration = generation1;
    }
    prm_SnapshotValuesLoaded();
}

// One round of the writer: returns how long to sleep and whether a file was written.
PrmWriterPass prm_CurrentStateWritePass(void)
{
    // The flags are cleared before the state is looked at. A change marked during the pass sets
    // its flag again and is picked up by the next one; clearing them at the end would lose it.
    bool force = prm_force.exchange(false);
    bool dirty = prm_dirty.exchange(false);
    if (!force && !dirty)
        return {PRM_WRITER_IDLE_MS, false};
    const uint32_t words = prm_StateWords();
    uint32_t first = 0;
    if (!force) {
        // Finds the first differing word. A value that was changed and then set back leaves no
        // difference, and the disk is spared a write.
        while (first < words && prm_StateWord(first) == prm_written[first])
            ++first;
        if (first == words)
            return {PRM_WRITER_PAUSE_MS, false};
    }
    // The words before first are already equal, so only the rest is copied, though the file always
    // gets the whole image. A forced write starts at 0 and copies everything.
    prm_StateWordsGet(first, words - first, prm_written + first);
    bool wrote = PRM_CurrentStateWrite(prm_written, words) == 1;
    // The image on disk is older than the one in memory until a write
    // succeeds, so a failed one is tried again whole after the pause.
    if (!wrote)
        prm_force = true;
    return {PRM_WRITER_PAUSE_MS, wrote};
}

// Returns 1 when the writer runs, also if it was started before. The started flag is a plain bool,
// so start and stop must not be called at the same time.
int PRM_StartCurrentStateWriter(void)
{
    if (prm_writerStarted)
        return 1;
    PLAT_PauseOpen(&prm_writerPause);
    // Set before the thread is created, since its loop ends at once when it finds the flag false.
    prm_writerRun = true;
    if (pthread_create(&prm_writer, nullptr, prm_CurrentStateWrite_Run, nullptr) != 0) {
        prm_writerRun = false;
        PLAT_PauseClose(&prm_writerPause);
        std::printf("PRM_StartCurrentStateWriter: cannot start the writer thread\n");
        return 0;
    }
    prm_writerStarted = true;
    return 1;
}

void PRM_StopCurrentStateWriter(void)
{
    // Cleared before the pause is ended, so the woken thread sees it and leaves its loop. A pass
    // under way still finishes, as the join waits for it, and the pause is closed only when the
    // thread no longer uses it.
    prm_writerRun = false;
    if (prm_writerStarted) {
        PLAT_PauseEnd(&prm_writerPause);
        pthread_join(prm_writer, nullptr);
        PLAT_PauseClose(&prm_writerPause);
    }
    prm_writerStarted = false;
}
