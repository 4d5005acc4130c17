#pragma once

#include "assistant/services/EQData.h"
#include "model/ModelNode.h"

namespace zok {

class LineArray;
class Speaker;

// The equalizer node of an array, a group or a speaker: ten parametric bands with
// a high-pass and a low-pass band. Every change of its settings is an undoable edit
// of the node.
class Equalizer : public ModelNode, public EQData
{
public:
    static constexpr int defaultPeqBands = 10;
    // The user equalizer a DMV-line module carries.
    static constexpr int dmvPeqBands = 7;

    explicit Equalizer(node::BaseNode* parent);
    // What a new equalizer starts from: the plain one, or that of a group whose items
    // are all steerable subwoofers, whose low-pass band starts at 80 Hz with subtype
    // 15 where the band's limits allow.
    enum Preset { PlainPreset = 0, SteerableSubwooferPreset = 1 };
    Equalizer(node::BaseNode* parent, Preset preset);
    Equalizer(node::BaseNode* parent, int peqBands, bool withHighPass, bool withLowPass);

    // Shaped like the module's own equalizer: its parametric bands and one
    // high-pass band, a low-pass band for a subwoofer. Null unless the speaker's
    // product is of the DMV line; the speaker owns the result.
    static Equalizer* createForDmvSpeaker(Speaker* speaker);
    // The DMV modules' user equalizer for their array: their parametric bands
    // without filter bands, taking the values of source where given. Null unless
    // the array holds a DMV-line product; the array owns the result.
    static Equalizer* createForDmvArray(LineArray* array, const Equalizer* source);
    ~Equalizer() override;

    std::string typeName() const override { return "Equalizer"; }
    // Silent below an array that is changing many items at once or going.
    void dispatchNotice(const Notice& notice) override;
    std::unique_ptr<juce::XmlElement> toXml() const override;
    bool fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors) override;

    // The node part, the band data and the flag; callers that must stay silent block
    // their own notices around it.
    void copyFrom(const Equalizer& other);

    // Whether the equalizer mirrors a DMV module's own processing: that of a DMV
    // speaker, or of an array all of DMV products or, off the ground-stack plate,
    // holding one.
    bool isDmvContext() const;

    // The document's parent, not the QObject one.
    using node::BaseNode::setParent;
    using node::BaseNode::notifyChanged;
    void notifyChanged() override;

private:
    bool flag_ = true;
};

} // namespace zok
