#pragma once

#include "model/ModelNode.h"

#include <map>
#include <set>
#include <utility>

namespace zok {

class LineArray;
class ZoneEqualizer;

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
    float resolvedStartAngle() const { return resolvedStartAngle_; }
    float resolvedEndAngle() const { return resolvedEndAngle_; }
    float borderValue1() const { return borderValue1_; }
    float borderValue2() const { return borderValue2_; }
    // (module number, source index) to the factor of the zone's bands on that source;
    // a source without an entry takes them whole.
    using ModuleKey = std::pair<int, int>;
    const std::map<ModuleKey, float>& moduleWeights() const { return moduleWeights_; }
    // The audience points seen lowest from the array's bottom and highest from its top.
    ZonePoint lowestAudiencePoint() const { return lowestAudience_; }
    ZonePoint highestAudiencePoint() const { return highestAudience_; }

    // What the module assignment resolves; each tells only when a value changes.
    void setResolvedStart(double distance, double height);
    void setResolvedEnd(double distance, double height);
    void setResolvedAngles(float start, float end);
    void setBorderValue1(float value);
    void setBorderValue2(float value);
    void setModuleWeight(int module, int source, float weight);
    void clearModuleWeights();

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

    // Where the zone's limits meet the venue in the array's vertical plane; the
    // limits themselves where nothing is met.
    void updateGeometry(bool force);
    ZonePoint startPoint();
    ZonePoint endPoint();
    // The angle range from the distance range through the venue, or the reverse.
    void fitToVenue(bool toAngles);

private:
    LineArray* parentArray() const;
    ZoneEqualizer* parentZoneEqualizer() const;
    // The setter's signal for each band of the zone, after the weights follow.
    template <typename Emit>
    void announce(Emit emitFor);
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
    ZonePoint lowestAudience_;
    ZonePoint highestAudience_;
    float resolvedStartAngle_ = 0.0f;
    float resolvedEndAngle_ = 0.0f;
    float borderValue1_ = 0.0f;
    float borderValue2_ = 0.0f;
    std::map<ModuleKey, float> moduleWeights_;
    uint32_t spare_ = 0;
};

} // namespace zok
