/*
 * Keeps a strip segment's view item in step with the model, the settings and the selection. Each
 * relevant change is first copied into a set of inputs under the data lock and then, where levels
 * are affected, followed by a request for a new pass, which works from that copy and not from the
 * model. Changes that affect only the colouring drop the cached images and repaint. Once the
 * segment or something above it is removed, the item detaches and ignores later notices.
 */
#include "designview/DesignViewSurface.h"

#include "designview/AbstractDesignView.h"

#include "acoustics/calc/SplCalcThread.h"
#include "acoustics/calc/SurfaceResults.h"
#include "core/SelectionManager.h"
#include "core/WorkspaceSettings.h"
#include "model/SimpleSurface.h"
#include "model/SplPosition.h"
#include "model/Venue.h"

#include <QThread>

namespace zok {

namespace {

QVariant stripSetting(const char* key)
{
    return WorkspaceSettings::instance()->value(QLatin1String(key));
}

} // namespace

DesignViewSurface::DesignViewSurface(AbstractDesignView* view, SimpleSurface* surface,
                                     SonoplexisStatusBar* statusBar)
    : DesignViewItem(view), SplCalcItem(orderSurface), surface_(surface), statusBar_(statusBar),
      data_(std::make_shared<DVSurfaceData>())
{
    // The parent of the chain's first segment need not be a venue; venue_ is then null and the
    // item listens to the segment itself.
    venue_ = dynamic_cast<Venue*>(surface_->firstInChain()->parent());
    hidden_ = surface_->isHidden();
    suppressed = hidden_.load();
    if (venue_) {
        // Remembered so that nodeChanged can tell a new display range from other notices of the
        // venue.
        displayMin_ = venue_->minSpl();
        displayMax_ = venue_->maxSpl();
    }
    outline_ = surface_->polygon();
    // The segment's notices reach the venue's listeners too; listening to both
    // would hear them twice.
    listenedNode()->addListener(this);
    selected_ = SelectionManager::instance()->isSelected(surface_);
    changeListenerCallback(nullptr);
    WorkspaceSettings::instance()->addChangeListener(this);
    // Needed although the settings callback also refreshes: that one returns early when the
    // settings match the fields' initial values.
    refreshInputs();
}

DesignViewSurface::~DesignViewSurface()
{
    // Out of the thread first: a running pass ends before the item goes, and no
    // later item at this address finds the records.
    {
        // The lock ends with this block, before unregister. A running pass takes the same lock to
        // hand over its results, so waiting for it with the lock held would never end.
        const std::lock_guard<Mutex> lock(dataLock_);
        data_->reset();
    }
    unregister();
    if (WorkspaceSettings* settings = WorkspaceSettings::existingInstance())
        settings->removeChangeListener(this);
    // detach has already removed the listener, and the node it was on may be gone by now.
    if (!detached_)
        listenedNode()->removeListener(this);
    update();
}

node::BaseNode* DesignViewSurface::listenedNode() const
{
    return venue_ ? static_cast<node::BaseNode*>(venue_) : surface_;
}

ModelNode* DesignViewSurface::modelNode() const
{
    return detached_ ? nullptr : surface_;
}

std::shared_ptr<DVSurfaceData> DesignViewSurface::data() const
{
    const std::lock_guard<Mutex> lock(dataLock_);
    return data_;
}

void DesignViewSurface::repaintView()
{
    if (QThread::currentThread() == thread())
        update();
    else
        QMetaObject::invokeMethod(this, "update", Qt::QueuedConnection);
}

// Reads the model before taking the lock and then moves the finished set in at once, so a pass
// copies either the old inputs or the new ones, never a mixture.
void DesignViewSurface::refreshInputs()
{
    if (detached_)
        return;
    CalculationInputs fresh;
    // A new object each time: a pass still holding the previous one goes on reading an unchanged
    // name.
    auto named = std::make_shared<SimpleSurface>();
    named->setName(surface_->name());
    fresh.name = surface_->name();
    fresh.named = std::move(named);
    fresh.start = surface_->startPoint();
    fresh.end = surface_->endPoint();
    // The width is taken from the chain's first segment, the length from this one.
    fresh.width = surface_->firstInChain()->width();
    fresh.length = surface_->segmentLength();
    fresh.viewMode = view()->viewMode();
    const SplPosition* marker = venue_ ? venue_->splPosition() : nullptr;
    // Without a position marker the cross-section lies at depth 0.
    fresh.crossSectionY = marker ? marker->planePoint(ViewMode::Side).y : 0.0f;
    fresh.interpolation = interpolation_;
    const std::lock_guard<Mutex> lock(dataLock_);
    inputs_ = std::move(fresh);
}

DesignViewSurface::CalculationInputs DesignViewSurface::inputs() const
{
    const std::lock_guard<Mutex> lock(dataLock_);
    return inputs_;
}

void DesignViewSurface::detach()
{
    // The scene is built anew without it; until then it shows and computes nothing.
    listenedNode()->removeListener(this);
    detached_ = true;
    suppressed = true;
    invalidate();
}

void DesignViewSurface::nodeChanged(const node::BaseNode::Notice& notice)
{
    using Notice = node::BaseNode::Notice;
    if (detached_)
        return;
    if (notice.kind == Notice::Removed) {
        // Removing the venue or an ancestor takes the segment along, so it counts like the
        // segment's own removal.
        if (notice.source == surface_ || notice.source == venue_ || surface_->hasAncestor(notice.source))
            detach();
        return;
    }
    if (notice.kind != Notice::Changed)
        return;
    // Applies to structural notices from any node heard, since a change elsewhere in the venue may
    // alter this outline as well; handleAsyncUpdate then reads it anew.
    if (notice.flags & Notice::Structural)
        triggerAsyncUpdate(0, 0);
    if (notice.source == surface_) {
        if (notice.flags & Notice::Structural) {
            // The next pass samples the new place before the deferred update runs.
            outline_ = surface_->polygon();
            // Must come before the request, or the next pass could copy the old place.
            refreshInputs();
            invalidate();
            requestCalculation();
            return;
        }
        refreshInputs();
        // Other changes to the segment, such as its name, need fresh inputs but no new pass.
        if (surface_->isHidden() != hidden_) {
            hidden_ = surface_->isHidden();
            suppressed = hidden_.load();
            update();
            requestCalculation();
        }
        return;
    }
    if (!venue_)
        return;
    if (notice.source == venue_->splPosition()) {
        // The side profile lies at the cross-section's depth.
        refreshInputs();
        {
            const std::lock_guard<Mutex> lock(dataLock_);
            data_->sideValid = false;
            data_->sideProfile.clear();
        }
        update();
        requestCalculation();
        return;
    }
    // The levels stay valid when the display range changes; only the images coloured by it are
    // dropped, so no pass is requested.
    if (notice.source == venue_ && !(notice.flags & Notice::Structural)) {
        if (venue_->minSpl() == displayMin_ && venue_->maxSpl() == displayMax_)
            return;
        displayMin_ = venue_->minSpl();
        displayMax_ = venue_->maxSpl();
        {
            const std::lock_guard<Mutex> lock(dataLock_);
            data_->imageValid = false;
            data_->contourImageValid = false;
        }
        update();
    }
}

void DesignViewSurface::handleAsyncUpdate()
{
    // The update is deferred, so the segment may have been removed since it was triggered.
    if (detached_)
        return;
    outline_ = surface_->polygon();
    refreshInputs();
    update();
}

void DesignViewSurface::changeListenerCallback(juce::ChangeBroadcaster*)
{
    const int topViewContour = stripSetting("topviewcontour").toInt();
    if (topViewContour != topViewContour_) {
        topViewContour_ = topViewContour;
        {
            const std::lock_guard<Mutex> lock(dataLock_);
            data_->contourImageValid = false;
        }
        update();
    }
    const int interpolation = stripSetting("interpolation").toInt();
    // Marking the profile invalid is what makes the test further down request a pass.
    // interpolation_ keeps its old value until then, because the early return still compares
    // against it.
    if (interpolation != interpolation_) {
        const std::lock_guard<Mutex> lock(dataLock_);
        data_->sideValid = false;
    }
    const bool showSpl = stripSetting("showSPL").toBool();
    const bool showContours = stripSetting("showContours").toBool();
    if (showSpl == showSpl_ && showContours == showContours_ && interpolation == interpolation_)
        return;
    showSpl_ = showSpl;
    showContours_ = showContours;
    interpolation_ = interpolation;
    refreshInputs();
    if (showSpl) {
        suppressed = hidden_.load();
        bool profileValid = false;
        {
            const std::lock_guard<Mutex> lock(dataLock_);
            profileValid = data_->sideValid;
        }
        // A profile that is still valid, as after switching only the contours, needs just a
        // repaint.
        if (!profileValid)
            requestCalculation();
        update();
    } else {
        suppressed = true;
        invalidate();
    }
}

void DesignViewSurface::selectionChanged(int, node::BaseNode*)
{
    // detached_ is tested first so that a removed segment is not looked up.
    const bool selected = !detached_ && SelectionManager::instance()->isSelected(surface_);
    if (selected == selected_)
        return;
    selected_ = selected;
    update();
}

void DesignViewSurface::viewModeChanged()
{
    // The view mode is among the copied inputs, so they are refreshed before the request.
    refreshInputs();
    requestCalculation();
}

} // namespace zok
