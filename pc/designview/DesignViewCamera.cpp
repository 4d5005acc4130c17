/*
 * Turns a view's size, mode and camera numbers into a viewport and two matrices, and converts
 * between window and world positions with them. aim() must succeed before the conversions mean
 * anything; it builds both matrices locally and stores them only when all is finite. The
 * conversions go through GLU's arithmetic on the stored arrays and flip y, because GLU counts rows
 * from the bottom.
 */
#include "designview/DesignViewCamera.h"

#include "designview/AbstractDesignView.h"
#include "designview/ViewMode.h"

#include <QMatrix4x4>

#include <GL/glu.h>

#include <algorithm>
#include <cmath>

namespace zok {

namespace {

constexpr float nearPlane = 1000.0f;
constexpr float perspectiveFarPlane = 1e8f;
constexpr float orthoFarPlane = 1e6f;
constexpr float degreesPerRadian = float(180.0 / M_PI);

bool isFiniteRect(const QRectF& r)
{
    // A zero side has to be caught here: QMatrix4x4::ortho() leaves the matrix unchanged for an
    // empty volume, and the later finiteness test would accept that.
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) && std::isfinite(r.height())
           && r.width() != 0.0 && r.height() != 0.0;
}

bool isFinite(const QMatrix4x4& m)
{
    const float* data = m.constData();
    return std::all_of(data, data + 16, [](float v) { return std::isfinite(v); });
}

// The camera of each mode, as the fixed-function pipeline's look-at, turns and
// shifts would build it.
QMatrix4x4 modelViewOf(const DesignViewCamera::Aim& aim)
{
    // Each call multiplies from the right, so the last one written acts on a point first. In front
    // mode (x, y, z) is shifted to (x - d, y, z) and then turned to (y, z, x - d): y runs to the
    // right, z upwards, and the camera looks back along x from d.
    const float d = float(AbstractDesignView::orthoCameraDistance);
    QMatrix4x4 m;
    switch (aim.mode) {
    case ViewMode::Free:
        m.lookAt(QVector3D(aim.eye.x, aim.eye.y, aim.eye.z), QVector3D(aim.target.x, aim.target.y, aim.target.z),
                 QVector3D(0.0f, 0.0f, 1.0f));
        break;
    case ViewMode::Top:
        m.translate(0.0f, 0.0f, -d);
        break;
    case ViewMode::Front:
        m.rotate(-90.0f, 1.0f, 0.0f, 0.0f);
        m.rotate(-90.0f, 0.0f, 0.0f, 1.0f);
        m.translate(-d, 0.0f, 0.0f);
        break;
    case ViewMode::Side:
        m.rotate(-90.0f, 1.0f, 0.0f, 0.0f);
        m.translate(0.0f, d, 0.0f);
        break;
    case ViewMode::Slice: {
        const float a = -aim.sliceAngle;
        m.rotate(-90.0f, 1.0f, 0.0f, 0.0f);
        m.rotate(a * degreesPerRadian, 0.0f, 0.0f, 1.0f);
        if (aim.throughSlicePoint)
            m.translate(-aim.slicePoint.x, -aim.slicePoint.y, 0.0f);
        // Turned by a, this shift becomes (0, d), so the camera stays at distance d whatever the
        // slice angle.
        m.translate(std::sin(a) * d, std::cos(a) * d, 0.0f);
        break;
    }
    default:
        break;
    }
    return m;
}

void store(const QMatrix4x4& m, std::array<GLdouble, 16>& out)
{
    // constData() is column by column, the order GL and GLU expect; only the precision changes.
    std::copy(m.constData(), m.constData() + 16, out.begin());
}

} // namespace

bool DesignViewCamera::aim(const Aim& aim)
{
    if (aim.width <= 0 || aim.height <= 0)
        return false;
    const bool perspective = aim.mode == ViewMode::Free;
    if (!perspective && !isFiniteRect(aim.window))
        return false;
    // The scene keeps above the captions' band; window positions still count from
    // the widget's bottom edge, so picking needs nothing else.
    const int band = std::clamp(aim.captionBand, 0, aim.height - 1);
    // At least one row is left to the scene. A height of 600 with a band of 40 gives 560 rows
    // starting at row 40 from the bottom; a band of 900 is cut to 599.
    const int sceneRows = aim.height - band;
    QMatrix4x4 p;
    if (perspective) {
        p.perspective(aim.fieldOfView, float(aim.width) / float(sceneRows), nearPlane, perspectiveFarPlane);
    } else {
        const QRectF& r = aim.window;
        p.ortho(float(r.x()), float(r.x() + r.width()), float(r.y()), float(r.y() + r.height()), nearPlane,
                orthoFarPlane);
    }
    const QMatrix4x4 m = modelViewOf(aim);
    if (!isFinite(p) || !isFinite(m))
        return false;
    // From here nothing can fail, so viewport and matrices change together or not at all.
    viewport = {0, band, aim.width, sceneRows};
    store(p, projection);
    store(m, modelView);
    return true;
}

Point3D DesignViewCamera::unprojectWindowPoint(const Point3D& window, int widgetHeight) const
{
    // A failed conversion writes nothing, so the zeros stand.
    GLdouble x = 0.0, y = 0.0, z = 0.0;
    // The full widget height is used for the flip, since the viewport's own offset already
    // accounts for the band: at height 600, y 560 becomes row 40, the scene's lowest.
    gluUnProject(window.x, widgetHeight - window.y, window.z, modelView.data(), projection.data(),
                 viewport.data(), &x, &y, &z);
    return {float(x), float(y), float(z)};
}

Point3D DesignViewCamera::projectPoint(const Point3D& world, int widgetHeight) const
{
    GLdouble x = 0.0, y = 0.0, z = 0.0;
    gluProject(world.x, world.y, world.z, modelView.data(), projection.data(), viewport.data(), &x, &y, &z);
    return {float(x), float(widgetHeight - y), float(z)};
}

Line3D DesignViewCamera::pickRay(int x, int y, int widgetHeight) const
{
    return {unprojectWindowPoint(Point3D(x, y, 0.0f), widgetHeight),
            unprojectWindowPoint(Point3D(x, y, 1.0f), widgetHeight)};
}

void DesignViewCamera::reset()
{
    // Zero matrices cannot be inverted, which puts the conversions back to their state before the
    // first aim; the view and its items are kept.
    viewport.fill(0);
    modelView.fill(0.0);
    projection.fill(0.0);
}

} // namespace zok
