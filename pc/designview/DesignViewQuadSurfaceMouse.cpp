/*
 * Turns pointer, key and hover events on a quad surface into picking, dragging, status text and
 * microphone placement. hitTest decides whether a ray meets the floor or the narrow band about its
 * section cut, and the event handlers work from the end point of the hit line they are given.
 * Moving the mouse picks an edge or corner handle while the left button is up, and rotates,
 * reshapes or moves the surface while it is down. A press stores pressPolygon_ and pressPoint_,
 * Shift or Alt can renew both in mid-drag, and Escape puts pressPolygon_ back. activeEdge_ and
 * activeCorner_ count from 1, so 0 means no handle.
 */
#include "designview/DesignViewQuadSurface.h"

#include "designview/AbstractDesignView.h"

#include "acoustics/calc/SurfaceResults.h"
#include "core/SelectionManager.h"
#include "core/Units.h"
#include "gui/ApplicationActions.h"
#include "gui/ContextMenuBuilder.h"
#include "gui/SonoplexisStatusBar.h"
#include "model/QuadSurface.h"
#include "model/SpotMeasure.h"
#include "model/Venue.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QToolTip>

#include <cmath>

namespace zok {

namespace {

// Half the width of the band about a section cut in which it is picked, in pixels.
constexpr float sectionPickPixels = 5.0f;
// How near a corner the pointer picks its edge in the front and side views.
constexpr float cornerPickPixels = 10.0f;
// Subtracted from the pointer position, so the context menu opens up and to the left: a click at
// (100, 80) opens it at (98, 78).
const Point3D menuOffset(2.0f, 2.0f, 0.0f);

// 1 + the index of the first handle the ray meets, 0 for none.
int handleUnder(const std::vector<Plane3D>& handles, const Line3D& ray)
{
    for (size_t i = 0; i < handles.size(); ++i) {
        Point3D on;
        float distance = 0.0f;
        if (handles[i].intersectLine(ray, on, distance, true, false))
            return int(i) + 1;
    }
    return 0;
}

} // namespace

// The quad at ear height, where the map and the section bar are drawn; with a zero offset it is
// polygon_ itself.
Plane3D DesignViewQuadSurface::raisedPolygon() const
{
    return earHeightOffset_ == 0.0 ? polygon_ : polygon_.translated({0.0f, 0.0f, float(earHeightOffset_)});
}

// Cuts the polygon with the working plane of the current section view. It returns false and leaves
// segment untouched outside the section views, when the plane misses the quad, or when the cut
// shrinks to a point. With asDrawn the slice view's segment is shifted as paintGL shifts the
// drawing; without it the segment stays in model coordinates, as the labels and height readings
// need.
bool DesignViewQuadSurface::sectionSegment(const Plane3D& polygon, Line3D& segment, bool asDrawn) const
{
    if (!isSectionView())
        return false;
    const Point3D through = crossSectionPoint();
    Line3D cut;
    if (!workingPlane(through).edgeCut(polygon, cut) || cut.start == cut.end)
        return false;
    if (asDrawn && view()->viewMode() == ViewMode::Slice)
        cut -= Point3D(through.x, through.y, 0.0f);
    segment = cut;
    return true;
}

// Seen in a section view the quad is little more than a line, so the cut is widened to a band in
// window pixels and turned back into a plane the ray can meet. Working in pixels keeps the band
// equally easy to pick at every zoom. point and distance may be null here, which lets callers ask
// for a plain yes or no.
bool DesignViewQuadSurface::sectionHitTest(const Plane3D& polygon, const Line3D& ray, Point3D* point,
                                           float* distance, bool unbounded) const
{
    Line3D segment;
    if (!sectionSegment(polygon, segment, true))
        return false;
    const Point3D s = projectPoint(segment.start);
    const Point3D t = projectPoint(segment.end);
    // The offset stands at right angles to the cut: from (0, 0) to (30, 40) it is (-40, 30),
    // scaled to (-4, 3), which is 5 pixels long. The first branch also catches two ends that
    // coincide, so a zero vector is not normalised.
    Point3D across;
    if (s.y == t.y)
        across = Point3D(0.0f, sectionPickPixels, 0.0f);
    else if (s.x == t.x)
        across = Point3D(sectionPickPixels, 0.0f, 0.0f);
    else
        across = Point3D(s.y - t.y, t.x - s.x, 0.0f).normalized() * sectionPickPixels;
    const Plane3D band(unprojectPoint(s - across), unprojectPoint(s + across), unprojectPoint(t + across),
                       unprojectPoint(t - across));
    Point3D hit;
    float along = 0.0f;
    if (!band.intersectLine(ray, hit, along, !unbounded, false))
        return false;
    if (point)
        *point = hit;
    if (distance)
        *distance = along;
    return true;
}

// Tries the floor first, then the cut through the floor, then the cut at ear height, where the bar
// is drawn. point and distance must not be null, as both are dereferenced at once. A detached
// surface cannot be hit.
bool DesignViewQuadSurface::hitTest(Line3D ray, Point3D* point, float* distance)
{
    if (detached_)
        return false;
    // The slice view draws the quad shifted by the section point, so the tested copy is shifted
    // likewise; polygon_ itself keeps its model coordinates.
    Plane3D floor = polygon_;
    if (view()->viewMode() == ViewMode::Slice) {
        const Point3D through = crossSectionPoint();
        floor = floor.translatedBack(Point3D(through.x, through.y, 0.0f));
    }
    if (floor.intersectLine(ray, *point, *distance, true, false))
        return true;
    return sectionHitTest(polygon_, ray, point, distance) || sectionHitTest(raisedPolygon(), ray, point, distance);
}

// Gives the model point for a hit, lifted off the surface by one unit normal. On a section cut the
// height is interpolated between the cut's ends, because the hit lies on the picking band, which
// reaches to both sides of the true line.
Point3D DesignViewQuadSurface::surfacePointUnderCursor(const Line3D& hit) const
{
    const Point3D n = polygon_.unitNormal();
    Point3D p = hit.end;
    float z = p.z;
    Line3D segment;
    if (sectionHitTest(polygon_, hit) && sectionSegment(polygon_, segment, false)) {
        const Point3D& s = segment.start;
        const Point3D& t = segment.end;
        const int mode = view()->viewMode();
        if (mode == ViewMode::Slice) {
            // Undoes the slice view's drawing shift, so that p and the unshifted segment share one
            // coordinate system.
            const Point3D through = crossSectionPoint();
            p.x += through.x;
            p.y += through.y;
        }
        // Measures along the axis on which the cut extends: x in the side view, y in the front
        // view, and the longer of the two in a slice.
        const bool alongX =
            mode == ViewMode::Side || (mode == ViewMode::Slice && std::fabs(t.x - s.x) > std::fabs(t.y - s.y));
        // With s.x = 0, t.x = 10 and p.x = 4 this gives 1 - 6/10 = 0.4, so heights 1 and 3 yield
        // 1.8. A cut with no extent on the chosen axis divides by zero; the isfinite test then
        // leaves the height of the hit.
        const float f = alongX ? 1.0f - std::fabs((t.x - p.x) / (t.x - s.x))
                               : 1.0f - std::fabs((t.y - p.y) / (t.y - s.y));
        if (std::isfinite(f))
            z = s.z + f * (t.z - s.z);
    }
    return {p.x + n.x, p.y + n.y, z + n.z};
}

QString DesignViewQuadSurface::statusName() const
{
    const QString name = detached_ ? QString() : surface_->name();
    return isSectionView() ? name + tr(" (cross section)") : name;
}

void DesignViewQuadSurface::showStatus(const Point3D& point, bool withValue, float value)
{
    if (!statusBar_)
        return;
    const QString where = formatPoint3D(point.x, point.y, point.z);
    statusBar_->showMessage(withValue ? statusName() + QStringLiteral(": ") + formatDecibels(value, 1)
                                            + QStringLiteral(" @ ") + where
                                      : statusName() + QStringLiteral(": ") + where);
}

void DesignViewQuadSurface::hoverEnterEvent(QMouseEvent* event, Line3D hit)
{
    QToolTip::showText(event->globalPos(), statusName(), view());
    const bool gridValid = hasGrid();
    showStatus(surfacePointUnderCursor(hit), gridValid, gridValid ? splAtPoint(hit.end) : 0.0f);
    update();
}

void DesignViewQuadSurface::hoverLeaveEvent(QMouseEvent*, Line3D)
{
    QToolTip::hideText();
    if (statusBar_)
        statusBar_->clearMessage();
    // Forgets the handle as well, so nothing stays picked from this visit when the pointer
    // returns.
    activeEdge_ = 0;
    activeCorner_ = 0;
    update();
}

void DesignViewQuadSurface::mousePressEvent(QMouseEvent* event, Line3D hit)
{
    lastMouse_ = event->pos();
    buttonsHeld_ = event->buttons();
    // The shape before the drag, to which Escape returns.
    pressPolygon_ = surface_->polygon();
    pressPoint_ = hit.end;
    view()->setCursor(Qt::ClosedHandCursor);
    SelectionManager* selection = SelectionManager::instance();
    // A right press alone on a surface already selected leaves the selection as it is, so opening
    // the context menu does not reduce a multiple selection to this surface.
    if (!(event->buttons() == Qt::RightButton && selection->isSelected(surface_)))
        selection->select(surface_, event->modifiers() & Qt::ControlModifier);
    event->accept();
}

void DesignViewQuadSurface::mouseReleaseEvent(QMouseEvent* event, Line3D)
{
    buttonsHeld_ = event->buttons();
    // Makes the finished shape the new starting point, so a later Escape does not undo a completed
    // drag.
    pressPolygon_ = surface_->polygon();
    view()->unsetCursor();
    event->accept();
}

// Creates a microphone locked to this surface and selects it. Position and lock are set before it
// joins the venue, so whatever reacts to the addition finds it complete.
void DesignViewQuadSurface::addMicrophone(const Point3D& point)
{
    if (!venue_ || detached_)
        return;
    auto* microphone = new SpotMeasure(venue_, QString());
    microphone->setPosition(point);
    microphone->setLockNode(surface_);
    venue_->addSpotMeasure(microphone);
    SelectionManager::instance()->select(microphone, false);
}

void DesignViewQuadSurface::mouseDoubleClickEvent(QMouseEvent* event, Line3D hit)
{
    Point3D point = surfacePointUnderCursor(hit);
    if (surface_->isAudience())
        point.z += float(surface_->earHeight());
    addMicrophone(point);
    event->accept();
}

void DesignViewQuadSurface::contextMenuEvent(QContextMenuEvent* event, Line3D hit)
{
    // Accepted before the checks, so the event counts as handled even when no menu can be shown.
    event->accept();
    const std::unique_ptr<ContextMenuBuilder> builder = createContextMenuBuilder(view());
    if (!builder || detached_)
        return;
    QMenu menu(view());
    builder->buildContextMenu(&menu, surface_);
    // Owned by the menu and destroyed with it when this method returns, hence the comparison with
    // chosen takes place inside this scope.
    auto* addMic = new QAction(tr("Add mic"), &menu);
    menu.insertAction(builder->anchor(ContextMenuBuilder::ViewAnchor), addMic);
    QAction* chosen = menu.exec(event->globalPos() - QPoint(int(menuOffset.x), int(menuOffset.y)));
    if (!chosen)
        return;
    if (chosen == addMic) {
        Point3D point = hit.end;
        if (surface_->isAudience())
            point.z += float(surface_->earHeight());
        addMicrophone(point);
        return;
    }
    builder->executeAction(chosen);
}

Line3D DesignViewQuadSurface::cursorRay() const
{
    return view()->pickRay(lastMouse_.x(), lastMouse_.y());
}

void DesignViewQuadSurface::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Alt: {
        // A modifier pressed in mid-drag starts the drag afresh from here.
        Point3D hit;
        float distance = 0.0f;
        // If the ray misses the floor, the old starting point and shape stay in force. Once they
        // are renewed, Escape goes back to this moment and not to the button press.
        if (polygon_.intersectLine(cursorRay(), hit, distance, true, false)) {
            pressPoint_ = hit;
            pressPolygon_ = surface_->polygon();
        }
        event->ignore();
        break;
    }
    case Qt::Key_Delete:
        // Removal goes through the application's own action; the surface does not delete itself,
        // and nothing happens if the action is not found.
        if (QAction* remove = findApplicationAction(QStringLiteral("actionRemoveFloor")))
            remove->trigger();
        event->accept();
        break;
    case Qt::Key_Escape:
        surface_->setCorners(pressPolygon_);
        event->accept();
        break;
    default:
        event->ignore();
        break;
    }
}

void DesignViewQuadSurface::mouseMoveEvent(QMouseEvent* event, Line3D hit)
{
    lastMouse_ = event->pos();
    buttonsHeld_ = event->buttons();
    if (detached_) {
        event->ignore();
        return;
    }
    const bool section = isSectionView();
    const bool buttonHeld = event->buttons() != Qt::NoButton;
    Point3D point = surfacePointUnderCursor(hit);
    if (!section && surface_->isAudience())
        point.z += float(surface_->earHeight());
    const bool gridValid = hasGrid();
    bool profile = false;
    {
        // The calculation replaces the profiles under this lock. Slice and side views both read
        // sideProfile.
        const std::lock_guard<Mutex> lock(dataLock_);
        profile = !(view()->viewMode() == ViewMode::Front ? data_->frontProfile : data_->sideProfile).empty();
    }
    float value = 0.0f;
    // The grid is read while no button is held. During a drag in a section view the profile can
    // still supply a value; otherwise it stays 0 and the status shows the position alone, as it
    // does for the -1 of a failed section lookup.
    if (gridValid && !buttonHeld)
        value = splAtPoint(hit.end);
    else if (section && profile)
        value = sectionSplAtWindowPoint(event->pos().x(), event->pos().y());
    showStatus(point, value > 0.0f, value);

    // Tested after the status update, so a locked surface still reports position and level but
    // cannot be dragged.
    if (isLocked()) {
        event->ignore();
        return;
    }
    const bool left = event->buttons() & Qt::LeftButton;
    if (left && (event->modifiers() & Qt::AltModifier)) {
        rotateDrag(hit);
        event->accept();
    } else if (left && (activeEdge_ || activeCorner_)) {
        handleDrag(event, hit);
        event->accept();
    } else if (left) {
        moveDrag(event, hit);
        event->accept();
    } else {
        // Handles are picked here while the left button is up, so moves during a drag do not
        // switch from one handle to another.
        pickHandle(event, hit);
        event->ignore();
    }
}

// Sets the active edge and corner for the next drag. In the front and side views, where no edge
// handle is met, a corner close to the pointer stands in for one of its two edges.
void DesignViewQuadSurface::pickHandle(QMouseEvent* event, const Line3D& hit)
{
    int edge = handleUnder(edgeHandles_, hit);
    bool proximity = false;
    const int mode = view()->viewMode();
    if (!edge && (mode == ViewMode::Front || mode == ViewMode::Side)) {
        const Point3D here = unprojectPoint(Point3D(float(event->pos().x()), float(event->pos().y()), 0.0f));
        const Point3D beside =
            unprojectPoint(Point3D(float(event->pos().x()) + cornerPickPixels, float(event->pos().y()), 0.0f));
        // The model length that 10 pixels cover at the pointer, so the corner distance means the
        // same on screen at every zoom.
        const float reach = (beside - here).length();
        // The two coordinates the view shows.
        const auto planar = [mode](const Point3D& p) {
            return mode == ViewMode::Front ? std::make_pair(p.y, p.z) : std::make_pair(p.x, p.z);
        };
        const auto apart = [&](const Point3D& a, const Point3D& b) {
            const auto pa = planar(a), pb = planar(b);
            return std::hypot(pa.first - pb.first, pa.second - pb.second);
        };
        for (int k = 0; k < 4 && !edge; ++k) {
            if (apart(polygon_.corner(k), hit.end) > reach)
                continue;
            // Adding 3 modulo 4 steps back without going negative: corner 0 has neighbours 1 and
            // 3. If 1 is nearer or equally near, edge 1 is picked, otherwise edge 4, which runs
            // from corner 3 to corner 0.
            const int next = (k + 1) % 4;
            const int previous = (k + 3) % 4;
            // The edge from k towards its nearer neighbour; edge i runs from corner i.
            edge = apart(polygon_.corner(next), hit.end) <= apart(polygon_.corner(previous), hit.end) ? k + 1
                                                                                                        : previous + 1;
            proximity = true;
        }
    }
    // The cursor is reset before the proximity cursor is set below; in the other order a newly
    // picked edge would lose its resize cursor.
    if (edge != activeEdge_) {
        activeEdge_ = edge;
        view()->unsetCursor();
        update();
    }
    proximityPick_ = proximity;
    if (proximity)
        view()->setCursor(Qt::SizeVerCursor);
    const int corner = handleUnder(cornerHandles_, hit);
    if (corner != activeCorner_) {
        activeCorner_ = corner;
        update();
    }
}

} // namespace zok
