#include "designview/DesignViewCamera.h"

#include <GL/glu.h>

namespace zok {

Point3D DesignViewCamera::unprojectWindowPoint(const Point3D& window, int widgetHeight) const
{
    // A failed conversion writes nothing, so the zeros stand.
    GLdouble x = 0.0, y = 0.0, z = 0.0;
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
    viewport.fill(0);
    modelView.fill(0.0);
    projection.fill(0.0);
}

} // namespace zok
