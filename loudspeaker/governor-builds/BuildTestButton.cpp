#include "governor/ButtonManager.h"

#include "governor/ParamSnapshots.h"
#include "governor/ParamStore.h"

// The product builds load the snapshot without a line.
void handleTestButton(int event)
{
    if (event == BM_STATE_STARTUP_LONG_PRESS)
        PRM_SnapshotLoad(PRM_TARGET_SNAPSHOT, 0);
}
