#pragma once

#include <cstdint>

// Between the upgrade manager and its worker thread (UpgradeInstall.cpp).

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
