#include "governor-builds/dornet/DornetBuild.h"
#include "governor-builds/dornet/panel/Panel.h"
#include "governor/IrdaManager.h"

namespace {

const DornetInfraRed dornetApp_infraRed = {IRDAMGR_Init, IRDAMGR_StartThread, IRDAMGR_ProcessRxPorts,
                                           IRDAMGR_ProcessMSec, IRDAMGR_NextDueMs};

} // namespace

int main(int argc, char** argv)
{
    DORNET_SetFrontPanelStart(UI_Start);
    DORNET_SetFrontPanelStep(UI_Process);
    DORNET_SetInfraRed(&dornetApp_infraRed);
    return DORNET_Program(argc, argv);
}
