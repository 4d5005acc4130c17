// Every "speaker" element of a file as a project or a preset brings it: read into
// a speaker of each product of a small catalogue (modes, profiles, throws,
// cardioid options and device parameters), inside an array, written out and read
// back into its neighbour.

#include "fuzzreplay/FuzzSettings.h"
#include "model/DocumentFile.h"
#include "model/LineArray.h"
#include "model/LineArrayItem.h"
#include "model/LoadErrors.h"
#include "model/Speaker.h"
#include "model/tests/SpeakerProducts.h"

namespace {

const char* const speakerProducts[] = {"PLAIN", "DMV340L", "DMV330L", "DMVS18", "DMW12"};

void readSpeakers(const juce::XmlElement& element)
{
    if (element.hasTagName("speaker")) {
        for (const char* product : speakerProducts) {
            zok::LineArray array;
            array.addItemForProduct(product, -1, false, false);
            array.addItemForProduct(product, -1, false, false);
            if (array.items().size() != 2)
                continue;
            zok::LoadErrors errors;
            zok::Speaker* last = array.items().back()->speaker();
            last->fromXml(&element, "3", errors);
            const std::unique_ptr<juce::XmlElement> written = last->toXml();
            array.items().front()->speaker()->fromXml(written.get(), "3", errors);
        }
    }
    for (const auto* child : element.getChildIterator())
        readSpeakers(*child);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool prepared = (fuzzreplay::keepSettingsInScratch(), zok::testing::SpeakerProducts::addAll(), true);
    (void)prepared;
    const juce::File file(fuzzreplay::writeScratchFile("input.zoksonoplexis", data, size));
    if (std::unique_ptr<juce::XmlElement> root = zok::parseDocumentFile(file))
        readSpeakers(*root);
    return 0;
}
