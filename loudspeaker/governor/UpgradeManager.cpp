#include "governor/UpgradeManager.h"

#include "governor/Main.h"
#include "mandolin/MandolinIds.h"

namespace {

PortDesc* upm_owner = nullptr;

} // namespace

void UPM_Init(void)
{
    upm_owner = nullptr;
}

int UPM_UpgradeBegin(PortDesc* port)
{
    if (!port)
        return MANDOLIN_ERROR_INVALID_DATA;
    if (upm_owner)
        return MANDOLIN_ERROR_BUSY;
    if (!MAIN_ExclusiveOwnerSet(port))
        return MANDOLIN_ERROR_LOCKED;
    upm_owner = port;
    return MANDOLIN_NO_ERROR;
}

int UPM_UpgradeEnd(PortDesc* port)
{
    if (port && port != upm_owner)
        return 0;
    if (upm_owner && MAIN_ExclusiveOwnerGet() == upm_owner)
        MAIN_ExclusiveOwnerSet(nullptr);
    upm_owner = nullptr;
    return 1;
}

PortDesc* UPM_OwnerGet(void)
{
    return upm_owner;
}

bool UPM_LockFlag(void)
{
    return MAIN_ExclusiveOwnerGet() != nullptr;
}

PortDesc* UPM_LockValue(void)
{
    return MAIN_ExclusiveOwnerGet();
}

void UPM_UpgradeAddFile(PortDesc* port, const char* path, uint32_t size)
{
    (void)port;
    (void)path;
    (void)size;
}

void UPM_UpgradeRemoveFile(PortDesc* port, const char* path)
{
    (void)port;
    (void)path;
}

int UPM_GetProgress(PortDesc* port, uint32_t* state, uint32_t* estimate, uint32_t* progress)
{
    (void)port;
    (void)state;
    (void)estimate;
    (void)progress;
    return 0;
}
