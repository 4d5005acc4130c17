#pragma once

#include "model/LinkGroup.h"
#include "devices/processor/services/ParamChangeListener.h"

namespace zok {

class DeviceNameSource;
class ProcessorEqualizer;

// Links channels of networked amplifiers: each member is the equalizer of one
// channel, and the options say which parts of it stay equal. The group watches the
// device name of every amplifier it touches, so that member labels stay current.
class ProcessorLinkGroup : public LinkGroup, public ParamChangeListener
{
public:
    static constexpr const char* type = "ProcLinkGroup";

    enum Option
    {
        Mute = 1,
        Gain = 2,
        Invert = 4,
        Delay = 8,
        Peq = 16,
        AllOptions = 0x1f
    };

    explicit ProcessorLinkGroup(const std::string& name);
    ProcessorLinkGroup(const ProcessorLinkGroup& other);
    ~ProcessorLinkGroup() override;

    LinkGroup* clone(node::BaseNode* parent) const override;
    QString memberLabel(const node::BaseNode* node) const override;
    // A channel map stands for its equalizer. Members are all Quembra channels or
    // all Haverstrand channels of one band count.
    bool canLink(const node::BaseNode* node) const override;
    bool addNode(node::BaseNode* node) override;
    bool removeNode(node::BaseNode* node) override;
    // Copies the parts the options name.
    void syncNode(node::BaseNode* source, node::BaseNode* target) override;

    std::unique_ptr<juce::XmlElement> toXml() const override;
    bool fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors) override;

    int options() const { return options_; }
    void setOption(int mask, bool on);

    // A device was renamed: the views showing member labels refresh.
    void valueChanged(int parameterId, const QVariant& value) override;

    // The equalizer a node stands for: itself, or that of its channel map.
    static ProcessorEqualizer* equalizerOf(node::BaseNode* node);

protected:
    void writeOptions(juce::XmlElement& options) const override;
    // The channel map's id; members outside a Quembra or Haverstrand channel are
    // not written.
    int64_t memberFileId(const node::BaseNode* member) const override;

private:
    static DeviceNameSource* deviceNameSourceAbove(const node::BaseNode* node);

    int options_ = 0;
};

} // namespace zok
