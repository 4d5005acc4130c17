#include "governor-builds/dornet/DornetBuild.h"

int main(int argc, char** argv)
{
    return DORNET_Program(argc, argv);
}
