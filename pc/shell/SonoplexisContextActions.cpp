#include "shell/Sonoplexis.h"

#include "devices/dante/DanteDeviceSpecificsDornetHP.h"
#include "devices/dante/DanteDeviceSpecificsDrup.h"
#include "devices/dante/DanteDeviceSpecificsHaverstrand.h"
#include "devices/dante/DanteDeviceSpecificsLosk.h"
#include "devices/dante/DanteDeviceSpecificsMIRT.h"
#include "devices/dante/DanteDeviceSpecificsMIRT2.h"
#include "devices/dante/DanteDeviceSpecificsQuembra.h"
#include "devices/dante/DeviceSpecificsCreator.h"
#include "devices/haverstrand/HaverstrandProcessor.h"
#include "devices/kestor/DanteDeviceSpecificsKestor.h"
#include "devices/processor/TovraModels.h"
#include "devices/quembra/QuembraProcessor.h"
#include "model/Drawing.h"
#include "model/Drawings.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/LineArrayItem.h"
#include "model/Processors.h"
#include "model/QuadSurface.h"
#include "model/Venue.h"
#include "shell/ArrayWindowsOpener.h"
#include "shell/ContextActionData.h"
#include "shell/ContextActionManager.h"
#include "shell/InspectorActions.h"
#include "shell/ObjectInspector.h"

#include <QAction>

void Sonoplexis::buildContextActions()
{
    struct Entry
    {
        const char* action;
        const char* icon;
        void (Sonoplexis::*slot)();
    };
    const Entry entries[] = {
        {"actionUnassignAll", nullptr, &Sonoplexis::unassignAll},
        {"actionEditArray", nullptr, &Sonoplexis::editArray},
        {"actionArrayProcessing", "headphones", &Sonoplexis::showProcessingWindow},
        {"actionSaveArrayPreset", "file-save", &Sonoplexis::saveArrayPreset},
        {"actionCloneLineArray", nullptr, &Sonoplexis::cloneArray},
        {"actionAddSPLModelWith", "spl", nullptr},
        {"actionCloneFloor", nullptr, &Sonoplexis::cloneSurface},
        {"actionCloneMic", nullptr, &Sonoplexis::cloneMic},
        {"actionAddLineArray", nullptr, &Sonoplexis::insertArray},
        {"actionAddFloor", "add-surface", &Sonoplexis::addSurface},
        {"actionAdd3DModel", nullptr, &Sonoplexis::addMesh},
        {"actionAddMic", nullptr, &Sonoplexis::addMic},
        {"actionRemoveFloor", nullptr, &Sonoplexis::removeSurface},
        {"actionImportDrawing", nullptr, &Sonoplexis::fileImportDrawing},
        {"actionRemoveDrawing", nullptr, &Sonoplexis::removeDrawing},
        {"actionRotate90Clockwise", "clockwise", &Sonoplexis::rotateDrawing},
        {"actionRotate90CounterClockwise", "cclockwise", &Sonoplexis::rotateDrawing},
        {"actionRotate180", nullptr, &Sonoplexis::rotateDrawing},
        {"actionFlipHorizontal", "harrows", &Sonoplexis::flipDrawing},
        {"actionFlipVertical", "varrows", &Sonoplexis::flipDrawing},
        {"actionRemoveLineArray", nullptr, &Sonoplexis::removeLineArray},
        {"actionAirLoss", "airloss", &Sonoplexis::modifyAirLoss},
        {"actionZoneControl", "zone_control", &Sonoplexis::editZoneControl},
        {"actionElementProcessing", nullptr, &Sonoplexis::showProcessingWindow},
        {"actionRemoveLineArrayItem", nullptr, &Sonoplexis::removeLineArrayItem},
        {"actionAddProcessor", nullptr, &Sonoplexis::addProcessor},
        {"actionRemoveProcessor", nullptr, &Sonoplexis::removeProcessor},
        {"actionEditProcessor", nullptr, &Sonoplexis::editProcessor},
        {"actionSaveProcessorPreset", "file-save", &Sonoplexis::saveProcessorPreset},
        {"actionExcludeSurface", nullptr, &Sonoplexis::excludeSurfaceFromArrays},
        {"actionOpenDiagnosticDialog", nullptr, &Sonoplexis::openDiagnosticDialog},
    };
    for (const Entry& entry : entries) {
        QAction* action = formAction(entry.action);
        if (!action)
            continue;
        if (entry.icon)
            action->setIcon(themedIcon(entry.icon));
        if (entry.slot)
            connect(action, &QAction::triggered, this, entry.slot);
        contextTexts.insert(QLatin1String(entry.action), action->text());
    }
    for (const char* label : {loadVenuePresetLabel, saveVenuePresetLabel, loadArrayPresetLabel, loadProcessorPresetLabel})
        contextTexts.insert(QLatin1String(label), tr(label));
    if (QAction* mesh = formAction("actionAdd3DModel"))
        mesh->setVisible(false);
    registerContextActions();
    zok::setDeviceWindowOpener(std::make_unique<ArrayWindowsOpener>());
    // The views below the window fill their context menus through this.
    zok::setContextMenuBuilderFactory(
        [this](QWidget* dialogParent) {
            return std::make_unique<ContextActionManager>(dialogParent, &designSession->splManager());
        });
}

namespace {

// Every amplifier and processor class has its own row entries.
template <class... Classes>
void registerRowsOf(ObjectInspector& inspector, const QString& text, const QIcon& icon, int position)
{
    (inspector.registerAction<Classes>(text, icon, position), ...);
}

void registerProcessorRows(ObjectInspector& inspector, const QString& text, const QIcon& icon, int position)
{
    if (text.isEmpty() || icon.isNull())
        return;
    registerRowsOf<zok::AmplifierKVQ7111, zok::AmplifierKVQ7113, zok::AmplifierKVQ7217, zok::AmplifierKVQ7126,
                   zok::ProcessorKV72, zok::AmplifierKVQ7116, zok::AmplifierKVQ7120, zok::AmplifierKVQ7220>(
        inspector, text, icon, position);
}

} // namespace

void Sonoplexis::registerContextActions()
{
    if (!objectInspector)
        return;
    connect(objectInspector, &ObjectInspector::actionTriggered, this,
            &Sonoplexis::handleObjectInspectorActionTriggered, Qt::UniqueConnection);
    const auto text = [this](const char* action) { return contextTexts.value(QLatin1String(action)); };
    const auto icon = [](const char* name) { return themedIcon(name); };
    const auto onNode = [](bool (*test)(const QVariant&)) { return ObjectInspector::Validator(test); };
    constexpr int append = -1;
    ObjectInspector& inspector = *objectInspector;

    inspector.registerAction<zok::Venue>(text("actionAddFloor"), icon("add-object"), append);
    inspector.registerAction<zok::Venue>(text(loadVenuePresetLabel), icon("file-open"), append);
    inspector.registerAction<zok::Venue>(text(saveVenuePresetLabel), icon("file-save"), 2, onNode(hasVenueSurfaces));
    inspector.registerAction<zok::Processors>(text("actionAddProcessor"), icon("add-object"), append);
    inspector.registerAction<zok::Processors>(text(loadProcessorPresetLabel), icon("file-open"), append);
    registerProcessorRows(inspector, text("actionRemoveProcessor"), icon("delete"), 1);
    registerProcessorRows(inspector, text("actionEditProcessor"), icon("acoustic-view"), 2);
    registerProcessorRows(inspector, text("actionSaveProcessorPreset"), icon("file-save"), append);
    inspector.registerAction<zok::Drawing>(text("actionRemoveDrawing"), icon("delete"), 1);
    inspector.registerAction<zok::Drawings>(text("actionImportDrawing"), icon("add-object"), append);
    inspector.registerAction<zok::QuadSurface>(text("actionRemoveFloor"), icon("delete"), 1);
    inspector.registerAction<zok::QuadSurface>(text("actionCloneFloor"), icon("copy"), 1);
    inspector.registerAction<ObjectInspector::LineArrayList>(text("actionAddLineArray"), icon("add-object"), append);
    inspector.registerAction<ObjectInspector::LineArrayList>(text(loadArrayPresetLabel), icon("file-open"), append);

    inspector.registerAction<zok::LineArray>(text("actionEditArray"), icon("edit"), append,
                                             onNode(isUngroupedLineArray));
    inspector.registerAction<zok::LineArray>(text("actionRemoveLineArray"), icon("delete"), append,
                                             onNode(isUngroupedLineArray));
    inspector.registerAction<zok::LineArray>(text("actionCloneLineArray"), icon("copy"), append,
                                             onNode(isUngroupedLineArray));
    inspector.registerAction<zok::LineArray>(text("actionArrayProcessing"), icon("acoustic-view"), append,
                                             onNode(lineArrayHasProcessing));
    inspector.registerAction<zok::LineArray>(text("actionSaveArrayPreset"), icon("file-save"), append,
                                             onNode(isUngroupedLineArray));
    inspector.registerAction<zok::LineArray>(text("actionAirLoss"), icon("airloss"), append, onNode(canModifyAirLoss));

    inspector.registerAction<zok::LineArrayGroup>(text("actionEditArray"), icon("pencil"), append);
    inspector.registerAction<zok::LineArrayGroup>(text("actionRemoveLineArray"), icon("delete"), append);
    inspector.registerAction<zok::LineArrayGroup>(text("actionCloneLineArray"), icon("copy"), append);
    inspector.registerAction<zok::LineArrayGroup>(text("actionArrayProcessing"), icon("acoustic-view"), append,
                                                  onNode(groupHasProcessing));
    inspector.registerAction<zok::LineArrayGroup>(text("actionSaveArrayPreset"), icon("file-save"), append);
    inspector.registerAction<zok::LineArrayGroup>(text("actionAirLoss"), icon("airloss"), append,
                                                  onNode(canModifyAirLoss));

    inspector.registerAction<zok::LineArrayItem>(text("actionRemoveLineArrayItem"), icon("delete"), 1);
    inspector.registerAction<zok::LineArrayItem>(text("actionElementProcessing"), icon("acoustic-view"), 2,
                                                 onNode(isElementProcessed));
}

void Sonoplexis::registerDeviceSpecifics()
{
    // A later match wins, so the order is part of the choice.
    zok::registerPrototype<zok::DanteDeviceSpecificsMIRT>();
    zok::registerPrototype<zok::DanteDeviceSpecificsMIRT2>();
    zok::registerPrototype<zok::DanteDeviceSpecificsDrup>();
    zok::registerPrototype<zok::DanteDeviceSpecificsLosk>();
    zok::registerPrototype<zok::DanteDeviceSpecificsDornetHP>();
    // The Kestor prototype stands for no device in particular.
    zok::registerPrototype<zok::DanteDeviceSpecificsKestor>(0, quint64(0), quint64(0));
    zok::registerPrototype<zok::DanteDeviceSpecificsQuembra>();
    zok::registerPrototype<zok::DanteDeviceSpecificsHaverstrand>();
}
