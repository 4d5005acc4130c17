// A project file as the program opens one, with the small test catalogue installed:
// read from disk and parsed, then read into a fresh document, whose venue is asked
// what each array reaches in every detection mode, and in which no device is bound
// twice. Every array item and device binding element of the file is also read on its
// own, into an array and into a binding of each family, as presets and pasted arrays
// bring them.

#include "fuzzreplay/FuzzSettings.h"
#include "model/AbstractNetworkDevice.h"
#include "model/DocumentFile.h"
#include "model/DocumentReader.h"
#include "model/LineArray.h"
#include "model/LineArrayItem.h"
#include "model/LoadErrors.h"
#include "model/Model.h"
#include "model/TargetCoverage.h"
#include "model/Venue.h"
#include "model/tests/GroupProducts.h"

#include <cstdlib>
#include <set>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

void requireEachDeviceBoundOnce(const zok::Model& model)
{
    std::set<std::string> bound;
    for (const zok::AbstractNetworkDevice* binding : zok::bindingsInTree(model))
        require(!binding->hasDevice() || bound.insert(binding->id()).second);
}

// Each part goes into a document of its own: read one after another into one
// document, every part would check its bindings and its array's name against all
// the parts before it.
void readParts(const juce::XmlElement& element, zok::Model& model, zok::LoadErrors& errors)
{
    for (const auto* child : element.getChildIterator()) {
        if (child->hasTagName("linearrayitem")) {
            zok::Model pasted;
            auto* array = new zok::LineArray(&pasted);
            pasted.addArray(array);
            auto* item = new zok::LineArrayItem(array, QString());
            item->fromXml(child, "3", errors);
            if (!array->insertItem(item, -1, false, false, true))
                delete item;
        } else if (child->hasTagName("network_device")) {
            for (int type = 0; type <= int(zok::NetworkDeviceType::Haverstrand); ++type) {
                std::unique_ptr<zok::AbstractNetworkDevice> binding(
                    zok::AbstractNetworkDevice::create(zok::NetworkDeviceType(type), &model));
                binding->fromXml(child, "3", errors);
                binding->toXml();
            }
        }
        readParts(*child, model, errors);
    }
}

void detectForArrays(const zok::Model& model)
{
    for (const zok::AbstractLineArray* abstract : model.arrays()) {
        const auto* array = dynamic_cast<const zok::LineArray*>(abstract);
        if (!array)
            continue;
        const zok::ArrayAim aim(*array);
        const zok::ArrayCoverageTarget target(*array);
        for (int mode = zok::Narrow; mode <= zok::MinMax; ++mode) {
            zok::SurfaceHitList hits = model.venue()->detectSurfaces(
                mode, aim, target, array->horizontalCoverageWidth(), array->coverageStartZ(), array->coverageEndZ());
            zok::extendTargetCoverage(hits, aim, array->extendTargetCoverageTypeFront(),
                                      array->extendTargetCoverageTypeRear());
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool prepared =
        (fuzzreplay::keepSettingsInScratch(), zok::testing::GroupProducts::addAll(), true);
    (void)prepared;
    const juce::File file(fuzzreplay::writeScratchFile("input.zoksonoplexis", data, size));
    std::unique_ptr<juce::XmlElement> root = zok::parseDocumentFile(file);
    if (!root)
        return 0;
    zok::Model model;
    zok::LoadErrors errors;
    zok::DocumentReader(&model).readDocument(*root, errors);
    requireEachDeviceBoundOnce(model);
    detectForArrays(model);
    zok::Model parts;
    readParts(*root, parts, errors);
    return 0;
}
