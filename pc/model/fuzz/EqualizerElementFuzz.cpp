// Every "equalizer" and "zoneequalizer" element of a file: read into a plain
// equalizer, into the equalizer of a DMV module whose array hands settings on to
// its other modules, and into a zone equalizer; then written, read back and asked
// for its response.

#include "engine/XferFxn.h"
#include "model/Equalizer.h"
#include "model/LineArray.h"
#include "model/LineArrayItem.h"
#include "model/LoadErrors.h"
#include "model/Speaker.h"
#include "model/ZoneEqualizer.h"
#include "model/fuzz/SpeakerCatalogueInput.h"

#include <cstdlib>
#include <memory>

namespace {

const std::vector<double> probeFrequencies{20.0, 100.0, 1000.0, 10000.0, 20000.0};

void requireBounded(const zok::Equalizer& equalizer)
{
    if (equalizer.peqBandCount() > zok::Equalizer::maxPeqBands)
        std::abort();
    const std::unique_ptr<XferFxn> response(equalizer.response(probeFrequencies));
    if (!response)
        std::abort();
}

void readInto(zok::Equalizer& equalizer, const juce::XmlElement& element)
{
    zok::LoadErrors errors;
    equalizer.fromXml(&element, "3", errors);
    requireBounded(equalizer);
    const std::unique_ptr<juce::XmlElement> written = equalizer.toXml();
    equalizer.fromXml(written.get(), "3", errors);
    requireBounded(equalizer);
}

void readEqualizers(const juce::XmlElement& element)
{
    if (element.hasTagName("equalizer")) {
        zok::Equalizer plain(nullptr);
        readInto(plain, element);
        zok::LineArray array;
        array.addItemForProduct("DMV340L", -1, false, false);
        array.addItemForProduct("DMV340L", -1, false, false);
        if (array.items().size() == 2 && array.items().back()->speaker()) {
            readInto(*array.items().back()->speaker()->equalizer(), element);
            array.items().front()->speaker()->equalizer()->copyBands(plain);
        }
    }
    if (element.hasTagName("zoneequalizer")) {
        zok::ZoneEqualizer zones(nullptr);
        readInto(zones, element);
    }
    for (const auto* child : element.getChildIterator())
        readEqualizers(*child);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (std::unique_ptr<juce::XmlElement> root = zok::testing::documentWithSpeakerCatalogue(data, size))
        readEqualizers(*root);
    return 0;
}
