/*
 * Draws the surface in two passes: paintGL renders the floor, map, outline, handles and guides
 * with OpenGL, and paintOverlay adds labels and the section bar with a QPainter. paintGL first
 * brings the colour and contour images up to date, then paintSurface chooses between plain fill,
 * colour map and contour map. In section views the floor is a faint fill, and the levels appear as
 * a coloured bar along the cut. Profiles and image flags are shared with the calculation, so they
 * are read under dataLock_.
 */
#include "designview/DesignViewQuadSurface.h"

#include "designview/AbstractDesignView.h"
#include "acoustics/calc/SplProfile.h"

#include "acoustics/calc/SurfaceResults.h"
#include "core/Units.h"
#include "gui/ThemeColors.h"
#include "model/QuadSurface.h"

#include <QPainter>

#include <cmath>

namespace zok {

namespace {

constexpr float hiddenAlpha = 0.7f;
constexpr float sectionAlpha = 0.4f;
constexpr float hiddenAudienceGrey = 0.8f;
constexpr float hiddenStageGrey = 0.65f;
constexpr float raisedOpacity = 0.75f;
constexpr int highlightShade = 125;
// Guides run this far to each side of a corner, 1000000 from end to end.
constexpr float guideReach = 500000.0f;
// Below this horizontal length of the edge frame's e vector the vertical guide is left out.
constexpr float guideShortestLift = 500.0f;
// Four pixels on and four off, repeated, at the stipple factor of 1 used below.
constexpr GLushort outlineDashes = 0x0F0F;
constexpr int barHeight = 10;
constexpr int shortestBar = 5;
// Centred on the x axis, which the overlay turns to lie along the cut; the width is filled in once
// the length on screen is known.
const QRectF barShape(0.0, -3.0, 0.0, 6.0);
constexpr double barRadius = 3.0;
// atan2 yields radians, while QPainter::rotate expects degrees.
constexpr double degreesPerRadianOfBar = 180.0 / M_PI;

void glColour(const QColor& colour)
{
    glColor4f(GLfloat(colour.redF()), GLfloat(colour.greenF()), GLfloat(colour.blueF()), GLfloat(colour.alphaF()));
}

} // namespace

// Relies on paintGL having built the images just before. Without a usable colour map, or when
// hidden, the result is a plain quad; with an ear height offset the plain floor is drawn as well,
// beneath the raised map.
void DesignViewQuadSurface::paintSurface(const QColor& colour)
{
    std::shared_ptr<DVQuadSurfaceData> record = data();
    bool colourBuilt = false;
    bool contourBuilt = false;
    {
        const std::lock_guard<Mutex> lock(dataLock_);
        // Both the image flag and the texture are needed: after releaseTextures an image may still
        // be valid with nothing left to draw it from.
        colourBuilt = record->colourImageValid && colourTexture_;
        contourBuilt = record->contourImageValid && contourTexture_;
    }
    const bool audience = surface_->isAudience();
    if (!colourBuilt || hidden_ || earHeightOffset_ != 0.0) {
        glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
        glEnable(GL_COLOR_MATERIAL);
        if (hidden_) {
            const float grey = audience ? hiddenAudienceGrey : hiddenStageGrey;
            glColor4f(grey, grey, grey, hiddenAlpha);
        } else {
            glColour(colour);
        }
        drawQuad(polygon_, excluded_);
        glPopAttrib();
    }
    if (!colourBuilt || hidden_)
        return;
    // Falls back to the colour map until the contour texture exists, so switching contours on does
    // not blank the surface.
    const GLuint texture = showContours_ && contourBuilt ? contourTexture_ : colourTexture_;
    const Plane3D coordinates = textureCoordinateQuad(polygon_);
    const QColor noTint(0, 0, 0, 0);
    if (earHeightOffset_ == 0.0) {
        drawTexturedQuad(polygon_, coordinates, texture, 1.0f, noTint);
        return;
    }
    // The map stands at ear height over the floor it belongs to.
    const Plane3D raised = raisedPolygon();
    drawTexturedQuad(raised, coordinates, texture, raisedOpacity, noTint);
    drawQuadOutline(raised, 1.0f);
    for (int i = 0; i < 4; ++i)
        drawLine(false, polygon_.corner(i), raised.corner(i));
}

void DesignViewQuadSurface::paintGL()
{
    if (detached_)
        return;
    const QColor colour = surface_->isAudience() ? QColor(Qt::lightGray) : QColor(Qt::gray);
    const Point3D normal = (polygon_.corner(1) - polygon_.corner(0)).cross(polygon_.corner(2) - polygon_.corner(0));
    glNormal3f(normal.x, normal.y, normal.z);
    // The contour image starts as a copy of the colour image, so this order lets both appear in
    // the same paint.
    buildColourImage();
    buildContourImage();

    const int mode = view()->viewMode();
    const bool slice = mode == ViewMode::Slice;
    const Point3D through = crossSectionPoint();
    if (slice) {
        glPushMatrix();
        // Puts the section point at the origin in x and y. hitTest and sectionSegment apply the
        // same shift, so drawing and picking must change together.
        glTranslatef(-through.x, -through.y, 0.0f);
    }
    const bool section = isSectionView();
    if (!section) {
        paintSurface(colour);
    } else {
        glColor4f(hiddenAudienceGrey, hiddenAudienceGrey, hiddenAudienceGrey, hidden_ ? hiddenAlpha : sectionAlpha);
        fillQuad(polygon_);
    }

    const QColor highlight = view()->palette().highlight().color();
    QColor outline = themeColor(QStringLiteral("SurfaceText"));
    if (isHovered())
        outline = selected_ ? highlight.darker(highlightShade) : highlight.lighter(highlightShade);
    else if (selected_)
        outline = highlight;
    glColour(outline);
    // GL_LINE_BIT covers the line width and the stipple switch, so the dashes of a section outline
    // do not carry over to later lines.
    glPushAttrib(GL_LINE_BIT);
    if (section) {
        glEnable(GL_LINE_STIPPLE);
        glLineStipple(1, outlineDashes);
    }
    drawQuadOutline(polygon_, 2.0f);
    glPopAttrib();
    if (slice)
        glPopMatrix();

    // Handles are drawn after the slice shift is undone, in the coordinates in which pickHandle
    // tests them. If an edge and a corner are both active, the edge is shown, and guides follow it
    // too.
    if (!isHovered())
        return;
    glColour(themeColor(QStringLiteral("SurfaceText")));
    if (activeEdge_)
        drawQuadOutline(edgeHandles_[size_t(activeEdge_ - 1)], 2.0f);
    else if (activeCorner_)
        drawQuadOutline(cornerHandles_[size_t(activeCorner_ - 1)], 2.0f);
    paintGuideLines();
}

// Drawn over the finished frame: a label of the GL pass would be covered by the
// items painted after it.
void DesignViewQuadSurface::paintHoverLabels(QPainter* painter)
{
    painter->setPen(themeColor(QStringLiteral("SurfaceText")));
    const int lineHeight = painter->fontMetrics().height();
    const auto label = [&](const Point3D& at, const QString& text, int down) {
        const Point3D window = projectPoint(at);
        painter->drawText(QPointF(window.x, window.y + float(down)), text);
    };
    if (isSectionView()) {
        if (buttonsHeld_ == Qt::NoButton)
            return;
        Line3D cut;
        if (!sectionSegment(polygon_, cut, false))
            return;
        // Two versions of the cut: the shifted one places the labels, the unshifted one supplies
        // the model coordinates they print.
        Line3D drawn = cut;
        if (view()->viewMode() == ViewMode::Slice) {
            const Point3D through = crossSectionPoint();
            drawn -= Point3D(through.x, through.y, 0.0f);
        }
        // The lower end's label goes one line further down, clear of the other.
        const bool startLower = projectPoint(drawn.start).y > projectPoint(drawn.end).y;
        label(drawn.start, formatPoint3D(cut.start.x, cut.start.y, cut.start.z), startLower ? lineHeight : 0);
        label(drawn.end, formatPoint3D(cut.end.x, cut.end.y, cut.end.z), startLower ? 0 : lineHeight);
        return;
    }
    const Point3D* c = polygon_.corners().data();
    // Corners 0 and 2 lie opposite each other, so this is the middle of their diagonal. The size
    // goes there, with the rotation and snapped angles one line below.
    const Point3D middle = (c[0] + c[2]) * 0.5f;
    label(middle, formatLength((c[1] - c[0]).length(), -1) + QStringLiteral(" x ") + formatLength((c[2] - c[1]).length(), -1),
          0);
    label(middle,
          formatAngle(surface_->rotationAngle(), -1) + QStringLiteral(", ") + formatAngle(surface_->snappedAngle(), -1),
          lineHeight);
    for (int i = 0; i < 4; ++i)
        label(c[i], formatPoint3D(c[i].x, c[i].y, c[i].z), 0);
}

void DesignViewQuadSurface::paintGuideLines()
{
    if (!activeEdge_ || buttonsHeld_ == Qt::NoButton)
        return;
    const EdgeFrame frame = edgeFrame(activeEdge_ - 1);
    const int mode = view()->viewMode();
    const auto guide = [this](const QColor& colour, const Point3D& direction) {
        const Point3D reach = direction * guideReach;
        glColour(colour);
        // Edge i joins corners i - 1 and i modulo 4, so edge 4 gives corners 3 and 0. The corners
        // come from pressPolygon_, which keeps the guides still while the edge is dragged.
        for (int corner : {activeEdge_ - 1, activeEdge_ % 4}) {
            const Point3D& from = pressPolygon_.corner(corner);
            drawLine(true, from, from + reach);
            drawLine(true, from, from - reach);
        }
    };
    guide(Qt::red, frame.f.normalized());
    if (std::hypot(frame.e.x, frame.e.y) >= guideShortestLift)
        guide(Qt::blue, Point3D(0.0f, 0.0f, 1.0f));
    if (mode == ViewMode::Free || mode == ViewMode::Top || proximityPick_)
        guide(Qt::magenta, frame.horizontal);
}

void DesignViewQuadSurface::paintOverlay(QPainter* painter)
{
    if (detached_)
        return;
    if (isHovered()) {
        painter->save();
        paintHoverLabels(painter);
        painter->restore();
    }
    if (!isSectionView())
        return;
    std::vector<SplProfilePoint> profile;
    {
        // Copies the profile, so the lock is not held during painting.
        const std::lock_guard<Mutex> lock(dataLock_);
        profile = view()->viewMode() == ViewMode::Front ? data_->frontProfile : data_->sideProfile;
    }
    const QColor highlight = view()->palette().highlight().color();
    QColor pen = themeColor(QStringLiteral("SurfaceText"));
    if (isHovered())
        pen = highlight.lighter(highlightShade);
    else if (selected_)
        pen = highlight;
    Line3D segment;
    // The painter does not share paintGL's matrix, so the segment is asked for as drawn, with the
    // slice shift already applied.
    if (!sectionSegment(raisedPolygon(), segment, true))
        return;
    const Point3D s = projectPoint(segment.start);
    const Point3D t = projectPoint(segment.end);
    // Moves the origin to the cut's start and turns x along it. From (10, 20) to (40, 60) the
    // angle is about 53 degrees and the bar is 50 pixels long.
    painter->translate(s.x, s.y);
    painter->rotate(std::atan2(t.y - s.y, t.x - s.x) * degreesPerRadianOfBar);
    painter->setPen(QPen(pen, 2.0));
    const int length = int(std::lround(std::hypot(t.x - s.x, t.y - s.y)));
    QRectF bar = barShape;
    bar.setWidth(length);
    // The length test keeps an empty image from being requested when the cut is seen end on.
    if (!profile.empty() && !hidden_ && length > 0) {
        const QImage colours = splProfileBar(profile, length, barHeight, nearest_, displayMin_, displayMax_);
        if (length > shortestBar) {
            // Aligns the image with the bar, so its first column falls on the start of the cut,
            // where profile position 0 lies.
            painter->setBrushOrigin(bar.topLeft());
            painter->setBrush(QBrush(colours));
            painter->drawRoundedRect(bar, barRadius, barRadius);
        }
        return;
    }
    if (length > shortestBar) {
        painter->setBrush(
            themeColor(surface_->isAudience() ? QStringLiteral("SurfaceAudience") : QStringLiteral("SurfaceNonAudience")));
        painter->drawRoundedRect(bar, barRadius, barRadius);
    }
}

} // namespace zok
