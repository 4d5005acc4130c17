#pragma once

#include "model/ModelNode.h"

#include <vector>

namespace zok {

// How SPL maps are shown: the band type (0 one-third octave, 1 octave, 2 three
// octaves, anything else broadband) and the selected band frequency.
class SplDisplayNode : public ModelNode
{
public:
    explicit SplDisplayNode(node::BaseNode* parent = nullptr);
    ~SplDisplayNode() override;

    std::string typeName() const override { return "SPL Display"; }
    std::unique_ptr<juce::XmlElement> toXml() const override;
    bool fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors) override;

    // Centre frequencies in Hz of a band type.
    static std::vector<float> bandFrequencies(int bandType);

    int frequencyIndex() const { return frequencyIndex_; }
    int bandType() const { return bandType_; }
    float frequency() const;
    // Selects the nearest band of the present type; on a tie the lower one.
    void setFrequency(float hz);
    void setFrequencyIndex(int index);
    void setBandType(int bandType) { bandType_ = bandType; }
    // Another band type, at its band nearest to the present frequency. A changed index
    // is announced as setFrequency does; the notice of the new type is the caller's.
    void changeBandType(int bandType);
    void copyFrom(const SplDisplayNode& other);

private:
    int frequencyIndex_ = 0;
    int bandType_ = 3;
};

} // namespace zok
