// Every "speaker" element of a file as a project or a preset brings it: read into
// a speaker of each product of a small catalogue (modes, profiles, throws,
// cardioid options and device parameters), inside an array, written out and read
// back into its neighbour.

#include "model/LineArray.h"
#include "model/LineArrayItem.h"
#include "model/LoadErrors.h"
#include "model/Speaker.h"
#include "model/fuzz/SpeakerCatalogueInput.h"

#include "definitions/OperatingMode.h"

#include <cstdlib>

namespace {

const char* const speakerProducts[] = {"PLAIN", "DMV340L", "DMV330L", "DMVS18", "DMW12"};

// Whatever a file says, a speaker holds only options its operating mode offers:
// a switch from the mode's switch options (empty when it has none), and every
// other setting naming an option of its type.
void requireOfferedOptions(const zok::Speaker& speaker)
{
    const zok::OperatingMode* mode = speaker.operatingModeDefinition();
    const zok::ModifierGroup* switches = mode ? mode->findModifier(zok::Speaker::switchType) : nullptr;
    const bool hasSwitches = switches && !switches->options.isEmpty();
    for (const zok::Speaker::Setting& setting : speaker.settings()) {
        const bool emptySwitch = setting.first == zok::Speaker::switchType && setting.second.isEmpty() && !hasSwitches;
        if (!emptySwitch && !speaker.currentModifierOption(setting.first))
            std::abort();
    }
}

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
            requireOfferedOptions(*last);
            const std::unique_ptr<juce::XmlElement> written = last->toXml();
            zok::Speaker* first = array.items().front()->speaker();
            first->fromXml(written.get(), "3", errors);
            requireOfferedOptions(*first);
        }
    }
    for (const auto* child : element.getChildIterator())
        readSpeakers(*child);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (std::unique_ptr<juce::XmlElement> root = zok::testing::documentWithSpeakerCatalogue(data, size))
        readSpeakers(*root);
    return 0;
}
