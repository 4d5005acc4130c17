/*
 * Draws the two outer horizontal coverage edges of a group of line arrays and turns the whole
 * group when one of them is dragged. Changes to the group, its columns, a surface or the coverage
 * setting queue an update, in which handleAsyncUpdate() casts one probe ray per edge and cuts it
 * at the surfaces. Painting, picking and hovering only read the lines cached there. A press or
 * hover records which line is under the mouse, and a drag combines it with the cached edge offset
 * to get the new aim. Once the group is removed, detach() leaves null pointers behind.
 */
#include "designview/DesignViewLineArrayGroup.h"

#include "designview/AbstractDesignView.h"
#include "designview/DesignViewLanding.h"
#include "designview/GLColour.h"

#include "core/SelectionManager.h"
#include "core/WorkspaceSettings.h"
#include "model/FindSurfaces.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/LineArrayItem.h"
#include "model/Surface.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>

#include <cmath>

namespace zok {

namespace {

// The corner pairs of the middle item's front edges that the lines start from.
constexpr int positiveStartCorner = 1;
constexpr int negativeStartCorner = 5;
// The drag plane's half width.
constexpr float dragExtent = 1000000.0f;
constexpr int probeAzimuthStep = 15;
constexpr int probeElevationStep = 5;
const QColor probeColour(128, 64, 0, 255);

} // namespace

DesignViewLineArrayGroup::DesignViewLineArrayGroup(AbstractDesignView* view, LineArrayGroup* group)
    : DesignViewItem(view), group_(group), root_(group->getRoot())
{
    // Uses the group without testing it, so the item must be constructed with an existing group.
    readCoverageSetting();
    WorkspaceSettings::instance()->addChangeListener(this);
    root_->addListener(this);
    updateSelected();
    // Called directly instead of being queued, so the lines are ready for the first paint.
    handleAsyncUpdate();
}

DesignViewLineArrayGroup::~DesignViewLineArrayGroup()
{
    // The settings object may already be gone at this point, and the root is null after detach();
    // both are tested before unregistering.
    if (WorkspaceSettings* settings = WorkspaceSettings::existingInstance())
        settings->removeChangeListener(this);
    if (root_)
        root_->removeListener(this);
}

// Has to run while the root still exists, since it unregisters from it. The item stays registered
// with the settings until it is destroyed, but that callback returns at once without a group.
void DesignViewLineArrayGroup::detach()
{
    if (root_)
        root_->removeListener(this);
    root_ = nullptr;
    group_ = nullptr;
    selected_ = false;
    hoveredLine_ = NoLine;
}

ModelNode* DesignViewLineArrayGroup::modelNode() const
{
    return group_;
}

bool DesignViewLineArrayGroup::isTransparent() const
{
    return true;
}

float DesignViewLineArrayGroup::paintDepth() const
{
    return group_ ? cameraDepthKey(*view(), group_->hangPoint(true)) : DesignViewItem::paintDepth();
}

// A group of subwoofers only never shows the lines, whatever the setting says.
void DesignViewLineArrayGroup::readCoverageSetting()
{
    showCoverageLines_ =
        WorkspaceSettings::instance()->value(QStringLiteral("coverageLines")).toBool() && !group_->allItemsSubwoofers();
}

// Goes through the whole selection afresh; one selected node below the group is enough to make the
// group count as selected.
void DesignViewLineArrayGroup::updateSelected()
{
    selected_ = false;
    if (!group_)
        return;
    for (const ModelNode* node : SelectionManager::instance()->selectedModelNodes())
        if (node->hasAncestor(group_))
            selected_ = true;
}

// Builds the uncut ray of one edge. It starts midway between two neighbouring corners of the
// middle speaker and runs level for the probe length.
Line3D DesignViewLineArrayGroup::edgeProbe(const LineArray& array, float bearing, int firstCorner) const
{
    Point3D direction(probeLength, 0.0f, 0.0f);
    direction.rotate(0.0f, 0.0f, bearing);
    const std::vector<LineArrayItem*> speakers = array.speakerItems(false);
    // Five speakers give index 2, four also index 2. Without speakers the first item serves, and
    // without any item or enough corners the ray starts at the hang point.
    const LineArrayItem* middle = speakers.empty() ? array.firstItem() : speakers[speakers.size() / 2];
    Point3D start = array.hangPoint(true);
    if (middle) {
        const std::vector<Point3D> corners = middle->boxCorners(true);
        if (corners.size() > size_t(firstCorner + 1))
            start = (corners[size_t(firstCorner)] + corners[size_t(firstCorner + 1)]) * 0.5f;
    }
    return {start, start + direction};
}

// Recomputes the edge lines only when something they depend on has changed. Without columns the
// previous geometry is left as it is.
void DesignViewLineArrayGroup::handleAsyncUpdate()
{
    if (!group_)
        return;
    const float aim = group_->aimAngle();
    const Point3D hang = group_->hangPoint(true);
    const std::vector<LineArray*> arrays = group_->columns();
    // Refreshed ahead of the early returns below, because painting and picking depend on it even
    // when the geometry stays the same.
    subwooferOnly_ = group_->allItemsSubwoofers();
    if (arrays.empty())
        return;
    const LineArray& first = *arrays.front();
    const LineArray& last = *arrays.back();
    // Offsets are relative to the group's aim, so they survive a turn of the whole group. With a
    // group aim of 0.2, a last column at 0.6 and a coverage maximum of 0.7, the positive offset is
    // 1.1. The last column supplies the positive edge, the first one the negative edge.
    const float positive = last.aimAngle() - aim + last.productCoverageMaximum();
    const float negative = first.aimAngle() - aim + first.productCoverageMinimum();
    // Exact comparison is enough, as unchanged inputs yield the same numbers. Surfaces are not
    // among the compared values, which is why a change to one has to clear geometryValid_.
    if (geometryValid_ && positive == positiveEdgeOffset_ && negative == negativeEdgeOffset_
        && aim == cachedGroupAim_ && hang == cachedHangPoint_)
        return;
    positiveEdgeOffset_ = positive;
    negativeEdgeOffset_ = negative;
    cachedGroupAim_ = aim;
    cachedHangPoint_ = hang;

    // Adding the group's aim back gives the bearing in the venue: 0.2 + 1.1 = 1.3, the last
    // column's 0.6 plus 0.7.
    positiveProbe_ = edgeProbe(last, aim + positive, positiveStartCorner);
    negativeProbe_ = edgeProbe(first, aim + negative, negativeStartCorner);
    std::vector<Surface*> surfaces;
    findSurfaces(root_, surfaces);
    const Landing positiveLanding = landOnSurfaces(positiveProbe_, surfaces);
    const Landing negativeLanding = landOnSurfaces(negativeProbe_, surfaces);
    positiveLine_ = positiveLanding.line;
    positiveNormal_ = positiveLanding.normal;
    negativeLine_ = negativeLanding.line;
    negativeNormal_ = negativeLanding.normal;
    geometryValid_ = true;
    update();
}

void DesignViewLineArrayGroup::paintOverlay(QPainter*) {}

void DesignViewLineArrayGroup::paintGL()
{
    if (!group_ || !selected_)
        return;
    if (!subwooferOnly_ && showCoverageLines_) {
        struct Edge
        {
            const Line3D& line;
            const Line3D& probe;
            const Point3D& normal;
            int hoveredAs;
        };
        const Edge edges[] = {{positiveLine_, positiveProbe_, positiveNormal_, PositiveLine},
                              {negativeLine_, negativeProbe_, negativeNormal_, NegativeLine}};
        setGLColour(Qt::darkRed);
        for (const Edge& edge : edges) {
            // An end equal to the probe's end means that no surface cut the line, so there is no
            // landing spot to mark and no length to show.
            if (edge.line.end == edge.probe.end)
                continue;
            drawLandingCircle(*this, edge.line.end, edge.normal);
            drawLengthLabel(*this, edge.line, QFont());
        }
        for (const Edge& edge : edges) {
            // Set again for each line, since only the one under the mouse takes the highlight
            // colour.
            setGLColour(hoveredLine_ == edge.hoveredAs ? QApplication::palette().color(QPalette::Highlight)
                                                     : QColor(Qt::darkRed));
            drawLine(edge.line.end == edge.probe.end, edge.line.start, edge.line.end);
        }
        return;
    }
    // Subwoofers have no edges to drag; internal mode shows a fan of lines to the sampled coverage
    // outline instead.
    if (subwooferOnly_ && isInternalMode()) {
        setGLColour(probeColour);
        std::vector<Point3D> points;
        group_->sampleCoverageOutline(points, nullptr, nullptr, false, probeAzimuthStep, probeElevationStep);
        const QRectF bounds = group_->viewBounds(AbstractDesignView::sidePlane, true);
        const Point3D hang = group_->hangPoint(true);
        // The fan starts above or below the hang point at mid height of the group's side view:
        // bounds from 2 with a height of 4 give 4.
        const Point3D from(hang.x, hang.y, float(bounds.y() + bounds.height() / 2.0));
        for (const Point3D& point : points)
            drawLine(false, from, point);
    }
}

bool DesignViewLineArrayGroup::hitTest(Line3D ray, Point3D* point, float* distance)
{
    if (!group_ || !selected_ || subwooferOnly_)
        return false;
    // The positive line is tried first. updateHoveredLine() keeps the same order, so where the
    // lines cross, the picked line is also the one that is highlighted and dragged.
    return hitTestSegment(positiveLine_, ray, point, distance) || hitTestSegment(negativeLine_, ray, point, distance);
}

void DesignViewLineArrayGroup::updateHoveredLine(const Line3D& ray)
{
    if (subwooferOnly_)
        return;
    Point3D point;
    float distance = 0.0f;
    if (hitTestSegment(positiveLine_, ray, &point, &distance))
        hoveredLine_ = PositiveLine;
    else if (hitTestSegment(negativeLine_, ray, &point, &distance))
        hoveredLine_ = NegativeLine;
    else
        hoveredLine_ = NoLine;
}

void DesignViewLineArrayGroup::mousePressEvent(QMouseEvent* event, Line3D hit)
{
    if (!group_) {
        event->ignore();
        return;
    }
    const bool extend = event->modifiers().testFlag(Qt::ControlModifier);
    SelectionManager* selection = SelectionManager::instance();
    // A right press on a group that is already selected leaves the selection alone, so opening the
    // context menu does not drop other selected nodes. With Ctrl held the group is added to the
    // selection.
    if (event->buttons() != Qt::RightButton || !selection->isSelected(group_))
        selection->select(group_, extend);
    event->accept();
    view()->setCursor(Qt::ClosedHandCursor);
    // The height of this point fixes the level plane for the drag that follows.
    pressPoint_ = hit.end;
    // Settles which line the drag will move, as mouseMoveEvent() does not look for it again.
    updateHoveredLine(hit);
}

void DesignViewLineArrayGroup::mouseMoveEvent(QMouseEvent* event, Line3D hit)
{
    if (!group_ || isLocked() || event->buttons() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    const int mode = view()->viewMode();
    // The front and side views look along the level drag plane, where a mouse position gives no
    // usable bearing.
    if (hoveredLine_ == NoLine || mode == ViewMode::Front || mode == ViewMode::Side)
        return;
    const float e = dragExtent, z = pressPoint_.z;
    const Plane3D square({-e, e, z}, {-e, -e, z}, {e, -e, z}, {e, e, z});
    Point3D on;
    float along = 0.0f;
    if (!square.intersectLine(hit, on, along, true, false))
        return;
    const Point3D hang = group_->hangPoint(true);
    const float bearing = std::atan2(on.y - hang.y, on.x - hang.x);
    // Subtracting the offset makes the grabbed edge point at the mouse: a bearing of 1.5 with an
    // offset of 1.1 sets the aim to 0.4.
    group_->setAimAngle(bearing - (hoveredLine_ == PositiveLine ? positiveEdgeOffset_ : negativeEdgeOffset_));
}

void DesignViewLineArrayGroup::hoverEnterEvent(QMouseEvent* event, Line3D hit)
{
    event->accept();
    updateHoveredLine(hit);
    update();
}

void DesignViewLineArrayGroup::hoverLeaveEvent(QMouseEvent* event, Line3D)
{
    event->accept();
    hoveredLine_ = NoLine;
    update();
}

void DesignViewLineArrayGroup::contextMenuEvent(QContextMenuEvent* event, Line3D)
{
    showNodeContextMenu(*this, group_, event);
}

void DesignViewLineArrayGroup::keyPressEvent(QKeyEvent* event)
{
    // Other keys are ignored so that they can travel on to the parent. Delete is consumed even
    // when the window has no such action, and then nothing is removed.
    if (event->key() != Qt::Key_Delete) {
        event->ignore();
        return;
    }
    event->accept();
    if (QAction* remove = view()->window()->findChild<QAction*>(QStringLiteral("actionRemoveLineArray")))
        remove->trigger();
}

void DesignViewLineArrayGroup::nodeChanged(const node::BaseNode::Notice& notice)
{
    if (!group_)
        return;
    // The removal of the root or of a node above the group ends the item's work. Detaching here,
    // before anything else, keeps a queued update from reaching the removed group.
    if (notice.kind == node::BaseNode::Notice::Removed && notice.source
        && (notice.source == root_ || group_->hasAncestor(notice.source))) {
        detach();
        update();
        return;
    }
    if (notice.source == group_ || group_->isColumn(dynamic_cast<const LineArray*>(notice.source))) {
        triggerAsyncUpdate(0, 0);
    } else if (dynamic_cast<const Surface*>(notice.source)) {
        // Without this the queued update would find its compared values unchanged and keep lines
        // that end on the old surface.
        geometryValid_ = false;
        triggerAsyncUpdate(0, 0);
    }
}

void DesignViewLineArrayGroup::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    if (!group_ || source != WorkspaceSettings::existingInstance())
        return;
    // The broadcast does not tell which setting changed, so the value is read again and compared;
    // unrelated changes cause neither an update nor a repaint.
    const bool shown = showCoverageLines_;
    readCoverageSetting();
    if (shown == showCoverageLines_)
        return;
    triggerAsyncUpdate(0, 0);
    update();
}

void DesignViewLineArrayGroup::selectionChanged(int, node::BaseNode*)
{
    updateSelected();
}

} // namespace zok
