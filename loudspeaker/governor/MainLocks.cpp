/*
 * Holds the process-wide mutexes for files, locked ioctls, the IrDA table and the exclusive port
 * owner, each independent of the others. They are plain mutexes, so a thread must not take one it
 * already holds.
 */
#include "governor/Main.h"

#include "platform/PlatDevice.h"

#include <pthread.h>

namespace {

pthread_mutex_t main_fileMutex = PTHREAD_MUTEX_INITIALIZER;
pthread_mutex_t main_ioctlMutex = PTHREAD_MUTEX_INITIALIZER;
pthread_mutex_t main_irdaMutex = PTHREAD_MUTEX_INITIALIZER;
pthread_mutex_t main_exclusiveMutex = PTHREAD_MUTEX_INITIALIZER;
PortDesc* main_exclusiveOwner = nullptr;

} // namespace

void MAIN_FileLock(void)
{
    pthread_mutex_lock(&main_fileMutex);
}

void MAIN_FileUnlock(void)
{
    pthread_mutex_unlock(&main_fileMutex);
}

int MAIN_IoctlLocked(int descriptor, unsigned long request, void* argument)
{
    // Held for the whole call: a slow ioctl delays the other callers, whatever descriptor they
    // use.
    pthread_mutex_lock(&main_ioctlMutex);
    int result = PLAT_Ioctl(descriptor, request, argument);
    pthread_mutex_unlock(&main_ioctlMutex);
    return result;
}

void irdamgr_Lock(void)
{
    pthread_mutex_lock(&main_irdaMutex);
}

void irdamgr_Unlock(void)
{
    pthread_mutex_unlock(&main_irdaMutex);
}

PortDesc* MAIN_ExclusiveOwnerGet(void)
{
    pthread_mutex_lock(&main_exclusiveMutex);
    PortDesc* owner = main_exclusiveOwner;
    pthread_mutex_unlock(&main_exclusiveMutex);
    return owner;
}

int MAIN_ExclusiveOwnerSet(PortDesc* port)
{
    pthread_mutex_lock(&main_exclusiveMutex);
    int taken = 1;
    // Refused with 0 only when a different port is the owner. Claiming again succeeds, and null
    // clears the owner whoever it is.
    if (port && main_exclusiveOwner && main_exclusiveOwner != port)
        taken = 0;
    else
        main_exclusiveOwner = port;
    pthread_mutex_unlock(&main_exclusiveMutex);
    return taken;
}
