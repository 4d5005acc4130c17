/*
 * Keeps one line array or one group on show, and follows node notices, the selection and the
 * settings in between. Both setters run the same steps: view mode, clearShown, store the pointer,
 * resetCamera, listen, add the items. The pointer has to be stored before listen, which finds the
 * node through shown(). At most one of lineArray_ and lineArrayGroup_ is set, and neither is owned
 * here. itemNodes_ ties node items to their nodes, so that a removal notice finds the items that
 * must go.
 */
#include "designview/ArrayOpenGLView.h"

#include "designview/DesignViewArrayDetails.h"
#include "designview/DesignViewItem.h"
#include "designview/DesignViewLineArray.h"
#include "designview/DesignViewLineArrayItem.h"

#include "core/SelectionManager.h"
#include "core/ShellState.h"
#include "core/WorkspaceSettings.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/LineArrayItem.h"
#include "model/Model.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace zok {

namespace {

constexpr double baseDpi = 96.0;

bool readGlobalLock()
{
    return WorkspaceSettings::instance()->value(QStringLiteral("globalLock")).toBool();
}

} // namespace

ArrayOpenGLView::ArrayOpenGLView(QWidget* parent, const QGLWidget* shareWidget, Qt::WindowFlags flags)
    : AbstractDesignView(parent, shareWidget, flags)
{
    setObjectName(QStringLiteral("arrayOpenGLView"));
    // Hovering needs move events while no button is held.
    setAttribute(Qt::WA_MouseTracking);
    setMouseTracking(true);
    globalLock_ = readGlobalLock();
    SelectionManager::instance()->addSelectionListener(this);
    WorkspaceSettings::instance()->addChangeListener(this);
}

ArrayOpenGLView::~ArrayOpenGLView()
{
    // The shown node is let go first, then the model and the singletons. existingInstance can give
    // null, and then there is no registration left to undo.
    clearShown();
    lineArray_ = nullptr;
    lineArrayGroup_ = nullptr;
    if (model_)
        model_->removeListener(this);
    if (SelectionManager* selection = SelectionManager::existingInstance())
        selection->removeSelectionListener(this);
    if (WorkspaceSettings* settings = WorkspaceSettings::existingInstance())
        settings->removeChangeListener(this);
}

void ArrayOpenGLView::setPassive(bool passive)
{
    // The details item is added when an array or group is set, so a switch while one is shown
    // changes how input is treated but leaves the items as they are.
    passive_ = passive;
}

QSize ArrayOpenGLView::sizeHint() const
{
    // At 96 DPI the side is 250 pixels, at 144 DPI 375; at 120 DPI 312.5 rounds up to 313.
    const int side = int(std::lround(hintSide * screenLogicalDpi / baseDpi));
    return QSize(side, side);
}

AbstractLineArray* ArrayOpenGLView::shown() const
{
    if (lineArray_)
        return lineArray_;
    return lineArrayGroup_;
}

void ArrayOpenGLView::listen()
{
    AbstractLineArray* node = shown();
    // For a node below model_, heardNode_ stays null and stopListening has nothing to undo.
    if (node && !(model_ && node->hasAncestor(model_))) {
        node->addListener(this);
        heardNode_ = node;
    }
}

void ArrayOpenGLView::stopListening()
{
    if (heardNode_)
        heardNode_->removeListener(this);
    heardNode_ = nullptr;
}

void ArrayOpenGLView::clearShown()
{
    // lineArray_ and lineArrayGroup_ still name the old node here. stopListening goes by
    // heardNode_, so it does not matter when the caller replaces them.
    clearItems();
    itemNodes_.clear();
    hoveredItem_ = nullptr;
    stopListening();
}

void ArrayOpenGLView::addNodeItem(DesignViewItem* item, const node::BaseNode* node)
{
    addItem(item);
    itemNodes_[item] = node;
}

void ArrayOpenGLView::addArrayItems(LineArray* array)
{
    addNodeItem(new DesignViewLineArray(this, array), array);
    for (LineArrayItem* item : array->getItems(false))
        addNodeItem(new DesignViewLineArrayItem(this, item, nullptr), item);
}

void ArrayOpenGLView::setLineArray(LineArray* lineArray)
{
    // Setting the same array again keeps its items and camera. Null passes this test, so it clears
    // the view even when nothing is shown.
    if (lineArray && lineArray == lineArray_)
        return;
    setViewMode(Slice);
    clearShown();
    lineArrayGroup_ = nullptr;
    lineArray_ = lineArray;
    resetCamera();
    if (lineArray_) {
        listen();
        if (!passive_)
            addItem(new DesignViewArrayDetails(this, lineArray_));
        // The angle is a copy of the aim; nodeChanged takes it again after a structural change of
        // the array.
        sliceAngle_ = lineArray_->aimAngle();
        update();
        addArrayItems(lineArray_);
    }
    update();
}

void ArrayOpenGLView::setLineArrayGroup(LineArrayGroup* lineArrayGroup)
{
    if (lineArrayGroup && lineArrayGroup == lineArrayGroup_)
        return;
    setViewMode(Free);
    clearShown();
    lineArray_ = nullptr;
    lineArrayGroup_ = lineArrayGroup;
    resetCamera();
    if (lineArrayGroup_) {
        listen();
        if (!passive_)
            addItem(new DesignViewArrayDetails(this, lineArrayGroup_));
        for (LineArray* column : lineArrayGroup_->columns())
            addArrayItems(column);
    }
    update();
}

void ArrayOpenGLView::setModel(Model* model)
{
    // Whether the shown node is heard directly was decided against the old model, so the view is
    // emptied before model_ changes.
    clearShown();
    lineArray_ = nullptr;
    lineArrayGroup_ = nullptr;
    if (model_)
        model_->removeListener(this);
    model_ = model;
    if (model_)
        model_->addListener(this);
    update();
}

void ArrayOpenGLView::removeItemsOf(const node::BaseNode* node)
{
    // Works from the nodes noted in itemNodes_, not from the items. The details item has no entry
    // there and therefore stays.
    bool removed = false;
    for (DesignViewItem* item : items()) {
        const auto found = itemNodes_.find(item);
        if (found == itemNodes_.end() || !found->second->hasAncestor(node))
            continue;
        removed = true;
        itemNodes_.erase(found);
        removeItem(item);
    }
    // Items that took themselves out leave their entries behind.
    const std::vector<DesignViewItem*> remaining = items();
    // A hovered item that has left the view must be forgotten, or the next mouse move would call
    // hoverLeave on it.
    if (std::find(remaining.begin(), remaining.end(), hoveredItem_) == remaining.end())
        hoveredItem_ = nullptr;
    for (auto it = itemNodes_.begin(); it != itemNodes_.end();)
        it = std::find(remaining.begin(), remaining.end(), it->first) == remaining.end() ? itemNodes_.erase(it)
                                                                                         : std::next(it);
    if (removed)
        update();
}

void ArrayOpenGLView::nodeChanged(const node::BaseNode::Notice& notice)
{
    AbstractLineArray* node = shown();
    if (!notice.source || !node)
        return;
    switch (notice.kind) {
    case node::BaseNode::Notice::Added:
        // Only what joins the shown array or group belongs in the preview.
        if (!notice.source->hasAncestor(node) || notice.source == node)
            return;
        // A new item brings one view item, a new array one for itself and one for each of its
        // items. With the hover reset, the next mouse move enters the picked item afresh.
        if (auto* item = dynamic_cast<LineArrayItem*>(notice.source)) {
            hoveredItem_ = nullptr;
            addNodeItem(new DesignViewLineArrayItem(this, item, nullptr), item);
            update();
        } else if (auto* array = dynamic_cast<LineArray*>(notice.source)) {
            hoveredItem_ = nullptr;
            addArrayItems(array);
            update();
        }
        return;
    case node::BaseNode::Notice::Changed:
        // Groups are left out, since they are shown in the free view and take no slice angle from
        // their aim.
        if (lineArray_ && notice.source == lineArray_ && (notice.flags & node::BaseNode::Notice::Structural)) {
            hoveredItem_ = nullptr;
            sliceAngle_ = lineArray_->aimAngle();
            update();
        }
        return;
    case node::BaseNode::Notice::Removed:
        // The shown node goes along with the removed one, so the view lets go of it entirely. The
        // setter matching the current kind is used because each also sets the view mode: the slice
        // stays for an array, the free view for a group.
        if (node->hasAncestor(notice.source)) {
            if (lineArray_)
                setLineArray(nullptr);
            else
                setLineArrayGroup(nullptr);
            return;
        }
        removeItemsOf(notice.source);
        return;
    default:
        return;
    }
}

void ArrayOpenGLView::selectionChanged(int, node::BaseNode*)
{
    SelectionManager* manager = SelectionManager::existingInstance();
    if (!manager)
        return;
    const std::vector<ModelNode*> selected = manager->selectedModelNodes();
    // Walks from the last selected node backwards, so the latest array, group or item decides:
    // with a group and then an array selected, the array is shown. Other nodes are passed over,
    // and a selection without any of the three leaves the view unchanged.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        if (auto* array = dynamic_cast<LineArray*>(*it)) {
            setLineArray(array);
            return;
        }
        if (auto* group = dynamic_cast<LineArrayGroup*>(*it)) {
            setLineArrayGroup(group);
            return;
        }
        if (auto* item = dynamic_cast<LineArrayItem*>(*it)) {
            // An item inside what is shown changes nothing; a group stays on show when an item of
            // one of its columns is selected.
            AbstractLineArray* node = shown();
            if (node && item->hasAncestor(node))
                return;
            // Otherwise the nearest array above the item is shown. An item without one leaves the
            // view as it is.
            for (node::BaseNode* parent = item->parent(); parent; parent = parent->parent())
                if (auto* owner = dynamic_cast<LineArray*>(parent)) {
                    setLineArray(owner);
                    return;
                }
            return;
        }
    }
}

void ArrayOpenGLView::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    // isMovementLocked answers from this copy, so it must be read again when the settings report a
    // change.
    if (source == WorkspaceSettings::existingInstance())
        globalLock_ = readGlobalLock();
}

} // namespace zok
