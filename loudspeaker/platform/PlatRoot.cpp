#include "platform/PlatRoot.h"

#include "platform/PlatClock.h"

#include "platform/PlatDevice.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The root without its trailing "/"; empty for "/".
char plat_root[PLAT_PATH_MAX] = "";

// Appends one component to a normalised device path, resolving "." and "..".
bool plat_AppendComponent(char* path, size_t size, const char* part, size_t length)
{
    if (length == 0 || (length == 1 && part[0] == '.'))
        return true;
    size_t used = std::strlen(path);
    if (length == 2 && part[0] == '.' && part[1] == '.') {
        char* slash = std::strrchr(path, '/');
        if (slash)
            *slash = '\0';
        return true;
    }
    if (used + 1 + length >= size)
        return false;
    path[used] = '/';
    std::memcpy(path + used + 1, part, length);
    path[used + 1 + length] = '\0';
    return true;
}

bool plat_AppendPath(char* path, size_t size, const char* text)
{
    while (*text) {
        while (*text == '/')
            ++text;
        size_t length = std::strcspn(text, "/");
        if (!plat_AppendComponent(path, size, text, length))
            return false;
        text += length;
    }
    return true;
}

// The working folder as the device sees it.
bool plat_DeviceWorkingFolder(char* out, size_t size)
{
    char cwd[PLAT_PATH_MAX];
    if (!getcwd(cwd, sizeof cwd))
        std::strcpy(cwd, "/");
    size_t rootLength = std::strlen(plat_root);
    const char* device = cwd;
    if (rootLength > 0 && std::strncmp(cwd, plat_root, rootLength) == 0
        && (cwd[rootLength] == '/' || cwd[rootLength] == '\0'))
        device = cwd + rootLength;
    out[0] = '\0';
    return plat_AppendPath(out, size, device);
}

} // namespace

void PLAT_RootSet(const char* root)
{
    char resolved[PATH_MAX];
    const char* chosen = (root && *root) ? root : "/";
    if (realpath(chosen, resolved))
        chosen = resolved;
    std::snprintf(plat_root, sizeof plat_root, "%s", chosen);
    size_t length = std::strlen(plat_root);
    while (length > 0 && plat_root[length - 1] == '/')
        plat_root[--length] = '\0';
    PLAT_ClockUnset();
}

void PLAT_RootInit(int* argc, char** argv)
{
    const char* root = std::getenv("SONOPLEXIS_ROOT");
    int kept = 1;
    for (int i = 1; i < *argc; ++i) {
        if (std::strcmp(argv[i], "--root") == 0 && i + 1 < *argc) {
            root = argv[++i];
        } else if (std::strncmp(argv[i], "--root=", 7) == 0) {
            root = argv[i] + 7;
        } else {
            argv[kept++] = argv[i];
        }
    }
    argv[kept] = nullptr;
    *argc = kept;
    PLAT_RootSet(root);
}

const char* PLAT_RootGet(void)
{
    return plat_root[0] ? plat_root : "/";
}

int PLAT_DevicePath(const char* devicePath, char* out, size_t outSize)
{
    if (outSize == 0)
        return 0;
    out[0] = '\0';
    if (devicePath[0] != '/' && !plat_DeviceWorkingFolder(out, outSize))
        return 0;
    if (!plat_AppendPath(out, outSize, devicePath))
        return 0;
    if (out[0] == '\0') {
        if (outSize < 2)
            return 0;
        std::strcpy(out, "/");
    }
    return 1;
}

int PLAT_Path(const char* devicePath, char* out, size_t outSize)
{
    char device[PLAT_PATH_MAX];
    if (!PLAT_DevicePath(devicePath, device, sizeof device))
        return 0;
    const char* tail = (plat_root[0] && std::strcmp(device, "/") == 0) ? "" : device;
    int written = std::snprintf(out, outSize, "%s%s", plat_root, tail);
    if (written < 0 || size_t(written) >= outSize)
        return 0;
    if (out[0] == '\0')
        std::strcpy(out, "/");
    return 1;
}

FILE* PLAT_Fopen(const char* devicePath, const char* mode)
{
    char path[PLAT_PATH_MAX];
    if (!PLAT_Path(devicePath, path, sizeof path))
        return nullptr;
    struct stat info;
    if (stat(path, &info) == 0 && S_ISSOCK(info.st_mode))
        return PLAT_SimFileOpen(path, mode);
    return std::fopen(path, mode);
}

int PLAT_Open(const char* devicePath, int flags)
{
    char path[PLAT_PATH_MAX];
    if (!PLAT_Path(devicePath, path, sizeof path))
        return -1;
    struct stat info;
    if (stat(path, &info) == 0 && S_ISSOCK(info.st_mode))
        return PLAT_SimDeviceConnect(path);
    return open(path, flags);
}

int PLAT_Mkdir(const char* devicePath, unsigned mode)
{
    char path[PLAT_PATH_MAX];
    return PLAT_Path(devicePath, path, sizeof path) ? mkdir(path, mode) : -1;
}

int PLAT_Stat(const char* devicePath, struct stat* info)
{
    char path[PLAT_PATH_MAX];
    return PLAT_Path(devicePath, path, sizeof path) ? stat(path, info) : -1;
}

int PLAT_Rename(const char* fromDevicePath, const char* toDevicePath)
{
    char from[PLAT_PATH_MAX];
    char to[PLAT_PATH_MAX];
    if (!PLAT_Path(fromDevicePath, from, sizeof from) || !PLAT_Path(toDevicePath, to, sizeof to)) {
        errno = ENAMETOOLONG;
        return -1;
    }
    return std::rename(from, to);
}

int PLAT_Remove(const char* devicePath)
{
    char path[PLAT_PATH_MAX];
    if (!PLAT_Path(devicePath, path, sizeof path)) {
        errno = ENAMETOOLONG;
        return -1;
    }
    return std::remove(path);
}
