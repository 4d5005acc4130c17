/*
 * Stores the point and turn of a cross-section and keeps every coordinate finite and within fixed
 * limits. Changes and loaded values both go through setPosition, which replaces unusable numbers
 * with the present ones and decides whether a notice is due. copyFrom assigns directly, as its
 * source has already passed that check.
 */
#include "model/SplPosition.h"

#include "core/StrictNumbers.h"

#include <algorithm>
#include <cmath>

namespace zok {

namespace {

// Far beyond any venue, and well inside what a float and the views can carry.
constexpr float positionLimit = 50000000.0f;

// A coordinate that is no number keeps the present one.
float boundedCoordinate(float value, float present)
{
    // The finite test must come first: std::clamp would turn infinity into the limit and pass NaN
    // through, but both should leave the present value.
    return std::isfinite(value) ? std::clamp(value, -positionLimit, positionLimit) : present;
}

} // namespace

SplPosition::SplPosition(node::BaseNode* parent)
    : ModelNode(parent)
{
}

SplPosition::~SplPosition()
{
    beginDestruction();
    notifyRemoved();
}

void SplPosition::setPosition(const Point3D& requested, float requestedAngle)
{
    const Point3D point(boundedCoordinate(requested.x, position_.x), boundedCoordinate(requested.y, position_.y),
                        boundedCoordinate(requested.z, position_.z));
    const float rotXY = std::isfinite(requestedAngle) ? requestedAngle : rotXY_;
    bool changed = false;
    if (point != position_) {
        // Compared before position_ is overwritten. Going from (0, 0, 0) to (0, 0, 5) stores the
        // new height but leaves changed false, so no notice follows unless the turn differs too.
        changed = point.x != position_.x || point.y != position_.y;
        position_ = point;
    }
    if (rotXY != rotXY_) {
        rotXY_ = rotXY;
        changed = true;
    }
    if (changed)
        notifyChangedFlags(Notice::Structural, std::string());
}

// Mode 4 drops x, mode 2 drops y and mode 3 takes the whole point; other modes get a default
// point.
Point3D SplPosition::planePoint(int viewMode) const
{
    switch (viewMode) {
    case 4:
        return {0.0f, position_.y, position_.z};
    case 3:
        return position_;
    case 2:
        return {position_.x, 0.0f, position_.z};
    default:
        return {};
    }
}

void SplPosition::copyFrom(const SplPosition& other)
{
    copyNodeFrom(other);
    position_ = other.position_;
    rotXY_ = other.rotXY_;
}

std::unique_ptr<juce::XmlElement> SplPosition::toXml() const
{
    auto element = elementWithNode("SplPosition");
    element->setAttribute("x", numberText(position_.x));
    element->setAttribute("y", numberText(position_.y));
    element->setAttribute("z", numberText(position_.z));
    element->setAttribute("rotXY", numberText(rotXY_));
    return element;
}

bool SplPosition::fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors)
{
    if (!element)
        return true;
    readNodeChild(*element, version, errors);
    // This element carries only a y value, so x, z and the turn become 0. An element with neither
    // tag name changes no position but still counts as read.
    if (element->getTagName() == "SplPositionY")
        setPosition({0.0f, readStrictFloatOrNaN(*element, "yPosition", 0.0f), 0.0f}, 0.0f);
    else if (element->getTagName() == "SplPosition")
        setPosition({readStrictFloatOrNaN(*element, "x", 0.0f), readStrictFloatOrNaN(*element, "y", 0.0f),
                     readStrictFloatOrNaN(*element, "z", 0.0f)},
                    readStrictFloatOrNaN(*element, "rotXY", 0.0f));
    return true;
}

} // namespace zok
