#include "shell/Sonoplexis.h"

#include "assistant/AcousticViewDialog.h"
#include "assistant/ExcludeSurfacesDialog.h"
#include "core/SelectionManager.h"
#include "model/ModelNode.h"

#include <QAction>

#include <vector>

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
    if (!model)
        return;
    zok::ExcludeSurfacesDialog dialog(model, this, Qt::Dialog);
    if (const auto* action = qobject_cast<const QAction*>(sender()); action && action->data().isValid())
        dialog.selectArray(action->data().toLongLong());
    dialog.exec();
}
