/*
 * Keeps the items of the design view in step with the document while nodes are added, changed and
 * removed. Notices enter through nodeChanged, which asks for a deferred refresh of warnings and
 * action states and then places or removes items according to the kind of notice. Items are
 * matched to nodes through shownNodes, the record made when each was placed, because an item may
 * already have dropped its own pointer. Before placing anything the code checks that the node is
 * not shown yet and that it hangs in the document, so a repeated notice makes no second item.
 */
#include "designview/DesignView.h"

#include "designview/DesignViewCoverage.h"
#include "designview/DesignViewDragger.h"
#include "designview/DesignViewDrawing.h"
#include "designview/DesignViewItem.h"
#include "designview/DesignViewLineArray.h"
#include "designview/DesignViewLineArrayGroup.h"
#include "designview/DesignViewLineArrayItem.h"
#include "designview/DesignViewMesh.h"
#include "designview/DesignViewPrivate.h"
#include "designview/DesignViewQuadSurface.h"
#include "designview/DesignViewSurface.h"
#include "designview/DesignViewTrim.h"

#include "acoustics/calc/SplCalcItem.h"
#include "core/SelectionManager.h"
#include "gui/SonoplexisStatusBar.h"
#include "model/Drawing.h"
#include "model/EqualizerZone.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/LineArrayItem.h"
#include "model/Mesh.h"
#include "model/Model.h"
#include "model/QuadSurface.h"
#include "model/SimpleSurface.h"
#include "model/SplDisplayNode.h"
#include "model/SplPosition.h"
#include "model/SpotMeasure.h"
#include "model/Surface.h"
#include "model/Venue.h"
#include "model/ZoneEqualizer.h"

#include <QAction>
#include <QSignalBlocker>

#include <algorithm>
#include <set>
#include <vector>

namespace zok {

void DesignView::nodeChanged(const node::BaseNode::Notice& notice)
{
    // Asked for ahead of the early returns, so that a notice which places or removes nothing still
    // refreshes the warnings and actions.
    impl_->triggerAsyncUpdate(0, 0, false);
    node::BaseNode* source = notice.source;
    if (!source || !model_)
        return;
    // The document goes: nothing of it may stay behind in the view.
    if (source == model_ && notice.kind == node::BaseNode::Notice::Removed) {
        // Nothing may follow this call: the code below works with the venue and the source, and
        // the source is the very document being let go.
        setModel(nullptr);
        return;
    }
    Venue* venue = impl_->venue;
    if (venue && venue->displayNode()) {
        const SplDisplayNode* display = venue->displayNode();
        // Compared on a notice from any node, so the controls are refreshed only when a value
        // differs. The cache is written before the refresh; a notice arriving during it finds the
        // values equal and does not start it again.
        if (display->bandType() != impl_->cachedBandType) {
            impl_->cachedBandType = display->bandType();
            refreshSplDisplayControls();
        }
        if (display->frequencyIndex() != impl_->cachedFrequencyIndex) {
            impl_->cachedFrequencyIndex = display->frequencyIndex();
            syncSplFrequencyBox();
        }
    }
    switch (notice.kind) {
    case node::BaseNode::Notice::Changed: {
        // Both calls come before the return below, which leaves for most sources. Each checks for
        // itself whether the node concerns it.
        impl_->addZoneCoverages(source);
        impl_->addCabinets(source);
        auto* array = dynamic_cast<LineArray*>(source);
        if (!array || (notice.flags & node::BaseNode::Notice::Structural) == 0 || !venue || !venue->splPosition())
            return;
        // The SPL position follows the array's hang point only when that array is the whole
        // selection; with two arrays selected it stays where it is.
        const std::vector<node::BaseNode*> selection = SelectionManager::instance()->selection();
        if (selection.size() == 1 && selection.front() == array)
            venue->splPosition()->setPoint(array->hangPoint(true));
        return;
    }
    case node::BaseNode::Notice::Removed:
        impl_->removeItemsOf(source);
        return;
    case node::BaseNode::Notice::Added:
        impl_->addItemsFor(source);
        return;
    default:
        return;
    }
}

namespace {

// Gathers the node itself and everything below it, depth first.
void collectSubtree(const node::BaseNode* node, std::set<const node::BaseNode*>& nodes)
{
    nodes.insert(node);
    for (const node::BaseNode* child : node->getChildren())
        collectSubtree(child, nodes);
}

// Whether the node hangs in the document's tree, each node listed by its parent: an
// array being filled before it is added is not, nor are its cabinets.
bool isListedIn(const node::BaseNode* root, const node::BaseNode* node)
{
    // Climbs from the node to the root and checks at each step that the parent lists the child. An
    // array that knows its parent but is not yet among its children fails at that step, and so do
    // its cabinets, whose climb passes through it. The root itself passes without a step; a climb
    // that runs out of parents fails.
    for (; node && node != root; node = node->parent()) {
        const node::BaseNode* parent = node->parent();
        if (!parent)
            return false;
        const std::vector<node::BaseNode*> children = parent->getChildren();
        if (std::find(children.begin(), children.end(), node) == children.end())
            return false;
    }
    return node == root;
}

} // namespace

const node::BaseNode* DesignView::PrivateImpl::shownNode(const DesignViewItem* item) const
{
    // The record wins over the item's own answer, which may be null by now. The item is asked only
    // when it has no record, that is, when it was not added through place.
    const auto recorded = shownNodes.find(item);
    return recorded != shownNodes.end() ? recorded->second : item->modelNode();
}

bool DesignView::PrivateImpl::isShown(const node::BaseNode* node) const
{
    // Walks the view's items on each call and compares addresses only, so a node that is already
    // gone can still be asked about.
    const std::vector<DesignViewItem*> present = view->items();
    return std::any_of(present.begin(), present.end(),
                       [this, node](const DesignViewItem* item) { return shownNode(item) == node; });
}

void DesignView::PrivateImpl::removeItemsOf(const node::BaseNode* node)
{
    // A removed array's cabinets go with it, whether or not they say so. The tree
    // below the node is whole while its removal is announced; the items' nodes are
    // only compared, never followed, as some may be gone already.
    std::set<const node::BaseNode*> doomed;
    // Collected before the first item goes, while the tree can still be walked.
    collectSubtree(node, doomed);
    bool removed = false;
    for (DesignViewItem* item : view->items()) {
        const node::BaseNode* shown = shownNode(item);
        if (!shown || doomed.count(shown) == 0)
            continue;
        // Whatever still refers to the item lets go before the view removes it: the hover pointer,
        // the calculation thread and the record. The record is keyed by the item's address, so an
        // entry left behind could be taken for a later item at the same address.
        if (item == hoverItem)
            hoverItem = nullptr;
        if (auto* calculated = dynamic_cast<SplCalcItem*>(item))
            leaveThread(calculated);
        shownNodes.erase(item);
        view->removeItem(item);
        removed = true;
    }
    if (removed)
        view->update();
}

void DesignView::PrivateImpl::addArrayItems(LineArray* array, bool ownHandles, bool zonesReversed)
{
    place<DesignViewLineArray>(view, array);
    placeCoverages(array, zonesReversed);
    // The handles of a group's arrays are the group's.
    if (ownHandles) {
        place<DesignViewDragger>(view, array);
        placeTrims(array, true);
    }
    // Skips cabinets that are shown already, so those that came by a notice of their own are not
    // doubled.
    placeCabinets(array);
}

bool DesignView::PrivateImpl::placeCabinets(LineArray* array)
{
    // The result tells addCabinets whether a repaint is due; addArrayItems has no use for it.
    bool added = false;
    for (LineArrayItem* module : array->getItems(false))
        if (!isShown(module)) {
            place<DesignViewLineArrayItem>(view, module, view->statusBar());
            added = true;
        }
    return added;
}

void DesignView::PrivateImpl::addCabinets(node::BaseNode* changed)
{
    // The cabinets a copy puts into a shown array announce no addition; the array's
    // change notice follows.
    auto* array = dynamic_cast<LineArray*>(changed);
    if (!array || !isShown(array) || !isListedIn(model, array))
        return;
    // An array that is not shown yet has been turned away above: its cabinets come with the rest
    // of its items when its own addition is announced.
    if (placeCabinets(array))
        view->update();
}

void DesignView::PrivateImpl::addZoneCoverages(node::BaseNode* changed)
{
    // Zones are made inside their array or equalizer and announce no addition; the
    // change notice of either follows.
    LineArray* array = dynamic_cast<LineArray*>(changed);
    // A change of an equalizer or a zone is traced up to the array that holds it. The next test
    // also covers the case that there is none.
    if (!array && (dynamic_cast<ZoneEqualizer*>(changed) || dynamic_cast<EqualizerZone*>(changed)))
        array = findParentLineArray(changed);
    if (!array || !isShown(array) || !isListedIn(model, array))
        return;
    bool added = false;
    // Only the gaps are filled: if an array has three covered zones and two have their items, one
    // item is placed, for the third.
    for (EqualizerZone* zone : coveredZones(array)) {
        if (isShown(zone))
            continue;
        place<DesignViewCoverage>(view, zone);
        added = true;
    }
    if (added)
        view->update();
}

void DesignView::PrivateImpl::addItemsFor(node::BaseNode* node)
{
    if (!venue || isShown(node))
        return;
    // The venue's drawings hang below it in their container, which lists no children.
    const std::vector<Drawing*>& drawings = venue->drawings().drawings();
    // The climb in isListedIn would fail for a drawing at its container, so drawings are looked up
    // directly in the venue.
    const bool heldDrawing = std::find(drawings.begin(), drawings.end(), node) != drawings.end();
    if (!heldDrawing && !isListedIn(model, node))
        return;
    if (auto* array = dynamic_cast<LineArray*>(node)) {
        // Placed with its own dragger and trims only when it stands outside a group.
        addArrayItems(array, !isGroupOrInGroup(array));
    } else if (auto* group = dynamic_cast<LineArrayGroup*>(node)) {
        // The columns need no notice of their own: those not shown yet are placed here, without
        // handles and with their zones reversed. The group's own item, dragger, trims and coverage
        // follow them.
        for (LineArray* column : group->columns())
            if (!isShown(column))
                addArrayItems(column, false, true);
        place<DesignViewLineArrayGroup>(view, group);
        place<DesignViewDragger>(view, group);
        placeTrims(group, false);
        place<DesignViewCoverage>(view, group);
    } else if (auto* module = dynamic_cast<LineArrayItem*>(node)) {
        place<DesignViewLineArrayItem>(view, module, view->statusBar());
    } else if (auto* strip = dynamic_cast<SimpleSurface*>(node)) {
        place<DesignViewSurface>(view, strip, view->statusBar());
        view->update();
    } else if (auto* quad = dynamic_cast<QuadSurface*>(node)) {
        place<DesignViewQuadSurface>(view, quad, view->statusBar());
        view->update();
    } else if (auto* drawing = dynamic_cast<Drawing*>(node)) {
        place<DesignViewDrawing>(view, drawing, view->statusBar());
        view->update();
    } else if (auto* microphone = dynamic_cast<SpotMeasure*>(node)) {
        placeMicrophone(microphone);
        // arrangeItemsForPaint holds the desk back for the microphones in this list, so a new one
        // must be considered before the next paint.
        view->updateFrontOfHouseMics();
        view->update();
    } else if (auto* mesh = dynamic_cast<Mesh*>(node)) {
        placeMesh(mesh);
        view->updateFrontOfHouseMics();
        view->update();
    }
}

void DesignView::PrivateImpl::handleAsyncUpdate()
{
    // Runs some time after the notice that asked for it, when the document may be gone; the two
    // updates of the actions therefore look for the model and venue again.
    view->updateWarnings();
    view->updateActionStates();
    view->updateHideAllSurfacesCheck();
}

void DesignView::updateActionStates()
{
    // Without a venue the actions keep the state they had.
    const Venue* venue = model_ ? model_->venue() : nullptr;
    if (!venue)
        return;
    const bool anySurface = !venue->allSurfaces().empty();
    if (unsoloAction_)
        unsoloAction_->setEnabled(!model_->markedArrays().empty());
    if (clearMicsAction_)
        clearMicsAction_->setEnabled(!venue->spotMeasures().empty());
    if (hideAllAction_)
        hideAllAction_->setEnabled(anySurface);
    if (hideNonAudienceAction_)
        hideNonAudienceAction_->setEnabled(anySurface);
}

void DesignView::updateHideAllSurfacesCheck()
{
    const Venue* venue = model_ ? model_->venue() : nullptr;
    if (!venue || !hideAllAction_)
        return;
    const std::vector<Surface*> surfaces = venue->allSurfaces();
    // The test for emptiness is needed because all_of is true for an empty range: a venue without
    // surfaces would otherwise show the box checked. With three surfaces of which two are hidden
    // it is unchecked.
    const bool allHidden = !surfaces.empty()
                           && std::all_of(surfaces.begin(), surfaces.end(),
                                          [](const Surface* surface) { return surface->isHidden(); });
    // The check only mirrors the surfaces. With the signals blocked, listeners to the action do
    // not take the change for the user's choice.
    const QSignalBlocker blocker(hideAllAction_);
    hideAllAction_->setChecked(allHidden);
}

void DesignView::updateFrontOfHouseMics()
{
    // Cleared before the venue is looked for, so that no microphone of an earlier document stays
    // in the list when there is none.
    frontOfHouseMics_.clear();
    const Venue* venue = impl_ ? impl_->venue : nullptr;
    if (!venue)
        return;
    const std::vector<Surface*>& surfaces = venue->surfaces();
    // The first surface marked as front of house counts. Microphones belong to it by their lock
    // node, compared by address, and keep the venue's order.
    const auto foh = std::find_if(surfaces.begin(), surfaces.end(), [](const Surface* s) { return s->isFoh(); });
    const node::BaseNode* desk = foh == surfaces.end() ? nullptr : *foh;
    for (SpotMeasure* microphone : venue->spotMeasures())
        if (microphone->lockNode() == desk)
            frontOfHouseMics_.append(microphone);
}

} // namespace zok
