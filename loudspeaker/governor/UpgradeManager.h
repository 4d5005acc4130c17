#pragma once

#include <cstdint>

struct PortDesc;

// The upgrade manager's transfer owner, its hold on the change lock and the
// table of files that the open upgrade will install.

enum { UPM_FILE_ENTRIES = 15, UPM_FILE_PATH_BYTES = 100 };

// Upgrade states reported to the peer.
enum { UPM_STATE_FAILED = 0, UPM_STATE_READY = 1, UPM_STATE_PROCESSING = 2 };

void UPM_Init(void);
// Opens a transfer owned by the port with an empty file table; returns a
// MANDOLIN result code.
int UPM_UpgradeBegin(PortDesc* port);
// Ends the transfer. Returns 1, or 0 when a port is given that is not the owner.
int UPM_UpgradeEnd(PortDesc* port);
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
// The path of a used entry (its size out), or nullptr for a free one.
const char* UPM_UpgradeFile(int entry, uint32_t* size);
// 0 when the port does not own the upgrade or its files cannot be processed;
// else 1 with the upgrade state, whether the progress is known, and the
// progress in percent.
int UPM_GetProgress(PortDesc* port, uint32_t* state, uint32_t* estimate, uint32_t* progress);
