#include "shell/Sonoplexis.h"

#include "acoustics/undo/UndoRedoManager.h"
#include "assistant/DesignFactorDialog.h"
#include "core/SelectionManager.h"
#include "core/WorkspaceSettings.h"
#include "model/LineArray.h"
#include "model/Model.h"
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

void Sonoplexis::nodeChanged(const zok::node::BaseNode::Notice&)
{
    modified = true;
    if (!loading && !backupTimer.isActive())
        backupTimer.start(firstBackupMs);
    windowUpdater->triggerAsyncUpdate(0, 0);
}

bool Sonoplexis::notificationButtonClicked(int id, int button)
{
    if (id != messageIds[0])
        return false;
    const bool check = button == 0;
    if (auto* action = findChild<QAction*>(QStringLiteral("actionAutomatically_Check_for_Updates")))
        action->setChecked(check);
    QSettings* stored = WorkspaceSettings::instance()->settings;
    stored->setValue(QStringLiteral("checkForUpdates"), check);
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
    if (auto* xglc = findChild<QAction*>(QStringLiteral("actionExport_EASE_xglc_File")))
        xglc->setEnabled(arrays.size() == 1 && dynamic_cast<zok::LineArray*>(arrays.front()));
    if (model)
        windowUpdater->triggerAsyncUpdate(0, 0);
}

void Sonoplexis::asyncModelChange()
{
    updateWindowTitle();
}

void Sonoplexis::setUndoRedoDocument(zok::Model* undoDocument)
{
    undoRedoManager->setDocument(undoDocument, undoDocument ? &splManager : nullptr);
    if (!undoDocument) {
        undoRedoManager->clear();
        setUndoEnabled(false, QString());
        setRedoEnabled(false, QString());
    }
}

void Sonoplexis::setUndoEnabled(bool enabled, QString text)
{
    if (auto* undo = findChild<QAction*>(QStringLiteral("actionUndo"))) {
        undo->setEnabled(enabled);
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

void Sonoplexis::setMonitorOnlyMode(bool on, bool locked)
{
    const bool designShown = !on;
    auto* networkAction = findChild<QAction*>(QStringLiteral("actionShowNetworkView"));
    const bool networkShown = networkAction && networkAction->isChecked();
    monitorOnly = on;
    if (on) {
        if (auto* monitor = findChild<QAction*>(QStringLiteral("actionMonitor_Only"))) {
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
    for (const char* name : designOnlyMenus)
        if (auto* menu = findChild<QMenu*>(QLatin1String(name)))
            menu->menuAction()->setVisible(designShown);
    propertyEditorDock->setVisible(designShown);
    for (const char* name : {"actionSPL", "actionSPLmiconly"})
        if (auto* action = findChild<QAction*>(QLatin1String(name)))
            action->setVisible(designShown && !networkShown);
    if (on && networkAction && !networkAction->isChecked())
        networkAction->trigger();
}

void Sonoplexis::closeEvent(QCloseEvent* event)
{
    if (!maybeSaveChanges()) {
        event->ignore();
        return;
    }
    closeDocument();
    WorkspaceSettings* workspace = WorkspaceSettings::instance();
    workspace->settings->removeEventFilter(workspace);
    workspace->settings->setValue(QStringLiteral("geometry"), saveGeometry());
    workspace->settings->setValue(QStringLiteral("windowState"), form->saveState(0));
    event->accept();
}

void Sonoplexis::optionsDesignFactor()
{
    designFactorDialog->setModel(model);
    designFactorDialog->show();
}

void Sonoplexis::helpAboutSonoplexis()
{
    if (aboutBox)
        aboutBox->show();
}
