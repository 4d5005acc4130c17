/*
 * Holds a point of the venue and, while it is locked, its place relative to the locked surface.
 * The two forms feed each other: a new position goes through updateAttachment into relative_,
 * while a notice from the surface goes through nodeChanged from relative_ back to a position.
 * Reading and copying store only the lock's id in lockId_, and resolveReferences must run
 * afterwards to turn it into a listening lock. The lock pointer and the listener registration
 * change together, so that the point hears exactly the node it is locked to.
 */
#include "model/SpotMeasure.h"

#include "core/StrictNumbers.h"
#include "core/TextFunctions.h"
#include "model/Surface.h"
#include "model/Venue.h"

#include <cmath>

namespace zok {

const QColor SpotMeasure::palette[8] = {
    QColor(128, 64, 0), QColor(255, 0, 0), QColor(255, 128, 0), QColor(205, 205, 0),
    QColor(0, 128, 0),  QColor(0, 0, 255), QColor(205, 0, 205), QColor(128, 128, 128),
};

SpotMeasure::SpotMeasure(node::BaseNode* parent, const QString& name)
    : ModelNode(parent)
    , name_(name)
{
    color_ = nextColor();
}

SpotMeasure::~SpotMeasure()
{
    beginDestruction();
    // The lock node would otherwise keep a listener that no longer exists and call it at its next
    // notice.
    if (lockNode_) {
        lockNode_->removeListener(this);
        lockNode_ = nullptr;
        notifyChanged(true, false);
    }
    // The selection and the views drop a point they show only when they hear it go.
    notifyRemoved();
}

std::string SpotMeasure::typeName() const
{
    return name_.isEmpty() ? std::string("mic") : name_.toStdString();
}

QColor SpotMeasure::nextColor() const
{
    // Without a venue as parent, or with no point in it yet, the cycle starts at the first colour.
    const auto* venue = dynamic_cast<const Venue*>(parent());
    if (!venue || venue->spotMeasures().empty())
        return palette[0];
    const QColor last = venue->spotMeasures().back()->color();
    // The modulo closes the cycle: after palette[7], the grey, comes palette[0] again. A last
    // colour that is not in the palette also leads back to the first.
    for (int i = 0; i < 8; ++i)
        if (palette[i] == last)
            return palette[(i + 1) % 8];
    return palette[0];
}

void SpotMeasure::setName(const QString& name)
{
    if (name == name_)
        return;
    name_ = name;
    notifyChanged(true, false);
}

void SpotMeasure::setPosition(const Point3D& position)
{
    setPosition(true, position);
}

void SpotMeasure::setPosition(bool reattach, const Point3D& position)
{
    // A point that is no number would poison every calculation that reaches it.
    if (!isFinitePoint(position))
        return;
    // Clamping comes before the comparison, so a point already at the box's edge does not change
    // when pushed further out: x = 6e7 is stored as 5e7, and a following x = 7e7 returns without a
    // notice.
    const Point3D p = clampedPoint(position);
    if (p == position_)
        return;
    position_ = p;
    if (reattach)
        updateAttachment();
    notifyChanged(false, true);
}

void SpotMeasure::moveLock(node::BaseNode* node)
{
    // The old registration goes before the pointer is overwritten, since afterwards the old node
    // could not be reached.
    if (lockNode_)
        lockNode_->removeListener(this);
    lockNode_ = node;
    if (lockNode_) {
        lockNode_->addListener(this);
        // The relative place is taken from the present position, so locking alone does not move
        // the point.
        updateAttachment();
    }
    notifyChanged(true, false);
}

void SpotMeasure::dropLock()
{
    if (lockNode_)
        moveLock(nullptr);
}

void SpotMeasure::setLockNode(node::BaseNode* node)
{
    if (node != lockNode_)
        moveLock(node);
}

// relative is (fraction along the depth, fraction across, height above the
// listening plane in units of its normal).
void SpotMeasure::updateAttachment()
{
    // A line array can be a lock node too, but it has no listening plane; relative_ then keeps its
    // earlier value.
    const auto* surface = dynamic_cast<const Surface*>(lockNode_);
    if (!surface)
        return;
    const Plane3D plane = surface->listeningPlane();
    const Point3D& c0 = plane.corner(0);
    const Point3D& c1 = plane.corner(1);
    const Point3D& c2 = plane.corner(2);
    const Point3D& c3 = plane.corner(3);
    const Point3D front = midpoint(c0, c1);
    const Point3D axis = midpoint(c2, c3) - front;
    // u is the position projected onto the line from the middle of the front edge (c0, c1) to the
    // middle of the back edge (c2, c3). For c0 = (0, 10, 0), c1 = (0, 0, 0), c2 = (20, 0, 0), c3 =
    // (20, 10, 0) and the position (5, 2, 3) it is 5 * 20 / 400 = 0.25.
    const float u = (position_ - front).dot(axis) / axis.lengthSquared();
    // The cross line at depth u runs between the two side edges, so v also fits a quad whose width
    // changes with depth. In the example it runs from (5, 0, 0) to (5, 10, 0), and v is 2 * 10 /
    // 100 = 0.2.
    const Point3D e1 = c1 + (c2 - c1) * u;
    const Point3D e0 = c0 + (c3 - c0) * u;
    const Point3D across = e0 - e1;
    const float v = (position_ - e1).dot(across) / across.lengthSquared();
    const Point3D n = plane.normal();
    // Dividing by the squared length lets nodeChanged multiply by the same normal and get the
    // height back, whatever the normal's length.
    const float w = (position_ - e1).dot(n) / n.lengthSquared();
    relative_ = {u, v, w};
}

void SpotMeasure::nodeChanged(const Notice& notice)
{
    if (notice.source != lockNode_ || !lockNode_)
        return;
    // The pointer must not outlive the node. The point itself stays at its last position.
    if (notice.kind == Notice::Removed) {
        lockNode_->removeListener(this);
        lockNode_ = nullptr;
        return;
    }
    const auto* surface = dynamic_cast<const Surface*>(lockNode_);
    if (!surface)
        return;
    const Plane3D plane = surface->listeningPlane();
    // The inverse of updateAttachment: the same cross line at depth relative_.x, then the fraction
    // across it, then the height along the normal.
    const Point3D e1 = plane.corner(1) + (plane.corner(2) - plane.corner(1)) * relative_.x;
    const Point3D e0 = plane.corner(0) + (plane.corner(3) - plane.corner(0)) * relative_.x;
    const Point3D g = e1 + (e0 - e1) * relative_.y;
    // Without reattaching, relative_ survives rounding and clamping, so a surface that leaves the
    // box and comes back brings the point to its old place on it.
    setPosition(false, g + plane.normal() * relative_.z);
}

void SpotMeasure::resolveReferences()
{
    if (lockId_.isEmpty())
        return;
    // An id that names no surface or array gives null here, which releases a lock still held.
    node::BaseNode* node = lockNodeById(*this, lockId_);
    if (node != lockNode_)
        moveLock(node);
}

void SpotMeasure::copyFrom(const SpotMeasure& other)
{
    copyNodeFrom(other);
    name_ = other.name_;
    position_ = other.position_;
    enabled_ = other.enabled_;
    color_ = other.color_;
    relative_ = other.relative_;
    splValue_ = other.splValue_;
    // An unlocked source leaves nothing to resolve: a pending id of an earlier read
    // would lock the copy to whatever node now bears it.
    lockId_ = other.lockNode_ ? QString::number(other.lockNode_->getId(false)) : QString();
    // The copy listens to nothing until resolveReferences finds the node by lockId_; moveLock then
    // works out relative_ anew from the copied position.
    dropLock();
    notifyChanged(false, true);
}

std::unique_ptr<juce::XmlElement> SpotMeasure::toXml() const
{
    auto element = elementWithNode("spotmeasure");
    element->setAttribute("name", toJuceString(name_));
    element->setAttribute("x", numberText(position_.x));
    element->setAttribute("y", numberText(position_.y));
    element->setAttribute("z", numberText(position_.z));
    element->setAttribute("enabled", enabled_ ? "1" : "0");
    // relative_ is not written, because it follows from the position and the surface once the lock
    // is resolved after reading.
    if (lockNode_)
        element->setAttribute("locknode", juce::String(lockNode_->getId(false)));
    return element;
}

bool SpotMeasure::fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors)
{
    if (!element)
        return false;
    readNodeChild(*element, version, errors);
    name_ = fromJuceString(element->getStringAttribute("name"));
    // Read into a local first, so that an unusable coordinate leaves the stored position, the
    // enabled state and the lock as they were.
    const Point3D read(readStrictFloatOrNaN(*element, "x", 0.0f), readStrictFloatOrNaN(*element, "y", 0.0f),
                       readStrictFloatOrNaN(*element, "z", 0.0f));
    // A point that is no number would poison every calculation that reaches it.
    if (!std::isfinite(read.x) || !std::isfinite(read.y) || !std::isfinite(read.z))
        return false;
    position_ = clampedPoint(read);
    enabled_ = readStrictInt(*element, "enabled", 1) != 0;
    // Only the id is kept here, so it may name a node that is read later than this point.
    lockId_ = fromJuceString(element->getStringAttribute("locknode"));
    dropLock();
    notifyChanged(false, true);
    return true;
}

void SpotMeasure::setSplValue(float value)
{
    if (value == splValue_)
        return;
    splValue_ = value;
    // A computed value shown beside the microphone: the document is not changed by it.
    notifyChangedFlags(Notice::DisplayOnly, std::string());
}

} // namespace zok
