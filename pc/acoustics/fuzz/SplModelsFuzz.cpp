// A project file as the program opens one: the document is read, then its
// "spl_models" element into the SPL model manager, which writes it out again and
// reads that back into a second manager of the same document.

#include "acoustics/ModelQueries.h"
#include "acoustics/SplCalcThreadManager.h"
#include "fuzzreplay/FuzzSettings.h"
#include "model/DocumentFile.h"
#include "model/DocumentReader.h"
#include "model/LineArray.h"
#include "model/LoadErrors.h"
#include "model/Model.h"

#include <set>
#include <cstdlib>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

// Every listed array is a node of the document, each SPL model but the main one
// lists some, and no two list the same set.
void requireSoundModels(const zok::SplCalcThreadManager& manager, zok::Model& model)
{
    std::set<zok::AbstractLineArray*> nodes(model.arrays().begin(), model.arrays().end());
    for (zok::LineArray* array : zok::findLineArrays(&model))
        nodes.insert(array);
    const auto& threads = manager.calcThreads();
    require(!threads.empty() && threads.front()->arrays().empty());
    require(manager.currentCalcThread() == threads.front());
    for (size_t i = 1; i < threads.size(); ++i) {
        const auto& arrays = threads[i]->arrays();
        require(!arrays.empty());
        for (zok::AbstractLineArray* array : arrays)
            require(nodes.count(array) == 1);
        for (size_t j = 1; j < i; ++j)
            require(threads[j]->arrays() != arrays);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool settingsKept = (fuzzreplay::keepSettingsInScratch(), true);
    (void)settingsKept;
    const juce::File file(fuzzreplay::writeScratchFile("input.zoksonoplexis", data, size));
    std::unique_ptr<juce::XmlElement> root = zok::parseDocumentFile(file);
    if (!root)
        return 0;
    zok::SplCalcThreadManager manager;
    zok::Model model;
    manager.setModel(&model);
    zok::LoadErrors errors;
    zok::DocumentReader(&model).readDocument(*root, errors);
    const juce::XmlElement* modelElement = root->getChildByName("model");
    if (const juce::XmlElement* stored = modelElement ? modelElement->getChildByName("spl_models") : nullptr) {
        require(manager.readXml(*stored, QString(), errors));
        requireSoundModels(manager, model);
        if (const std::unique_ptr<juce::XmlElement> written = manager.writeXml()) {
            zok::SplCalcThreadManager again;
            again.setModel(&model);
            // The writer stores node identities, which this document was not read with.
            again.readXml(*written, QString(), errors);
            requireSoundModels(again, model);
            again.setModel(nullptr);
        }
    }
    manager.setModel(nullptr);
    return 0;
}
