// What the cabinet item draws and where it is picked: the model or the box with its
// face pictures, the aiming line, and in the array preview's slice view the circles
// of the rigging holes.

#include "designview/DesignViewLineArrayItem.h"

#include "designview/AbstractDesignView.h"
#include "designview/DesignViewLanding.h"
#include "designview/GLColour.h"
#include "designview/QuadPick.h"

#include "definitions/DefinitionImage.h"
#include "definitions/ZokDefinitionFile.h"
#include "model/LineArray.h"
#include "model/LineArrayItem.h"

#include <QColor>
#include <QFont>
#include <QMatrix4x4>
#include <QPainter>
#include <QPalette>

#include <cmath>

namespace zok {

namespace {

// QColor::lighter() and darker() take percentages: 125 makes a colour a quarter brighter, 200
// halves its brightness.
constexpr int hoverLighter = 125;
constexpr int frontDarker = 200;
constexpr float transparentAlpha = 0.5f;
constexpr float warningEdgeAlpha = 0.8f;
constexpr float selectedEdgeAlpha = 0.3f;
// What a hole's circle spans around it, in the venue.
constexpr float holeRadius = 25.0f;
constexpr int holePenWidth = 3;

// The colour is taken by value, so the caller's own colour keeps its alpha.
QColor withAlpha(QColor colour, float alpha)
{
    colour.setAlphaF(alpha);
    return colour;
}

} // namespace

// In the slice view the cross-section point is moved to the origin in x and y, while z stays as it
// is; other views get no shift. Painting, the hole circles and the ray pick all take their shift
// from here, so that the cabinet is picked where it is drawn.
Point3D DesignViewLineArrayItem::sliceOffset() const
{
    if (view()->viewMode() != ViewMode::Slice)
        return {};
    const Point3D cs = crossSectionPoint();
    return {-cs.x, -cs.y, 0.0f};
}

// Squares are compared, which saves the root, and a point on the rim counts as inside: with radius
// 5, a point 3 across and 4 down gives 25 <= 25.
bool DesignViewLineArrayItem::HoleCircle::contains(const QPointF& point) const
{
    const QPointF d = point - centre;
    return d.x() * d.x() + d.y() * d.y() <= double(radius) * double(radius);
}

// Turns a radius in the venue into one in pixels. The hole's window point is unprojected at depth
// 0 and depth 1 to get the viewing direction there; a step of holeRadius at right angles to it is
// then projected, and its distance from the centre is the radius.
DesignViewLineArrayItem::HoleCircle DesignViewLineArrayItem::holeCircle(const RiggingLoadPoint& hole) const
{
    const Point3D p = hole.position + sliceOffset();
    const Point3D centre = projectPoint(p);
    const Point3D nearPoint = unprojectPoint({centre.x, centre.y, 0.0f});
    const Point3D farPoint = unprojectPoint({centre.x, centre.y, 1.0f});
    const Point3D across = (nearPoint - farPoint).normalized().cross(p).normalized();
    const Point3D rim = projectPoint(p + across * holeRadius);
    HoleCircle circle;
    circle.centre = QPointF(centre.x, centre.y);
    // Zoomed far out, the circle keeps a radius of one pixel, so it can still be drawn and hit.
    circle.radius = std::max(1.0f, (rim - centre).length());
    return circle;
}

// Fills the textures and their coordinates that paintCabinet() reads by face index. The flag is
// set before the product is looked up, so a cabinet without a definition is not tried again at
// each paint.
void DesignViewLineArrayItem::buildFaces()
{
    facesReady_ = true;
    const ZokDefinitionFile* product = item_->definition();
    if (!product)
        return;
    for (int face = 0; face < int(faceTextures_.size()); ++face) {
        const DefinitionImage* image = faceImage(*product, face);
        const QImage* picture = image ? product->packageImage(image->file) : nullptr;
        // Texture 0 marks a face without a picture, which paintCabinet() fills with plain colour.
        faceTextures_[size_t(face)] = picture ? view()->textureForImage(picture) : 0;
        faceTexCoords_[size_t(face)] = faceTextureQuad(*product, face);
    }
}

void DesignViewLineArrayItem::paintOverlay(QPainter* painter)
{
    if (!item_ || !view()->isArrayPreview() || view()->viewMode() != ViewMode::Slice)
        return;
    // The factor and the count below belong to the cabinet, not to a hole, so they are fetched
    // once for the whole loop.
    const int factor = designFactor();
    const bool tooManyBelow = item_->tooManyItemsBelow();
    painter->setBrush(Qt::NoBrush);
    for (const RiggingLoadPoint& hole : holes()) {
        const int state = holeState(hole, factor, tooManyBelow);
        const QColor colour = state == OverLimit ? Qt::red : state == NearLimit ? Qt::yellow : Qt::green;
        painter->setPen(QPen(colour, holePenWidth));
        const HoleCircle circle = holeCircle(hole);
        painter->drawEllipse(circle.centre, double(circle.radius), double(circle.radius));
    }
}

void DesignViewLineArrayItem::paintGL()
{
    if (!item_ || !geometryReady_)
        return;
    // The pictures are fetched at the first paint that gets this far, not when the item is made.
    if (!facesReady_)
        buildFaces();
    QColor fill = fillColour();
    if (isHovered())
        fill = fill.lighter(hoverLighter);
    float opacity = 1.0f;
    if (transparent_) {
        fill.setAlphaF(transparentAlpha);
        opacity = transparentAlpha;
    }
    // The edge colour is also the tint of the model and of the face pictures. It starts fully
    // transparent, so an unmarked cabinet gets none. A rigging state outside the limits goes
    // before selection and hover, and its stronger alpha replaces the one set for a transparent
    // cabinet.
    QColor edge(0, 0, 0, 0);
    if (riggingState_ != WithinLimits)
        edge = withAlpha(fill, warningEdgeAlpha);
    else if (itemSelected_ || isHovered() || itemOrAncestorSelected_)
        edge = withAlpha(fill, selectedEdgeAlpha);

    const Point3D offset = sliceOffset();
    // The aiming line is drawn inside the same shift as the cabinet, so both stay together in the
    // slice view.
    glPushMatrix();
    glTranslatef(offset.x, offset.y, 0.0f);
    paintCabinet(fill, edge, opacity);
    if (aimLineDrawn())
        paintAimLine();
    glPopMatrix();
}

// Draws the loaded model if there is one, otherwise the box, face by face.
void DesignViewLineArrayItem::paintCabinet(const QColor& fill, const QColor& edge, float opacity)
{
    if (isLoaded()) {
        const QMatrix4x4 transform = item_->parentArray()->itemTransform(item_, true);
        // This second push keeps the cabinet's transform away from the aiming line, which
        // paintGL() draws afterwards. QMatrix4x4 stores its data by columns, as glMultMatrixf()
        // expects.
        glPushMatrix();
        glMultMatrixf(transform.constData());
        draw(modelUpTurn, edge, opacity, modelUnitScale);
        glPopMatrix();
        return;
    }
    // The loop below indexes boxFaces_ by the texture's index, so a shorter list would be read
    // past its end.
    if (boxFaces_.size() < faceTextures_.size())
        return;
    // The three groups cover what is changed below: the culling switch, the culled side and the
    // current colour.
    glPushAttrib(GL_ENABLE_BIT | GL_POLYGON_BIT | GL_CURRENT_BIT);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    for (size_t face = 0; face < faceTextures_.size(); ++face) {
        if (faceTextures_[face] != 0) {
            // Tinted as the model is, so that the picture shows unless the cabinet
            // is marked.
            drawTexturedQuad(boxFaces_[face], faceTexCoords_[face], faceTextures_[face], opacity, edge);
            continue;
        }
        // The front face is darkened to tell it from the others, but outside the rigging limits it
        // keeps the same fill as the rest.
        setGLColour(int(face) == DesignViewLineArrayItem::frontFace && riggingState_ == WithinLimits ? fill.darker(frontDarker) : fill);
        fillQuad(boxFaces_[face]);
    }
    const QColor highlight = view()->palette().color(QPalette::Highlight);
    QColor outline = Qt::black;
    float width = 1.0f;
    if (isHovered())
        outline = highlight.lighter(hoverLighter);
    // Selection is tested after hover and so overrides it: a cabinet that is both gets the plain
    // highlight colour and the wider outline.
    if (itemSelected_) {
        outline = highlight;
        width = 2.0f;
    }
    setGLColour(outline);
    for (const Plane3D& face : boxFaces_)
        drawQuadOutline(face, width);
    glPopAttrib();
}

// In the slice view the line shows only when that slice belongs to a venue view.
bool DesignViewLineArrayItem::aimLineDrawn() const
{
    return showAimingLines_ && (arrayTouched_ || itemSelected_) && aimLineReady_ && hasSpeaker_ && !isSubwoofer_
           && !item_->excluded && (view()->viewMode() != ViewMode::Slice || view()->isVenueView());
}

// The landing circle and the length label are drawn in the top view too; the line itself is left
// out there.
void DesignViewLineArrayItem::paintAimLine()
{
    setGLColour(Qt::darkGreen);
    if (aimHit_) {
        drawLandingCircle(*this, aimLine_.end, aimNormal_);
        QFont measure;
        measure.setWeight(QFont::DemiBold);
        drawLengthLabel(*this, aimLine_, measure);
    }
    if (view()->viewMode() == ViewMode::Top)
        return;
    setGLColour(itemSelected_ ? view()->palette().color(QPalette::Highlight) : QColor(Qt::darkGreen));
    drawLine(!aimHit_, aimLine_.start, aimLine_.end);
}

// Works in window pixels on the circles that holeCircle() gives, so the area that reacts is the
// circle's whole inside and not just its drawn rim.
bool DesignViewLineArrayItem::hitTestWindow(int x, int y)
{
    if (!item_ || view()->viewMode() != ViewMode::Slice)
        return false;
    for (const RiggingLoadPoint& hole : holes())
        if (holeCircle(hole).contains(QPointF(x, y)))
            return true;
    return false;
}

// The pick goes by the box faces even when a loaded model is drawn in their place.
bool DesignViewLineArrayItem::hitTest(Line3D ray, Point3D* point, float* distance)
{
    if (!item_)
        return false;
    return nearestQuadHit(boxFaces_, sliceOffset(), ray, point, distance);
}

} // namespace zok
