#include "shell/Sonoplexis.h"

// The menu and project-explorer commands whose windows and document operations the
// program does not have yet. The menus reach them already; they do nothing.

void Sonoplexis::fileOpenState() {}
void Sonoplexis::fileCreateCSV() {}
void Sonoplexis::networkRefresh() {}
void Sonoplexis::networkConfigure() {}
void Sonoplexis::networkShowLogWindow() {}
void Sonoplexis::networkUnify() {}
void Sonoplexis::optionsGlobalEarHeightFloor() {}
void Sonoplexis::optionsGlobalEarHeightSeated() {}
void Sonoplexis::optionsGlobalEarHeightStanding() {}
void Sonoplexis::toolsRecalculate() {}
void Sonoplexis::toolsFindMe() {}
void Sonoplexis::toolsFirmwareUpgradeDialog() {}
void Sonoplexis::editZoneControl() {}
void Sonoplexis::optionsAutoAdjustSplRange(bool) {}
