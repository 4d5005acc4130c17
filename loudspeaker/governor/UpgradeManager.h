#pragma once

#include "governor/ParamFiles.h"

#include <cstdint>

struct PortDesc;

// The upgrade manager: the transfer that a peer opens, the files it posts,
// and the worker that installs them when the peer asks it to.

// An entry holds the path of any file that a transfer receives: its folder
// and the longest name that the file table opens.
enum { UPM_FILE_ENTRIES = 15, UPM_FILE_PATH_BYTES = PRM_FILE_PATH_BYTES };

// Upgrade states reported to the peer.
enum { UPM_STATE_FAILED = 0, UPM_STATE_READY = 1, UPM_STATE_PROCESSING = 2 };

// Clears the table and leaves no owner; a worker still running is told to
// stop and waited for.
void UPM_Init(void);
// Opens a transfer owned by the port with an empty file table, holding the
// change lock; returns a MANDOLIN result code.
int UPM_BeginUpdate(PortDesc* port);
// Ends the transfer. Returns 1, or 0 when a port is given that is not the owner.
int UPM_EndTransfer(PortDesc* port);
PortDesc* UPM_OwnerGet(void);
bool UPM_LockFlag(void);
PortDesc* UPM_LockValue(void);
// Files of the open upgrade, added when received or already on the device;
// only the owner changes the table. A path already in the table keeps one
// entry; one longer than an entry holds is not taken. Both return 1 when
// taken, else 0.
int UPM_UpgradeAddFile(PortDesc* port, const char* path, uint32_t size);
int UPM_UpgradeRemoveFile(PortDesc* port, const char* path);
int UPM_UpgradeFileCount(void);
// A post of the owner's that the file store refused: processing an empty
// table then fails, as the file meant for it never arrived.
void UPM_UpgradePostRefused(PortDesc* port);
// The path of a used entry (its size out), or nullptr for a free one.
const char* UPM_UpgradeFile(int entry, uint32_t* size);
// The PROCESS_FILES request: starts processing the files unless it runs or
// has ended. 0 when the port does not own the upgrade or the worker cannot
// start; else 1 with the upgrade state, whether a percent is known, and the
// percent.
int UPM_GetProgress(PortDesc* port, uint32_t* state, uint32_t* valid, uint32_t* percent);
