#pragma once

#include <cstddef>
#include <cstdint>

// Between the upgrade manager and its worker thread (UpgradeInstall.cpp).

// Where a file whose base name holds the key is installed; a row without a
// key is the build's own program, in its home folder.
struct UpmInstallRow {
    const char* key;
    const char* folder;
    const char* name;
    bool makeFolder;
};

// What a build does differently from the reference's install.
struct UpmBuildInstalls {
    // The rows, tried in order, for the mode the build runs in; a name that
    // none holds goes to the parameter store's folder for it.
    const UpmInstallRow* (*rows)(size_t* count);
    // A file the build writes another way than by copying it: -1 when the
    // rows install it, else 0 failed or 1 done.
    int (*writeOwn)(const char* path, const char* base);
    // The estimated processing time of one used entry, in ms.
    uint32_t (*fileTimeMs)(const char* name, uint32_t size);
    // Whether a received file's base name may be installed by; none: only
    // names that are safe in the reference's shell commands.
    bool (*nameAllowed)(const char* base);
};

void* upm_UpgradeProcessFiles_Run(void* argument);
int upm_UpgradeProcessFiles_ProcessZipFile(const char* package, const char* folder);
int upm_UpgradeProcessFiles_ProcessFile(const char* path);
// The DSP ports a DSP image goes to: Sharc1 to Sharc n.
uint32_t upm_DspPorts(void);

// A copy of the entry's path; false for a free entry.
bool upm_EntryPath(int entry, char* path, unsigned pathSize);
void upm_EntryDone(int entry);
bool upm_RunFlag(void);
uint32_t upm_StartTick(void);
// Ends processing; a failure drops the files that are left.
void upm_ProcessingEnded(bool success);
