/*
 * Loads snapshot 0 on a long press at start-up; the handler ignores every other event.
 */
#include "governor/ButtonManager.h"

#include "governor/ParamSnapshots.h"
#include "governor/ParamStore.h"

#include <cstdio>

void handleTestButton(int event)
{
    if (event != BM_STATE_STARTUP_LONG_PRESS)
        return;
    std::printf("handleTestButton: BUTTON_SERVICE_STARTUP_LONG_PRESS, Load Snapshot 0\n");
    PRM_SnapshotLoad(PRM_TARGET_SNAPSHOT, 0);
}
