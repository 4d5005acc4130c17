#include "shell/Sonoplexis.h"

// The menu and project-explorer commands whose windows and document operations the
// program does not have yet. The menus reach them already; they do nothing.

void Sonoplexis::fileOpenState() {}
void Sonoplexis::fileCreateCSV() {}
void Sonoplexis::viewSPLDistribution() {}
void Sonoplexis::networkRefresh() {}
void Sonoplexis::networkConfigure() {}
void Sonoplexis::networkShowLogWindow() {}
void Sonoplexis::networkUnify() {}
void Sonoplexis::optionsSweepSettings() {}
void Sonoplexis::optionsGlobalEarHeightFloor() {}
void Sonoplexis::optionsGlobalEarHeightSeated() {}
void Sonoplexis::optionsGlobalEarHeightStanding() {}
void Sonoplexis::toolsRecalculate() {}
void Sonoplexis::toolsFindMe() {}
void Sonoplexis::toolsFirmwareUpgradeDialog() {}
void Sonoplexis::toolsCheckForUpdates() {}
void Sonoplexis::toolsKeyboardShortcuts() {}
void Sonoplexis::unassignAll() {}
void Sonoplexis::editArray() {}
void Sonoplexis::showProcessingWindow() {}
void Sonoplexis::saveArrayPreset() {}
void Sonoplexis::cloneArray() {}
void Sonoplexis::cloneSurface() {}
void Sonoplexis::cloneMic() {}
void Sonoplexis::insertArray() {}
void Sonoplexis::addSurface() {}
void Sonoplexis::addMesh() {}
void Sonoplexis::addMic() {}
void Sonoplexis::removeSurface() {}
void Sonoplexis::removeDrawing() {}
void Sonoplexis::rotateDrawing() {}
void Sonoplexis::flipDrawing() {}
void Sonoplexis::removeLineArray() {}
void Sonoplexis::editZoneControl() {}
void Sonoplexis::removeLineArrayItem() {}
void Sonoplexis::addProcessor() {}
void Sonoplexis::removeProcessor() {}
void Sonoplexis::editProcessor() {}
void Sonoplexis::saveProcessorPreset() {}
void Sonoplexis::excludeSurfaceFromArrays() {}
void Sonoplexis::openDiagnosticDialog() {}
void Sonoplexis::optionsAutoAdjustSplRange(bool) {}
void Sonoplexis::editArrayWizard(zok::AbstractLineArray*) {}
void Sonoplexis::removeLineArray(zok::AbstractLineArray*, bool) {}
void Sonoplexis::cloneArray(zok::AbstractLineArray*) {}
void Sonoplexis::showProcessingWindow(zok::ModelNode*) {}
void Sonoplexis::removeLineArrayItem(zok::LineArrayItem*) {}
void Sonoplexis::removeSurface(zok::Surface*) {}
void Sonoplexis::cloneSurface(zok::Surface*) {}
void Sonoplexis::removeProcessor(zok::Processor*) {}
void Sonoplexis::editProcessor(zok::Processor*) {}
void Sonoplexis::removeDrawing(zok::Drawing*) {}
