// Carrying out the node entries: the switches of one node or of a selection, the
// microphones of a surface, inserting items and columns, excluding a surface from
// arrays and adding an SPL model.

#include "shell/ContextActionManager.h"

#include "acoustics/SplCalcThreadManager.h"
#include "assistant/MicGridDialog.h"
#include "core/SelectionManager.h"
#include "core/ShellState.h"
#include "core/gui/LoadedFormDialog.h"
#include "model/Drawing.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/LineArrayItem.h"
#include "model/ParentWalks.h"
#include "model/QuadSurface.h"
#include "model/SpotMeasure.h"
#include "model/Venue.h"
#include "shell/ContextActionData.h"

#include <QAction>
#include <QDialog>

#include <functional>

using zok::ModelNode;
using zok::node::BaseNode;

namespace {

// The nodes a switch entry stands for: its one node, or the list it carries; false
// for data of any other kind.
bool readSwitchedNodes(const QVariant& data, std::vector<ModelNode*>& nodes, bool& single)
{
    single = false;
    if (auto* node = dynamic_cast<ModelNode*>(readNode(data))) {
        single = true;
        nodes = {node};
        return true;
    }
    if (data.userType() == qMetaTypeId<std::vector<zok::QuadSurface*>>()) {
        const auto surfaces = data.value<std::vector<zok::QuadSurface*>>();
        nodes.assign(surfaces.begin(), surfaces.end());
        return true;
    }
    if (data.userType() == qMetaTypeId<std::vector<zok::Drawing*>>()) {
        const auto drawings = data.value<std::vector<zok::Drawing*>>();
        nodes.assign(drawings.begin(), drawings.end());
        return true;
    }
    nodes = readEntryData<std::vector<ModelNode*>>(data);
    return data.userType() == qMetaTypeId<std::vector<ModelNode*>>() || !nodes.empty();
}

// How one switch reads and writes its flag; the write is false when the value was
// already so.
struct Switch
{
    std::function<bool(const ModelNode*)> fits;
    std::function<bool(const ModelNode*)> flag;
    std::function<bool(ModelNode*, bool)> write;
};

template <typename Node>
bool isA(const ModelNode* node)
{
    return dynamic_cast<const Node*>(node) != nullptr;
}

Switch switchOf(int code)
{
    const auto lock = [](ModelNode* node, bool on) {
        node->setMovementLocked(on);
        node->notifyChanged(true, false);
        return true;
    };
    const auto locked = [](const ModelNode* node) { return node->isMovementLocked(); };
    switch (code) {
    case HideSurface:
        return {isA<zok::QuadSurface>, [](const ModelNode* n) { return static_cast<const zok::QuadSurface*>(n)->isHidden(); },
                [](ModelNode* n, bool on) {
                    auto* surface = static_cast<zok::QuadSurface*>(n);
                    if (surface->isHidden() == on)
                        return false;
                    surface->setHidden(on);
                    surface->notifyChanged(true, false);
                    return true;
                }};
    case Audience:
        return {isA<zok::QuadSurface>,
                [](const ModelNode* n) { return static_cast<const zok::QuadSurface*>(n)->isAudience(); },
                [](ModelNode* n, bool on) {
                    auto* surface = static_cast<zok::QuadSurface*>(n);
                    if (surface->isAudience() == on)
                        return false;
                    surface->setAudience(on);
                    surface->notifyChanged(false, true);
                    return true;
                }};
    case HideDrawing:
        return {isA<zok::Drawing>, [](const ModelNode* n) { return static_cast<const zok::Drawing*>(n)->isHidden(); },
                [](ModelNode* n, bool on) {
                    auto* drawing = static_cast<zok::Drawing*>(n);
                    if (drawing->isHidden() == on)
                        return false;
                    drawing->setHidden(on);
                    drawing->notifyChanged(true, false);
                    return true;
                }};
    case ShowRuler:
        return {isA<zok::Drawing>,
                [](const ModelNode* n) { return static_cast<const zok::Drawing*>(n)->isRulerVisible(); },
                [](ModelNode* n, bool on) {
                    auto* drawing = static_cast<zok::Drawing*>(n);
                    if (drawing->isRulerVisible() == on)
                        return false;
                    drawing->setRulerVisible(on);
                    return true;
                }};
    case MicEnabled:
        return {isA<zok::SpotMeasure>,
                [](const ModelNode* n) { return static_cast<const zok::SpotMeasure*>(n)->isEnabled(); },
                [](ModelNode* n, bool on) {
                    auto* microphone = static_cast<zok::SpotMeasure*>(n);
                    if (microphone->isEnabled() == on)
                        return false;
                    microphone->setEnabled(on);
                    microphone->notifyChanged(true, false);
                    return true;
                }};
    default:
        return {[](const ModelNode*) { return true; }, locked, lock};
    }
}

} // namespace

bool ContextActionManager::runToggle(int code, const QVariant& data)
{
    std::vector<ModelNode*> nodes;
    bool single = false;
    if (!readSwitchedNodes(data, nodes, single))
        return false;
    const Switch toggle = switchOf(code);
    if (!std::all_of(nodes.begin(), nodes.end(), toggle.fits))
        return false;
    bool on;
    if (single) {
        on = !toggle.flag(nodes.front());
    } else {
        // One value for all: cleared when every node has it, set otherwise.
        const std::vector<BaseNode*> list(nodes.begin(), nodes.end());
        on = selectionTriState(list, [&toggle](const BaseNode* node) {
                 return toggle.flag(static_cast<const ModelNode*>(node));
             }) != SelectionAll;
    }
    for (ModelNode* node : nodes)
        toggle.write(node, on);
    return true;
}

void removeSurfaceMics(zok::Surface* surface)
{
    zok::Venue* venue = zok::findParentOf<zok::Venue>(surface);
    if (!venue)
        return;
    for (zok::SpotMeasure* microphone : venue->spotMeasures())
        if (microphone->lockNode() == surface)
            venue->removeSpotMeasure(microphone);
}

bool ContextActionManager::runSurfaceCommand(int code, BaseNode* node)
{
    if (code == RemoveMic) {
        auto* microphone = dynamic_cast<zok::SpotMeasure*>(node);
        if (!microphone)
            return false;
        if (zok::Venue* venue = zok::findParentOf<zok::Venue>(microphone))
            venue->removeSpotMeasure(microphone);
        return true;
    }
    auto* surface = dynamic_cast<zok::QuadSurface*>(node);
    if (!surface)
        return false;
    switch (code) {
    case MicGrid3x5:
        removeSurfaceMics(surface);
        zok::createMicGrid(surface, 3, 5, false);
        return true;
    case MicGrid5x7:
        removeSurfaceMics(surface);
        zok::createMicGrid(surface, 5, 7, false);
        return true;
    case MicGridCustom:
        return runMicGridDialog(surface);
    default:
        removeSurfaceMics(surface);
        return true;
    }
}

bool ContextActionManager::runMicGridDialog(zok::QuadSurface* surface)
{
    QWidget* form = loadForm(QLatin1String(zok::MicGridDialog::formPath), nullptr);
    prepareDialogWindow(form, darkThemeActive);
    zok::MicGridDialog grid(form);
    auto* dialog = qobject_cast<QDialog*>(form);
    if (!dialog || dialog->exec() != QDialog::Accepted)
        return true;
    removeSurfaceMics(surface);
    zok::createMicGrid(surface, grid.firstCount(), grid.secondCount(), grid.excludeEdges());
    return true;
}

bool ContextActionManager::runInsertItem(QAction* action, int code, BaseNode* node)
{
    auto* item = dynamic_cast<zok::LineArrayItem*>(node);
    auto* array = item ? dynamic_cast<zok::LineArray*>(item->parent()) : nullptr;
    if (!array)
        return false;
    const int index = array->indexOfItem(item);
    if (index < 0)
        return true;
    const bool before = code == InsertItemBefore;
    const QString product = (before ? insertBeforeProducts : insertAfterProducts).value(action);
    const int at = before ? index : index + 1;
    if (array->addItemForProduct(product, at, false, false))
        zok::SelectionManager::instance()->select(array->itemAt(at), false);
    return true;
}

bool ContextActionManager::runInsertColumn(QAction* action, BaseNode* node)
{
    auto* item = dynamic_cast<zok::LineArrayItem*>(node);
    if (!item)
        return false;
    zok::LineArray* array = zok::findParentLineArray(item);
    zok::LineArrayGroup* group = zok::findParentLineArrayGroup(item);
    if (!array || !group || !array->firstItem())
        return true;
    const ColumnChoice choice = columnChoices.value(action);
    const auto sameAngles = [&choice](const zok::ColumnConnection& connection) {
        return connection.angle == choice.rotationAngle && connection.theta == choice.directionAngle;
    };
    // Only while the group still offers the connection: a side taken since the menu
    // was built is not given twice.
    const zok::ColumnConnectionFilterRotation filter = zok::ColumnConnectionFilterRotation::forInsertColumn(*group);
    zok::ColumnConnectionMap offered;
    group->freeSides(array, &offered, &filter);
    const auto stillOffered = offered.find(choice.productName);
    if (stillOffered == offered.end()
        || std::none_of(stillOffered->second.begin(), stillOffered->second.end(), sameAngles))
        return true;
    auto column = std::make_unique<zok::LineArray>();
    if (!column->addItemForProduct(choice.productName, -1, false, false))
        return true;
    // The array's own record of the connection, which the filter may have turned for
    // the menu.
    const zok::ColumnConnectionMap connections = array->columnConnections();
    const auto records = connections.find(column->firstItem()->productName());
    if (records == connections.end())
        return true;
    for (size_t index = 0; index < records->second.size(); ++index) {
        zok::ColumnConnection record = records->second[index];
        if (!filter.accepts(array, group, record) || !sameAngles(record))
            continue;
        if (group->insertArrayAt(column.get(), array, int(index), true))
            column.release();
        break;
    }
    return true;
}

bool ContextActionManager::runExcludeSurface(const QVariant& data)
{
    const std::vector<ModelNode*> pair = readEntryData<std::vector<ModelNode*>>(data);
    if (pair.size() != 2)
        return true;
    auto* surface = dynamic_cast<zok::Surface*>(pair[0]);
    if (!surface)
        return true;
    if (auto* group = dynamic_cast<zok::LineArrayGroup*>(pair[1])) {
        const bool takeBack = excludesSurface(group, surface);
        for (zok::LineArray* column : group->columns()) {
            if (takeBack)
                column->removeExcludedSurface(surface);
            else
                column->addExcludedSurface(surface);
        }
    } else if (auto* array = dynamic_cast<zok::LineArray*>(pair[1])) {
        if (array->isExcludedSurface(surface))
            array->removeExcludedSurface(surface);
        else
            array->addExcludedSurface(surface);
    }
    return true;
}

bool ContextActionManager::runAddSplModel(const QVariant& data)
{
    if (data.userType() != qMetaTypeId<std::vector<zok::AbstractLineArray*>>())
        return false;
    if (splModels_)
        splModels_->addCalcThread(data.value<std::vector<zok::AbstractLineArray*>>(), QString());
    return true;
}
