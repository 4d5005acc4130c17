#include "governor-builds/dornet/DornetUpgrade.h"

#include "governor-builds/dornet/DornetBuild.h"
#include "governor-builds/dornet/DornetMd5.h"

#include "governor/GovernorVariant.h"
#include "governor/Main.h"
#include "governor/UpgradeWorker.h"
#include "platform/PlatProgram.h"
#include "platform/PlatRoot.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <sys/stat.h>

namespace {

enum {
    dornet_readBytes = 65536,
    dornet_md5Chars = 32,
    dornet_sizedMsPerMegabyte = 30000,
    dornet_bytesPerMegabyte = 1000000,
    dornet_sizedBaseMs = 50000,
    dornet_leastMs = 100,
    dornet_dtbMs = 30000,
    dornet_imageMs = 120000
};

// Where the checksum commands put their output on the device; the sums are
// taken here, so nothing is written there.
const char dornet_sumFile[] = "/var/tmp/temp1";

const UpmInstallRow dornet_installRows[] = {
    {"YubManuGovernorApp2", "/home/user/YubManuGovernorApp/", "YubManuGovernorApp2", true},
    {"YubManuGovernorApp", "/home/user/YubManuGovernorApp/", "YubManuGovernorApp", true},
    {"S99startYubGovernorApp", "/etc/init.d/", "S99startYubGovernorApp", false},
    {nullptr, nullptr, nullptr, false},
    {"S59exportgpio", "/etc/init.d/", "S59exportgpio", false},
};

// The recovery partition's mode installs only its own program by copying it.
const UpmInstallRow dornet_dedarEvuRows[] = {
    {"DedarEvu", "/home/user/YubGovernorDedarEvu/", "YubGovernorDedarEvu", false},
};

// The partitions of the main operating system, by a key in the file name,
// tested in order.
const struct {
    const char* key;
    const char* line;
    const char* device;
    uint32_t ms;
} dornet_flashRows[] = {
    {"imx28-Yub.dtb", "Linux dtb update file", "/dev/mtd3", dornet_dtbMs},
    {"imx28-White.dtb", "Linux dtb white update file", "/dev/mtd4", dornet_dtbMs},
    {"uImage", "Linux kernel update file", "/dev/mtd5", dornet_imageMs},
    {"uWhiteImage", "Linux kernel white update file", "/dev/mtd6", dornet_imageMs},
    {"rootfs", "rootfs update file", "/dev/mtd7", dornet_imageMs},
    {"UserData", "user data", "/dev/mtd9", dornet_imageMs},
    {"WhiteData", "white user data", "/dev/mtd10", dornet_leastMs},
};

const UpmInstallRow* dornet_InstallRows(size_t* count)
{
    if (DORNET_DedarEvu()) {
        *count = std::size(dornet_dedarEvuRows);
        return dornet_dedarEvuRows;
    }
    *count = std::size(dornet_installRows);
    return dornet_installRows;
}

std::string dornet_Host(const char* devicePath)
{
    char path[PLAT_PATH_MAX];
    return PLAT_Path(devicePath, path, sizeof path) ? std::string(path) : std::string();
}

// Runs one tool with its arguments as given, after the line that shows it
// as the device's shell would have run it. True when it exited with 0.
bool dornet_Run(const std::string& shown, const char* const* argv)
{
    std::printf("At %d msec, Running command: (%s)...\n", int(MAIN_TickGet()), shown.c_str());
    int status = PLAT_ProgramRun(argv);
    if (PLAT_ProgramSucceeded(status))
        return true;
    std::printf("upm: %s failed with status %d\n", argv[0], status);
    return false;
}

// The MD5 of the file's first bytes (all of it when limit is larger), as
// md5sum prints it; empty when the file cannot be read.
std::string dornet_Md5Of(const char* devicePath, uint64_t limit)
{
    MAIN_FileLock();
    FILE* file = PLAT_Fopen(devicePath, "rb");
    MAIN_FileUnlock();
    if (!file)
        return std::string();
    DornetMd5 md5;
    DORNET_Md5Start(&md5);
    uint8_t buffer[dornet_readBytes];
    bool failed = false;
    while (limit > 0) {
        size_t wanted = limit < sizeof buffer ? size_t(limit) : sizeof buffer;
        size_t got = std::fread(buffer, 1, wanted, file);
        DORNET_Md5Add(&md5, buffer, got);
        limit -= got;
        if (got < wanted) {
            failed = std::ferror(file) != 0;
            break;
        }
    }
    std::fclose(file);
    if (failed)
        return std::string();
    char text[dornet_md5Chars + 1];
    DORNET_Md5Text(&md5, text);
    return text;
}

std::string dornet_PartitionSum(const char* device, uint32_t size)
{
    char shown[PLAT_PATH_MAX];
    std::snprintf(shown, sizeof shown, "dd if=%s bs=%d count=1 | md5sum > %s", device, int(size), dornet_sumFile);
    std::printf("At %d msec, Running command: (%s)...\n", int(MAIN_TickGet()), shown);
    return dornet_Md5Of(device, size);
}

bool dornet_Erase(const char* device, const std::string& hostDevice)
{
    const char* const erase[] = {"flash_erase", hostDevice.c_str(), "0", "0", nullptr};
    return dornet_Run(std::string("flash_erase ") + device + " 0 0", erase);
}

// In the recovery partition's mode every file but the mode's own program
// goes to a flash partition; a name in neither table fails.
int dornet_WriteOwn(const char* path, const char* base)
{
    if (!DORNET_DedarEvu())
        return -1;
    if (std::strstr(base, "DedarEvu")) {
        std::printf("YubGovernorDedarEvu update file: %s\n", base);
        return -1;
    }
    struct stat info;
    if (PLAT_Stat(path, &info) != 0 || !S_ISREG(info.st_mode)) {
        std::printf("upm_UpgradeProcessFiles_ProcessFile: cannot open %s\n", path);
        return 0;
    }
    for (const auto& row : dornet_flashRows) {
        if (!std::strstr(base, row.key))
            continue;
        std::printf("%s\n", row.line);
        return upm_WriteImageToMtd(path, row.device, uint32_t(info.st_size));
    }
    std::printf("upm_UpgradeProcessFiles_ProcessFile: %s is no file of the recovery mode\n", base);
    return 0;
}

// Every tool gets the name as one argument and the copy is made natively,
// so a name is only kept to what stays one line of the log and one file of
// its folder.
bool dornet_NameAllowed(const char* base)
{
    if (!base[0] || std::strcmp(base, ".") == 0 || std::strcmp(base, "..") == 0)
        return false;
    for (const char* at = base; *at; ++at) {
        if (*at < ' ' || *at > '~' || *at == '/')
            return false;
    }
    return true;
}

} // namespace

const UpmBuildInstalls DORNET_UPGRADE_INSTALLS = {dornet_InstallRows, dornet_WriteOwn, upm_FileProcessTime,
                                                  dornet_NameAllowed};

uint32_t upm_FileProcessTime(const char* name, uint32_t size)
{
    if (!name || !name[0])
        return 0;
    if (std::strstr(name, "DSP") || std::strstr(name, "zip")) {
        uint64_t ms = uint64_t(size) * dornet_sizedMsPerMegabyte / dornet_bytesPerMegabyte + dornet_sizedBaseMs;
        return ms < dornet_leastMs ? uint32_t(dornet_leastMs) : uint32_t(ms);
    }
    if (std::strstr(name, "DedarEvu"))
        return dornet_dtbMs;
    for (const auto& row : dornet_flashRows) {
        if (std::strstr(name, row.key))
            return row.ms;
    }
    return dornet_leastMs;
}

int upm_WriteImageToMtd(const char* file, const char* device, uint32_t size)
{
    if (!std::strstr(file, ".ubi"))
        return upm_CopyAndVerifyToMount(file, device, size);
    std::string hostDevice = dornet_Host(device);
    std::string hostFile = dornet_Host(file);
    if (hostDevice.empty() || hostFile.empty() || !dornet_Erase(device, hostDevice))
        return 0;
    const char* const format[] = {"ubiformat", "-y", hostDevice.c_str(), "-f", hostFile.c_str(), nullptr};
    return dornet_Run(std::string("ubiformat -y ") + device + " -f " + file, format) ? 1 : 0;
}

int upm_CopyAndVerifyToMount(const char* file, const char* device, uint32_t size)
{
    std::string hostDevice = dornet_Host(device);
    std::string hostFile = dornet_Host(file);
    if (hostDevice.empty() || hostFile.empty())
        return 0;
    std::printf("At %d msec, Running command: (md5sum %s > %s)...\n", int(MAIN_TickGet()), file, dornet_sumFile);
    const std::string source = dornet_Md5Of(file, UINT64_MAX);
    std::printf("upm_CopyAndVerifyToMount: md5Sum of Source = %s\n", source.c_str());
    // A file that cannot be read has no sum to compare with.
    if (source.empty())
        return 0;
    std::string existing = dornet_PartitionSum(device, size);
    std::printf("upm_CopyAndVerifyToMount: md5Sum of Existing = %s\n", existing.c_str());
    if (existing == source) {
        std::printf("upm_CopyAndVerifyToMount: MD5Sum source and dest do match already\n");
        return 1;
    }
    const char* const write[] = {"nandwrite", "-p", hostDevice.c_str(), hostFile.c_str(), nullptr};
    if (!dornet_Erase(device, hostDevice)
        || !dornet_Run(std::string("nandwrite -p ") + device + " " + file, write))
        return 0;
    std::string written = dornet_PartitionSum(device, size);
    std::printf("upm_CopyAndVerifyToMount: md5Sum of Dest = %s\n", written.c_str());
    if (written != source) {
        std::printf("upm_CopyAndVerifyToMount: MD5Sum source and dest do NOT match\n");
        return 0;
    }
    std::printf("upm_CopyAndVerifyToMount: MD5Sum source and dest do match\n");
    sleepMicroseconds(DORNET_UPGRADE_SETTLE_US);
    std::printf("upm_CopyAndVerifyToMount: Process file of %s PASSED, at %d msec\n", file, int(MAIN_TickGet()));
    return 1;
}
