#pragma once

#include "model/LoadErrors.h"
#include "model/ProcessorNode.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <string>

namespace zok::testing {

// The amplifiers of the demo design without their families, whose classes need
// widgets: each keeps the element it was read from and writes it back unchanged, so
// a windowless session opens and saves the demo as the program does.
class DemoSessionProcessorStandIn : public ProcessorNode
{
public:
    explicit DemoSessionProcessorStandIn(node::BaseNode* parent)
        : ProcessorNode(parent)
    {
    }
    std::string typeName() const override { return "DemoSessionProcessorStandIn"; }
    ProcessorNode* clone() const override
    {
        auto* copy = new DemoSessionProcessorStandIn(nullptr);
        copy->copyNodeFrom(*this);
        if (read)
            copy->read = std::make_unique<juce::XmlElement>(*read);
        return copy;
    }
    std::unique_ptr<juce::XmlElement> toXml() const override
    {
        return read ? std::make_unique<juce::XmlElement>(*read) : elementWithNode("processor");
    }
    bool fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors) override
    {
        read = std::make_unique<juce::XmlElement>(*element);
        return readNodeChild(*element, version, errors);
    }

private:
    std::unique_ptr<juce::XmlElement> read;
};

// Every processor of a document read from now on is a stand-in.
inline void installDemoSessionProcessorStandIns()
{
    setProcessorFactory([](const std::string&, node::BaseNode* parent) -> ProcessorNode* {
        return new DemoSessionProcessorStandIn(parent);
    });
}

} // namespace zok::testing
