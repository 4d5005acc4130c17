#pragma once

#include "assistant/services/EQData.h"
#include "model/ModelNode.h"

#include <vector>

class XferFxn;

namespace zok {

class LineArray;
class Speaker;

// The equalizer node of an array, a group or a speaker: ten parametric bands with
// a high-pass and a low-pass band. Every change of its settings is an undoable edit
// of the node. A speaker's equalizer starts from that of the first module of its
// product in the array and, while the array locks processing, hands every change on
// to the other modules of that product.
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
    Equalizer(node::BaseNode* parent, Preset preset, int peqBands, bool withHighPass, bool withLowPass);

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

    // The node part, the band data and the sync flag; callers that must stay silent
    // block their own notices around it.
    void copyFrom(const Equalizer& other);

    // Whether changes of the equalizer go to the bound loudspeakers as they happen.
    // Set in every new equalizer and copied with it; not part of the project file.
    bool syncFlag() const { return syncFlag_; }
    void setSyncFlag(bool on) { syncFlag_ = on; }

    // The complex response at the frequencies (Hz), owned by the caller: gain,
    // polarity and the bands in effect; mute and delay do not enter it.
    XferFxn* response(const std::vector<double>& frequencies) const;

    // Whether the equalizer mirrors a DMV module's own processing: that of a DMV
    // speaker, or of an array all of DMV products or, off the ground-stack plate,
    // holding one.
    bool isDmvContext() const;

    // The kind of equalizer the node is, which decides where a copy of it may be
    // pasted; 0 when it has none.
    static int pasteClass(const node::BaseNode* node);

    // The document's parent, not the QObject one.
    using node::BaseNode::setParent;
    using node::BaseNode::notifyChanged;
    void notifyChanged() override;

    // A file cannot ask for more parametric bands than this.
    static constexpr int maxPeqBands = 256;

private:
    // Takes the preset and the settings of the first module of the same product.
    void adopt(node::BaseNode* parent, Preset preset);
    void applySubwooferPreset();
    // Copies this equalizer into the other modules of its product while their array
    // locks processing.
    void propagate();
    void readBand(const juce::XmlElement& child, bool dmv);
    void readFilter(const juce::XmlElement& child, bool dmv);

    bool syncFlag_ = true;
    bool propagating_ = false;
};

} // namespace zok
