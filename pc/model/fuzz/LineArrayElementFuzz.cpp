// Every "linearray" element of a file as a project or a preset brings it: read into
// an array outside a document and into one inside a document with audience
// surfaces, written out and read back.

#include "fuzzreplay/FuzzSettings.h"
#include "model/DocumentFile.h"
#include "model/LineArray.h"
#include "model/LoadErrors.h"
#include "model/Model.h"
#include "model/QuadSurface.h"
#include "model/Venue.h"
#include "model/tests/CoverageProducts.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr double positionLimit = 50000000.0;

void require(bool condition)
{
    if (!condition)
        std::abort();
}

// What the array writes is a number wherever it writes one, and its positions stay
// within the document (fitted distances from a point at its edge may reach beyond).
void requireSoundElement(const juce::XmlElement& element)
{
    for (int i = 0; i < element.getNumAttributes(); ++i) {
        const juce::String value = element.getAttributeValue(i);
        require(!value.containsIgnoreCase("nan") && !value.containsIgnoreCase("inf"));
    }
    for (const char* length :
         {"hangPointX", "hangPointY", "hangPointZ", "hangMin", "hangMax", "chainMotorSpan", "stageHeight"})
        if (element.hasAttribute(length))
            require(std::fabs(element.getDoubleAttribute(length)) <= positionLimit);
}

void requireSoundArray(const zok::LineArray& array)
{
    require(array.verticalCoverageStartAngle() <= array.verticalCoverageEndAngle());
    require(std::isfinite(array.airlossFrontFraction()) && std::isfinite(array.airlossBackFraction()));
    require(array.airlossFrontFraction() <= array.airlossBackFraction());
}

void addFloor(zok::Model& model, float x0, float x1, float z)
{
    auto* floor = new zok::QuadSurface();
    floor->setCorners(zok::Plane3D({x0, -5000.0f, z}, {x0, 5000.0f, z}, {x1, 5000.0f, z}, {x1, -5000.0f, z}));
    floor->setAudience(true);
    model.venue()->addSurface(floor);
}

void readArray(const juce::XmlElement& element, zok::LineArray& array, zok::LineArray& again)
{
    zok::LoadErrors errors;
    array.fromXml(&element, "2", errors);
    requireSoundArray(array);
    const std::unique_ptr<juce::XmlElement> written = array.toXml();
    requireSoundElement(*written);
    again.fromXml(written.get(), "2", errors);
    requireSoundArray(again);
    requireSoundElement(*again.toXml());
}

void readArrays(const juce::XmlElement& element)
{
    if (element.hasTagName("linearray")) {
        zok::LineArray free, freeAgain;
        readArray(element, free, freeAgain);

        zok::Model model;
        addFloor(model, 5000.0f, 15000.0f, 0.0f);
        addFloor(model, 20000.0f, 30000.0f, 3000.0f);
        auto* placed = new zok::LineArray();
        auto* placedAgain = new zok::LineArray();
        model.addArray(placed);
        model.addArray(placedAgain);
        readArray(element, *placed, *placedAgain);
        zok::Model copy(model);
    }
    for (const auto* child : element.getChildIterator())
        readArrays(*child);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool prepared =
        (fuzzreplay::keepSettingsInScratch(), zok::testing::CoverageProducts::addAll(), true);
    (void)prepared;
    const juce::File file(fuzzreplay::writeScratchFile("input.zoksonoplexis", data, size));
    if (std::unique_ptr<juce::XmlElement> root = zok::parseDocumentFile(file))
        readArrays(*root);
    return 0;
}
