#pragma once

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
