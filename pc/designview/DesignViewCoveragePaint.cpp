// Drawing the coverage: the footprint or quad with its handles in the plan views,
// the section lines and a zone's lines in the vertical views.

#include "designview/DesignViewCoveragePrivate.h"

#include "designview/AbstractDesignView.h"
#include "designview/GLColour.h"

#include "model/EqualizerZone.h"
#include "model/Surface.h"

#include <QApplication>
#include <QPalette>

#include <cmath>

namespace zok {

namespace {

// Draws the coverage from the geometry and hover state already held in d, with OpenGL's fixed
// pipeline. paintGL sets colour and line state once, then branches: plan views get the quad or the
// footprint and, while hovered or dragged, the handles; vertical views get the section lines, with
// a zone's lines and markers added. The helpers count on the state set by paintGL, and lines or
// handles with values that are not finite are mostly left out one by one.
constexpr float paintPi = 3.1415927f;
constexpr GLushort dashPattern = 0x0F0F;
constexpr GLfloat patternLineWidth = 3.0f;
constexpr float zoneLineLength = 1000000.0f;
constexpr float markerReach = 1000000.0f;
constexpr int lighterFactor = 125;
const Point3D paintUp(0.0f, 0.0f, 1.0f);

// The colours of a zone equalizer's zones, as its curves show them.
const QColor zoneColours[] = {QColor(215, 25, 28), QColor(181, 153, 27), QColor(89, 112, 192), QColor(201, 93, 195)};

// A line or handle from values that are no numbers is not drawn.
bool isFiniteLine(const Line3D& line)
{
    return isFinitePoint(line.start) && isFinitePoint(line.end);
}

void drawArcSpan(DesignViewItem& item, const Line3D& radiusLine, float start, float sweep)
{
    // Turns a backward sweep into a forward one over the same arc: start 1.0 with sweep -0.4
    // becomes start 0.6 with sweep 0.4.
    if (sweep < 0.0f) {
        start += sweep;
        sweep = -sweep;
    }
    item.drawCircleArc(int(patternLineWidth), radiusLine.length(), start, sweep, radiusLine.start, paintUp);
}

// Takes a point given by its distance along the aim and its height, and turns it about z to the
// array's azimuth.
Point3D sectionPoint(double distance, double height, float azimuth)
{
    Point3D p(float(distance), 0.0f, float(height));
    p.rotate(0.0f, 0.0f, azimuth);
    return p;
}

Line3D verticalMarkerLine(const Point3D& p, const Point3D& centre)
{
    // Only x and y are taken relative to the centre; the line runs far up and down, so the point's
    // height is not needed.
    return {{p.x - centre.x, p.y - centre.y, -markerReach}, {p.x - centre.x, p.y - centre.y, markerReach}};
}

} // namespace

void DesignViewCoverage::paintGL()
{
    const CoverageInputs& in = d->in;
    if (!in.active || !d->selected || !in.hasItems)
        return;
    QColor colour(Qt::darkCyan);
    // The mask keeps the index within the four colours, so zone number 5 takes the colour of
    // number 1.
    if (d->zone)
        colour = zoneColours[d->zone->number() & 3];
    if (d->patternHovered || d->grabbedHandle != NoHandle)
        colour = colour.lighter(lighterFactor);
    const int mode = view()->viewMode();
    const bool plan = mode == ViewMode::Free || mode == ViewMode::Top;
    // Saves the groups changed below: line width, smoothing and stipple, colour, lighting, depth
    // mask and hint. Nothing may return between here and glPopAttrib, or the state would leak into
    // other items and the attribute stack would fill up.
    glPushAttrib(GL_LINE_BIT | GL_CURRENT_BIT | GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT | GL_HINT_BIT);
    glDisable(GL_LIGHTING);
    if (!plan) {
        glEnable(GL_LINE_SMOOTH);
        glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
        // Smoothed lines leave the depth buffer alone, so their soft edges do not hide what is
        // drawn later at the same place.
        glDepthMask(GL_FALSE);
    }
    if (in.followsFloors) {
        glEnable(GL_LINE_STIPPLE);
        glLineStipple(1, dashPattern);
    }
    setGLColour(colour);
    if (plan) {
        glLineWidth(patternLineWidth);
        if (d->showPattern) {
            if (d->quadCopy)
                paintQuad(colour);
            else if (d->footprint.drawable)
                paintFootprint(colour);
        }
        // In angle mode without a quad the handles stay hidden, as dragAngle accepts no start or
        // end drag in a plan view.
        if (d->showPattern && !isLocked() && (d->patternHovered || d->grabbedHandle != NoHandle)
            && (d->quadCopy || !in.angleMode))
            paintHandles(colour);
    } else {
        paintSectionLines();
        glDepthMask(GL_TRUE);
    }
    glPopAttrib();
}

void DesignViewCoverage::paintFootprint(const QColor&)
{
    const CoverageFootprint& f = d->footprint;
    const float azimuth = d->in.azimuth;
    const CoverageEdgeLine& nearLine = f.nearLine;
    // A reversed near edge lies behind its centre, so half a turn is added and the ends change
    // places. With azimuth 0 and angles -0.5 and 0.5, the arc starts at 3.64 with sweep -1, which
    // drawArcSpan turns into 2.64 to 3.64.
    if (f.reversed)
        drawArcSpan(*this, nearLine.line, azimuth + nearLine.positiveAngle + paintPi,
                    nearLine.negativeAngle - nearLine.positiveAngle);
    else
        drawArcSpan(*this, nearLine.line, azimuth + nearLine.negativeAngle,
                    nearLine.positiveAngle - nearLine.negativeAngle);
    drawArcSpan(*this, f.farLine.line, azimuth + f.farLine.negativeAngle,
                f.farLine.positiveAngle - f.farLine.negativeAngle);
    drawLine(true, f.corners[CoverageFootprint::NearPositive], f.positiveEdgePoint);
    // Each side edge is drawn in two parts, and the outer part up to the far corner appears only
    // when its flag is set.
    if (f.edgeFlags & CoverageFootprint::PositiveEdgeOnFloor)
        drawLine(true, f.positiveEdgePoint, f.corners[CoverageFootprint::FarPositive]);
    drawLine(true, f.corners[CoverageFootprint::NearNegative], f.negativeEdgePoint);
    if (f.edgeFlags & CoverageFootprint::NegativeEdgeOnFloor)
        drawLine(true, f.negativeEdgePoint, f.corners[CoverageFootprint::FarNegative]);
}

void DesignViewCoverage::paintQuad(const QColor& colour)
{
    for (const CoverageQuadSegment& segment : d->quadSegments)
        if (isFiniteLine(segment.line))
            drawLine(segment.dashed, segment.line.start, segment.line.end);
    if (isLocked() || (!d->patternHovered && d->grabbedHandle == NoHandle))
        return;
    const QColor highlight = QApplication::palette().color(QPalette::Highlight).lighter(lighterFactor);
    for (const CoverageQuadHandle& handle : d->quadHandles) {
        if (!isFinitePoint(handle.point))
            continue;
        if (handle.kind == d->hoveredHandle)
            setGLColour(highlight);
        drawSphere(handle.point, true, markerSize(handle.point));
        // Set back after each handle, so the highlight does not spread to the next one.
        setGLColour(colour);
    }
}

void DesignViewCoverage::paintHandles(const QColor& colour)
{
    const QColor highlight = QApplication::palette().color(QPalette::Highlight).lighter(lighterFactor);
    for (int kind : d->handles) {
        const Point3D at = handlePosition(kind);
        if (!isFinitePoint(at))
            continue;
        if (kind == d->hoveredHandle)
            setGLColour(highlight);
        drawSphere(at, true, markerSize(at));
        setGLColour(colour);
    }
}

void DesignViewCoverage::paintZoneLines()
{
    const CoverageInputs& in = d->in;
    // Brings the zone's geometry up to date before its start and end points are read. The caller
    // makes sure there is a zone.
    d->zone->updateGeometry(false);
    const ZonePoint nearPoint = d->zone->startPoint();
    ZonePoint farPoint = d->zone->endPoint();
    // The far point where the line from the array's height through it crosses the
    // end distance.
    const double run = farPoint.distance;
    // At distance 0 there is no slope to divide out, and the far point stays as it is.
    if (run != 0.0) {
        const double slope = (farPoint.height - double(in.position.z)) / run;
        // With the array at height 4, a far point at distance 20 and height 2 gives slope -0.1; an
        // end distance of 30 then puts the point at height 1.
        farPoint = {double(in.endDistance), double(in.position.z) + slope * double(in.endDistance)};
    }
    const Line3D toNear(in.startPoint, sectionPoint(nearPoint.distance, nearPoint.height, in.azimuth));
    const Line3D toFar(in.endPoint, sectionPoint(farPoint.distance, farPoint.height, in.azimuth));
    // One unusable line drops both, and the dashed angle rays with them.
    if (!isFiniteLine(toNear) || !isFiniteLine(toFar))
        return;
    drawLine(false, toNear.start, toNear.end);
    drawLine(false, toFar.start, toFar.end);
    Point3D startRay(zoneLineLength, 0.0f, 0.0f);
    // The dashed rays show the zone's start and end angles, drawn long from the start and end
    // points.
    startRay.rotate(0.0f, in.zoneStartAngle, in.azimuth);
    Point3D endRay(zoneLineLength, 0.0f, 0.0f);
    endRay.rotate(0.0f, in.zoneEndAngle, in.azimuth);
    drawLine(true, in.startPoint, in.startPoint + startRay);
    drawLine(true, in.endPoint, in.endPoint + endRay);
}

void DesignViewCoverage::paintSectionLines()
{
    const CoverageInputs& in = d->in;
    const int mode = view()->viewMode();
    glLineWidth(patternLineWidth);
    if (mode == ViewMode::Slice) {
        float x = std::fabs(in.azimuth - crossSectionAngle());
        // Takes off half turns, so aims along the section in either direction come to 0: a
        // difference of pi is drawn, one of 0.3 is not.
        while (x > paintPi / 2.0f)
            x -= paintPi;
        if (x != 0.0f)
            return;
    }
    // In angle mode the zone's lines appear in the front view only, and never together with a
    // quad.
    const bool zoneLines = d->zone && !d->quadCopy && (mode == ViewMode::Front || !in.angleMode);
    if (zoneLines)
        paintZoneLines();
    for (const Line3D* line : {&d->sectionStartLine, &d->sectionEndLine})
        if (isFiniteLine(*line))
            drawLine(false, line->start, line->end);
    if (!d->zone || in.angleMode)
        return;
    // In the slice view the markers are placed relative to the section's point; in the other views
    // the centre is the origin.
    const Point3D centre = mode == ViewMode::Slice ? crossSectionPoint() : Point3D();
    const Point3D dir(std::cos(in.azimuth), std::sin(in.azimuth), 0.0f);
    // A marker appears only where the zone's hit distance differs from the coverage distance. It
    // starts at the foot point, while the end marker starts at the array's position, matching how
    // dragDistance measures the two.
    if (in.zoneHitStart != in.startDistance) {
        const Line3D marker = verticalMarkerLine(d->footPoint + dir * in.zoneHitStart, centre);
        if (isFiniteLine(marker))
            drawLine(true, marker.start, marker.end);
    }
    if (in.zoneHitEnd != in.endDistance) {
        const Line3D marker = verticalMarkerLine(in.position + dir * in.zoneHitEnd, centre);
        if (isFiniteLine(marker))
            drawLine(true, marker.start, marker.end);
    }
}

} // namespace zok
