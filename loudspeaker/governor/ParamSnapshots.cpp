#include "governor/ParamSnapshots.h"

int PRM_SnapshotLoad(uint32_t target, uint32_t snapshot)
{
    (void)target;
    (void)snapshot;
    return 0;
}

int PRM_SnapshotStore(uint32_t target, uint32_t snapshot)
{
    (void)target;
    (void)snapshot;
    return 0;
}

int PRM_MakeFactoryDefaults(void)
{
    return 0;
}
