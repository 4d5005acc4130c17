#pragma once

#include "model/Surface.h"

#include <map>

namespace zok {

// A free four-cornered surface: corners 0 and 1 form the front edge, 2 and 3 the rear
// edge, corner 3 behind corner 0 and corner 2 behind corner 1.
class QuadSurface : public Surface
{
public:
    explicit QuadSurface(node::BaseNode* parent = nullptr);
    QuadSurface(const QuadSurface& other);

    Surface* clone() const override;
    QRectF viewBounds(const ProjectionKey& key) const override;
    Plane3D polygon() const override { return corners_; }
    Plane3D listeningPlane() const override;
    bool isAudience() const override { return audience_; }
    std::unique_ptr<juce::XmlElement> toXml() const override;
    // False when the corners read do not form a valid quad.
    bool fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors) override;

    // Kept inside the venue's coordinate box by moving the whole quad; a corner set
    // that is no valid quad is refused without notice.
    void setCorners(const Plane3D& corners);
    // Whether setCorners would take the corners.
    static bool acceptsCorners(const Plane3D& corners);

    Point3D edgeMidpoint01() const;
    Point3D edgeMidpoint23() const;
    float frontWidth() const;
    float rearWidth() const;
    float length() const;

    void setWidth(float width);
    void setRearWidth(float width);
    void setLength(float length);
    // Raw slope of the steeper of the two axes, -pi/2 ... pi/2.
    float inclination() const;
    // The inclination as shown: snapped to level and to upright.
    float snappedAngle() const;
    void setInclination(float angle);
    float rotationAngle() const;
    // After the corners were turned: an upright quad whose facing turned over is
    // tilted back a hair, so that its normal points down exactly when it did.
    static void restoreFacing(Plane3D& corners, bool facedDown);

    // Moves the whole quad so that its start lies at the point.
    void moveStartTo(const Point3D& point);
    // Moves the front edge and keeps the rear edge.
    void setStartPoint(const Point3D& point);
    // Moves the rear edge and keeps the front edge.
    void setEndPoint(const Point3D& point);

    double earHeight() const { return earHeight_; }
    void setEarHeight(double height) { earHeight_ = height; }
    void setAudience(bool audience) { audience_ = audience; }
    double audiencePriority() const { return audiencePriority_; }
    void setAudiencePriority(double priority) { audiencePriority_ = priority; }

private:
    struct BoundsEntry
    {
        QRectF rect;
        ProjectionKey key;
    };

    void moveEdge(const Point3D& point, bool front);
    void emptyBoundsCache();

    Plane3D corners_;
    double earHeight_ = 0.0;
    bool audience_ = true;
    double audiencePriority_ = 1.0;
    mutable std::map<int, BoundsEntry> boundsCache_;
};

// An angle as surfaces show it: below 0.0001 level, within 0.00087 of upright,
// of a half turn or of three quarter turns exactly so.
float snapAngle(float radians);

} // namespace zok
