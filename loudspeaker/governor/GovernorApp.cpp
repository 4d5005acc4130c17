#include "governor/GovernorVariant.h"
#include "governor/MainLoop.h"
#include "platform/PlatRoot.h"

#include <cstdio>

int main(int argc, char** argv)
{
    // Console lines are read as they happen, also through a pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    PLAT_RootInit(&argc, argv);
    governor_variant = &GOVERNOR_VARIANT_LOSK;
    int status = MAIN_Start(argc, argv);
    if (status != 0)
        return status;
    MAIN_Run();
}
