#include "shell/ArrayWindowsOpener.h"

#include "definitions/AcousticData.h"
#include "definitions/DefinitionLibrary.h"
#include "definitions/ProductLineRules.h"
#include "model/AbstractLineArray.h"
#include "model/LineArrayItem.h"
#include "model/NetworkDanteDevice.h"
#include "network/NetworkInput.h"
#include "network/SelfRecognizedArray.h"
#include "service/dialogs/ArrayOrientationDialog.h"
#include "service/dialogs/DanteConfigDialog.h"
#include "service/dialogs/DiagnosticViewDialog.h"
#include "service/dialogs/InputSelectionDialog.h"

#include <QDialog>

namespace {

// The speaker modules of an input's kind: the steerable ones (mode 1) or those of
// the DMV line (mode 2).
bool moduleOfInputKind(const zok::LineArrayItem* item, int mode)
{
    const zok::ZokDefinitionFile* definition = item->definition();
    if (!definition)
        return false;
    if (mode == zok::NetworkInput::SteerableModules)
        return definition->acousticData && definition->acousticData->steerable;
    return zok::isDmvProductLine(*definition);
}

} // namespace

bool ArrayWindowsOpener::runInputDialog(zok::node::BaseNode* array, int mode, zok::DanteDevice* preselected,
                                        QWidget* parent)
{
    auto* lineArray = dynamic_cast<zok::AbstractLineArray*>(array);
    if (!lineArray)
        return false;
    if (mode == zok::NetworkInput::AllModules) {
        InputSelectionDialog dialog(lineArray, parent);
        return dialog.execWithSource(preselected);
    }
    std::vector<zok::LineArrayItem*> modules;
    for (zok::LineArrayItem* item : lineArray->speakerItems(false)) {
        if (moduleOfInputKind(item, mode))
            modules.push_back(item);
    }
    // The option flags follow the first module's product.
    const zok::ZokDefinitionFile* first = modules.empty() ? nullptr : modules.front()->definition();
    InputSelectionDialog dialog(first && first->acousticData && first->acousticData->steerable,
                                first && zok::isQk5Module(*first), parent);
    dialog.setupForm(QString::fromStdString(lineArray->name()), modules);
    return dialog.execWithSource(preselected);
}

QWidget* ArrayWindowsOpener::openDiagnostics(zok::DanteDevice* device, QWidget* parent, zok::node::BaseNode* node)
{
    // A view holding an array item hands over the item's binding.
    auto* binding = dynamic_cast<zok::NetworkDanteDevice*>(node);
    if (auto* item = dynamic_cast<zok::LineArrayItem*>(node))
        binding = item->networkDevice();
    return zok::DiagnosticViewDialog::openForDanteDevice(device, parent, binding);
}

QWidget* ArrayWindowsOpener::openQuembraDiagnostics(zok::QuembraDevice* device, QWidget* parent, zok::Processor*)
{
    return zok::DiagnosticViewDialog::openForQuembraDevice(device, parent, nullptr);
}

QWidget* ArrayWindowsOpener::openHaverstrandDiagnostics(zok::HaverstrandDevice* device, QWidget* parent,
                                                        zok::Processor*)
{
    return zok::DiagnosticViewDialog::openForHaverstrandDevice(device, parent, nullptr);
}

void ArrayWindowsOpener::runDanteConfiguration(QWidget* parent)
{
    zok::DanteConfigDialog dialog(parent);
    dialog.exec();
}

bool ArrayWindowsOpener::runOrientationDialog(zok::SelfRecognizedArray& array, QWidget* parent)
{
    zok::ArrayOrientationDialog dialog(parent, array);
    if (dialog.form()->exec() != QDialog::Accepted)
        return false;
    array = dialog.orientedArray();
    return true;
}
