#include "governor/DspUpgrade.h"
#include "governor/GovernorVariant.h"
#include "governor/Main.h"
#include "governor/ParamFiles.h"
#include "governor/PortDesc.h"
#include "governor/UpgradeManager.h"
#include "governor/UpgradeWorker.h"
#include "governor/UpgradeZipCheck.h"
#include "platform/PlatProgram.h"
#include "platform/PlatRoot.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

enum {
    upm_attempts = 3,
    upm_entryPauseUs = 1000,
    upm_dspPollUs = 200000,
    upm_folderMode = 0755,
    upm_installMode = 0755,
    upm_copyBytes = 65536,
    upm_treeDescriptors = 16
};

const char upm_receivedFolder[] = "/var/tmp/";
// The new file beside the destination until it takes the destination's place.
const char upm_partSuffix[] = ".part";

// The reference build's rows, tested in order.
const UpmInstallRow upm_installTable[] = {
    {"DedarEvu", "/home/user/YubGovernorDedarEvu/", "YubGovernorDedarEvu", false},
    {"YubManuGovernorApp2", "/home/user/YubManuGovernorApp/", "YubManuGovernorApp2", true},
    {"YubManuGovernorApp", "/home/user/YubManuGovernorApp/", "YubManuGovernorApp", true},
    {"S99startYubGovernorApp", "/etc/init.d/", "S99startYubGovernorApp", false},
    {nullptr, nullptr, nullptr, false},
    {"S59exportgpio", "/etc/init.d/", "S59exportgpio", false},
};

const UpmInstallRow* upm_InstallRows(size_t* count)
{
    const UpmBuildInstalls* build = governor_variant->upgradeInstalls;
    if (build && build->rows)
        return build->rows(count);
    *count = sizeof upm_installTable / sizeof upm_installTable[0];
    return upm_installTable;
}

// The DSP ports whose upgrade this run started and waits for.
bool upm_dspStarted[GOVERNOR_DSP_MAX] = {};

bool upm_DspRunning(void)
{
    for (uint32_t dsp = 0; dsp < upm_DspPorts(); ++dsp) {
        if (UPSM_Running(PORTDESC_DspPort(dsp)))
            return true;
    }
    return false;
}

// Every port that was started ended its upgrade at its end.
bool upm_DspSucceeded(void)
{
    for (uint32_t dsp = 0; dsp < upm_DspPorts(); ++dsp) {
        if (upm_dspStarted[dsp] && UPSM_Outcome(PORTDESC_DspPort(dsp)) != UPSM_OUTCOME_SUCCEEDED)
            return false;
    }
    return true;
}

// The image goes to each port in turn; a port that does not start leaves
// the ports after it unstarted, and the ones before it running on.
bool upm_StartDsps(const char* image)
{
    std::printf("Found a DSP in the name, starting the Sharc Ugrade");
    for (uint32_t dsp = 0; dsp < upm_DspPorts(); ++dsp) {
        PortDesc* port = PORTDESC_DspPort(dsp);
        if (!UPSM_SetFileName(port, image) || !UPSM_Start(port))
            return false;
        upm_dspStarted[dsp] = true;
    }
    return true;
}

std::string upm_Host(const char* devicePath)
{
    char path[PLAT_PATH_MAX];
    return PLAT_Path(devicePath, path, sizeof path) ? std::string(path) : std::string();
}

bool upm_IsPackage(const char* path)
{
    return std::strstr(path, ".zip") || std::strstr(path, ".zokfw");
}

const char* upm_BaseName(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

int upm_RemoveOne(const char* path, const struct stat*, int, struct FTW*)
{
    return std::remove(path);
}

bool upm_RemoveTree(const char* devicePath)
{
    std::string host = upm_Host(devicePath);
    struct stat info;
    if (host.empty())
        return false;
    if (lstat(host.c_str(), &info) != 0)
        return errno == ENOENT;
    return nftw(host.c_str(), upm_RemoveOne, upm_treeDescriptors, FTW_DEPTH | FTW_PHYS) == 0;
}

// The package's central directory, read from its end; every entry must be a
// plain file with a name that is safe to install by.
bool upm_PackageAllowed(const char* package)
{
    std::string host = upm_Host(package);
    FILE* file = host.empty() ? nullptr : std::fopen(host.c_str(), "rb");
    if (!file)
        return false;
    bool allowed = false;
    struct stat info;
    if (fstat(fileno(file), &info) == 0 && info.st_size > 0) {
        uint64_t fileBytes = uint64_t(info.st_size);
        size_t tailBytes = fileBytes < UPM_ZIP_TAIL_BYTES ? size_t(fileBytes) : size_t(UPM_ZIP_TAIL_BYTES);
        std::vector<uint8_t> tail(tailBytes);
        UpmZipDirectory directory;
        if (std::fseek(file, long(fileBytes - tailBytes), SEEK_SET) == 0
            && std::fread(tail.data(), 1, tailBytes, file) == tailBytes
            && UPM_ZipFindDirectory(tail.data(), tailBytes, fileBytes, &directory)) {
            std::vector<uint8_t> entries(directory.bytes);
            allowed = std::fseek(file, long(directory.offset), SEEK_SET) == 0
                      && std::fread(entries.data(), 1, entries.size(), file) == entries.size()
                      && UPM_ZipEntriesAllowed(entries.data(), entries.size(), directory.entries);
        }
    }
    std::fclose(file);
    return allowed;
}

bool upm_Unzip(const char* package, const char* folder)
{
    std::string hostFolder = upm_Host(folder);
    std::string hostPackage = upm_Host(package);
    if (hostFolder.empty() || hostPackage.empty())
        return false;
    // Not under the file mutex: it writes only into the fresh folder, which no
    // other module opens, and a large package would hold up every other file.
    const char* const argv[] = {"unzip", "-d", hostFolder.c_str(), hostPackage.c_str(), nullptr};
    return PLAT_ProgramSucceeded(PLAT_ProgramRun(argv));
}

// Copies the file's bytes into a fresh file and has them reach the disk.
bool upm_WriteCopy(int in, const std::string& path, mode_t mode)
{
    int out = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (out < 0)
        return false;
    std::vector<char> buffer(upm_copyBytes);
    ssize_t got;
    bool copied = true;
    while (copied && (got = read(in, buffer.data(), buffer.size())) != 0) {
        copied = got > 0 && write(out, buffer.data(), size_t(got)) == got;
    }
    copied = fsync(out) == 0 && copied;
    return close(out) == 0 && copied;
}

// The file takes the destination's place whole or not at all: its bytes go
// into a file of its own beside the destination, which is then renamed over
// it. A power cut leaves the old file or the new one, never a cut one, and a
// running program keeps the image it started from (its file cannot be opened
// for writing while it runs).
bool upm_Install(const char* from, const char* to)
{
    std::string source = upm_Host(from);
    std::string target = upm_Host(to);
    if (source.empty() || target.empty())
        return false;
    int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info;
    struct stat placed;
    bool opened = in >= 0 && fstat(in, &info) == 0;
    bool installed = false;
    if (opened && stat(target.c_str(), &placed) == 0 && placed.st_dev == info.st_dev
        && placed.st_ino == info.st_ino) {
        // Already in its place.
        installed = true;
    } else if (opened) {
        size_t slash = target.rfind('/');
        std::string part = target.substr(0, slash + 1) + "." + target.substr(slash + 1) + upm_partSuffix;
        // One that an earlier install left when it was cut off.
        unlink(part.c_str());
        // Not under the file mutex: no other module opens the new file, and a
        // large program would hold up every other file for the whole copy.
        installed = upm_WriteCopy(in, part, info.st_mode & 07777);
        if (installed) {
            MAIN_FileLock();
            installed = rename(part.c_str(), target.c_str()) == 0;
            MAIN_FileUnlock();
        }
        if (!installed)
            unlink(part.c_str());
    }
    if (in >= 0)
        close(in);
    return installed;
}

bool upm_Chmod(const char* path)
{
    std::string host = upm_Host(path);
    return !host.empty() && chmod(host.c_str(), upm_installMode) == 0;
}

// Prints the command as it stands for the step that ran, and whether it failed.
bool upm_Command(bool done, const std::string& command)
{
    std::printf("System Command: %s\n", command.c_str());
    if (!done)
        std::printf("Command Failed");
    return done;
}

std::string upm_Destination(const char* base, bool* ok)
{
    *ok = true;
    size_t count = 0;
    const UpmInstallRow* rows = upm_InstallRows(&count);
    for (size_t row = 0; row < count; ++row) {
        const UpmInstallRow& install = rows[row];
        const char* key = install.key ? install.key : governor_variant->programName;
        if (!std::strstr(base, key))
            continue;
        if (install.makeFolder)
            *ok = prm_MakeFolder(install.folder, upm_folderMode) == 0;
        if (!install.key)
            return std::string(governor_variant->homeFolder) + "/" + key;
        return std::string(install.folder) + install.name;
    }
    return std::string(prm_FileFolderByName(base)) + base;
}

bool upm_InstallPlace(const char* folder, const char* name)
{
    std::string path = std::string(folder) + name;
    std::printf("upm_UpgradeProcessFiles_ProcessZipFile: Processing %s\n", name);
    struct stat info;
    std::string host = upm_Host(path.c_str());
    if (!UPM_NameAllowed(name, std::strlen(name)) || host.empty() || lstat(host.c_str(), &info) != 0
        || !S_ISREG(info.st_mode)) {
        std::printf("upm_UpgradeProcessFiles_ProcessZipFile: %s is not a file to install\n", name);
        return false;
    }
    return upm_UpgradeProcessFiles_ProcessFile(path.c_str()) != 0;
}

void upm_UnpackFolder(int entry, char* folder, size_t size)
{
    std::snprintf(folder, size, "%sTemp%d/", upm_receivedFolder, entry);
}

// A file that a transfer put into the received folder, not one that was
// already on the loudspeaker elsewhere.
bool upm_Received(const char* path)
{
    size_t length = std::strlen(upm_receivedFolder);
    return std::strncmp(path, upm_receivedFolder, length) == 0 && !std::strchr(path + length, '/');
}

// A failed upgrade keeps none of its room: what it unpacked goes, and so do
// the received files that it drops, a package that filled the disk among
// them, so that the next transfer finds the space it needs.
void upm_LeaveNothingBehind(const bool* unpacked)
{
    for (int entry = 0; entry < UPM_FILE_ENTRIES; ++entry) {
        char path[UPM_FILE_PATH_BYTES];
        if (unpacked[entry]) {
            upm_UnpackFolder(entry, path, sizeof path);
            upm_RemoveTree(path);
        }
        if (upm_EntryPath(entry, path, sizeof path) && upm_Received(path))
            PLAT_Remove(path);
    }
}

} // namespace

uint32_t upm_DspPorts(void)
{
    uint32_t ports = governor_variant->upgradeDspPorts;
    return ports < PORTDESC_DspCount() ? ports : PORTDESC_DspCount();
}

int upm_UpgradeProcessFiles_ProcessZipFile(const char* package, const char* folder)
{
    if (!upm_RemoveTree(folder)) {
        std::printf("upm_UpgradeProcessFiles_ProcessZipFile: Could not remove the dir %s\n", folder);
        return 0;
    }
    if (PLAT_Mkdir(folder, upm_folderMode) != 0) {
        if (errno == EEXIST)
            return 0;
        std::printf("mkdir of %s produced error code %d\r\n", folder, errno);
    }
    // Names from inside a package are installed by and reach the file system:
    // nothing is unpacked unless every one of them stays in the folder.
    if (!UPM_NameAllowed(upm_BaseName(package), std::strlen(upm_BaseName(package)))
        || !upm_PackageAllowed(package)) {
        std::printf("upm_UpgradeProcessFiles_ProcessZipFile: %s holds entries that cannot be unpacked safely\n",
                    package);
        return 0;
    }
    std::printf("upm_UpgradeProcessFiles_ProcessZipFile: Unzipping %s to Dir %s\n", package, folder);
    if (!upm_Unzip(package, folder))
        return 0;
    std::string host = upm_Host(folder);
    DIR* listing = host.empty() ? nullptr : opendir(host.c_str());
    if (!listing) {
        // Nothing of the package would be installed, which is no success.
        std::printf("upm_UpgradeProcessFiles_ProcessZipFile: Failed to open dir %s\n", folder);
        return 0;
    }
    std::vector<std::string> names;
    while (struct dirent* entry = readdir(listing)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.push_back(entry->d_name);
    }
    closedir(listing);
    for (const std::string& name : names) {
        if (!upm_InstallPlace(folder, name.c_str()))
            return 0;
    }
    return 1;
}

int upm_UpgradeProcessFiles_ProcessFile(const char* path)
{
    if (upm_IsPackage(path))
        return 0;
    const char* base = upm_BaseName(path);
    const UpmBuildInstalls* build = governor_variant->upgradeInstalls;
    // The name chooses the destination and is pasted into the commands shown.
    bool allowed = build && build->nameAllowed ? build->nameAllowed(base) : UPM_NameAllowed(base, std::strlen(base));
    if (!allowed) {
        std::printf("upm_UpgradeProcessFiles_ProcessFile: refusing to install %s\n", path);
        return 0;
    }
    int own = build && build->writeOwn ? build->writeOwn(path, base) : -1;
    if (own >= 0)
        return own;
    bool placed = false;
    std::string destination = upm_Destination(base, &placed);
    if (!placed)
        return 0;
    if (!upm_Command(upm_Chmod(path), std::string("chmod 755 ") + path))
        return 0;
    if (!upm_Command(upm_Install(path, destination.c_str()), std::string("cp ") + path + " " + destination))
        return 0;
    sync();
    upm_Command(true, "sync");
    std::printf("Checking if filename=%s has the DSP chars in it", destination.c_str());
    if (!std::strstr(destination.c_str(), "DSP"))
        return 1;
    return upm_StartDsps(destination.c_str()) ? 1 : 0;
}

void* upm_UpgradeProcessFiles_Run(void*)
{
    std::memset(upm_dspStarted, 0, sizeof upm_dspStarted);
    bool finished = true;
    int installed = 0;
    bool unpacked[UPM_FILE_ENTRIES] = {};
    for (int entry = 0; entry < UPM_FILE_ENTRIES && finished; ++entry) {
        sleepMicroseconds(upm_entryPauseUs);
        char path[UPM_FILE_PATH_BYTES];
        if (!upm_EntryPath(entry, path, sizeof path))
            continue;
        std::printf("Upgrade Processing File\t(time= %d msec, file = %s\n", int(MAIN_TickGet() - upm_StartTick()),
                    path);
        char folder[UPM_FILE_PATH_BYTES];
        upm_UnpackFolder(entry, folder, sizeof folder);
        unpacked[entry] = upm_IsPackage(path);
        bool done = false;
        for (int attempt = 0; attempt < upm_attempts && !done; ++attempt) {
            done = unpacked[entry] ? upm_UpgradeProcessFiles_ProcessZipFile(path, folder) != 0
                                   : upm_UpgradeProcessFiles_ProcessFile(path) != 0;
        }
        if (done) {
            upm_EntryDone(entry);
            ++installed;
        }
        finished = done;
    }
    // An empty table installs nothing, which is no upgrade either.
    bool success = finished && installed > 0;
    // A port that started goes on when another failed to: the run waits
    // for it, so that it never ends while a DSP is being flashed.
    while (upm_DspRunning() && upm_RunFlag())
        sleepMicroseconds(upm_dspPollUs);
    // A DSP left in its boot loader or never answering is no upgrade.
    success = success && upm_DspSucceeded();
    if (!success)
        upm_LeaveNothingBehind(unpacked);
    std::printf("upm_UpgradeProcessFiles_Run: Upgrade done success=%s\n", success ? "true" : "false");
    upm_ProcessingEnded(success);
    return nullptr;
}
