/*
 * Reads and writes the boot code with the devmem tool, reboots the machine and reads the kernel
 * version. Results of shell commands come back through files under /var/tmp, whose first line is
 * read under the file mutex. Reading the kernel version leaves its command in a shared buffer, and
 * a reboot runs that command again just before the reboot command.
 */
#include "governor/Main.h"

#include "governor/GovernorVariant.h"

#include "platform/PlatClock.h"
#include "platform/PlatRoot.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace {

const char main_bootCodeFile[] = "/var/tmp/BootCode.txt";
const char main_kernelVersionFile[] = "/var/tmp/KernelVersion.txt";

// The command that the reboot runs once more to flush files: it holds the
// start-up's kernel-version command.
char main_sharedCommand[MAIN_SYSTEM_CALL_BYTES];

const char* main_RebootTarget(int type)
{
    switch (type) {
    case 0:
        return "HARDWARE";
    case 1:
        return "BOOT";
    case 2:
        return "OS";
    case 3:
        return "MTST";
    case 4:
        return "SAFEOS";
    default:
        return "unknown";
    }
}

} // namespace

// The buffer needs room for at least one byte. A file that opens but is empty gives true with an
// empty line, so callers have to look at the text too.
bool MAIN_ReadFirstLine(const char* path, char* line, int size)
{
    line[0] = '\0';
    MAIN_FileLock();
    FILE* file = PLAT_Fopen(path, "r");
    if (file) {
        if (!std::fgets(line, size, file))
            line[0] = '\0';
        std::fclose(file);
    }
    MAIN_FileUnlock();
    return file != nullptr;
}

int MAIN_BootCodeLineRead(char* line, int size)
{
    std::printf("MAIN_RebootCodeGet: ");
    char command[MAIN_SYSTEM_CALL_BYTES];
    std::snprintf(command, sizeof command, "devmem 0x80056080 > %s", main_bootCodeFile);
    if (!MAIN_DoSystemCall(command)) {
        std::printf("Error with devmem\n");
        return MAIN_BOOT_CODE_NO_READING;
    }
    if (!MAIN_ReadFirstLine(main_bootCodeFile, line, size)) {
        std::printf("Error opening file %s\n", main_bootCodeFile);
        return MAIN_BOOT_CODE_NO_FILE;
    }
    return MAIN_BOOT_CODE_LINE;
}

int MAIN_RebootCodeSet(int code)
{
    std::printf("MAIN_RebootCodeSet: BootCode=%d\n", code);
    char command[MAIN_SYSTEM_CALL_BYTES];
    std::snprintf(command, sizeof command, "devmem 0x80056080 32 %d", code);
    return MAIN_DoSystemCall(command) ? 0 : -1;
}

int MAIN_RebootWithType(int type)
{
    std::printf("Rebooting with Type: %d (to %s)\n", type, main_RebootTarget(type));
    sleepMicroseconds(5000);
    // Type 4 alone stores code 1; the other types store 0. A step that fails returns 0 and the
    // reboot command is not reached.
    if (MAIN_RebootCodeSet(type == 4 ? 1 : 0) != 0)
        return 0;
    // The buffer is empty until MAIN_KernelVersionRead has run; the step is then skipped.
    if (main_sharedCommand[0] && !MAIN_DoSystemCall(main_sharedCommand))
        return 0;
    return MAIN_DoSystemCall("reboot");
}

uint32_t MAIN_KernelVersionRead(void)
{
    std::snprintf(main_sharedCommand, sizeof main_sharedCommand, "uname -r > %s", main_kernelVersionFile);
    MAIN_DoSystemCall(main_sharedCommand);
    char line[100] = "";
    MAIN_ReadFirstLine(main_kernelVersionFile, line, sizeof line);
    // Takes the first three digit runs and skips what lies between them. A release of "5.10.104"
    // gives 5, 10 and 104, packed as 0x050A0068. Numbers that are absent stay 0, so an empty line
    // gives version 0.
    const char* c = line;
    while (*c && !std::isdigit(static_cast<unsigned char>(*c)))
        ++c;
    uint32_t numbers[3] = {};
    for (int i = 0; i < 3 && *c; ++i) {
        numbers[i] = uint32_t(std::strtoul(c, const_cast<char**>(&c), 10));
        while (*c && !std::isdigit(static_cast<unsigned char>(*c)))
            ++c;
    }
    return (numbers[0] << 24) | ((numbers[1] & 0xFF) << 16) | (numbers[2] & 0xFFFF);
}
