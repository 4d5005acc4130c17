#include "shell/Sonoplexis.h"

// The project explorer's zone-control command: the array menus offer it, and what it
// should do is still open, so it does nothing.

void Sonoplexis::editZoneControl() {}
void Sonoplexis::editZoneControl(zok::AbstractLineArray*) {}
