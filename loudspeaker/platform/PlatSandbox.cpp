#include "platform/PlatSandbox.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The host folders that hold the shell and the programs it calls.
const char* const plat_programFolders[] = {"/bin", "/sbin", "/usr", "/lib", "/lib32", "/lib64", "/libx32"};

const unsigned plat_folderMode = 0755;
const int plat_firstInheritedDescriptor = 3;

int plat_sandboxForbidden = 0;

// A read-only bind made inside a user namespace must keep the flags that the
// host's mount has, or the kernel refuses it.
unsigned long plat_LockedFlags(unsigned long statFlags)
{
    const struct {
        unsigned long stat;
        unsigned long mount;
    } pairs[] = {
        {ST_NOSUID, MS_NOSUID},         {ST_NODEV, MS_NODEV},
        {ST_NOEXEC, MS_NOEXEC},         {ST_NOATIME, MS_NOATIME},
        {ST_NODIRATIME, MS_NODIRATIME}, {ST_RELATIME, MS_RELATIME},
    };
    unsigned long flags = 0;
    for (const auto& pair : pairs) {
        if (statFlags & pair.stat)
            flags |= pair.mount;
    }
    return flags;
}

// 1 when the folder is planned or the host has no such folder; 0 when the
// mount point cannot be made in the root folder.
int plat_PlanBind(PlatSandbox* sandbox, const char* folder)
{
    struct stat info;
    char source[PATH_MAX];
    if (stat(folder, &info) != 0 || !S_ISDIR(info.st_mode) || !realpath(folder, source))
        return 1;
    PlatSandboxBind* bind = &sandbox->binds[sandbox->bindCount];
    size_t rootLength = std::strlen(sandbox->root);
    size_t folderLength = std::strlen(folder);
    if (rootLength + folderLength >= sizeof bind->target)
        return 0;
    std::memcpy(bind->target, sandbox->root, rootLength);
    std::memcpy(bind->target + rootLength, folder, folderLength + 1);
    // A link the device keeps there already leads to one of the bound folders.
    struct stat own;
    if (lstat(bind->target, &own) == 0) {
        if (!S_ISDIR(own.st_mode))
            return 1;
    } else if (mkdir(bind->target, plat_folderMode) != 0) {
        return 0;
    }
    struct statvfs mounted;
    if (statvfs(source, &mounted) != 0)
        return 0;
    std::snprintf(bind->source, sizeof bind->source, "%s", source);
    bind->flags = plat_LockedFlags(mounted.f_flag);
    ++sandbox->bindCount;
    return 1;
}

int plat_WriteProcFile(const char* path, const char* text)
{
    int descriptor = open(path, O_WRONLY | O_CLOEXEC);
    if (descriptor < 0)
        return 0;
    size_t length = std::strlen(text);
    ssize_t written = write(descriptor, text, length);
    close(descriptor);
    return written == ssize_t(length);
}

// The namespace's only user and group stand for the caller's own, so that
// what the command writes in the root folder belongs to the daemon.
int plat_MapIdentity(const PlatSandbox* sandbox)
{
    return plat_WriteProcFile("/proc/self/setgroups", "deny")
        && plat_WriteProcFile("/proc/self/uid_map", sandbox->userMap)
        && plat_WriteProcFile("/proc/self/gid_map", sandbox->groupMap);
}

int plat_BindPrograms(const PlatSandbox* sandbox)
{
    for (int i = 0; i < sandbox->bindCount; ++i) {
        const PlatSandboxBind* bind = &sandbox->binds[i];
        if (mount(bind->source, bind->target, nullptr, MS_BIND, nullptr) != 0)
            return 0;
        if (mount(nullptr, bind->target, nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY | bind->flags, nullptr) != 0)
            return 0;
    }
    return 1;
}

// Makes the root folder "/" and lets go of the host's "/" altogether, which a
// chroot alone would leave within reach.
int plat_SwapRoot(const char* root)
{
    if (chdir(root) != 0)
        return 0;
    if (syscall(SYS_pivot_root, ".", ".") != 0)
        return 0;
    return umount2(".", MNT_DETACH) == 0;
}

} // namespace

void PLAT_SandboxForbid(int forbidden)
{
    plat_sandboxForbidden = forbidden;
}

int PLAT_SandboxPrepare(PlatSandbox* sandbox)
{
    if (plat_sandboxForbidden)
        return 0;
    std::snprintf(sandbox->root, sizeof sandbox->root, "%s", PLAT_RootGet());
    sandbox->bindCount = 0;
    for (const char* folder : plat_programFolders) {
        if (!plat_PlanBind(sandbox, folder))
            return 0;
    }
    std::snprintf(sandbox->userMap, sizeof sandbox->userMap, "0 %u 1\n", unsigned(geteuid()));
    std::snprintf(sandbox->groupMap, sizeof sandbox->groupMap, "0 %u 1\n", unsigned(getegid()));
    return 1;
}

int PLAT_SandboxEnter(const PlatSandbox* sandbox, const char* deviceFolder)
{
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 || !plat_MapIdentity(sandbox))
        return 0;
    // Private first, so that none of the mounts below shows on the host.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return 0;
    if (mount(sandbox->root, sandbox->root, nullptr, MS_BIND | MS_REC, nullptr) != 0)
        return 0;
    if (!plat_BindPrograms(sandbox) || !plat_SwapRoot(sandbox->root))
        return 0;
    if (chdir(deviceFolder) != 0 && chdir("/") != 0)
        return 0;
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        return 0;
    // Descriptors the daemon holds open would still reach host files.
    return close_range(plat_firstInheritedDescriptor, ~0U, CLOSE_RANGE_CLOEXEC) == 0;
}
