#pragma once

#include "model/Equalizer.h"

#include <vector>

namespace zok {

class EqualizerZone;

// The equalizer of a steerable line array whose parametric bands act on zones of the
// array's coverage: four bands, each owned by the zone of its index.
class ZoneEqualizer : public Equalizer
{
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

private:
    void deleteZones();

    std::vector<EqualizerZone*> zones_;
};

} // namespace zok
