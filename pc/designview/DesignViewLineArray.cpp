// The line-array item's life: what it follows of the document, the settings and the
// selection, and the presses, keys and menus it takes.

#include "designview/DesignViewLineArrayPrivate.h"

#include "designview/AbstractDesignView.h"
#include "designview/SignedCameraDistance.h"

#include "core/SelectionManager.h"
#include "core/WorkspaceSettings.h"
#include "gui/ApplicationActions.h"
#include "gui/ContextMenuBuilder.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/LineArrayItem.h"
#include "model/Surface.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

namespace zok {

namespace {

bool settingFlag(const char* key)
{
    return WorkspaceSettings::instance()->value(QLatin1String(key)).toBool();
}

} // namespace

// The array must be stored first, since reading the settings and the selection both look at it.
// The geometry is left to the deferred update requested at the end.
DesignViewLineArray::DesignViewLineArray(AbstractDesignView* view, LineArray* array)
    : DesignViewItem(view), d(std::make_unique<PrivateImpl>())
{
    d->array = array;
    // Seeded before readSettings, which then finds no difference for the aiming lines.
    if (array->hasSteerableItem())
        d->aimingWanted = settingFlag("aimingLines");
    readSettings();
    WorkspaceSettings::instance()->addChangeListener(this);
    // The root is kept so that the destructor can unregister from the same node without going
    // through the array, which may be leaving the document by then.
    d->root = array->getRoot();
    d->root->addListener(this);
    updateSelectionState();
    triggerAsyncUpdate(0, 0);
}

DesignViewLineArray::~DesignViewLineArray()
{
    d->root->removeListener(this);
    // The settings may already be gone when the item is destroyed, so null is expected here.
    if (WorkspaceSettings* settings = WorkspaceSettings::existingInstance())
        settings->removeChangeListener(this);
}

ModelNode* DesignViewLineArray::modelNode() const
{
    return d->array;
}

bool DesignViewLineArray::isTransparent() const
{
    return true;
}

// A single point stands for the whole array, so it is sorted against the other transparent items
// as one piece.
float DesignViewLineArray::paintDepth() const
{
    return signedCameraDistance(*view(), d->array->hangPoint(true));
}

// Compares every setting with the copy held, so that a change to an unrelated setting costs no
// recomputation. Coverage and aiming lines are marked stale and left to the deferred update, while
// the detection and sweep settings are acted on at once.
void DesignViewLineArray::readSettings()
{
    // A column's coverage belongs to its group, whose own item shows it.
    if (!isGroupOrInGroup(d->array)) {
        const bool wanted = settingFlag("coverageLines");
        if (wanted != d->coverageWanted) {
            d->coverageWanted = wanted;
            // Both stages are dropped here, whereas a changed surface drops only the hits.
            d->raysValid = false;
            d->hitsValid = false;
            triggerAsyncUpdate(0, 0);
        }
    }
    if (d->array->hasSteerableItem()) {
        const bool wanted = settingFlag("aimingLines");
        if (wanted != d->aimingWanted) {
            d->aimingWanted = wanted;
            d->aimingValid = false;
            triggerAsyncUpdate(0, 0);
        }
    }
    // Collects the changes below, so that several at once lead to one detection run and one
    // repaint.
    bool redo = false;
    const bool detection = settingFlag("showVenueDetection");
    const bool sweeps = settingFlag("showSweepLines");
    if (detection != d->venueDetectionShown || sweeps != d->sweepLinesShown) {
        d->venueDetectionShown = detection;
        d->sweepLinesShown = sweeps;
        redo = true;
    }
    // Outside internal mode the debug settings are not read, and the item keeps the values it has.
    if (isInternalMode()) {
        const DetectionDebugSettings debug = DetectionDebugSettings::read();
        if (debug != d->debug) {
            d->debug = debug;
            redo = true;
        }
    }
    if (redo) {
        updateVenueDetection();
        update();
    }
}

void DesignViewLineArray::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    if (source == WorkspaceSettings::existingInstance())
        readSettings();
}

// The array counts as selected when it or the group directly above it is selected. The second flag
// is kept apart: it tells whether a selected node has the array as an ancestor, as when one of its
// modules is picked.
void DesignViewLineArray::updateSelectionState()
{
    const auto* group = dynamic_cast<const LineArrayGroup*>(d->array->parent());
    bool selected = false;
    bool inSelection = false;
    for (const ModelNode* node : SelectionManager::instance()->selectedModelNodes()) {
        if (node == d->array || (group && node == group))
            selected = true;
        if (node->hasAncestor(d->array))
            inSelection = true;
    }
    // Many selection changes concern other nodes; leaving here spares the rebuild for them.
    if (selected == d->selected && inSelection == d->inSelection)
        return;
    d->selected = selected;
    d->inSelection = inSelection;
    rebuild();
    update();
}

void DesignViewLineArray::selectionChanged(int, node::BaseNode*)
{
    updateSelectionState();
}

// The item listens at the root, so notices from the whole document arrive here and are sorted by
// their source. Each case drops only the results that depend on what changed, and the order
// matters: removal has to be handled before anything else uses the array.
void DesignViewLineArray::nodeChanged(const node::BaseNode::Notice& notice)
{
    // The array (or its group) is about to go: so does the item, which would
    // otherwise draw and compute from a freed array. Nothing of it is touched after.
    if (notice.kind == node::BaseNode::Notice::Removed && d->array->hasAncestor(notice.source)) {
        view()->removeItem(this);
        return;
    }
    const bool structural = (notice.flags & node::BaseNode::Notice::Structural) != 0;
    if (notice.source == d->array) {
        // A change to the array that is not structural leaves the computed lines valid, so a
        // repaint is enough.
        if (!structural) {
            update();
            return;
        }
        d->raysValid = false;
        d->hitsValid = false;
        d->aimingValid = false;
        triggerAsyncUpdate(0, 0);
        return;
    }
    if (!structural) {
        // A module's own change affects the aiming lines alone, and only if the module belongs to
        // this array.
        if (auto* item = dynamic_cast<LineArrayItem*>(notice.source); item && findParentLineArray(item) == d->array) {
            d->aimingValid = false;
            triggerAsyncUpdate(0, 0);
        }
        return;
    }
    if (dynamic_cast<Surface*>(notice.source)) {
        // The rays start from the array and stay valid when a surface changes; what can differ is
        // where they land.
        d->hitsValid = false;
        d->aimingValid = false;
        triggerAsyncUpdate(0, 0);
    }
}

void DesignViewLineArray::handleAsyncUpdate()
{
    rebuild();
    update();
}

// Refuses to pick while rays or hits are stale, so a line from before a change cannot be grabbed.
// On a miss the handle is left as it was, which is why callers preset it to NoHandle.
bool DesignViewLineArray::pickCoverageLine(const Line3D& ray, int& handle, Point3D* point, float* distance) const
{
    if (!d->raysValid || !d->hitsValid || d->array->allItemsSubwoofers())
        return false;
    static constexpr std::pair<int, int> order[] = {{PositiveHorizontalLine, PositiveHorizontalHandle},
                                                    {NegativeHorizontalLine, NegativeHorizontalHandle},
                                                    {UpperLine, UpperHandle},
                                                    {LowerLine, LowerHandle}};
    // The first line hit wins, not the nearest. Where the positive horizontal and the lower line
    // cross under the mouse, the horizontal handle is returned.
    for (const auto& [line, lineHandle] : order) {
        if (d->defined[size_t(line)] && hitTestSegment(d->lines[size_t(line)], ray, point, distance)) {
            handle = lineHandle;
            return true;
        }
    }
    return false;
}

// Only a selected array can be picked by its coverage lines.
bool DesignViewLineArray::hitTest(Line3D ray, Point3D* point, float* distance)
{
    int handle = NoHandle;
    if (!d->selected || !pickCoverageLine(ray, handle, point, distance))
        return false;
    // The handle follows the mouse only while no button is down. During a drag it stays as it was
    // at the press, even if the mouse crosses another line.
    if (QGuiApplication::mouseButtons() == Qt::NoButton)
        d->grabbed = handle;
    return true;
}

void DesignViewLineArray::mousePressEvent(QMouseEvent* event, Line3D hit)
{
    SelectionManager* selection = SelectionManager::instance();
    // A right press on an array that is already selected leaves the selection alone, so a
    // selection of several nodes survives opening the context menu. Other presses select the
    // array.
    if (event->buttons() != Qt::RightButton || !selection->isSelected(d->array))
        selection->select(d->array, (event->modifiers() & Qt::ControlModifier) != 0);
    event->accept();
    view()->setCursor(Qt::ClosedHandCursor);
    d->pressPoint = hit.end;
    Point3D point;
    float distance = 0.0f;
    int handle = NoHandle;
    // Picked afresh, since hitTest leaves the handle alone while a button is down. The segment
    // from the near plane to the picked point serves as the ray.
    d->grabbed = pickCoverageLine(hit, handle, &point, &distance) ? handle : NoHandle;
}

void DesignViewLineArray::mouseReleaseEvent(QMouseEvent* event, Line3D)
{
    // The grabbed handle is not cleared here; the next hover renews it or leaving the item drops
    // it.
    view()->setCursor(Qt::OpenHandCursor);
    event->accept();
}

void DesignViewLineArray::hoverEnterEvent(QMouseEvent*, Line3D)
{
    // A locked array gets no hand cursor but is repainted all the same.
    if (!isLocked())
        view()->setCursor(Qt::OpenHandCursor);
    update();
}

void DesignViewLineArray::hoverLeaveEvent(QMouseEvent*, Line3D)
{
    // hitTest does not reset the handle on a miss, so it is cleared when the mouse leaves.
    d->grabbed = NoHandle;
    update();
}

void DesignViewLineArray::keyPressEvent(QKeyEvent* event)
{
    // Other keys are handed back as ignored, so that the view can act on them.
    if (event->key() != Qt::Key_Delete) {
        event->ignore();
        return;
    }
    event->accept();
    // Removal goes through the application's action instead of deleting here. If the action is not
    // found, the key is still used up and nothing is removed.
    if (QAction* remove = findApplicationAction(QStringLiteral("actionRemoveLineArray")))
        remove->trigger();
}

void DesignViewLineArray::contextMenuEvent(QContextMenuEvent* event, Line3D)
{
    event->accept();
    std::unique_ptr<ContextMenuBuilder> builder = createContextMenuBuilder(view());
    if (!builder)
        return;
    QMenu menu(view());
    builder->buildContextMenu(&menu, d->array);
    // exec returns once the menu closes, with null if nothing was chosen.
    if (QAction* chosen = menu.exec(event->globalPos()))
        builder->executeAction(chosen);
}

LineArray* DesignViewLineArray::lineArray() const
{
    return d->array;
}

int DesignViewLineArray::grabbedHandle() const
{
    return d->grabbed;
}

// Also true when only the array's group is selected.
bool DesignViewLineArray::isArraySelected() const
{
    return d->selected;
}

bool DesignViewLineArray::isInSelection() const
{
    return d->inSelection;
}

bool DesignViewLineArray::fullRangePresent() const
{
    return d->fullRangePresent;
}

bool DesignViewLineArray::coverageLinesWanted() const
{
    return d->coverageWanted;
}

// The index is checked: a negative line turns into a huge one through the cast and throws like one
// past the end. Ask hasCoverageLine first, as an undefined line still has an entry here.
Line3D DesignViewLineArray::coverageLine(int line) const
{
    return d->lines.at(size_t(line));
}

bool DesignViewLineArray::coverageLineHits(int line) const
{
    return d->hits.at(size_t(line));
}

bool DesignViewLineArray::hasCoverageLine(int line) const
{
    return d->defined.at(size_t(line));
}

float DesignViewLineArray::positiveLimit() const
{
    return d->positiveLimit;
}

float DesignViewLineArray::negativeLimit() const
{
    return d->negativeLimit;
}

// Refers to the item's own vector, so it must not be held beyond the item's life.
const std::vector<AimingLine>& DesignViewLineArray::aimingLines() const
{
    return d->aimingLines;
}

// Turns false as soon as a change makes the aiming lines stale, while aimingLines still returns
// the earlier list until the deferred update has run.
bool DesignViewLineArray::aimingLinesValid() const
{
    return d->aimingValid;
}

const std::vector<SweepLineSet>& DesignViewLineArray::sweepLineSets() const
{
    return d->sweepSets;
}

const std::vector<Line3D>& DesignViewLineArray::sweepLines() const
{
    return d->sweepLines;
}

bool DesignViewLineArray::venueDetectionShown() const
{
    return d->venueDetectionShown;
}

bool DesignViewLineArray::sweepLinesShown() const
{
    return d->sweepLinesShown;
}

std::int64_t DesignViewLineArray::debugWord() const
{
    return d->debug.word();
}

} // namespace zok
