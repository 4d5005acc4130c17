#pragma once

#include "core/BaseNode.h"
#include "core/Point3D.h"
#include "model/LoadErrors.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

namespace zok::testing {

// Records every notice of the node it listens to and of the nodes below it.
class NoticeRecorder : public node::BaseNode::Listener
{
public:
    explicit NoticeRecorder(node::BaseNode* node) : node_(node) { node_->addListener(this); }
    ~NoticeRecorder() override { node_->removeListener(this); }
    void nodeChanged(const node::BaseNode::Notice& notice) override { notices.push_back(notice); }
    bool acceptsFlags(int) const override { return true; }

    std::vector<node::BaseNode::Notice> notices;

private:
    node::BaseNode* node_;
};

inline void expectNear(const Point3D& actual, const Point3D& expected, float tolerance = 0.05f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

inline std::unique_ptr<juce::XmlElement> parseXml(const char* text)
{
    return juce::parseXML(juce::String::fromUTF8(text));
}

// Reads the element's text back through a file on disk, as a saved project would be.
inline std::unique_ptr<juce::XmlElement> throughFile(const juce::XmlElement& element)
{
    juce::TemporaryFile file(".xml");
    if (!element.writeTo(file.getFile()))
        return nullptr;
    return juce::parseXML(file.getFile());
}

} // namespace zok::testing
