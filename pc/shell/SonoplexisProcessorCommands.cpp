#include "shell/Sonoplexis.h"

#include "acoustics/undo/UndoRedoManager.h"
#include "core/BaseNode.h"
#include "core/SelectionManager.h"
#include "core/WorkspaceSettings.h"
#include "devices/processor/Processor.h"
#include "devices/processor/ProcessorRegistry.h"
#include "model/AbstractNetworkDevice.h"
#include "model/Model.h"
#include "model/Processors.h"
#include "shell/ProcessorNaming.h"

#include <QAction>

#include <vector>

namespace {

const QLatin1String dropPrefix("drop/");

QStringList processorNames(const zok::Model& document)
{
    QStringList names;
    for (const zok::ProcessorNode* processor : document.processors().processors())
        names << processor->deviceName();
    return names;
}

bool holdsProcessor(const zok::node::BaseNode& node)
{
    std::vector<zok::Processor*> found;
    zok::node::findDescendants(node, found);
    return !found.empty();
}

} // namespace

void Sonoplexis::enableUndoRedo(bool enable, zok::Model* undoDocument)
{
    if (enable) {
        undoRedoManager->setDocument(undoDocument, undoDocument ? &splManager : nullptr);
        return;
    }
    undoRedoManager->setDocument(nullptr, nullptr);
    undoRedoManager->clear();
    setUndoEnabled(false, QString());
    setRedoEnabled(false, QString());
}

void Sonoplexis::addProcessor()
{
    const auto* action = qobject_cast<const QAction*>(sender());
    if (!model || !action || action->data().userType() != QMetaType::QString)
        return;
    QString key = action->data().toString();
    if (key.startsWith(dropPrefix))
        key = key.mid(dropPrefix.size());
    const QStringList inventory = setting("inventory").toStringList();
    // Only a product the user owns is added from its code; online devices and the
    // processor wizard come with their own managers.
    if (!inventory.contains(key))
        return;
    zok::Processor* processor = zok::createProcessor(key.toStdString(), model);
    if (!processor)
        return;
    QString name = processor->deviceName();
    if (!name.isEmpty()) {
        name = numberedProcessorName(name, processorNames(*model));
        processor->setDeviceName(name);
    }
    if (zok::AbstractNetworkDevice* binding = processor->networkDevice())
        binding->setDeviceFromTexts(key, name);
    model->addProcessor(processor);
    // A document with processors keeps no undo history.
    enableUndoRedo(false, model);
}

void Sonoplexis::removeProcessor()
{
    removeProcessors(zok::SelectionManager::instance()->selectedProcessors());
}

void Sonoplexis::removeProcessor(zok::Processor* processor)
{
    removeProcessors({processor});
}

void Sonoplexis::removeProcessors(const std::vector<zok::Processor*>& processors)
{
    if (!model || processors.empty() || !processors.front())
        return;
    if (showMessageBox(QMessageBox::Question, tr("Remove Processors?"),
                       tr("Are you sure you want to remove processor '%1'?").arg(processors.front()->deviceName()),
                       QMessageBox::Ok | QMessageBox::Cancel)
        == QMessageBox::Ok) {
        for (zok::Processor* processor : processors) {
            if (!processor)
                continue;
            model->processors().remove(processor);
            model->notifyChanged(true, false);
        }
    }
    if (!holdsProcessor(*model) && undoRedoManager->document() != model)
        enableUndoRedo(true, model);
}
