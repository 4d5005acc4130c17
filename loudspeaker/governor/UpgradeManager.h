#pragma once

#include <cstdint>

struct PortDesc;

// The upgrade manager's transfer owner and its hold on the change lock.

void UPM_Init(void);
// Opens a transfer owned by the port; returns a MANDOLIN result code.
int UPM_UpgradeBegin(PortDesc* port);
// Ends the transfer. Returns 1, or 0 when a port is given that is not the owner.
int UPM_UpgradeEnd(PortDesc* port);
PortDesc* UPM_OwnerGet(void);
bool UPM_LockFlag(void);
PortDesc* UPM_LockValue(void);
// Files of the open upgrade: added when received or already on the device.
void UPM_UpgradeAddFile(PortDesc* port, const char* path, uint32_t size);
void UPM_UpgradeRemoveFile(PortDesc* port, const char* path);
// 0 when the port does not own the upgrade.
int UPM_GetProgress(PortDesc* port, uint32_t* state, uint32_t* estimate, uint32_t* progress);
