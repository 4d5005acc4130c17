// Carrying out the node entries: the switches of one node or of a selection, the
// microphones of a surface, inserting items and columns, excluding a surface from
// arrays and adding an SPL model.

#include "shell/ContextActionManager.h"

#include "acoustics/SplCalcThreadManager.h"
#include "assistant/MicGridDialog.h"
#include "core/SelectionManager.h"
#include "gui/LoadedFormDialog.h"
#include "gui/Theme.h"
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
    // The single node is tried first, and single tells runToggle to invert that node's flag
    // instead of working out a common value for a list.
    if (auto* node = dynamic_cast<ModelNode*>(readNode(data))) {
        single = true;
        nodes = {node};
        return true;
    }
    // A vector of derived pointers is a type of its own and cannot be read as a vector of
    // ModelNode pointers, so each list type is matched by its id and its pointers are converted
    // one by one.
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
    // A value of the wrong type reads as an empty list, just like a list that really is empty. The
    // type test separates them: an empty list of the right type is accepted, other data is refused
    // unless it converted to some nodes.
    return data.userType() == qMetaTypeId<std::vector<ModelNode*>>() || !nodes.empty();
}

// As a plain function this serves as the fits member of a switch. The flag and write members cast
// without checking, so fits must have held for a node before either is called on it.
template <typename Node>
bool isA(const ModelNode* node)
{
    return dynamic_cast<const Node*>(node) != nullptr;
}

// How a change of the flag is announced: quietly, as an undoable edit, or by the
// setter itself.
enum class Announce { Quietly, AsEdit, BySetter };

// A flag of a node class read and written through the class's own accessors; a node
// whose flag has the value already is left alone.
template <typename Node, typename Reader, typename Writer>
NodeSwitch flagSwitch(bool (Reader::*get)() const, void (Writer::*set)(bool), Announce announce)
{
    // Reader and Writer are separate from Node because an accessor may belong to a base class: the
    // address of isHidden has the type of a Surface member even when the switch is for
    // QuadSurface.
    return {isA<Node>, [get](const ModelNode* node) { return (static_cast<const Node*>(node)->*get)(); },
            [get, set, announce](ModelNode* modelNode, bool on) {
                auto* node = static_cast<Node*>(modelNode);
                // In a mixed selection this limits the work to nodes that really change: when one
                // of three surfaces is already hidden, hiding them all writes and announces two.
                if ((node->*get)() == on)
                    return;
                (node->*set)(on);
                // Quietly calls notifyChanged(true, false) and AsEdit calls it with (false, true).
                // BySetter skips the call, so that a setter which announces the change itself does
                // not cause a second announcement.
                if (announce != Announce::BySetter)
                    node->notifyChanged(announce == Announce::Quietly, announce == Announce::AsEdit);
            }};
}

} // namespace

// The lock codes 1, 3, 11 and 15 share the default, and so would any code that is no switch at
// all; callers must therefore pass only switch codes, as the case list in executeAction does.
NodeSwitch switchOf(int code)
{
    switch (code) {
    case HideSurface:
        return flagSwitch<zok::QuadSurface>(&zok::Surface::isHidden, &zok::Surface::setHidden, Announce::Quietly);
    case Audience:
        return flagSwitch<zok::QuadSurface>(&zok::QuadSurface::isAudience, &zok::QuadSurface::setAudience,
                                            Announce::AsEdit);
    case HideDrawing:
        return flagSwitch<zok::Drawing>(&zok::Drawing::isHidden, &zok::Drawing::setHidden, Announce::Quietly);
    case ShowRuler:
        return flagSwitch<zok::Drawing>(&zok::Drawing::isRulerVisible, &zok::Drawing::setRulerVisible,
                                        Announce::BySetter);
    case MicEnabled:
        return flagSwitch<zok::SpotMeasure>(&zok::SpotMeasure::isEnabled, &zok::SpotMeasure::setEnabled,
                                            Announce::Quietly);
    default:
        // The locks are written into every node and announced for each, set or not.
        return {isA<ModelNode>, [](const ModelNode* node) { return node->isMovementLocked(); },
                [](ModelNode* node, bool on) {
                    node->setMovementLocked(on);
                    node->notifyChanged(true, false);
                }};
    }
}

int switchState(const std::vector<BaseNode*>& nodes, int code)
{
    const NodeSwitch toggle = switchOf(code);
    // A node the switch does not fit counts as lacking the flag, so a single one keeps the result
    // from being SelectionAll. The order of the tests matters: flag casts unchecked and may run
    // only after fits.
    return selectionTriState(nodes, [&toggle](const BaseNode* node) {
        const auto* modelNode = dynamic_cast<const ModelNode*>(node);
        return modelNode && toggle.fits(modelNode) && toggle.flag(modelNode);
    });
}

bool ContextActionManager::runToggle(int code, const QVariant& data)
{
    std::vector<ModelNode*> nodes;
    bool single = false;
    if (!readSwitchedNodes(data, nodes, single))
        return false;
    const NodeSwitch toggle = switchOf(code);
    // All nodes are checked before the first is written, so an entry with one unsuitable node
    // changes nothing instead of stopping halfway. It also guards the unchecked casts in flag and
    // write.
    if (!std::all_of(nodes.begin(), nodes.end(), toggle.fits))
        return false;
    // One node is inverted; a list takes one value for all: cleared when every node
    // has it, set otherwise.
    const bool on = single ? !toggle.flag(nodes.front())
                           : switchState(std::vector<BaseNode*>(nodes.begin(), nodes.end()), code) != SelectionAll;
    // The value was settled before this loop, so the first writes cannot influence the later ones.
    // Example: with the ruler shown in two of three drawings the state is mixed, and the click
    // shows it in all; the next click finds SelectionAll and hides it in all.
    for (ModelNode* node : nodes)
        toggle.write(node, on);
    return true;
}

void removeSurfaceMics(zok::Surface* surface)
{
    // The microphones belong to the venue and not to the surface, so they are found by walking up
    // to the venue and comparing each one's lock node with the surface by address.
    zok::Venue* venue = zok::findParentOf<zok::Venue>(surface);
    if (!venue)
        return;
    for (zok::SpotMeasure* microphone : venue->spotMeasures())
        if (microphone->lockNode() == surface)
            venue->removeSpotMeasure(microphone);
}

bool ContextActionManager::runSurfaceCommand(int code, BaseNode* node)
{
    // This code carries a microphone, not a surface, so it has to be handled before the cast to
    // QuadSurface below, which would refuse it.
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
        // The old locked microphones go first; were the grid made before this call, its own
        // microphones locked to the surface would be removed along with them.
        removeSurfaceMics(surface);
        zok::createMicGrid(surface, 3, 5, false);
        return true;
    case MicGrid5x7:
        removeSurfaceMics(surface);
        zok::createMicGrid(surface, 5, 7, false);
        return true;
    case MicGridCustom:
        return runMicGridDialog(surface);
    // Of the codes executeAction sends here, RemoveLockedMics is the one left over, so a new
    // surface command needs its own case or it would just delete the microphones.
    default:
        removeSurfaceMics(surface);
        return true;
    }
}

bool ContextActionManager::runMicGridDialog(zok::QuadSurface* surface)
{
    QWidget* form = loadForm(QLatin1String(zok::MicGridDialog::formPath), nullptr);
    prepareDialogWindow(form, theme::darkTitleBar);
    zok::MicGridDialog grid(form);
    // Running the form needs its root widget to be a QDialog. Any other root, like a cancelled
    // dialog, ends here with the surface unchanged and the entry counted as carried out.
    auto* dialog = qobject_cast<QDialog*>(form);
    if (!dialog || dialog->exec() != QDialog::Accepted)
        return true;
    // The removal waits until the dialog was accepted, so cancelling keeps the existing
    // microphones. The counts are read from the grid object after the dialog has closed, which is
    // why it has to outlive exec.
    removeSurfaceMics(surface);
    zok::createMicGrid(surface, grid.firstCount(), grid.secondCount(), grid.excludeEdges());
    return true;
}

bool ContextActionManager::runInsertItem(QAction* action, int code, BaseNode* node)
{
    auto* item = dynamic_cast<zok::LineArrayItem*>(node);
    // The item's direct parent has to be the array, since the position below is counted among that
    // array's items.
    auto* array = item ? dynamic_cast<zok::LineArray*>(item->parent()) : nullptr;
    if (!array)
        return false;
    const int index = array->indexOfItem(item);
    if (index < 0)
        return true;
    const bool before = code == InsertItemBefore;
    // The data carries only the neighbouring item; the product is found by the action, in the map
    // that belongs to the direction chosen.
    const QString product = (before ? insertBeforeProducts : insertAfterProducts).value(action);
    // Example: for the item at index 2, "before" gives 2, so the new item takes its place, and
    // "after" gives 3. The same position is used to select the new item once it was added.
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
    // The angles are compared exactly, with no tolerance, so the stored choice has to hold the
    // very values a connection yields. Note the pairing: angle goes with the rotation, theta with
    // the direction.
    const auto sameAngles = [&choice](const zok::ColumnConnection& connection) {
        return connection.angle == choice.rotationAngle && connection.theta == choice.directionAngle;
    };
    // Only while the group still offers the connection: a side taken since the menu
    // was built is not given twice.
    const zok::ColumnConnectionFilterRotation filter = zok::ColumnConnectionFilterRotation::forInsertColumn(*group);
    // The free sides are worked out anew from the group as it is now, keyed by product name; both
    // the product and the pair of angles have to be found again.
    zok::ColumnConnectionMap offered;
    group->freeSides(array, &offered, &filter);
    const auto stillOffered = offered.find(choice.productName);
    if (stillOffered == offered.end()
        || std::none_of(stillOffered->second.begin(), stillOffered->second.end(), sameAngles))
        return true;
    // The new column is held by the unique pointer until the group takes it, so each early return
    // below deletes it. It needs an item before the search, because the connections are looked up
    // by that item's product name.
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
        // The record is a copy, so turning it does not alter the map. The filter has to run before
        // the angles are compared, since the choice holds the angles as the menu offered them,
        // after any turn.
        zok::ColumnConnection record = records->second[index];
        if (!filter.accepts(array, group, record) || !sameAngles(record))
            continue;
        // The index counts all of the array's records, including those skipped. If record 0 is
        // rejected and record 1 has other angles, a match at record 2 passes 2 and not its rank
        // among the accepted ones.
        if (group->insertArrayAt(column.get(), array, int(index), true))
            column.release();
        // Only the first matching record is tried. After a successful insertion the pointer was
        // released, because the group now owns the column; after a failed one the column is
        // deleted on return.
        break;
    }
    return true;
}

bool ContextActionManager::runExcludeSurface(const QVariant& data)
{
    const std::vector<ModelNode*> pair = readEntryData<std::vector<ModelNode*>>(data);
    // The list is positional: the surface comes first, the array or group second. Checking the
    // size first also covers data of another type, which reads as an empty list and must not be
    // indexed.
    if (pair.size() != 2)
        return true;
    auto* surface = dynamic_cast<zok::Surface*>(pair[0]);
    if (!surface)
        return true;
    if (auto* group = dynamic_cast<zok::LineArrayGroup*>(pair[1])) {
        // Decided once for the whole group, because asking again inside the loop would see the
        // columns already changed. Example: if one of three columns excludes the surface, the
        // click takes the exclusion back in all three, and the next click excludes it in all
        // three.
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
    // The type has to match exactly here, with no conversion tried, so a single node or a list of
    // another class is refused. Without SPL models a fitting entry still counts as carried out.
    if (data.userType() != qMetaTypeId<std::vector<zok::AbstractLineArray*>>())
        return false;
    if (splModels_)
        splModels_->addCalcThread(data.value<std::vector<zok::AbstractLineArray*>>(), QString());
    return true;
}
