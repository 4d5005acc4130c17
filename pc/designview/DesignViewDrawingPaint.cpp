// The drawing item on screen: the picture, its outline, the ruler and reference point
// of a selected drawing and the texts of a hovered one.

#include "designview/DesignViewDrawing.h"

#include "designview/AbstractDesignView.h"
#include "designview/GLColour.h"

#include "core/Units.h"
#include "model/Drawing.h"

#include <QColor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

#include <cmath>

namespace zok {

namespace {

constexpr float drawingOutlineWidth = 2.0f;
// Qt reads this as a percentage: lighter(125) raises the colour's brightness by a quarter,
// darker(125) divides it by 1.25.
constexpr int drawingHoverShade = 125;
// Four pixels on and four off, twice in the 16-bit pattern, at the stipple factor of 1 used below.
constexpr GLushort drawingDashes = 0x0F0F;
// Half the arm of a marker cross along each axis, in mm.
constexpr float crossArmLength = 200.0f;
constexpr float drawingSectionExtent = 1e6f;
constexpr float rightAngle = 1.5707964f;

QPointF windowPixel(const Point3D& window)
{
    return QPointF(std::trunc(window.x), std::trunc(window.y));
}

} // namespace

// The attribute push and pop give the caller back its own colour and line width.
void drawCrossMarker(const Point3D& a, const Point3D& b, const Point3D& c, const QColor& colour, bool emphasised)
{
    glPushAttrib(GL_LINE_BIT | GL_CURRENT_BIT);
    glColor3f(GLfloat(colour.redF()), GLfloat(colour.greenF()), GLfloat(colour.blueF()));
    glLineWidth(1.0f);
    const Point3D ends[] = {c + a, c - a, c + b, c - b};
    glBegin(GL_LINES);
    for (const Point3D& p : ends)
        glVertex3f(p.x, p.y, p.z);
    glEnd();
    if (emphasised) {
        glLineWidth(2.0f);
        // The ends are taken in turn round the square. With a = (-200, 200) and b = (200, 200) the
        // corners are (-200, 200), (-200, -200), (200, -200) and (200, 200); the order of the
        // array above would draw the diagonals again.
        const Point3D loop[] = {c + a, c - b, c - a, c + b};
        glBegin(GL_LINE_LOOP);
        for (const Point3D& p : loop)
            glVertex3f(p.x, p.y, p.z);
        glEnd();
    }
    glPopAttrib();
}

// The arms are the two diagonals of the drawing's plane. An arm reaches 200 mm along both axes,
// about 283 mm in length, and the square round the cross is 400 mm wide. Without a drawing the XY
// arms are given.
void DesignViewDrawing::markerArms(Point3D& a, Point3D& b) const
{
    const ViewProjection plane = drawing_ ? drawing_->plane() : drawingPlaneXY;
    const float e = crossArmLength;
    if (plane == drawingPlaneXY) {
        a = {-e, e, 0.0f};
        b = {e, e, 0.0f};
    } else if (plane == drawingPlaneXZ) {
        a = {-e, 0.0f, e};
        b = {e, 0.0f, e};
    } else {
        a = {0.0f, -e, e};
        b = {0.0f, e, e};
    }
}

void DesignViewDrawing::paintGL()
{
    if (!drawing_)
        return;
    // Must come first, since the picture, outline and handles below all read quad_.
    rebuildGeometry();
    // A hidden drawing loses only its picture; the outline is still drawn and keeps it findable.
    if (!hidden_) {
        // The texture is made on the first paint that needs it and kept in texture_ for later
        // ones.
        if (!texture_ && !image_.isNull())
            texture_ = view()->textureForImage(&image_);
        if (texture_)
            drawTexturedQuad(quad_, textureCoordinateQuad(quad_), texture_, drawing_->opacity(), QColor(0, 0, 0, 0));
    }

    const QColor highlight = QGuiApplication::palette().highlight().color();
    QColor outline(Qt::black);
    if (isHovered())
        outline = selected_ ? highlight.darker(drawingHoverShade) : highlight.lighter(drawingHoverShade);
    else if (selected_)
        outline = highlight;
    setGLColour(outline);
    // GL_LINE_BIT covers the stipple switch, its pattern and the line width, so the pop undoes all
    // three.
    glPushAttrib(GL_LINE_BIT);
    if (isSectionView()) {
        glEnable(GL_LINE_STIPPLE);
        glLineStipple(1, drawingDashes);
    }
    drawQuadOutline(quad_, drawingOutlineWidth);
    glDisable(GL_LINE_STIPPLE);
    glPopAttrib();

    if (selected_ && !drawing_->isMovementLocked())
        paintRulerAndMarker();
}

void DesignViewDrawing::paintRulerAndMarker()
{
    Point3D a, b;
    markerArms(a, b);
    if (drawing_->isRulerVisible()) {
        const Point3D start = quad_.pointAt(drawing_->rulerStart().u, drawing_->rulerStart().v);
        const Point3D end = quad_.pointAt(drawing_->rulerEnd().u, drawing_->rulerEnd().v);
        const QColor red(Qt::red);
        // The near and the drag mode emphasise alike, so the mark does not change when a near
        // handle is pressed.
        drawCrossMarker(a, b, start, red, mode_ == DragRulerStart || mode_ == NearRulerStart);
        drawCrossMarker(a, b, end, red, mode_ == DragRulerEnd || mode_ == NearRulerEnd);
        // drawCrossMarker has restored the colour it found, so red is set again for the line
        // between the ends.
        glColor3f(1.0f, 0.0f, 0.0f);
        drawLine(true, start, end);
    }
    if (drawing_->isPositionVisible()) {
        drawCrossMarker(a, b, drawing_->positionPoint(), QColor(Qt::blue),
                        mode_ == DragPosition || mode_ == NearPosition);
    }
}

void DesignViewDrawing::paintOverlay(QPainter* painter)
{
    if (drawing_ && isHovered())
        paintHoverTexts(painter);
}

void DesignViewDrawing::paintHoverTexts(QPainter* painter)
{
    painter->setPen(Qt::black);
    painter->setFont(QFont());
    const int lineHeight = painter->fontMetrics().height();
    const auto label = [&](const Point3D& at, const QString& text, int down) {
        QPointF pixel = windowPixel(projectPoint(at));
        pixel.ry() += down;
        for (const QString& line : text.split(QLatin1Char('\n'))) {
            painter->drawText(pixel, line);
            pixel.ry() += lineHeight;
        }
    };
    if (isSectionView()) {
        // In the section views the coordinates appear only while a mouse button is held.
        if (QGuiApplication::mouseButtons() == Qt::NoButton)
            return;
        const float e = drawingSectionExtent;
        // A square in the plane y = 0 that reaches 1e6 mm, or 1 km, from the origin along x and z.
        // A drawing that does not cross it gets no texts.
        const Plane3D across({e, 0.0f, e}, {e, 0.0f, -e}, {-e, 0.0f, -e}, {-e, 0.0f, e});
        Line3D cut;
        if (!across.edgeCut(quad_, cut))
            return;
        // Window y grows downwards, so the larger y is the lower end. Only that label moves down a
        // line, which keeps the two apart: ends at 300 and 310 with a line height of 15 put the
        // texts at 300 and 325.
        const bool startLower = projectPoint(cut.start).y > projectPoint(cut.end).y;
        label(cut.start, formatPoint3D(cut.start.x, cut.start.y, cut.start.z), startLower ? lineHeight : 0);
        label(cut.end, formatPoint3D(cut.end.x, cut.end.y, cut.end.z), startLower ? 0 : lineHeight);
        return;
    }
    const Point3D& c0 = quad_.corner(0);
    const Point3D& c1 = quad_.corner(1);
    const Point3D& c2 = quad_.corner(2);
    const float tilt = drawing_->plane() == drawingPlaneXY ? 0.0f : rightAngle;
    // The second line holds two angles, the tilt and the picture's turn. The rotation counts
    // quarter turns, so 3 becomes 3 x 1.5708 = 4.712 radians.
    const QString size = formatLength((c1 - c0).length(), -1) + QStringLiteral(" x ")
                         + formatLength((c2 - c1).length(), -1) + QLatin1Char('\n') + formatAngle(tilt, -1)
                         + QStringLiteral(", ") + formatAngle(float(drawing_->rotation()) * rightAngle, -1);
    label(c0 + (c2 - c0) * 0.5f, size, 0);
    for (const Point3D& corner : quad_.corners())
        label(corner, formatPoint3D(corner.x, corner.y, corner.z), 0);
}

} // namespace zok
