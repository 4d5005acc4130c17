/*
 * Holds the placement of a 3D model and lets it follow a surface or line array it is locked to.
 * The lock is kept as an offset in the node's own frame: moving the mesh recomputes the offset,
 * and a notice from the node turns the offset back into a position. The offset is not written to
 * the file. After loading, resolveReferences finds the lock node by its id and derives the offset
 * from the loaded position, so the node's geometry must be in place by then.
 */
#include "model/Mesh.h"

#include "core/StrictNumbers.h"
#include "core/TextFunctions.h"
#include "model/LineArray.h"
#include "model/Surface.h"

#include <cmath>

namespace zok {

namespace {

// The frame of a surface: corner 0, its edges towards corners 1 and 3, and its normal.
struct SurfaceFrame
{
    explicit SurfaceFrame(const Plane3D& polygon)
        : origin(polygon.corner(0))
        , e1(polygon.corner(1) - polygon.corner(0))
        , e3(polygon.corner(3) - polygon.corner(0))
        , n(polygon.normal())
    {
    }

    // The edges keep their length, so x and y are fractions of them and the point stretches with
    // the surface. With corner 0 at the origin, e1 (4,0,0), e3 (0,2,0) and n (0,0,1), the point
    // (1,1,3) has the offset (0.25,0.5,3); once e1 is (8,0,0), that offset gives (2,1,3).
    Point3D at(const Point3D& offset) const { return origin + e1 * offset.x + e3 * offset.y + n * offset.z; }

    // The coefficients of point - origin along e1, e3 and n; none for a degenerate
    // surface.
    bool offsetOf(const Point3D& point, Point3D& offset) const
    {
        const Point3D d = point - origin;
        // One equation for each coordinate, one column for each frame vector. Without a solution
        // the caller's offset stays as it was.
        const std::vector<double> solution =
            solveEquationSystem({{e1.x, e3.x, n.x}, {e1.y, e3.y, n.y}, {e1.z, e3.z, n.z}}, {d.x, d.y, d.z});
        if (solution.size() != 3)
            return false;
        offset = {float(solution[0]), float(solution[1]), float(solution[2])};
        return true;
    }

    Point3D origin, e1, e3, n;
};

// The frame of a line array: its hang point in the venue and the unit axes turned by
// the array's roll, tilt and aim.
struct ArrayFrame
{
    explicit ArrayFrame(const LineArray& array)
        : origin(array.hangPoint(true))
    {
        const float roll = array.rollAngle();
        const float tilt = array.tiltAngle();
        const float aim = array.aimAngle();
        for (Point3D* axis : {&x, &y, &z})
            axis->rotate(roll, tilt, aim);
    }

    Point3D at(const Point3D& offset) const { return origin + x * offset.x + y * offset.y + z * offset.z; }
    Point3D offsetOf(const Point3D& point) const
    {
        const Point3D d = point - origin;
        // Rotation leaves the axes at unit length and right angles, so a dot product with each
        // undoes at(). These offsets are lengths, not fractions as on a surface.
        return {d.dot(x), d.dot(y), d.dot(z)};
    }

    Point3D origin;
    Point3D x{1.0f, 0.0f, 0.0f};
    Point3D y{0.0f, 1.0f, 0.0f};
    Point3D z{0.0f, 0.0f, 1.0f};
};

} // namespace

Mesh::Mesh(node::BaseNode* parent, const QString& path, const QString& name)
    : ModelNode(parent)
    , name_(name.isEmpty() ? QStringLiteral("3D Model") : name)
    , path_(path)
{
}

Mesh::~Mesh()
{
    beginDestruction();
    if (lockNode_) {
        // The node would otherwise keep a pointer to a destroyed listener.
        lockNode_->removeListener(this);
        lockNode_ = nullptr;
        notifyChanged(true, false);
    }
    notifyRemoved();
}

void Mesh::setPosition(const Point3D& position)
{
    setPosition(true, position);
}

void Mesh::setPosition(bool updateOffset, const Point3D& position)
{
    const Point3D p = clampedPoint(position);
    if (!isFinitePoint(p) || p == position_)
        return;
    position_ = p;
    // Following the lock node passes false here. If clamping cuts the position, the offset still
    // describes the uncut place, and the mesh returns to it when the node comes back.
    if (updateOffset)
        updateLockOffset();
    notifyChanged(false, true);
}

void Mesh::setRotation(const Point3D& rotation)
{
    if (rotation == rotation_)
        return;
    rotation_ = rotation;
    notifyChanged(true, false);
}

void Mesh::setName(const QString& name)
{
    if (name == name_)
        return;
    name_ = name;
    notifyChanged(true, false);
}

void Mesh::setScale(float scale)
{
    // NaN differs even from itself, so without the finite check it would pass as a new scale every
    // time.
    if (!std::isfinite(scale) || scale == scale_)
        return;
    scale_ = scale;
    notifyChanged(true, false);
}

void Mesh::moveLock(node::BaseNode* node)
{
    if (lockNode_)
        lockNode_->removeListener(this);
    lockNode_ = node;
    if (lockNode_) {
        lockNode_->addListener(this);
        // Measured from where the mesh stands now, so locking does not make it jump. A null node
        // only unlocks and leaves the position alone.
        updateLockOffset();
    }
    notifyChanged(true, false);
}

void Mesh::setLockNode(node::BaseNode* node)
{
    if (node != lockNode_)
        moveLock(node);
}

void Mesh::updateLockOffset()
{
    // A node of another class can be the lock node, but it leaves the offset untouched and does
    // not move the mesh.
    if (const auto* surface = dynamic_cast<const Surface*>(lockNode_))
        SurfaceFrame(surface->polygon()).offsetOf(position_, lockOffset_);
    else if (const auto* array = dynamic_cast<const LineArray*>(lockNode_))
        lockOffset_ = ArrayFrame(*array).offsetOf(position_);
}

void Mesh::nodeChanged(const Notice& notice)
{
    if (!lockNode_ || notice.source != lockNode_)
        return;
    // Handled before the casts because the node is going away; the mesh stays where it last was.
    if (notice.kind == Notice::Removed) {
        lockNode_->removeListener(this);
        lockNode_ = nullptr;
        return;
    }
    if (const auto* surface = dynamic_cast<const Surface*>(lockNode_))
        setPosition(false, SurfaceFrame(surface->polygon()).at(lockOffset_));
    else if (const auto* array = dynamic_cast<const LineArray*>(lockNode_))
        setPosition(false, ArrayFrame(*array).at(lockOffset_));
}

void Mesh::resolveReferences()
{
    if (lockNodeId_.isEmpty())
        return;
    node::BaseNode* node = lockNodeById(*this, lockNodeId_);
    if (node != lockNode_)
        moveLock(node);
}

std::unique_ptr<juce::XmlElement> Mesh::toXml() const
{
    auto element = elementWithNode("mesh");
    element->setAttribute("name", toJuceString(name_));
    element->setAttribute("path", toJuceString(path_));
    element->setAttribute("x", numberText(position_.x));
    element->setAttribute("y", numberText(position_.y));
    element->setAttribute("z", numberText(position_.z));
    element->setAttribute("rx", numberText(rotation_.x));
    element->setAttribute("ry", numberText(rotation_.y));
    element->setAttribute("rz", numberText(rotation_.z));
    element->setAttribute("scale", numberText(scale_));
    if (lockNode_)
        element->setAttribute("locknode", juce::String(lockNode_->getId(false)));
    return element;
}

bool Mesh::fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors)
{
    if (!element)
        return false;
    readNodeChild(*element, version, errors);
    auto number = [element](const char* name, float fallback) { return readStrictFloat(*element, name, fallback); };
    name_ = fromJuceString(element->getStringAttribute("name"));
    path_ = fromJuceString(element->getStringAttribute("path"));
    position_ = {number("x", 0), number("y", 0), number("z", 0)};
    rotation_ = {number("rx", 0), number("ry", 0), number("rz", 0)};
    scale_ = number("scale", 1);
    lockNodeId_ = fromJuceString(element->getStringAttribute("locknode"));
    // The former lock has to go, or its next notice would move the mesh by an offset measured from
    // the position before the read. The new lock waits in lockNodeId_ for resolveReferences.
    if (lockNode_)
        moveLock(nullptr);
    notifyChanged(false, true);
    return true;
}

} // namespace zok
