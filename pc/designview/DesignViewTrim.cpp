/*
 * Shows a horizontal bar at one height of an array and lets the user drag it. The marker point
 * derives from the node: a notice schedules an update, which recomputes the point and repaints
 * only if it moved. Dragging writes the new height to the node alone, and the marker picks it up
 * in a later update. Painting and hit testing share the same visibility test and bar ends, so only
 * a visible bar can be grabbed.
 */
#include "designview/DesignViewTrim.h"

#include "designview/AbstractDesignView.h"
#include "designview/GLColour.h"

#include "core/SelectionManager.h"
#include "model/AbstractLineArray.h"
#include "model/LineArray.h"

#include <QMouseEvent>

namespace zok {

namespace {

constexpr float trimHalfBar = 1000.0f;
constexpr float trimBarWidth = 5.0f;
constexpr float trimPickPixels = 3.0f;
constexpr int trimHoverShade = 125;
const QColor trimBarColour(182, 201, 206);
// The slice view drags in the side view's plane.
constexpr float trimPlaneReach = 1e6f;

bool trimIsVerticalView(int mode)
{
    return mode == ViewMode::Front || mode == ViewMode::Slice || mode == ViewMode::Side;
}

} // namespace

DesignViewTrim::DesignViewTrim(AbstractDesignView* view, AbstractLineArray* node, TrimKind kind)
    : DesignViewItem(view), node_(node), kind_(kind)
{
    node_->addListener(this);
    // Read from the present selection, since an array selected before the marker was created
    // brings no selection notice.
    selected_ = isSelectedInTree();
    updatePosition();
}

DesignViewTrim::~DesignViewTrim()
{
    if (node_)
        node_->removeListener(this);
}

ModelNode* DesignViewTrim::modelNode() const
{
    return node_;
}

bool DesignViewTrim::isSelectedInTree() const
{
    if (!node_)
        return false;
    // Selecting a node beneath the array counts as well, so the bar stays visible while one of its
    // parts is selected.
    for (const ModelNode* selected : SelectionManager::instance()->selectedModelNodes())
        if (selected->hasAncestor(node_))
            return true;
    return false;
}

bool DesignViewTrim::isShown() const
{
    // The kind has to match the way the array stands: when flown, the two hang kinds show and
    // StageHeight does not; when not flown, it is the other way round.
    return node_ && selected_ && node_->isFlown() != (kind_ == StageHeight);
}

void DesignViewTrim::selectionChanged(int, node::BaseNode*)
{
    const bool selected = isSelectedInTree();
    if (selected == selected_)
        return;
    selected_ = selected;
    update();
}

void DesignViewTrim::nodeChanged(const node::BaseNode::Notice& notice)
{
    if (!node_)
        return;
    // Also covers the removal of a node above the array, which takes the array with it.
    // Unregistering has to come before the pointer is cleared.
    if (notice.kind == node::BaseNode::Notice::Removed && node_->hasAncestor(notice.source)) {
        // Until the scene is built anew the marker shows nothing.
        node_->removeListener(this);
        node_ = nullptr;
        selected_ = false;
        return;
    }
    if (notice.source == node_)
        triggerAsyncUpdate(0, 0);
}

void DesignViewTrim::handleAsyncUpdate()
{
    updatePosition();
}

void DesignViewTrim::updatePosition()
{
    if (!node_)
        return;
    const Point3D hang = node_->hangPoint(true);
    // Stage height is the starting value; the two hang kinds replace it.
    float height = node_->stageHeight();
    if (kind_ == HangMax)
        height = node_->hangMax();
    else if (kind_ == HangMin)
        height = node_->hangMin();
    const Point3D marker(hang.x, hang.y, height);
    // Notices that leave the marker in place cause no repaint.
    if (marker == marker_)
        return;
    marker_ = marker;
    update();
}

bool DesignViewTrim::barEnds(Point3D& a, Point3D& b) const
{
    const int mode = view()->viewMode();
    if (!trimIsVerticalView(mode))
        return false;
    Point3D centre = marker_;
    // The slice view draws relative to the cross-section point, so x and y are shifted: a hang x
    // of 5000 with a section at 4000 is drawn at 1000. Height stays as it is.
    if (mode == ViewMode::Slice) {
        const Point3D through = crossSectionPoint();
        centre.x -= through.x;
        centre.y -= through.y;
    }
    // The bar runs along y in the front view and along x in the others, 1000 to each side of the
    // centre.
    const Point3D half = mode == ViewMode::Front ? Point3D(0.0f, trimHalfBar, 0.0f) : Point3D(trimHalfBar, 0.0f, 0.0f);
    a = centre - half;
    b = centre + half;
    return true;
}

void DesignViewTrim::paintGL()
{
    Point3D a, b;
    if (!isShown() || !barEnds(a, b))
        return;
    glPushAttrib(GL_ENABLE_BIT | GL_LINE_BIT | GL_HINT_BIT | GL_DEPTH_BUFFER_BIT | GL_CURRENT_BIT);
    setGLColour(isHovered() ? trimBarColour.lighter(trimHoverShade) : trimBarColour);
    glEnable(GL_LINE_SMOOTH);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    // The smoothed bar is still depth tested but writes no depth, so its blended edges do not hide
    // what is drawn later.
    glDepthMask(GL_FALSE);
    glLineWidth(trimBarWidth);
    drawLine(false, a, b);
    glPopAttrib();
}

bool DesignViewTrim::hitTest(Line3D ray, Point3D* point, float* distance)
{
    Point3D a, b;
    if (!isShown() || !barEnds(a, b))
        return false;
    // The pick band is made in window pixels, 3 above and 3 below the bar, and projected back. A
    // bar at window row 200 can be grabbed from 197 to 203 at any zoom.
    const Point3D up(0.0f, -trimPickPixels, 0.0f);
    const Point3D wa = projectPoint(a);
    const Point3D wb = projectPoint(b);
    const Plane3D band(unprojectPoint(wa + up), unprojectPoint(wb + up), unprojectPoint(wb - up),
                       unprojectPoint(wa - up));
    Point3D hit;
    float along = 0.0f;
    if (!band.intersectLine(ray, hit, along, true, false))
        return false;
    *point = hit;
    *distance = along;
    return true;
}

void DesignViewTrim::mousePressEvent(QMouseEvent* event, Line3D hit)
{
    if (!node_) {
        event->ignore();
        return;
    }
    SelectionManager::instance()->select(node_, false);
    pressPoint_ = hit.end;
    // Distance from the grabbed point to the marker, added back while dragging. A marker at 8000
    // grabbed at 7990 gives 10, so a cursor at 8500 sets 8510.
    pressOffset_ = marker_ - hit.end;
    event->accept();
}

void DesignViewTrim::hoverEnterEvent(QMouseEvent*, Line3D)
{
    if (isLocked())
        return;
    view()->setCursor(Qt::SizeVerCursor);
    update();
}

void DesignViewTrim::hoverLeaveEvent(QMouseEvent*, Line3D)
{
    update();
}

void DesignViewTrim::mouseMoveEvent(QMouseEvent* event, Line3D hit)
{
    if (!node_ || isLocked() || !(event->buttons() & Qt::LeftButton)) {
        event->ignore();
        return;
    }
    event->accept();
    const float e = trimPlaneReach;
    // The slice view uses the plane y = 0, matching the shifted coordinates in which its bar is
    // drawn.
    const Plane3D plane = view()->viewMode() == ViewMode::Slice
                              ? Plane3D({e, 0.0f, e}, {e, 0.0f, -e}, {-e, 0.0f, -e}, {-e, 0.0f, e})
                              : workingPlane(Point3D());
    Point3D crossing;
    float along = 0.0f;
    // Without a crossing the height is left alone.
    if (!plane.intersectLine(hit, crossing, along, false, true))
        return;
    // Only z is taken over. The slice view's shift does not affect z, so the offset from the press
    // holds in every view that shows the bar.
    const float z = crossing.z + pressOffset_.z;
    switch (kind_) {
    case HangMax:
        node_->setHangMax(z);
        break;
    case HangMin:
        node_->setHangMin(z);
        break;
    case StageHeight:
        // The stage height can be set only on a LineArray; for another kind of node the cast gives
        // null and the drag changes nothing.
        if (auto* array = dynamic_cast<LineArray*>(node_))
            array->setStageHeight(z);
        break;
    }
}

} // namespace zok
