#include "designview/DesignViewQuadSurface.h"

#include "designview/AbstractDesignView.h"

#include "acoustics/ModelQueries.h"
#include "acoustics/calc/SplCalcThread.h"
#include "acoustics/calc/SurfaceResults.h"
#include "core/SelectionManager.h"
#include "core/WorkspaceSettings.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/LineArrayItem.h"
#include "model/Model.h"
#include "model/QuadSurface.h"
#include "model/SplPosition.h"
#include "model/Venue.h"

#include <QThread>

#include <algorithm>

namespace zok {

namespace {

constexpr float handleFraction = 0.15f;

Point3D unitTowards(const Point3D& from, const Point3D& to)
{
    return (to - from).normalized();
}

int intSetting(const char* key)
{
    return WorkspaceSettings::instance()->value(QLatin1String(key)).toInt();
}

bool boolSetting(const char* key)
{
    return WorkspaceSettings::instance()->value(QLatin1String(key)).toBool();
}

// The document a node belongs to, found up its parents.
Model* documentOf(node::BaseNode* node)
{
    for (; node; node = node->parent())
        if (auto* model = dynamic_cast<Model*>(node))
            return model;
    return nullptr;
}

} // namespace

DesignViewQuadSurface::DesignViewQuadSurface(AbstractDesignView* view, QuadSurface* surface,
                                             SonoplexisStatusBar* statusBar)
    : DesignViewItem(view), SplCalcItem(orderSurface), surface_(surface), statusBar_(statusBar),
      data_(std::make_shared<DVQuadSurfaceData>())
{
    viewMode_ = view->viewMode();
    updateGeometry();
    hidden_ = surface_->isHidden();
    venue_ = dynamic_cast<Venue*>(surface_->parent());
    // The surface's notices and those of the cross-section position reach the
    // venue's listeners too; listening to both would hear them twice.
    listenedNode()->addListener(this);
    if (venue_) {
        displayMin_ = venue_->minSpl();
        displayMax_ = venue_->maxSpl();
    }
    updateExcluded();
    selected_ = SelectionManager::instance()->isSelected(surface_);
    changeListenerCallback(nullptr);
    WorkspaceSettings::instance()->addChangeListener(this);
}

DesignViewQuadSurface::~DesignViewQuadSurface()
{
    // Out of the thread first: a running pass ends before the item goes, and no
    // later item at this address finds the records.
    {
        const std::lock_guard<Mutex> lock(dataLock_);
        invalidateResults(invalidateEverything);
    }
    unregister();
    if (WorkspaceSettings* settings = WorkspaceSettings::existingInstance())
        settings->removeChangeListener(this);
    if (!detached_)
        listenedNode()->removeListener(this);
    releaseTextures();
    update();
}

node::BaseNode* DesignViewQuadSurface::listenedNode() const
{
    return venue_ ? static_cast<node::BaseNode*>(venue_) : surface_;
}

ModelNode* DesignViewQuadSurface::modelNode() const
{
    return detached_ ? nullptr : surface_;
}

node::BaseNode* DesignViewQuadSurface::documentNode() const
{
    return modelNode();
}

void DesignViewQuadSurface::repaint()
{
    update();
}

void DesignViewQuadSurface::accept(DVVisitor* visitor)
{
    visitor->visitQuadSurface(this);
}

std::shared_ptr<DVQuadSurfaceData> DesignViewQuadSurface::data() const
{
    const std::lock_guard<Mutex> lock(dataLock_);
    return data_;
}

bool DesignViewQuadSurface::isSectionView() const
{
    const int mode = view()->viewMode();
    return mode == ViewMode::Front || mode == ViewMode::Slice || mode == ViewMode::Side;
}

void DesignViewQuadSurface::repaintView()
{
    if (QThread::currentThread() == thread())
        update();
    else
        QMetaObject::invokeMethod(this, "update", Qt::QueuedConnection);
}

void DesignViewQuadSurface::updateGeometry()
{
    if (detached_)
        return;
    polygon_ = surface_->polygon();
    earHeightOffset_ = surface_->isAudience() ? surface_->earHeight() : 0.0;
    const Point3D* c = polygon_.corners().data();
    const auto corner = [c](int k) -> const Point3D& { return c[(k % 4 + 4) % 4]; };
    const float d = handleFraction * std::min({(c[1] - c[0]).length(), (c[2] - c[1]).length(),
                                               (c[3] - c[2]).length()});
    edgeHandles_.clear();
    cornerHandles_.clear();
    for (int k = 0; k < 4; ++k) {
        const Point3D u = unitTowards(corner(k), corner(k + 1));
        const Point3D w = unitTowards(corner(k), corner(k - 1));
        const Point3D p1 = corner(k) + u * d;
        const Point3D p2 = corner(k + 1) - u * d;
        const Point3D p3 = p2 + unitTowards(corner(k + 1), corner(k + 2)) * d;
        const Point3D p4 = p1 + w * d;
        edgeHandles_.emplace_back(p1, p2, p3, p4);
        cornerHandles_.emplace_back(corner(k), p1, p4, corner(k) + (p4 - p1));
    }
    refreshInputs();
}

void DesignViewQuadSurface::refreshInputs()
{
    if (detached_)
        return;
    CalculationInputs fresh;
    fresh.surface = std::make_shared<QuadSurface>(*surface_);
    fresh.polygon = polygon_;
    fresh.viewMode = view()->viewMode();
    fresh.sectionCut = sectionSegment(polygon_, fresh.section, false);
    fresh.quality = splQuality(interpolation_, nearest_);
    const std::lock_guard<Mutex> lock(dataLock_);
    inputs_ = std::move(fresh);
}

DesignViewQuadSurface::CalculationInputs DesignViewQuadSurface::inputs() const
{
    const std::lock_guard<Mutex> lock(dataLock_);
    return inputs_;
}

float DesignViewQuadSurface::gridStep() const
{
    return splGridStep(quadLongLength(polygon_), quadDepth(polygon_));
}

void DesignViewQuadSurface::updateExcluded()
{
    bool excluded = false;
    if (!detached_ && boolSetting("showExcludedSurfaces")) {
        // A cabinet stands for its array, a group for its columns.
        std::vector<AbstractLineArray*> chosen;
        for (node::BaseNode* node : SelectionManager::instance()->selection()) {
            if (auto* module = dynamic_cast<LineArrayItem*>(node)) {
                if (LineArray* array = module->parentArray())
                    chosen.push_back(array);
            } else if (auto* array = dynamic_cast<AbstractLineArray*>(node)) {
                chosen.push_back(array);
            }
        }
        std::vector<AbstractLineArray*> arrays;
        if (!chosen.empty()) {
            collectArraysAndGroups(chosen, arrays);
        } else if (Model* model = documentOf(surface_)) {
            for (LineArray* array : findLineArrays(model))
                arrays.push_back(array);
        }
        excluded = std::any_of(arrays.begin(), arrays.end(), [this](const AbstractLineArray* array) {
            const auto* line = dynamic_cast<const LineArray*>(array);
            return line && line->isExcludedSurface(surface_);
        });
    }
    if (excluded == excluded_)
        return;
    excluded_ = excluded;
    {
        const std::lock_guard<Mutex> lock(dataLock_);
        invalidateResults(invalidateColourImage);
    }
    update();
}

void DesignViewQuadSurface::selectionChanged(int, node::BaseNode*)
{
    updateExcluded();
    const bool selected = !detached_ && SelectionManager::instance()->isSelected(surface_);
    if (selected == selected_)
        return;
    selected_ = selected;
    update();
}

bool DesignViewQuadSurface::acceptsFlags(int) const
{
    return true;
}

void DesignViewQuadSurface::nodeChanged(const node::BaseNode::Notice& notice)
{
    using Notice = node::BaseNode::Notice;
    if (detached_)
        return;
    if (notice.kind == Notice::Removed && (notice.source == surface_ || (venue_ && notice.source == venue_))) {
        // The scene is built anew without it; until then it shows and computes nothing.
        listenedNode()->removeListener(this);
        detached_ = true;
        suppressed = true;
        invalidate();
        return;
    }
    if (notice.kind != Notice::Changed)
        return;
    if (notice.flags & Notice::Structural)
        triggerAsyncUpdate(0, 0);
    if (notice.source == surface_) {
        if (notice.flags & (Notice::Structural | Notice::DisplayOnly)) {
            updateGeometry();
            invalidate();
            updateExcluded();
            requestCalculation();
            return;
        }
        // A new name or ear height reaches the next calculation.
        refreshInputs();
        if (surface_->isHidden() != hidden_) {
            hidden_ = surface_->isHidden();
            suppressed = hidden_.load();
            update();
            requestCalculation();
        }
        return;
    }
    if (venue_ && notice.source == venue_->splPosition()) {
        refreshInputs();
        {
            const std::lock_guard<Mutex> lock(dataLock_);
            invalidateResults(invalidateProfiles | invalidateColourImage | invalidateContourImage);
        }
        update();
        return;
    }
    if (venue_ && notice.source == venue_ && !(notice.flags & Notice::Structural)) {
        if (venue_->minSpl() == displayMin_ && venue_->maxSpl() == displayMax_)
            return;
        displayMin_ = venue_->minSpl();
        displayMax_ = venue_->maxSpl();
        {
            const std::lock_guard<Mutex> lock(dataLock_);
            invalidateResults(invalidateColourImage | invalidateContourImage);
        }
        update();
    }
}

void DesignViewQuadSurface::handleAsyncUpdate()
{
    updateGeometry();
    update();
}

void DesignViewQuadSurface::changeListenerCallback(juce::ChangeBroadcaster*)
{
    updateExcluded();
    bool contoursChanged = false;
    for (auto [key, copy] : {std::pair<const char*, int*>{"topviewcontour", &topViewContour_},
                             {"topviewcontourStepSize", &contourStepSize_},
                             {"topviewcontourStepCount", &contourStepCount_}}) {
        const int value = intSetting(key);
        if (value != *copy) {
            *copy = value;
            contoursChanged = true;
        }
    }
    if (contoursChanged) {
        {
            const std::lock_guard<Mutex> lock(dataLock_);
            invalidateResults(invalidateContourImage);
        }
        update();
    }
    const int interpolation = intSetting("interpolation");
    const bool nearest = boolSetting("nearestn");
    const bool showSpl = boolSetting("showSPL");
    const bool showContours = boolSetting("showContours");
    if (interpolation != interpolation_ || nearest != nearest_)
        invalidate();
    if (showSpl == showSpl_ && showContours == showContours_ && interpolation == interpolation_
        && nearest == nearest_)
        return;
    showSpl_ = showSpl;
    showContours_ = showContours;
    interpolation_ = interpolation;
    nearest_ = nearest;
    refreshInputs();
    if (showSpl) {
        suppressed = false;
        if (isSectionView())
            requestCalculation();
        update();
    } else {
        suppressed = true;
        invalidate();
    }
}

bool DesignViewQuadSurface::isTransparent() const
{
    const int mode = view()->viewMode();
    return hidden_ || mode == ViewMode::Front || mode == ViewMode::Side;
}

float DesignViewQuadSurface::paintDepth() const
{
    const Point3D centre = polygon_.center();
    const Point3D eye = view()->cameraEye();
    const float distance = (centre - eye).length();
    // In front of the camera when the centre lies on the target's side of the
    // plane through the eye square to the line of sight.
    const Point3D sight = view()->cameraTarget() - eye;
    return (centre - eye).dot(sight) > 0.0f ? -distance : distance;
}

float DesignViewQuadSurface::overlayOrder() const
{
    return -1.0f;
}

void DesignViewQuadSurface::viewModeChanged()
{
    viewMode_ = view()->viewMode();
    refreshInputs();
    if (!showSpl_ || hidden_ || detached_)
        return;
    bool sideValid = false, frontValid = false;
    {
        const std::lock_guard<Mutex> lock(dataLock_);
        sideValid = data_->sideProfileValid;
        frontValid = data_->frontProfileValid;
    }
    switch (view()->viewMode()) {
    case ViewMode::Front:
        if (!frontValid)
            requestCalculation();
        break;
    case ViewMode::Slice:
    case ViewMode::Side:
        if (!sideValid)
            requestCalculation();
        break;
    default:
        // The grid is the design results' to compute.
        break;
    }
}

} // namespace zok
