#include "shell/Sonoplexis.h"

#include "assistant/AcousticViewDialog.h"
#include "assistant/ExcludeSurfacesDialog.h"
#include "core/SelectionManager.h"
#include "model/ModelNode.h"
#include "shell/KeyboardShortcutsDialog.h"
#include "shell/SweepSettingsDialog.h"

#include <QAction>
#include <QDialog>
#include <QMenuBar>

#include <vector>

void Sonoplexis::optionsSweepSettings()
{
    SweepSettingsDialog dialog;
    if (!dialog.form())
        return;
    if (const zok::SplCalcThread* thread = designSession->splManager().currentCalcThread())
        dialog.load(thread->sweepSettings, thread->smoothingSettings);
    if (dialog.form()->exec() != QDialog::Accepted)
        return;
    designSession->splManager().setCalculationSettings(dialog.sweepSettings());
    designSession->splManager().setSmoothingSettings(dialog.smoothingSettings());
}

void Sonoplexis::toolsKeyboardShortcuts()
{
    if (keyboardShortcutsDialog)
        keyboardShortcutsDialog->showForMenuBar(menuBar());
}

void Sonoplexis::showProcessingWindow()
{
    const std::vector<zok::ModelNode*> nodes = zok::SelectionManager::instance()->selectedModelNodes();
    if (nodes.size() == 1)
        showProcessingWindow(nodes.front());
}

void Sonoplexis::showProcessingWindow(zok::ModelNode* node)
{
    if (!node)
        return;
    zok::AcousticViewDialog* dialog = zok::openProcessingDialog(node, this);
    if (!dialog)
        return;
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void Sonoplexis::excludeSurfaceFromArrays()
{
    if (!currentModel())
        return;
    zok::ExcludeSurfacesDialog dialog(currentModel(), this, Qt::Dialog);
    if (const auto* action = qobject_cast<const QAction*>(sender()); action && action->data().isValid())
        dialog.selectArray(action->data().toLongLong());
    dialog.exec();
}
