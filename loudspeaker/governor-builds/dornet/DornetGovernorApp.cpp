#include "governor-builds/dornet/DornetBuild.h"
#include "governor-builds/dornet/panel/Panel.h"

int main(int argc, char** argv)
{
    DORNET_SetFrontPanelStart(UI_Start);
    DORNET_SetFrontPanelStep(UI_Process);
    return DORNET_Program(argc, argv);
}
