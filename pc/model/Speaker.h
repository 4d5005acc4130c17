#pragma once

#include "model/ModelNode.h"

namespace zok {

class Equalizer;

// The acoustic settings of one loudspeaker module of an array item; it owns the
// module's equalizer.
class Speaker : public ModelNode
{
public:
    explicit Speaker(node::BaseNode* parent);
    ~Speaker() override;

    std::string typeName() const override { return "Speaker"; }
    std::vector<node::BaseNode*> getChildren() const override;
    void dispatchNotice(const Notice& notice) override;
    std::unique_ptr<juce::XmlElement> toXml() const override;
    bool fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors) override;

    void copyFrom(const Speaker& other);

    Equalizer* equalizer() const { return equalizer_; }

private:
    Equalizer* equalizer_;
};

} // namespace zok
