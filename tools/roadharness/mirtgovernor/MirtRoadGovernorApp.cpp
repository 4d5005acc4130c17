// The governor of a Mirt-line loudspeaker on the road: the reference build
// with the Mirt parameter table, so that what the PC writes by the Mirt
// product's names lands in rows of that table and in the current-state
// files where the reference build keeps them.
#include "governor/GovernorVariant.h"
#include "governor/MainLoop.h"

int main(int argc, char** argv)
{
    static GovernorVariant mirt = GOVERNOR_VARIANT_LOSK;
    mirt.params = &GOVERNOR_PARAMS_MIRT;
    return MAIN_Program(argc, argv, &mirt);
}
