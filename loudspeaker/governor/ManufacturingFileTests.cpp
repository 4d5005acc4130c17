/*
 * Runs the RAM and flash tests in steps. The caller keeps the step number; a call does one step,
 * starts at most one background command and reports started, waiting, passed or failed. While the
 * background worker is busy a call does nothing, so the same step has to be asked for again. Both
 * tests use the same file names and the same worker and must not overlap. The first-line readers
 * serve the checksum comparison here and are also open to other tests.
 */
#include "governor/ManufacturingTest.h"

#include "governor/Main.h"
#include "platform/PlatRoot.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <sys/stat.h>

// The RAM and flash tests write a file of random bytes, copy it and compare
// the two files' MD5 sums. Every command is a fixed text on fixed paths.

namespace {

// Fixed names shared by the steps: a later step finds the output of an earlier one only through
// these files.
const char mht_file[] = "/var/tmp/ramFile.txt";
const char mht_copy[] = "/var/tmp/ramFile.txt.tmp";
const char mht_sum1[] = "/var/tmp/readWrite1.md5";
const char mht_sum2[] = "/var/tmp/readWrite2.md5";
const char mht_result[] = "/var/tmp/testresult.txt";
const char mht_version[] = "/proc/version";

enum {
    // Matches the size that the system call functions work with; snprintf cuts off a longer
    // command.
    MHT_COMMAND_BYTES = MAIN_SYSTEM_CALL_BYTES
};

// Writes the file as one block of the full test size. The result only tells whether the command
// was started.
int mht_StartMakeFile(void)
{
    char command[MHT_COMMAND_BYTES];
    std::snprintf(command, sizeof command, "dd if=/dev/urandom bs=%d of=%s count=1", MHT_TEST_FILE_BYTES, mht_file);
    return MAIN_DoSystemCallNonBlocking(command);
}

// The copy is checked by its presence: the shell's status does not tell
// whether cp did its work.
int mht_CopyFile(void)
{
    char command[MHT_COMMAND_BYTES];
    std::snprintf(command, sizeof command, "cp '%s' '%s'", mht_file, mht_copy);
    MAIN_DoSystemCall(command);
    struct stat info;
    return PLAT_Stat(mht_copy, &info) == 0 ? 1 : 0;
}

// md5sum prints the digest followed by the file name. The names of the two files differ, so only
// the first word of each line can be compared.
int mht_StartChecksum(const char* file, const char* sum)
{
    char command[MHT_COMMAND_BYTES];
    std::snprintf(command, sizeof command, "md5sum %s > %s", file, sum);
    return MAIN_DoSystemCallNonBlocking(command);
}

// The -f option keeps rm quiet about files that a test never made.
void mht_RemoveFiles(void)
{
    for (const char* file : {mht_file, mht_copy, mht_sum1, mht_sum2}) {
        char command[MHT_COMMAND_BYTES];
        std::snprintf(command, sizeof command, "rm -rf %s", file);
        MAIN_DoSystemCall(command);
    }
}

// The checksum word of an MD5 file's first line: white space skipped, at
// most 20 characters, ended by white space or by a ';' after its first.
void mht_ChecksumWord(const char* prefix, const char* sum, char* word)
{
    std::printf("%s:getting md5sum string from file %s\n", prefix, sum);
    char line[MHT_LINE_BYTES] = "";
    // Emptied first, so that a sum file that cannot be read leaves an empty word. The caller's
    // buffer needs MHT_CHECKSUM_CHARS + 1 bytes.
    word[0] = '\0';
    if (!mht_getFirstLineFromFile(sum, line, sizeof line))
        return;
    const char* at = line;
    // The cast matters because isspace is undefined for negative char values.
    while (*at && std::isspace(static_cast<unsigned char>(*at)))
        ++at;
    // An MD5 digest has 32 hex digits, so the limit cuts both sums at the same place and their
    // leading parts are compared.
    int length = 0;
    while (at[length] && length < MHT_CHECKSUM_CHARS && !std::isspace(static_cast<unsigned char>(at[length]))
           && !(length > 0 && at[length] == ';'))
        ++length;
    std::memcpy(word, at, size_t(length));
    word[length] = '\0';
}

// Both sums read, the files removed; 1 when the sums agree.
int mht_CompareChecksums(const char* prefix, const char* format)
{
    char first[MHT_CHECKSUM_CHARS + 1];
    char second[MHT_CHECKSUM_CHARS + 1];
    mht_ChecksumWord(prefix, mht_sum1, first);
    mht_ChecksumWord(prefix, mht_sum2, second);
    // The format must take exactly two strings, the first and the second sum.
    std::printf(format, first, second);
    // Both words are already in local arrays, so the files can go whatever the verdict is.
    mht_RemoveFiles();
    // Two unreadable sums would both be empty and compare equal; the test of the first word turns
    // that into a failure.
    return first[0] != '\0' && std::strcmp(first, second) == 0 ? 1 : 0;
}

// True tells the caller to skip its step: the files of the running command may still be
// incomplete.
bool mht_WorkerBusy(const char* prefix, int step)
{
    if (!MAIN_SystemCallActive())
        return false;
    std::printf("%s: State %d, Waiting for blocking call to be released\n", prefix, step);
    return true;
}

int mht_Started(int started)
{
    return started ? MHT_STEP_STARTED : MHT_STEP_FAILED;
}

} // namespace

// Returns 1 with the line, or 0 with an empty buffer. An empty file counts as a failure, but a
// blank first line succeeds with an empty text. A line longer than size - 1 characters is cut.
int mht_getFirstLineFromFile(const char* devicePath, char* buffer, size_t size)
{
    if (size == 0)
        return 0;
    buffer[0] = '\0';
    // The lock covers opening, reading and closing, and is released also when the file does not
    // open.
    MAIN_FileLock();
    FILE* file = PLAT_Fopen(devicePath, "r");
    bool read = file && std::fgets(buffer, int(size), file) != nullptr;
    if (file)
        std::fclose(file);
    MAIN_FileUnlock();
    if (!read) {
        buffer[0] = '\0';
        return 0;
    }
    // Cuts at the first CR or LF; a line without either ends where it already did.
    buffer[std::strcspn(buffer, "\r\n")] = '\0';
    std::printf("mht_getFirstLineFromFile: file %s has line %s of length %d\n", devicePath, buffer,
                int(std::strlen(buffer)));
    return 1;
}

// The status of the command only chooses the log text. The result file is read in either case, and
// its content decides what is returned.
int mht_getFirstLineFromSystemCall(const char* command, char* buffer, size_t size)
{
    char line[MHT_COMMAND_BYTES];
    std::snprintf(line, sizeof line, "%s > %s", command, mht_result);
    std::printf(MAIN_DoSystemCall(line) ? "mht_getFirstLineFromSystemCall: PASS:%s\n"
                                        : "mht_getFirstLineFromSystemCall: FAIL:%s\n",
                line);
    return mht_getFirstLineFromFile(mht_result, buffer, size);
}

// Passes only when all four texts occur somewhere in the first line of the version file, in any
// order. None of them may be null.
int mht_kernel_checkVersion(const char* first, const char* second, const char* third, const char* fourth)
{
    char line[MHT_LINE_BYTES];
    int pass = mht_getFirstLineFromFile(mht_version, line, sizeof line);
    for (const char* text : {first, second, third, fourth}) {
        if (pass && !std::strstr(line, text))
            pass = 0;
    }
    std::printf("mht_kernel_checkVersion:%s\n", pass ? "PASS" : "FAIL");
    return pass;
}

int mht_checkram(int step)
{
    std::printf("mht_checkram: State = %d\n", step);
    if (mht_WorkerBusy("mht_checkram", step))
        return MHT_STEP_WAITING;
    switch (step) {
    case 0:
        std::printf("mht_checkram:making file %s of len %d\n", mht_file, MHT_TEST_FILE_BYTES);
        return mht_Started(mht_StartMakeFile());
    case 1:
        // The result of the copy is not needed here: without a copy the second sum stays empty and
        // the comparison fails.
        mht_CopyFile();
        std::printf("mht_checkram:copy file to %s\n", mht_copy);
        return mht_Started(mht_StartChecksum(mht_file, mht_sum1));
    case 2:
        return mht_Started(mht_StartChecksum(mht_copy, mht_sum2));
    // Step 3 comes here, as does any number without a case of its own.
    default:
        return mht_CompareChecksums("mht_checkram", "mht_checkram:comparing checksum %s to %s\n") ? MHT_STEP_PASSED
                                                                                                  : MHT_STEP_FAILED;
    }
}

// Works like the RAM test, but with a sync after the file is made and another after it is copied,
// which makes the comparison step 5 instead of 3.
int mht_checknand(int step)
{
    std::printf("mht_checknand: State = %d\n", step);
    if (mht_WorkerBusy("mht_checknand", step))
        return MHT_STEP_WAITING;
    switch (step) {
    case 0:
        std::printf("mht_checknand:creating %s of len %d\n", mht_file, MHT_TEST_FILE_BYTES);
        if (!mht_StartMakeFile()) {
            std::printf("mht_checknand: State=%d, Failed on blocking call\n", step);
            return MHT_STEP_FAILED;
        }
        return MHT_STEP_STARTED;
    case 1:
        std::printf("mht_checknand:sync command\n");
        // Has the cached file data written out to storage before the copy is made.
        return mht_Started(MAIN_DoSystemCallNonBlocking("sync"));
    case 2:
        std::printf("mht_checknand: Copy file and sync\n");
        std::printf("mht_checknand:creating file %s from %s\n", mht_copy, mht_file);
        if (!mht_CopyFile()) {
            std::printf("mht_checknand: failed on copyFiles (state 2)\n");
            return MHT_STEP_FAILED;
        }
        // The copy is written out as well before either sum is taken.
        if (!MAIN_DoSystemCallNonBlocking("sync")) {
            std::printf("mht_checknand: failed on sync (state 2)\n");
            return MHT_STEP_FAILED;
        }
        return MHT_STEP_STARTED;
    case 3:
        std::printf("mht_checknand: md5sum on file1\n");
        if (!mht_StartChecksum(mht_file, mht_sum1)) {
            std::printf("mht_checknand: failed on md5sum on file 1 (state 3)\n");
            return MHT_STEP_FAILED;
        }
        return MHT_STEP_STARTED;
    case 4:
        std::printf("mht_checknand: md5sum on file 2\n");
        if (!mht_StartChecksum(mht_copy, mht_sum2)) {
            std::printf("mht_checknand: failed on md5sum on file 2 (state 4)\n");
            return MHT_STEP_FAILED;
        }
        return MHT_STEP_STARTED;
    default:
        std::printf("mht_checknand: comparing md5sums\n");
        if (!mht_CompareChecksums("mht_checknand", "mht_checknand: comparing md5sum %s to %s\n")) {
            std::printf("mht_checknand:  FAILED comparing md5sums (state 5)\n");
            return MHT_STEP_FAILED;
        }
        return MHT_STEP_PASSED;
    }
}
