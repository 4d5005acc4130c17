/*
 * Holds the band type and the index of the selected band, and converts between index and
 * frequency. The index has meaning only together with the type, because each type has its own
 * frequency list. Type changes and loading therefore go through a frequency in Hz, for which
 * setFrequency finds the nearest band of the type then in force.
 */
#include "model/SplDisplayNode.h"

#include "core/StrictNumbers.h"

#include <cmath>

namespace zok {

namespace {

const std::vector<float>& thirdOctaves()
{
    static const std::vector<float> series = {25,   31.5, 40,   50,   63,   80,   100,   125,   160,   200,
                                              250,  315,  400,  500,  630,  800,  1000,  1250,  1600,  2000,
                                              2500, 3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000};
    return series;
}

std::vector<float> seriesBetween(float low, float high)
{
    std::vector<float> result;
    for (float f : thirdOctaves())
        if (f >= low && f <= high)
            result.push_back(f);
    return result;
}

} // namespace

SplDisplayNode::SplDisplayNode(node::BaseNode* parent)
    : ModelNode(parent)
{
    setFrequency(1000.0f);
}

SplDisplayNode::~SplDisplayNode()
{
    beginDestruction();
    notifyRemoved();
}

// Wider bands leave out centres at the ends of the series. An octave spans three third-octave
// bands, so 31.5 needs 25 and 40; three octaves span nine, so 63 reaches down to 25 and 6300 up to
// 16000. No list is empty, which frequency() relies on.
std::vector<float> SplDisplayNode::bandFrequencies(int bandType)
{
    switch (bandType) {
    case 0:
        return thirdOctaves();
    case 1:
        return seriesBetween(31.5f, 12500.0f);
    case 2:
        return seriesBetween(63.0f, 6300.0f);
    default:
        return {1600.0f};
    }
}

float SplDisplayNode::frequency() const
{
    const std::vector<float> bands = bandFrequencies(bandType_);
    // setBandType leaves the index alone, so it can lie outside the new list: index 28 is 16000 in
    // type 0, but type 1 has only 27 bands and gives 31.5.
    if (frequencyIndex_ < 0 || frequencyIndex_ >= int(bands.size()))
        return bands.front();
    return bands[size_t(frequencyIndex_)];
}

void SplDisplayNode::setFrequency(float hz)
{
    const std::vector<float> bands = bandFrequencies(bandType_);
    int nearest = 0;
    // The strict comparison keeps the earlier band on a tie: 1125 lies 125 from both 1000 and 1250
    // and selects 1000.
    for (int i = 1; i < int(bands.size()); ++i)
        if (std::fabs(bands[size_t(i)] - hz) < std::fabs(bands[size_t(nearest)] - hz))
            nearest = i;
    setFrequencyIndex(nearest);
}

void SplDisplayNode::setFrequencyIndex(int index)
{
    if (index == frequencyIndex_ || index < 0 || index >= int(bandFrequencies(bandType_).size()))
        return;
    frequencyIndex_ = index;
    notifyChanged(false, true);
}

void SplDisplayNode::changeBandType(int bandType)
{
    // The frequency must be read before the type changes. At 1000 Hz, going from type 0 to type 2
    // moves the index from 16 to 12.
    const float hz = frequency();
    bandType_ = bandType;
    setFrequency(hz);
}

void SplDisplayNode::copyFrom(const SplDisplayNode& other)
{
    copyNodeFrom(other);
    frequencyIndex_ = other.frequencyIndex_;
    bandType_ = other.bandType_;
}

std::unique_ptr<juce::XmlElement> SplDisplayNode::toXml() const
{
    auto element = elementWithNode("splDisplay");
    element->setAttribute("frequency", numberText(frequency()));
    element->setAttribute("mode", bandType_);
    return element;
}

bool SplDisplayNode::fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors)
{
    if (!element)
        return true;
    readNodeChild(*element, version, errors);
    // The type has to be set first, because setFrequency searches the list of the present type.
    bandType_ = readStrictInt(*element, "mode", 3);
    setFrequency(readStrictFloat(*element, "frequency", 1600.0f));
    notifyChanged(false, true);
    return true;
}

} // namespace zok
