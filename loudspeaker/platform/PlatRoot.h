#pragma once

#include <cstddef>
#include <cstdio>

struct stat;

// The loudspeaker daemons see the device's file system through one root
// folder: every path they name, absolute or relative to the working folder,
// is a device path that lands below that root. The root comes from the
// command line ("--root DIR" or "--root=DIR", removed before the daemon reads
// its own options) or from the environment (SONOPLEXIS_ROOT); it is "/" when
// neither gives one, which makes the mapping the identity.

enum { PLAT_PATH_MAX = 4096 };

void PLAT_RootInit(int* argc, char** argv);
void PLAT_RootSet(const char* root);
const char* PLAT_RootGet(void);

// Maps a device path into the root. ".." never climbs above the root.
// A working folder that already lies inside the root is read as the device
// folder it maps to. Returns 1, or 0 when the result does not fit.
int PLAT_Path(const char* devicePath, char* out, size_t outSize);

// Maps a device path to the device path it names after "." and "..".
int PLAT_DevicePath(const char* devicePath, char* out, size_t outSize);

// A file that is a Unix socket is a simulated device's attribute: it opens
// as a stream to the model listening there (PlatDevice.h).
FILE* PLAT_Fopen(const char* devicePath, const char* mode);
// A device node that is a Unix socket connects to the simulated device
// listening there (PlatDevice.h); close such a descriptor with PLAT_Close.
int PLAT_Open(const char* devicePath, int flags);
int PLAT_Mkdir(const char* devicePath, unsigned mode);
int PLAT_Stat(const char* devicePath, struct stat* info);
// rename(2) and remove(3) of device paths: 0 on success, -1 with errno set.
int PLAT_Rename(const char* fromDevicePath, const char* toDevicePath);
int PLAT_Remove(const char* devicePath);
