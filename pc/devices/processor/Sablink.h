#pragma once

#include "devices/processor/AmplifierSpec.h"
#include "devices/processor/SablinkSavedState.h"
#include "model/ModelNode.h"

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

namespace zok {

class InputParamOverride;
class LPFParamOverride;
class SablinkBoundedFilterBehavior;
class TovraParamMap;

// "A" to "D" for inputs 1 to 4, "?" for any other.
QString inputLetter(int input);
// 1 to 4 for a text beginning with "A" to "D" (upper case), else 0.
int inputNumber(const QString& letter);

// An EQ control state that applying a factory setting imposed on an output channel,
// kept so that a rebuilt panel can impose it again.
struct RememberedEqState
{
    std::int32_t filterKey = 0;
    bool enabled = false;
    bool hidden = false;
};

// A leg of a placed loudspeaker: the output channel that drives it and the amplifier
// in between.
struct SablinkLeg
{
    // Position in the file's leg list.
    int index = 0;
    // 0-based; -1 while unassigned.
    int outputChannel = -1;
    AmplifierSpec amp;
    double ampGain = 0.0;
    // 0 for none.
    double listDist = 0.0;
    // Not stored in project files.
    std::vector<RememberedEqState> rememberedEq;
};

// Factory DSP settings of one loudspeaker placed on a Tovra processor: which file, which
// input feeds it, and how its legs are driven. While the settings are applied the node
// owns the overrides that keep the channels consistent; they go with it.
class Sablink : public ModelNode
{
public:
    explicit Sablink(node::BaseNode* parent = nullptr);
    Sablink(const Sablink&) = delete;
    Sablink& operator=(const Sablink&) = delete;
    ~Sablink() override;

    std::string typeName() const override { return "Sablink"; }
    std::unique_ptr<juce::XmlElement> toXml() const override;
    // Amplifiers read with the legs become known to the program, possibly renamed.
    bool fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors) override;

    // "B → 1,4-3": the input letter, then each leg's output channel from 1, with the
    // bridged partner after a dash when the processor bridges the channel.
    QString describe(const TovraParamMap* processor) const;
    // The same file, revision, input and wiring; the power, leg gains and listening
    // distances do not count.
    bool sameSetup(const Sablink& other) const;
    void clearOverrides();

    int inputChannel = 0;
    QString id;
    QString version;
    std::vector<SablinkLeg> legs;
    std::unique_ptr<SablinkBoundedFilterBehavior> boundedHpf;
    std::unique_ptr<LPFParamOverride> lpfOverride;
    std::set<std::unique_ptr<InputParamOverride>> overrides;
    // The user's values while the settings are applied again; not stored in files.
    std::unique_ptr<SablinkSavedState> savedState;
};

} // namespace zok
