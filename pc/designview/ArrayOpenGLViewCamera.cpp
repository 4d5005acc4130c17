#include "designview/ArrayOpenGLView.h"

#include "model/AbstractLineArray.h"

#include <QFontMetrics>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace zok {

namespace {

// The window while nothing is shown: ten metres square.
const QRectF emptyScene(-10000.0, -10000.0, 10000.0, 10000.0);
// Between the scene and the captions below it, in pixels.
constexpr int captionGap = 2;

QRectF centredOnOrigin(const QRectF& r)
{
    return r.translated(-r.center());
}

} // namespace

int ArrayOpenGLView::captionBandHeight() const
{
    // The captions span two font heights from the bottom edge, one row above it.
    return !passive_ && shown() ? 2 * QFontMetrics(font()).height() + captionGap : 0;
}

QRectF ArrayOpenGLView::viewRect(const ViewProjection& plane) const
{
    return sceneRect(plane);
}

QRectF ArrayOpenGLView::sceneRect(const ViewProjection& plane) const
{
    const AbstractLineArray* node = shown();
    if (!node)
        return emptyScene;
    QRectF r = node->viewBounds(plane, false);
    const Point3D hang = node->hangPoint(true);
    // The slice runs through the hang point; the bounds are asked before it moves.
    auto* self = const_cast<ArrayOpenGLView*>(this);
    self->slicePoint_.x = hang.x;
    self->slicePoint_.y = hang.y;

    const double grow = 1.0 + 2.0 * frameMargin;
    r = QRectF(r.x() - frameMargin * r.width(), r.y() + double(hang.z) - frameMargin * r.height(), r.width() * grow,
               r.height() * grow);
    // A view of no size has no shape to fit to.
    if (width() <= 0 || sceneHeight() <= 0)
        return QRectF();
    const double aspect = double(float(width()) / float(sceneHeight()));
    if (r.width() / r.height() > aspect) {
        const double added = r.width() / aspect - r.height();
        r.setHeight(r.height() + added);
        // The side view keeps the top of the array where it is.
        r.moveTop(r.y() - (plane == sidePlane ? added : added / 2.0));
    } else {
        const double added = r.height() * aspect - r.width();
        r.setWidth(r.width() + added);
        r.moveLeft(r.x() - added / 2.0);
    }
    return r;
}

Point3D ArrayOpenGLView::cameraTarget() const
{
    const AbstractLineArray* node = shown();
    if (!node)
        return Point3D();
    const QRectF top = node->viewBounds(topPlane, true);
    const QRectF side = node->viewBounds(sidePlane, true);
    return Point3D(float(top.x() + top.width() / 2.0), float(top.y() + top.height() / 2.0),
                   float(side.y() + side.height() / 2.0));
}

Point3D ArrayOpenGLView::cameraEye() const
{
    const AbstractLineArray* node = shown();
    if (!node)
        return Point3D();
    const QRectF united = centredOnOrigin(node->viewBounds(topPlane, false))
                              .united(centredOnOrigin(node->viewBounds(sidePlane, false)))
                              .united(centredOnOrigin(node->viewBounds(frontPlane, false)));
    double radius = 0.0;
    for (const QPointF& corner : {united.topLeft(), united.topRight(), united.bottomLeft(), united.bottomRight()})
        radius = std::max(radius, std::hypot(corner.x(), corner.y()));
    const double vertical = qDegreesToRadians(double(fieldOfView()));
    const double horizontal = sceneHeight() > 0 ? double(width()) / double(sceneHeight()) * vertical : vertical;
    const double s = std::sin(std::min(vertical, horizontal) / 2.0);
    const double d = s > 0.0 ? double(zoomFactor()) * radius / s : 0.0;
    const double z = std::sin(double(elevation_)) * d;
    const double h = std::sqrt(std::max(0.0, d * d - z * z));
    return cameraTarget()
           + Point3D(float(std::cos(double(azimuth_)) * h), float(std::sin(double(azimuth_)) * h), float(z));
}

} // namespace zok
