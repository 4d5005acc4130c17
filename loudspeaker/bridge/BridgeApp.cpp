/*
 * Runs the daemon with the settings held in BRIDGE_BUILD.
 */
#include "bridge/Bridge.h"

int main()
{
    return bridge_main(&BRIDGE_BUILD);
}
