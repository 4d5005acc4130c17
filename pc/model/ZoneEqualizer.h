#pragma once

#include "model/Equalizer.h"

#include <vector>

namespace zok {

class EqualizerZone;

// The equalizer of a steerable line array whose parametric bands act on zones of the
// array's coverage: four bands, each owned by the zone of its index. Each zone band
// acts on the array's sources with a weight per source that softens the zone's
// borders.
class ZoneEqualizer : public Equalizer
{
    Q_OBJECT

public:
    static constexpr int zoneBands = 4;

    explicit ZoneEqualizer(node::BaseNode* parent);
    ~ZoneEqualizer() override;

    std::vector<node::BaseNode*> getChildren() const override;
    std::unique_ptr<juce::XmlElement> toXml() const override;
    bool fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors) override;

    // The equalizer part, then copies of the other's zones in place of its own.
    void copyFrom(const ZoneEqualizer& other);

    const std::vector<EqualizerZone*>& zones() const { return zones_; }
    // The first zone whose bands hold the index, or null.
    EqualizerZone* zoneForBand(int band) const;

    // Which sources each zone's bands act on, and how strongly.
    void updateModuleWeights();
    // Whether the zones were worked out from the array's present cell records: off
    // while a build's aims are applied and until its cell records follow.
    bool zonesValid() const { return zonesValid_; }
    void setZonesValid(bool valid) { zonesValid_ = valid; }

    // A change of a band's frequency moves the zone borders' sources.
    void bandValueChanged(BandValues* band, Param* param) override;

signals:
    void peqZoneStartChanged(int peq, float start);
    void peqZoneEndChanged(int peq, float end);
    void peqZoneCoverageAnglesChanged(int peq, float start, float end);
    void peqZoneStartChangedZ(int peq, float startZ);
    void peqZoneEndChangedZ(int peq, float endZ);
    void peqZoneZOverrideChanged(int peq, bool overrideZ);
    void peqZoneModifierChanged(int peq, float modifier);

public slots:
    void setPEQZoneStart(int peqID, float start);
    void setPEQZoneEnd(int peqID, float end);
    void setPEQZoneStartEndAngle(int peqID, float start, float end);
    void setPEQZoneStartZ(int peqID, float startZ);
    void setPEQZoneEndZ(int peqID, float endZ);
    void setPEQZoneZOverride(int peqID, bool overrideZ);
    void setPEQZoneModifier(int peqID, float modifier);

private:
    void deleteZones();

    std::vector<EqualizerZone*> zones_;
    bool zonesValid_ = false;
};

} // namespace zok
