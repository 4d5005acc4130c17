#pragma once

#include "model/ModelNode.h"

#include <set>

namespace zok {

class LineArray;

// A point of a zone in its array's vertical plane.
struct ZonePoint
{
    bool operator==(const ZonePoint& other) const { return distance == other.distance && height == other.height; }

    double distance = 0.0;
    double height = 0.0;
};

// One zone of a zone equalizer: the part of its array's vertical coverage, given by
// distances or by angles with the array's method, in which the zone's bands act.
// Distances and heights are limited to the array's coverage; an end below its start
// moves the start along, and a start above its end the end.
class EqualizerZone : public ModelNode
{
public:
    static constexpr float defaultEnd = 10000.0f;

    EqualizerZone(node::BaseNode* parent, int number, int band);
    ~EqualizerZone() override;

    std::string typeName() const override { return "Equalizer Zone"; }

    void copyFrom(const EqualizerZone& other);

    int number() const { return number_; }
    const std::set<int>& bands() const { return bands_; }
    float start() const { return start_; }
    float end() const { return end_; }
    float startZ() const { return startZ_; }
    float endZ() const { return endZ_; }
    float startAngle() const { return startAngle_; }
    float endAngle() const { return endAngle_; }
    float modifier() const { return modifier_; }
    bool overrideZ() const { return overrideZ_; }
    float resolvedStartDistance() const { return resolvedStart_.distance; }
    float resolvedEndDistance() const { return resolvedEnd_.distance; }
    float resolvedStartHeight() const { return resolvedStart_.height; }
    float resolvedEndHeight() const { return resolvedEnd_.height; }

    // Each true when something changed; withoutUndo makes the change no undo step.
    bool setStart(float start, bool withoutUndo);
    bool setEnd(float end, bool withoutUndo);
    bool setStartZ(float z, bool withoutUndo);
    bool setEndZ(float z, bool withoutUndo);
    bool setAngles(float start, float end);
    // Limited to the array's vertical coverage angles first.
    bool setRangeWithinArray(float start, float end);
    bool setModifier(float modifier);
    void setOverrideZ(bool overrideZ);
    // The array's vertical coverage method is "angle".
    bool usesAngleMethod() const;

    void updateGeometry(bool force);
    ZonePoint startPoint();
    ZonePoint endPoint();

private:
    LineArray* parentArray() const;
    // Brings the geometry, the heights when asked and the resolved borders up to date
    // after a setter stored its value.
    void resolve(bool withHeights, bool withoutUndo);

    int number_;
    std::set<int> bands_;
    float start_ = 0.0f;
    float end_ = defaultEnd;
    float startZ_ = 0.0f;
    float endZ_ = 0.0f;
    float modifier_ = 1.0f;
    ZonePoint resolvedStart_;
    ZonePoint resolvedEnd_{defaultEnd, 0.0};
    float startAngle_;
    float endAngle_;
    bool overrideZ_ = false;
    bool geometryValid_ = false;
    ZonePoint startPoint_;
    ZonePoint endPoint_;
};

} // namespace zok
