// Every "linearraygroup" element of a file as a project or a preset brings it: read
// into a group outside a document and into one inside a document with audience
// surfaces, laid out in its grid, relabelled, turned, mirrored and sampled, then
// written out and read back.

#include "core/StrictNumbers.h"
#include "fuzzreplay/FuzzSettings.h"
#include "model/fuzz/ArrayElementInput.h"
#include "model/DocumentFile.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/tests/GroupProducts.h"

#include <cmath>
#include <cstdlib>
#include <set>

namespace {

constexpr double positionLimit = 50000000.0;
// Coarse steps keep one input quick; the arithmetic is the same at any step.
constexpr float sampleAzimuthStep = 30.0f;
constexpr float sampleElevationStep = 15.0f;

void require(bool condition)
{
    if (!condition)
        std::abort();
}

void requireSoundElement(const juce::XmlElement& element)
{
    for (int i = 0; i < element.getNumAttributes(); ++i) {
        const juce::String value = element.getAttributeValue(i);
        require(!value.containsIgnoreCase("nan") && !value.containsIgnoreCase("inf"));
    }
    for (const char* length : {"positionX", "positionY", "positionZ", "hangMin", "hangMax"})
        if (element.hasAttribute(length)) {
            const std::optional<double> value = zok::strictNumber(element.getStringAttribute(length));
            require(value && std::fabs(*value) <= positionLimit);
        }
}

// Each column stands once in the group, and once at most in its grid.
void requireSoundGroup(zok::LineArrayGroup& group)
{
    const std::vector<zok::LineArray*> columns = group.columns();
    const std::set<zok::LineArray*> distinct(columns.begin(), columns.end());
    require(distinct.size() == columns.size());
    require(std::isfinite(group.airlossFrontFraction()) && std::isfinite(group.airlossBackFraction()));
    zok::ColumnGrid grid;
    if (group.columnGrid(grid)) {
        std::set<const zok::LineArray*> placed;
        for (const auto& row : grid)
            for (const zok::LineArray* cell : row)
                if (cell)
                    require(placed.insert(cell).second && distinct.count(const_cast<zok::LineArray*>(cell)));
    }
}

void exercise(zok::LineArrayGroup& group)
{
    requireSoundGroup(group);
    group.reorderColumns();
    group.updateColumnLabels();
    for (zok::LineArray* column : group.columns()) {
        zok::ColumnConnectionMap free;
        group.freeSides(column, &free, nullptr);
    }
    if (!group.columns().empty()) {
        zok::LineArray* first = group.columns().front();
        group.setColumnConnectionAngle(first, first->aimAngle());
    }
    group.reverseColumns();
    group.recentre();
    requireSoundGroup(group);
    std::vector<zok::Point3D> points;
    std::vector<float> azimuths, elevations;
    group.sampleCoverageOutline(points, &azimuths, &elevations, true, sampleAzimuthStep, sampleElevationStep);
    require(azimuths.size() == points.size() && elevations.size() == points.size());
    group.computeDerivedCoverageHeights(true);
    require(std::isfinite(group.derivedCoverageStartZ()) && std::isfinite(group.derivedCoverageEndZ()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool prepared =
        (fuzzreplay::keepSettingsInScratch(), zok::testing::GroupProducts::addAll(), true);
    (void)prepared;
    const juce::File file(fuzzreplay::writeScratchFile("input.zoksonoplexis", data, size));
    if (std::unique_ptr<juce::XmlElement> root = zok::parseDocumentFile(file))
        zok::testing::readArrayElements<zok::LineArrayGroup>(
            *root, "linearraygroup", exercise, requireSoundGroup, requireSoundElement);
    return 0;
}
