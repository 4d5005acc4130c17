/*
 * Carries out the commands of the object inspector and the loading and saving of presets. The
 * handler turns an action into a node and a command, then passes the node on, cast to the type
 * that command works on. Saving runs through one method that picks the preset by a number from 0
 * to 2, whichever overload or menu it comes from. Loading goes through openPresetFile, which gives
 * back a parsed document or null, and each loader checks for the part of the session it needs
 * before reading.
 */
#include "shell/Sonoplexis.h"

#include "core/SelectionManager.h"
#include "core/WorkspaceSettings.h"
#include "devices/processor/Processor.h"
#include "gui/FileDialogs.h"
#include "gui/ThemedMessageBox.h"
#include "model/AbstractLineArray.h"
#include "model/DocumentFile.h"
#include "model/DocumentReader.h"
#include "model/Drawing.h"
#include "model/LineArrayItem.h"
#include "model/LoadErrors.h"
#include "model/Model.h"
#include "model/NetworkDanteDevice.h"
#include "model/ProcessorNode.h"
#include "model/Processors.h"
#include "model/Surface.h"
#include "model/Venue.h"
#include "shell/ContextActionData.h"
#include "shell/InspectorActions.h"

#include <QAction>
#include <QDir>

#include <string>
#include <vector>

namespace {

// Indexed by the kind passed to savePreset: 0 venue, 1 array, 2 processor. Changing the order
// would put the wrong suffix in the file filter.
const char* const presetSuffixes[] = {zok::venuePresetSuffix, zok::arrayPresetSuffix, zok::processorPresetSuffix};

QString presetFolder()
{
    return QString::fromStdString(settingsDirectory().getFullPathName().toStdString());
}

// juce::File expects an absolute path, so a relative one is resolved first, and parts such as
// a/../b are reduced to b.
juce::File fileOf(const QString& path)
{
    return juce::File(juce::String(QDir::cleanPath(QDir(path).absolutePath()).toStdString()));
}

} // namespace

void Sonoplexis::handleObjectInspectorActionTriggered(QAction* action)
{
    if (!action)
        return;
    const QVariant value = action->data();
    zok::node::BaseNode* node = readNode(value);
    // The casts give null when the node is missing or of another type; savePreset, for one,
    // returns without asking for a file when its array or processor is null.
    auto* array = dynamic_cast<zok::AbstractLineArray*>(node);
    auto* processor = dynamic_cast<zok::ProcessorNode*>(node);
    using C = InspectorCommand;
    // There is no default label, so compilers that check switches over enums can point out a
    // command added without a case.
    switch (inspectorCommand(value, action->text(), contextTexts)) {
    case C::EditArray:
        return editArrayWizard(array);
    case C::RemoveArray:
        return removeLineArray(array, true);
    case C::CloneArray:
        return cloneArray(array);
    case C::ArrayProcessing:
        return showProcessingWindow(array);
    case C::SaveArrayPreset:
        return savePreset(1, array);
    case C::AirLoss:
        return modifyAirLoss(array);
    case C::RemoveItem:
        return removeLineArrayItem(dynamic_cast<zok::LineArrayItem*>(node));
    case C::ElementProcessing:
        return showProcessingWindow(dynamic_cast<zok::LineArrayItem*>(node));
    case C::AddSurface:
        return addSurface();
    case C::LoadVenuePreset:
        return loadVenuePreset();
    case C::SaveVenuePreset:
        return savePreset(0, nullptr);
    case C::RemoveSurface:
        return removeSurface(dynamic_cast<zok::Surface*>(node));
    case C::CloneSurface:
        return cloneSurface(dynamic_cast<zok::Surface*>(node));
    case C::AddProcessor:
        return addProcessor();
    case C::LoadProcessorPreset:
        return loadProcessorPreset();
    case C::RemoveProcessor:
        return removeProcessor(dynamic_cast<zok::Processor*>(node));
    case C::EditProcessor:
        return editProcessor(dynamic_cast<zok::Processor*>(node));
    case C::SaveProcessorPreset:
        return savePreset(2, processor);
    case C::RemoveDrawing:
        return removeDrawing(dynamic_cast<zok::Drawing*>(node));
    case C::ImportDrawing:
        return fileImportDrawing();
    case C::AddArray:
        return insertArray();
    case C::LoadArrayPreset:
        return loadArrayPreset();
    case C::None:
        return;
    }
}

void Sonoplexis::savePreset(int kind, zok::ModelNode* node)
{
    if (kind < 0 || kind > 2 || !currentModel())
        return;
    // A venue preset ignores the node passed in and takes the current model's venue.
    zok::ModelNode* written = kind == 0 ? currentModel()->venue() : node;
    if (!written)
        return;
    const QString filter = tr("Zok Array Preset Files", "File Save") + QStringLiteral(" (*%1)").arg(presetSuffixes[kind]);
    const QString chosen = zok::getSaveFileName(this, tr("Save", "File Save"), presetFolder(), filter);
    if (chosen.isEmpty())
        return;
    std::unique_ptr<juce::XmlElement> document = zok::createDocumentElement();
    // The parent element takes ownership of the child, hence release(); destroying the document
    // then frees both.
    document->addChildElement(written->toXml().release());
    // The old file stays as it was when the new one cannot be written; the user hears
    // of it rather than trusting a preset that is not there.
    if (!zok::writeDocumentFile(*document, fileOf(chosen)))
        showThemedMessageBox(QMessageBox::Critical, tr("Save Preset"),
                       tr("The preset could not be written to %1.").arg(QDir::toNativeSeparators(chosen)), QMessageBox::Ok, this);
}

void Sonoplexis::saveArrayPreset(zok::AbstractLineArray* array)
{
    savePreset(1, array);
}

void Sonoplexis::saveProcessorPreset(zok::Processor* processor)
{
    savePreset(2, processor);
}

void Sonoplexis::saveArrayPreset()
{
    zok::SelectionManager* selection = zok::SelectionManager::instance();
    const std::vector<zok::AbstractLineArray*> arrays = selection->selectedLineArrays();
    // More than one selected object of whatever kind blocks the command, so an array selected
    // together with a surface saves nothing.
    if (selection->selection().size() <= 1 && !arrays.empty())
        savePreset(1, arrays.front());
}

void Sonoplexis::editArrayWizard()
{
    zok::SelectionManager* selection = zok::SelectionManager::instance();
    const std::vector<zok::AbstractLineArray*> arrays = selection->selectedLineArrays();
    if (selection->selection().size() <= 1 && !arrays.empty())
        editArrayWizard(arrays.front());
}

void Sonoplexis::saveProcessorPreset()
{
    zok::SelectionManager* selection = zok::SelectionManager::instance();
    const std::vector<zok::Processor*> processors = selection->selectedProcessors();
    if (selection->selection().size() <= 1 && !processors.empty())
        savePreset(2, processors.front());
}

void Sonoplexis::unassignAll()
{
    // Looser than the save commands: the count covers arrays alone, so one array is unassigned
    // even when other kinds of object are selected with it.
    const std::vector<zok::AbstractLineArray*> arrays = zok::SelectionManager::instance()->selectedLineArrays();
    if (arrays.size() == 1)
        unassignLineArray(arrays.front());
}

void Sonoplexis::unassignLineArray(zok::AbstractLineArray* array)
{
    if (!array)
        return;
    // The bindings are collected before the first is changed, so setDevice does not run while the
    // tree is being walked.
    std::vector<zok::NetworkDanteDevice*> bindings;
    zok::node::findDescendants(*array, bindings);
    for (zok::NetworkDanteDevice* binding : bindings)
        binding->setDevice(std::string(), std::string());
}

// A cancelled dialog gives null, and the callers stop silently on a null result. The path is
// filled in once a file is chosen, before it is parsed.
std::unique_ptr<juce::XmlElement> Sonoplexis::openPresetFile(const char* suffix, QString* path)
{
    const QString filter = tr("Zok Array Preset Files", "File Open") + QStringLiteral(" (*%1)").arg(suffix);
    const QString chosen = zok::getOpenFileName(this, tr("Open", "File Open"), presetFolder(), filter);
    if (chosen.isEmpty())
        return nullptr;
    if (path)
        *path = chosen;
    return zok::parseDocumentFile(fileOf(chosen));
}

void Sonoplexis::loadVenuePreset()
{
    const std::unique_ptr<juce::XmlElement> root = openPresetFile(zok::venuePresetSuffix);
    // The venue is looked up after the dialog has closed, so it belongs to the model that is
    // current at that moment.
    zok::Venue* venue = currentModel() ? currentModel()->venue() : nullptr;
    if (!root || !venue)
        return;
    // A root other than document is read as the venue element itself, with version 1. With a
    // document root, the version comes from its docversion attribute and the venue from its child
    // of that name; a missing child ends the load.
    QString version = QStringLiteral("1");
    const juce::XmlElement* element = root.get();
    if (root->hasTagName("document")) {
        version = QString::fromStdString(root->getStringAttribute("docversion").toStdString());
        element = root->getChildByName("venue");
    }
    if (!element)
        return;
    // A venue reads its element in place, dropping what it held first; a preset that
    // fails half-way must not leave the document's venue half read, so it is tried on
    // a venue of its own first.
    zok::LoadErrors trialErrors;
    if (!zok::Venue(nullptr).fromXml(element, version, trialErrors))
        return;
    // A fresh list, so that what the trial noted is not carried into the real read.
    zok::LoadErrors errors;
    venue->fromXml(element, version, errors);
}

void Sonoplexis::loadArrayPreset()
{
    const std::unique_ptr<juce::XmlElement> root = openPresetFile(zok::arrayPresetSuffix);
    if (!root || !designSession->documentReader())
        return;
    zok::LoadErrors errors;
    designSession->documentReader()->readArrayPreset(*root, errors);
    if (errors.has(zok::LoadErrors::SpeakerModeReset))
        warnOperatingModesChanged();
}

void Sonoplexis::loadProcessorPreset()
{
    QString path;
    const std::unique_ptr<juce::XmlElement> root = openPresetFile(zok::processorPresetSuffix, &path);
    if (!root)
        return;
    zok::LoadErrors errors;
    // The file's path goes into the list before the reader runs, so that it is already there
    // during the read.
    errors.add(zok::LoadErrors::ProcessorPresetPath, path);
    if (designSession->documentReader())
        designSession->documentReader()->readProcessorPreset(root.get(), errors);
    // Processors that were there before the load count too. With a model that has none, the undo
    // document stays as it is.
    if (!currentModel() || !currentModel()->processors().processors().empty())
        setUndoRedoDocument(nullptr);
}

void Sonoplexis::warnOperatingModesChanged()
{
    showThemedMessageBox(QMessageBox::Warning, tr("Operating modes have changed"),
                   tr("New operating modes have been added and therefore the current mode has been reset to the "
                      "default. Edit each array to select a different Op Mode."), QMessageBox::Ok, this);
}
