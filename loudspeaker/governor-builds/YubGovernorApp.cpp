#include "governor-builds/BuildIrdaController.h"
#include "governor-builds/BuildIrdaManager.h"
#include "governor-builds/BuildVariants.h"
#include "governor/MainLoop.h"

int main(int argc, char** argv)
{
    irctlr_board = &IRCTLR_BOARD_YUB;
    irdamgr_profile = &IRDAMGR_PROFILE_YUB;
    return MAIN_Program(argc, argv, &GOVERNOR_VARIANT_YUB);
}
