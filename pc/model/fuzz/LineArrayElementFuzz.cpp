// Every "linearray" element of a file as a project or a preset brings it: read into
// an array outside a document and into one inside a document with audience
// surfaces, written out and read back.

#include "core/StrictNumbers.h"
#include "fuzzreplay/FuzzSettings.h"
#include "model/fuzz/ArrayElementInput.h"
#include "model/DocumentFile.h"
#include "model/LineArray.h"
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
        if (element.hasAttribute(length)) {
            const std::optional<double> value = zok::strictNumber(element.getStringAttribute(length));
            require(value && std::fabs(*value) <= positionLimit);
        }
}

void requireSoundArray(const zok::LineArray& array)
{
    require(array.verticalCoverageStartAngle() <= array.verticalCoverageEndAngle());
    require(std::isfinite(array.airlossFrontFraction()) && std::isfinite(array.airlossBackFraction()));
    require(array.airlossFrontFraction() <= array.airlossBackFraction());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool prepared =
        (fuzzreplay::keepSettingsInScratch(), zok::testing::CoverageProducts::addAll(), true);
    (void)prepared;
    const juce::File file(fuzzreplay::writeScratchFile("input.zoksonoplexis", data, size));
    if (std::unique_ptr<juce::XmlElement> root = zok::parseDocumentFile(file))
        zok::testing::readArrayElements<zok::LineArray>(
            *root, "linearray", requireSoundArray, requireSoundArray, requireSoundElement);
    return 0;
}
