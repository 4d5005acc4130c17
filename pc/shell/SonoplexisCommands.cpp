/*
 * Carries out the window's menu and toolbar commands. Many of them only write one value to the
 * workspace settings through store(); others act at once on the view stack, the docks, the undo
 * manager or the update checker, and some do both. Choices that exclude each other either share
 * one key or clear the rival key first.
 */
#include "shell/Sonoplexis.h"

#include "acoustics/undo/UndoRedoManager.h"
#include "core/WorkspaceSettings.h"
#include "designview/DesignView.h"
#include "network/NetworkView.h"
#include "model/Model.h"
#include "model/Venue.h"
#include "shell/AutoUpdater.h"
#include "shell/LinkGroupsDockWidget.h"
#include "shell/TempAndHumidityDialog.h"
#include "shell/UndoRedoDockWidget.h"

#include <QAction>
#include <QActionGroup>
#include <QDockWidget>
#include <QMenu>
#include <QStackedWidget>

namespace {

// A null dock is ignored, so the slots below need not check whether their dock exists.
void showDock(QDockWidget* dock, bool shown)
{
    if (dock)
        dock->setVisible(shown);
}

} // namespace

void Sonoplexis::fileNew()
{
    // The order matters: if the user cancels the save prompt, nothing is loaded, and if loading
    // fails, the file and the title stay as they were.
    if (maybeSaveChanges() && loadDocument(nullptr, nullptr)) {
        setCurrentFile(juce::File());
        updateWindowTitle();
    }
}

void Sonoplexis::fileExit()
{
    // Goes through the normal closing of the window, so a close event handler can still refuse.
    close();
}

void Sonoplexis::editUndo()
{
    designSession->undoManager()->undo();
}

void Sonoplexis::editRedo()
{
    designSession->undoManager()->redo();
}

// Turning the view off only stores the flag; the stack keeps its page until another view is shown.
void Sonoplexis::viewShowDesignView(bool shown)
{
    store("designViewVisible", shown);
    if (shown)
        stack->setCurrentWidget(designViewWidget);
}

void Sonoplexis::viewShowNetworkView(bool shown)
{
    store("networkViewVisible", shown);
    // The choice is stored even when there is no network view to switch to.
    if (shown && networkViewWidget)
        stack->setCurrentWidget(networkViewWidget);
}

void Sonoplexis::viewEnableCalculations(bool on)
{
    store("enableCalculations", on);
}

// SPL on all surfaces and SPL at the microphones only exclude each other.
void Sonoplexis::viewSPL(bool on)
{
    // The other key is cleared before this one is set, so the two are not both on in between.
    // Switching off leaves the other key alone, so both can be off.
    if (on)
        store("showSPLmiconly", false);
    store("showSPL", on);
}

void Sonoplexis::viewSPLmiconly(bool on)
{
    // The same order as in viewSPL, with the keys exchanged.
    if (on)
        store("showSPL", false);
    store("showSPLmiconly", on);
}

void Sonoplexis::viewSPLMap(bool on)
{
    store("showSPLmap", on);
}

void Sonoplexis::viewArrayNames(bool on)
{
    store("arrayNames", on);
}

void Sonoplexis::viewAimingLines(bool on)
{
    store("aimingLines", on);
}

void Sonoplexis::viewAimingCoverageLines(bool on)
{
    store("coverageLines", on);
}

void Sonoplexis::viewContourLines(bool on)
{
    store("showContours", on);
}

void Sonoplexis::viewShowCoveragePattern(bool on)
{
    store("showCoveragePattern", on);
}

void Sonoplexis::viewShowExcludedSurfaces(bool on)
{
    store("showExcludedSurfaces", on);
}

void Sonoplexis::viewSweepLines(bool on)
{
    store("showSweepLines", on);
}

void Sonoplexis::viewVenueDetection(bool on)
{
    store("showVenueDetection", on);
}

void Sonoplexis::networkAutoIdentify(bool on)
{
    store("networkAutoIdentify", on);
}

void Sonoplexis::optionsWithoutAirAbsorption(bool without)
{
    store("modeWithoutAirAbsorption", without);
}

void Sonoplexis::optionsNearestN()
{
    // Flips the stored value, as the slot is given no checked state. A missing key reads as false,
    // so the first call stores true.
    store("nearestn", !WorkspaceSettings::instance()->settings->value(QStringLiteral("nearestn"), false).toBool());
}

// The three side view slots share one key, so choosing one replaces the choice made before.
void Sonoplexis::optionsSideViewContour036()
{
    store("sideviewcontour", 0);
}

void Sonoplexis::optionsSideViewContour024()
{
    store("sideviewcontour", 1);
}

void Sonoplexis::optionsSideViewContour012()
{
    store("sideviewcontour", 2);
}

// Works like the side view choice, under a key of its own.
void Sonoplexis::optionsTopViewContour123()
{
    store("topviewcontour", 0);
}

void Sonoplexis::optionsTopViewContour246()
{
    store("topviewcontour", 1);
}

void Sonoplexis::optionsTopViewContour369()
{
    store("topviewcontour", 2);
}

void Sonoplexis::optionsUnitsSI()
{
    store("metric", true);
}

void Sonoplexis::optionsUnitsUS()
{
    store("metric", false);
}

// The argument is ignored: each slot of this pair writes its own fixed value to the shared key, so
// calling it selects the mode whatever the checked state.
void Sonoplexis::optionsMaxSpl(bool)
{
    store("modeMaxSPL", true);
}

void Sonoplexis::optionsFlatSpl(bool)
{
    store("modeMaxSPL", false);
}

void Sonoplexis::optionsTempHumidity()
{
    // Without a venue to edit there is nothing to show, so the command does nothing.
    if (currentModel() && currentModel()->venue() && tempAndHumidityDialog)
        tempAndHumidityDialog->showForVenue(currentModel()->venue());
}

void Sonoplexis::toolsAutoCheckForUpdates(bool on)
{
    // The stored value is what the constructor reads at the next start; the call after it applies
    // the change to the running checker.
    store("checkForUpdates", on);
    runUpdateChecker(on);
}

void Sonoplexis::toolsCheckForUpdates()
{
    autoUpdater->checkNow();
}

void Sonoplexis::windowMonitorOnly(bool on)
{
    // Stored as well as applied, because the constructor reads the key to start in the same mode.
    store("monitorMode", on);
    setMonitorOnlyMode(on, false);
}

void Sonoplexis::debugSurfaceDetectionOverride(bool on)
{
    // The setting is written only if the submenu exists, and the submenu is enabled only while the
    // override is on.
    if (auto* menu = findChild<QMenu*>(QStringLiteral("menuDebugSPLType"))) {
        store("debug/SurfaceDetection/SPLTypeOverride", on);
        menu->setEnabled(on);
    }
}

void Sonoplexis::debugSurfaceDetectionShadowingOverride(bool on)
{
    if (auto* menu = findChild<QMenu*>(QStringLiteral("menuDebugShadowing"))) {
        store("debug/SurfaceDetection/ShadowingOverride", on);
        menu->setEnabled(on);
    }
}

void Sonoplexis::windowShowArrayView(bool shown)
{
    showDock(arrayViewDock, shown);
}

void Sonoplexis::windowShowObjectInspector(bool shown)
{
    showDock(objectInspectorDock, shown);
}

void Sonoplexis::windowShowPropertyEditor(bool shown)
{
    showDock(propertyEditorDock, shown);
}

void Sonoplexis::windowShowSplModelsWindow(bool shown)
{
    showDock(splModelsDock, shown);
}

void Sonoplexis::windowShowUndoRedoManager(bool shown)
{
    showDock(undoRedoDock, shown);
}

void Sonoplexis::windowLinkGroups(bool shown)
{
    // The link groups object is not itself the dock but holds it, so it is checked before it is
    // asked for one.
    showDock(linkGroupsDock ? linkGroupsDock->dockWidget() : nullptr, shown);
}
