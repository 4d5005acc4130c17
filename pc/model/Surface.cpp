#include "model/Surface.h"

#include "model/AbstractLineArray.h"

#include <algorithm>

namespace zok {

const QString defaultSurfaceName = QStringLiteral("new surface");

Surface::Surface(node::BaseNode* parent)
    : ModelNode(parent)
{
}

Surface::Surface(const Surface& other)
    : ModelNode(other)
    , name_(other.name_)
    , foh_(other.foh_)
    , hidden_(other.hidden_)
{
}

Surface::~Surface()
{
    beginDestruction();
    notifyRemoved();
}

void Surface::setName(const QString& name)
{
    const QString stored = name.isEmpty() ? defaultSurfaceName : name;
    if (stored == name_)
        return;
    name_ = stored;
    notifyChanged(true, false);
}

void Surface::copySurfaceFrom(const Surface& other)
{
    copyNodeFrom(other);
    name_ = other.name_;
    foh_ = other.foh_;
    hidden_ = other.hidden_;
    notifyChanged(false, true);
}

node::BaseNode* lockNodeById(const node::BaseNode& member, const QString& id)
{
    node::BaseNode* node = member.getRoot()->findById(id.toLongLong());
    return dynamic_cast<Surface*>(node) || dynamic_cast<AbstractLineArray*>(node) ? node : nullptr;
}

float clampCoordinate(float value)
{
    return std::clamp(value, -venueCoordinateLimit, venueCoordinateLimit);
}

Point3D clampedPoint(const Point3D& point)
{
    return {clampCoordinate(point.x), clampCoordinate(point.y), clampCoordinate(point.z)};
}

Point3D midpoint(const Point3D& a, const Point3D& b)
{
    return (a + b) * 0.5f;
}

} // namespace zok
