/*
 * Draws the strip in two passes: an OpenGL quad with an outline, and in the side view a rounded
 * band painted over it, coloured from the SPL profile if there is one. Both passes take their edge
 * colour from the same method. The profile is copied under the data lock, so the band is drawn
 * without holding it.
 */
#include "designview/DesignViewSurface.h"

#include "designview/AbstractDesignView.h"
#include "designview/GLColour.h"
#include "acoustics/calc/SplProfile.h"

#include "acoustics/calc/SurfaceResults.h"
#include "model/SimpleSurface.h"

#include <QPainter>

#include <cmath>

namespace zok {

namespace {

constexpr float stripHiddenGrey = 0.8f;
constexpr float stripHiddenAlpha = 0.7f;
constexpr int stripHighlightShade = 125;
constexpr float stripEdgeWidth = 2.0f;
constexpr int stripBandHeight = 10;
const QRectF stripBandShape(0.0, -5.0, 0.0, 10.0);
constexpr double stripBandRadius = 3.0;
constexpr double stripDegreesPerRadian = 57.29577951308232;

} // namespace

QColor DesignViewSurface::edgeColour() const
{
    const QColor highlight = view()->palette().highlight().color();
    // Hover is tested first, so a selected strip under the cursor also gets the lighter shade.
    if (isHovered())
        return highlight.lighter(stripHighlightShade);
    if (selected_)
        return highlight;
    return Qt::black;
}

void DesignViewSurface::paintGL()
{
    if (detached_)
        return;
    const Point3D normal = outline_.unitNormal();
    glNormal3f(normal.x, normal.y, normal.z);
    // The strip's own images are not built: it is always drawn plain.
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
    // Lets the current colour act as the material under lighting; the attribute pop restores the
    // previous setting.
    glEnable(GL_COLOR_MATERIAL);
    if (hidden_)
        glColor4f(stripHiddenGrey, stripHiddenGrey, stripHiddenGrey, stripHiddenAlpha);
    else
        setGLColour(Qt::lightGray);
    fillQuad(outline_);
    glPopAttrib();
    // Has to follow the pop, which would otherwise restore the older colour over it.
    setGLColour(edgeColour());
    drawQuadOutline(outline_, stripEdgeWidth);
}

void DesignViewSurface::paintOverlay(QPainter* painter)
{
    if (detached_ || view()->viewMode() != ViewMode::Side)
        return;
    const Point3D p0 = projectPoint(surface_->startPoint());
    const Point3D p1 = projectPoint(surface_->endPoint());
    const double length = std::hypot(p1.x - p0.x, p1.y - p0.y);
    std::vector<SplProfilePoint> profile;
    {
        const std::lock_guard<Mutex> lock(dataLock_);
        profile = data_->sideProfile;
    }
    painter->setPen(QPen(edgeColour(), 2.0));
    // Moves the origin to the strip's start and turns the axes along it, so the band can be a
    // plain rectangle from 0 to length. The sign is reversed because positive painter angles turn
    // clockwise: 0.5236 radians becomes about -30 degrees.
    painter->translate(p0.x, p0.y);
    painter->rotate(-surface_->angle() * stripDegreesPerRadian);
    QRectF band = stripBandShape;
    band.setWidth(length);
    // The image width is rounded up, 120.3 pixels to 121, because a textured brush repeats and a
    // shorter image would start again at the band's end.
    const QImage colours =
        profile.empty() || hidden_
            ? QImage()
            : splProfileBar(profile, int(std::ceil(length)), stripBandHeight, false, displayMin_, displayMax_);
    if (colours.isNull()) {
        painter->setBrush(QBrush(Qt::lightGray, Qt::SolidPattern));
    } else {
        // Lines the image up with the band's top edge at y -5; from the default origin the texture
        // would wrap halfway down the band.
        painter->setBrushOrigin(band.topLeft());
        painter->setBrush(QBrush(colours));
    }
    painter->drawRoundedRect(band, stripBandRadius, stripBandRadius);
}

} // namespace zok
