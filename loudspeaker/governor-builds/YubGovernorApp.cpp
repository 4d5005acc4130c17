#include "governor-builds/BuildVariants.h"
#include "governor/MainLoop.h"

int main(int argc, char** argv)
{
    return MAIN_Program(argc, argv, &GOVERNOR_VARIANT_YUB);
}
