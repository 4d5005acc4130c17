#include "shell/Sonoplexis.h"

// The menu and project-explorer commands whose windows and document operations the
// program does not have yet. The menus reach them already; they do nothing.

void Sonoplexis::networkShowLogWindow() {}
void Sonoplexis::editZoneControl() {}
void Sonoplexis::editZoneControl(zok::AbstractLineArray*) {}
