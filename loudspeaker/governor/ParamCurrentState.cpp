#include "governor/ParamStore.h"

void PRM_CurrentStateWrite(const uint32_t* image, uint32_t count)
{
    (void)image;
    (void)count;
}

int PRM_StartCurrentStateWriter(void)
{
    return 1;
}

void PRM_StopCurrentStateWriter(void)
{
}
