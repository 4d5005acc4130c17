#pragma once

#include <juce_core/juce_core.h>

namespace zok {

class LoadErrors;
class Model;

// Turns a parsed project file or preset into the contents of a document.
class DocumentReader
{
public:
    explicit DocumentReader(Model* model);

    // Reads a project into the document; may edit the given tree.
    bool readDocument(juce::XmlElement& root, LoadErrors& errors);
    bool readArrayPreset(const juce::XmlElement& root, LoadErrors& errors);
    bool readProcessorPreset(const juce::XmlElement* root, LoadErrors& errors);

private:
    Model* model_;
};

} // namespace zok
