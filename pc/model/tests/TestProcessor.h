/*
 * Gives tests a processor whose calls can be counted and whose loading can be made to fail on
 * demand. Once the factory is installed, a request for "TP-1" yields one of these, and its public
 * fields then show what was called and what was read.
 */
#pragma once

#include "model/LoadErrors.h"
#include "model/ProcessorNode.h"

#include <functional>
#include <string>

namespace zok::testing {

// A processor of the product "TP-1": it keeps its "gain" attribute and refuses an
// element whose "gain" is "bad".
class TestProcessor : public ProcessorNode
{
public:
    explicit TestProcessor(node::BaseNode* parent)
        : ProcessorNode(parent)
    {
    }
    std::string typeName() const override { return "TestProcessor"; }
    void goOnline() override { ++onlineCalls; }
    void goOffline() override { ++offlineCalls; }
    void documentBecameCurrent() override { ++timesMadeCurrent; }
    void documentStoppedBeingCurrent() override
    {
        // Calling an empty std::function throws, so the hook runs only if a test has set it.
        if (whenNoLongerCurrent)
            whenNoLongerCurrent();
    }
    ProcessorNode* clone() const override
    {
        // The copy starts without a parent and with fresh counters, hook and presetPath; only the
        // node's data and gain are carried over.
        auto* copy = new TestProcessor(nullptr);
        copy->copyNodeFrom(*this);
        copy->gain = gain;
        return copy;
    }
    std::unique_ptr<juce::XmlElement> toXml() const override
    {
        auto element = elementWithNode("processor");
        element->setAttribute("productid", "TP-1");
        element->setAttribute("gain", juce::String(gain.c_str()));
        return element;
    }
    bool fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors) override
    {
        readNodeChild(*element, version, errors);
        gain = element->getStringAttribute("gain").toStdString();
        // Records the detail errors holds at the moment of reading. Gain is stored before the
        // verdict, so a refused element still leaves "bad" in it.
        presetPath = errors.detail(LoadErrors::ProcessorPresetPath);
        return gain != "bad";
    }

    std::string gain;
    QString presetPath;
    int onlineCalls = 0;
    int offlineCalls = 0;
    int timesMadeCurrent = 0;
    std::function<void()> whenNoLongerCurrent;
};

inline void installTestProcessorFactory()
{
    setProcessorFactory([](const std::string& productId, node::BaseNode* parent) -> ProcessorNode* {
        return productId == "TP-1" ? new TestProcessor(parent) : nullptr;
    });
}

} // namespace zok::testing
