/*
 * Draws a microphone and tests whether a ray hits it. Both start from one circle, whose radius is
 * a fixed number of pixels turned into world units, so the marker keeps its size on screen at any
 * zoom. A microphone lying on the surface it is locked to can appear as a pair of discs along that
 * surface, any other as a sphere with a rim turned to the viewer. The highlight is a wider ring
 * around either shape.
 */
#include "designview/DesignViewSpotMeasure.h"

#include "designview/AbstractDesignView.h"
#include "designview/DesignViewTurns.h"
#include "designview/GLColour.h"

#include "core/Sphere3D.h"
#include "core/Units.h"
#include "model/SpotMeasure.h"
#include "model/Surface.h"
#include "model/Venue.h"

#include <QColor>
#include <QPalette>

#include <cmath>

namespace zok {

namespace {

constexpr int rimWidth = 3;
constexpr int highlightWidth = 2;
constexpr float crossEpsilon = 1e-6f;

} // namespace

// Steps sideways in the window at the point's own depth and measures the step back in the world.
// If 100 pixels span 2 units at that depth, 5 pixels give 0.1.
float DesignViewSpotMeasure::pixelsAt(const Point3D& point, float pixels) const
{
    const Point3D window = projectPoint(point);
    const Point3D beside = unprojectPoint(Point3D(window.x + pixels, window.y, window.z));
    return (beside - unprojectPoint(window)).length();
}

Circle3D DesignViewSpotMeasure::micCircle(bool& onSurface) const
{
    onSurface = false;
    // Without a microphone the item's own position_ stands in.
    const Point3D p = spotMeasure_ ? spotMeasure_->position() : position_;
    const Point3D window = projectPoint(p);
    const float radius = (unprojectPoint(Point3D(window.x + markerPixels, window.y, window.z)) - p).length();
    const auto* surface = spotMeasure_ ? dynamic_cast<const Surface*>(spotMeasure_->lockNode()) : nullptr;
    if (surface) {
        const Plane3D plane = surface->listeningPlane();
        // Without a value only a surface whose listening plane is its own polygon
        // counts: an ear height lifts the microphones off the floor.
        if (isSplValid() || plane == surface->polygon()) {
            const Point3D n = plane.normal().normalized();
            Point3D meeting;
            float along = 0.0f;
            // The probe runs one unit to either side of the microphone along the normal, and the
            // distance is taken from its start. On the plane it is 1; for a microphone 0.02 above
            // it is 1.02, so onSurfaceDistance has to be read as one unit plus the tolerance.
            if (plane.intersectLine(Line3D(p + n, p - n), meeting, along, false, false)
                && ((p + n) - meeting).length() < onSurfaceDistance) {
                onSurface = true;
                return Circle3D(radius, p, plane.normal());
            }
        }
    }
    // Off a surface the normal is merely the z axis; the sphere does not use it and billboard
    // replaces it for the rim.
    return Circle3D(radius, p, Point3D(0.0f, 0.0f, 1.0f));
}

// The discs lie discOffset to either side of the surface, front on the side the normal points to,
// so neither coincides with the surface itself.
void DesignViewSpotMeasure::discCentres(const Circle3D& circle, Point3D& back, Point3D& front) const
{
    const Point3D o = circle.normal.normalized() * discOffset;
    back = circle.centre - o;
    front = circle.centre + o;
}

Circle3D DesignViewSpotMeasure::billboard(const Circle3D& circle) const
{
    const Point3D window = projectPoint(circle.centre);
    // Window depth 0 is the near plane and 1 the far one, so the difference points from the scene
    // to the viewer.
    const Point3D towardsViewer = (unprojectPoint(Point3D(window.x, window.y, 0.0f))
                                   - unprojectPoint(Point3D(window.x, window.y, 1.0f)))
                                      .normalized();
    return Circle3D(circle.radius, circle.centre, towardsViewer);
}

bool DesignViewSpotMeasure::drawsDiscs() const
{
    bool onSurface = false;
    micCircle(onSurface);
    const int mode = view()->viewMode();
    // In these two views a disc on a level surface would be seen edge-on, so the sphere is drawn
    // instead.
    return onSurface && mode != ViewMode::Front && mode != ViewMode::Side;
}

float DesignViewSpotMeasure::highlightRadius() const
{
    bool onSurface = false;
    const Circle3D circle = micCircle(onSurface);
    return highlightRadius(circle, drawsDiscs());
}

float DesignViewSpotMeasure::highlightRadius(const Circle3D& circle, bool discs) const
{
    Point3D back, front;
    discCentres(circle, back, front);
    const Point3D centre = discs ? front : circle.centre;
    // The cross product is at right angles to the normal and so leads from the centre to a point
    // on the rim, where the pixel margin is then measured.
    Point3D across = circle.normal.cross(centre);
    // A centre at the origin, or in line with the normal, gives a zero vector that cannot be
    // normalized; the nudge gives it a direction.
    if (across.lengthSquared() == 0.0f)
        across.x += crossEpsilon;
    return circle.radius + pixelsAt(centre + across.normalized() * circle.radius, highlightPixels);
}

void DesignViewSpotMeasure::paintGL()
{
    if (!spotMeasure_ || !venue_)
        return;
    // The fill places the level within the venue's display range; light grey marks a microphone
    // without a value.
    const QColor fill = isSplValid() ? splValueColor(spl(), venue_->minSpl(), venue_->maxSpl()) : QColor(Qt::lightGray);
    const QColor rim = spotMeasure_->color();
    bool onSurface = false;
    const Circle3D circle = micCircle(onSurface);
    const bool discs = drawsDiscs();
    if (discs) {
        Point3D back, front;
        discCentres(circle, back, front);
        for (const Point3D& centre : {back, front}) {
            setGLColour(fill);
            fillCircle(circle.radius, centre, circle.normal);
            setGLColour(rim);
            drawCircle(rimWidth, circle.radius, centre, circle.normal);
        }
    } else {
        // A rim across the line of sight, whatever the camera.
        const Circle3D facing = billboard(circle);
        setGLColour(fill);
        drawSphere(circle.centre, true, circle.radius);
        setGLColour(rim);
        drawCircle(rimWidth, facing.radius, facing.centre, facing.normal);
    }
    if (selected_ || isHovered())
        paintHighlight(circle, discs);
}

void DesignViewSpotMeasure::paintHighlight(const Circle3D& circle, bool discs)
{
    QColor colour = view()->palette().color(QPalette::Highlight);
    // The lighter shade is for hovering alone; a selected microphone keeps the full colour when
    // hovered.
    if (!selected_)
        colour = colour.lighter(125);
    const float radius = highlightRadius(circle, discs);
    setGLColour(colour);
    if (discs) {
        Point3D back, front;
        discCentres(circle, back, front);
        drawCircle(highlightWidth, radius, front, circle.normal);
        drawCircle(highlightWidth, radius, back, circle.normal);
    } else {
        const Circle3D facing = billboard(circle);
        drawCircle(highlightWidth, radius, facing.centre, facing.normal);
    }
}

// On a miss neither point nor distance is written.
bool DesignViewSpotMeasure::hitTest(Line3D ray, Point3D* point, float* distance)
{
    if (!spotMeasure_)
        return false;
    bool onSurface = false;
    const Circle3D circle = micCircle(onSurface);
    if (onSurface) {
        Point3D back, front;
        discCentres(circle, back, front);
        bool hit = false;
        float nearest = 0.0f;
        for (const Point3D& centre : {back, front}) {
            Point3D at;
            float along = 0.0f;
            if (!Circle3D(circle.radius, centre, circle.normal).intersectLine(ray, at, along))
                continue;
            const float d = (at - ray.start).length();
            // The ray can pass through both discs; with hits at 4.2 and 4.0 the one at 4.0 is
            // kept, whichever disc is tested first.
            if (!hit || d < nearest) {
                hit = true;
                nearest = d;
                *point = at;
            }
        }
        if (hit)
            *distance = nearest;
        return hit;
    }
    Point3D nearPoint, farPoint;
    // farPoint is read only when there are two crossings, and the distances decide which is nearer
    // rather than the order they come in.
    const int crossings = Sphere3D(circle.radius, circle.centre).intersectLine(ray, nearPoint, farPoint);
    if (crossings == 0)
        return false;
    // The nearer of the two to the ray's start.
    const Point3D nearer = crossings == 2 && (farPoint - ray.start).length() < (nearPoint - ray.start).length()
                               ? farPoint
                               : nearPoint;
    *point = nearer;
    *distance = (nearer - ray.start).length();
    return true;
}

} // namespace zok
