/*
 * Keeps the main window's actions, menus and indicators in step with the open document, the
 * selection and monitor-only mode, and puts the window away on close. Node and selection changes
 * trigger an update on windowUpdater, whose handler calls back into asyncModelChange(); that
 * recomputes its states from the whole model, not from what changed. Actions and menus are mostly
 * found by object name and passed over when missing, so a renamed object in the form silently
 * drops out of this handling.
 */
#include "shell/Sonoplexis.h"

#include "acoustics/calc/SplCalcThread.h"
#include "acoustics/undo/UndoRedoManager.h"
#include "assistant/DesignFactorDialog.h"
#include "assistant/InventoryManagerDialog.h"
#include "core/SelectionManager.h"
#include "core/WorkspaceSettings.h"
#include "definitions/AcousticData.h"
#include "definitions/ZokDefinitionFile.h"
#include "model/LineArray.h"
#include "model/LineArrayItem.h"
#include "model/Model.h"
#include "model/NetworkDanteDevice.h"
#include "model/Processors.h"
#include "model/Venue.h"
#include "results/FreqRespWindow.h"
#include "shell/NetworkIndicators.h"
#include "shell/SonoplexisUpdater.h"
#include "shell/AutoUpdater.h"
#include "shell/SonoplexisWindowUpdater.h"

#include <QAction>
#include <QCloseEvent>
#include <QDockWidget>
#include <QMenu>
#include <QToolBar>

namespace {

// What monitor-only mode hides, by object name.
const char* const designOnlyActions[] = {
    "actionImportDrawing", "actionUndo", "actionRedo", "actionShowDesignView", "actionEnableCalculations",
    "actionSPL_Map", "actionContour_Lines", "actionUploadArrayParameters", "actionRecalculate",
    "actionSPL_Distribution_Chart", "actionFindMe", "actionAutomatically_Check_for_Updates", "actionCheck_for_Updates",
    "actionShowPropertyEditor", "actionFrequency_Response", "actionLinkGroups"};
const char* const designOnlyMenus[] = {"menuEdit", "menuVenue_Views", "menuOptions", "menuSet_Global_Ear_Height"};

} // namespace

void Sonoplexis::nodeChanged(const zok::node::BaseNode::Notice& notice)
{
    // Triggered even without a model, so that asyncModelChange() also brings the title and actions
    // up to date once a document has gone.
    windowUpdater->triggerAsyncUpdate(0, 0);
    if (!currentModel())
        return;
    // The venue's detection method is shown in the options, so it is read again when the venue
    // itself changed or when the model did, since the model may then hold another venue. Other
    // sources leave the option alone.
    if (zok::Venue* venue = currentModel()->venue(); venue && notice.source == venue) {
        setOptionsVenueDetectionMethod(venue->venueDetection());
    } else if (notice.source == currentModel() && currentModel()->venue()) {
        setOptionsVenueDetectionMethod(currentModel()->venue()->venueDetection());
    }
}

bool Sonoplexis::notificationButtonClicked(int id, int button)
{
    // -1 marks an id that is not in use, as messageIds[0] is after its answer below. Without this
    // test such an id would match an unused entry.
    if (id == -1)
        return false;
    if (id == messageIds[1] || id == messageIds[2] || id == messageIds[3])
        return true;
    if (updater->forgetProblemMessage(id))
        return true;
    if (id != messageIds[0])
        return false;
    // Button 0 turns the automatic check on and any other button turns it off. The menu action,
    // the stored setting and the running checker all receive the same value, so they cannot
    // disagree.
    const bool check = button == 0;
    if (auto* action = findChild<QAction*>(QStringLiteral("actionAutomatically_Check_for_Updates")))
        action->setChecked(check);
    QSettings* stored = WorkspaceSettings::instance()->settings;
    stored->setValue(QStringLiteral("checkForUpdates"), check);
    // Recorded for either answer, unlike checkForUpdates, which holds the answer itself.
    stored->setValue(QStringLiteral("autoUpdatePrompt"), true);
    runUpdateChecker(check);
    messageIds[0] = -1;
    return true;
}

void Sonoplexis::selectionChanged(int, zok::node::BaseNode*)
{
    const auto arrays = zok::SelectionManager::instance()->selectedLineArrays();
    if (auto* ease = findChild<QAction*>(QStringLiteral("actionExport_EASE_File")))
        ease->setEnabled(arrays.size() == 1);
    // The size is tested first because front() must not be called on an empty list. The cast then
    // narrows it further: a single selected array that is not a zok::LineArray enables the plain
    // EASE export but not this one.
    if (auto* xglc = findChild<QAction*>(QStringLiteral("actionExport_EASE_xglc_File")))
        xglc->setEnabled(arrays.size() == 1 && dynamic_cast<zok::LineArray*>(arrays.front()));
    if (currentModel())
        windowUpdater->triggerAsyncUpdate(0, 0);
}

// Runs from the window updater's handler. One pass over the calculated arrays gathers the flags,
// and the indicators and actions are then set from them. It must cope with there being no model,
// in which case steerable, dmv and withProduct stay false.
void Sonoplexis::asyncModelChange()
{
    updateWindowTitle();
    const zok::SplCalcThread* thread = designSession->splManager().currentCalcThread();
    // There may be no calculation thread yet, which counts as a model not built.
    const bool modelBuilt = thread && thread->modelBuilt.load();
    bool steerable = false;
    bool valuesReady = true;
    bool dmv = false;
    bool withProduct = false;
    bool filterReady = modelBuilt;
    if (currentModel()) {
        for (const zok::LineArray* array : calculatedArrays()) {
            dmv = dmv || array->hasDmvItem(zok::AbstractLineArray::AnyDmv);
            for (const zok::LineArrayItem* item : array->getItems(false)) {
                const zok::ZokDefinitionFile* product = item->definition();
                withProduct = withProduct || product;
                const zok::NetworkDanteDevice* binding = item->networkDevice();
                // Only an item that is bound to a device, not excluded and of a steerable product
                // counts as steerable. The tests run from left to right, so each pointer is
                // checked before it is used.
                if (!binding || !binding->hasDevice() || item->excluded || !product || !product->acousticData
                    || !product->acousticData->steerable)
                    continue;
                steerable = true;
                // One steerable item without filter settings is enough to hold back the whole
                // document. With two such items, one filled and one empty, valuesReady ends false
                // and so does filterReady, whatever modelBuilt says.
                if (valuesReady && binding->filterSettings().isEmpty())
                    valuesReady = false;
            }
        }
        // With no steerable item valuesReady is still true, so filterReady then follows modelBuilt
        // alone.
        filterReady = valuesReady && modelBuilt;
    }

    networkSyncStatus->setShownForDocument(steerable || dmv);
    zok::NetworkHealthStatus& health = networkHealthStatus->state();
    // The same flag is held in three places. All are compared and written together, and
    // updateHealth() runs only when one of them differed, not on each model change.
    if (health.health.acousticModelRequired != steerable || health.acousticModelRequiredCopy != steerable
        || health.shownForDocument != steerable) {
        health.health.acousticModelRequired = steerable;
        health.acousticModelRequiredCopy = steerable;
        health.shownForDocument = steerable;
        networkHealthStatus->updateHealth();
    }

    if (QAction* upload = formAction("actionUploadArrayParameters")) {
        // Steerable items take precedence: a document with both steerable and DMV items must wait
        // for filterReady, while one with only DMV items can upload at once.
        const bool enabled = steerable ? filterReady : dmv;
        if (upload->isEnabled() != enabled)
            upload->setEnabled(enabled);
    }
    if (QAction* filters = formAction("actionExport_Filter_Settings"))
        filters->setEnabled(filterReady);
    if (QAction* settings = formAction("actionExport_KV_Settings"))
        settings->setEnabled(currentModel() && !currentModel()->processors().processors().empty());
    if (QAction* recalculate = formAction("actionRecalculate"))
        recalculate->setEnabled(withProduct);
}

void Sonoplexis::setUndoRedoDocument(zok::Model* undoDocument)
{
    enableUndoRedo(undoDocument != nullptr, undoDocument);
}

void Sonoplexis::setUndoEnabled(bool enabled, QString text)
{
    if (auto* undo = findChild<QAction*>(QStringLiteral("actionUndo"))) {
        undo->setEnabled(enabled);
        // The separating space is part of the translated text, so "Move" gives "Undo Move".
        undo->setText(tr("Undo ") + text);
    }
}

void Sonoplexis::setRedoEnabled(bool enabled, QString text)
{
    if (auto* redo = findChild<QAction*>(QStringLiteral("actionRedo"))) {
        redo->setEnabled(enabled);
        redo->setText(tr("Redo ") + text);
    }
}

// Shows or hides the design parts of the window according to the mode. The locked flag has an
// effect only when the mode is being turned on.
void Sonoplexis::setMonitorOnlyMode(bool on, bool locked)
{
    const bool designShown = !on;
    auto* networkAction = findChild<QAction*>(QStringLiteral("actionShowNetworkView"));
    const bool networkShown = networkAction && networkAction->isChecked();
    monitorOnly = on;
    if (on) {
        if (auto* monitor = findChild<QAction*>(QStringLiteral("actionMonitor_Only"))) {
            // Checking the action would otherwise emit its signals and could lead back into a mode
            // change. The earlier blocking state is restored instead of simply unblocking, in case
            // a caller had already blocked it.
            const bool blocked = monitor->blockSignals(true);
            monitor->setChecked(true);
            monitor->blockSignals(blocked);
            if (locked)
                monitor->setEnabled(false);
        }
    }
    for (QToolBar* bar : {toolBarMainWindow, toolBarEdit})
        if (bar)
            bar->setVisible(designShown);
    for (const char* name : designOnlyActions)
        if (auto* action = findChild<QAction*>(QLatin1String(name)))
            action->setVisible(designShown);
    // A menu's entry in the menu bar belongs to its menuAction(); setVisible() on the QMenu itself
    // would act on the popup.
    for (const char* name : designOnlyMenus)
        if (auto* menu = findChild<QMenu*>(QLatin1String(name)))
            menu->menuAction()->setVisible(designShown);
    propertyEditorDock->setVisible(designShown);
    // These two need both conditions. On leaving monitor-only mode with the network view still
    // checked they stay hidden.
    for (const char* name : {"actionSPL", "actionSPLmiconly"})
        if (auto* action = findChild<QAction*>(QLatin1String(name)))
            action->setVisible(designShown && !networkShown);
    // Comes last, so that whatever the action starts finds monitorOnly already set. It is
    // triggered, not just checked, so that its triggered() handlers run, and only when unchecked,
    // since triggering a checked action could switch it off.
    if (on && networkAction && !networkAction->isChecked())
        networkAction->trigger();
}

void Sonoplexis::closeEvent(QCloseEvent* event)
{
    // The question comes before anything is closed or stored, so a refusal leaves the document,
    // the settings and the network connection as they were.
    if (!maybeSaveChanges()) {
        event->ignore();
        return;
    }
    closeDocument();
    WorkspaceSettings* workspace = WorkspaceSettings::instance();
    workspace->settings->removeEventFilter(workspace);
    workspace->settings->setValue(QStringLiteral("geometry"), saveGeometry());
    // The 0 is the state's version; restoreState() accepts the stored layout only when given the
    // same number.
    workspace->settings->setValue(QStringLiteral("windowState"), form->saveState(0));
    if (freqRespWindow) {
        // The filter is taken off first, so that closing this window does not send its events back
        // to the main window while that is closing too.
        freqRespWindow->removeEventFilter(this);
        freqRespWindow->close();
    }
    networkDisconnect();
    event->accept();
}

void Sonoplexis::toolsInventoryManager()
{
    inventoryManagerDialog->loadInventory(currentModel(), false);
}

void Sonoplexis::optionsDesignFactor()
{
    // The current model is handed over at each opening, so the dialog does not go on with the one
    // from an earlier opening.
    designFactorDialog->setModel(currentModel());
    designFactorDialog->show();
}

void Sonoplexis::helpAboutSonoplexis()
{
    if (aboutBox)
        aboutBox->show();
}
