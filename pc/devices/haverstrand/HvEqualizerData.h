#pragma once

#include "assistant/services/EQData.h"
#include "devices/haverstrand/HvChannelInfo.h"
#include "devices/haverstrand/HvParameter.h"
#include "devices/processor/services/ParamChangeListener.h"
#include "devices/processor/services/ProcParametersI.h"
#include "model/ProcessorChannelNode.h"

#include <QObject>

#include <array>
#include <map>
#include <utility>
#include <vector>

namespace zok {

// Keeps the equalizer parameters of one Haverstrand channel and its equalizer in step
// both ways. Outputs have 10 parametric bands; Analog inputs 5 and a high-pass fixed
// at 100 Hz that their HPF_ENABLE switches. Owns the equalizer.
class HvEqualizerData : public QObject,
                        public ProcessorChannelNode,
                        public ParamChangeListener,
                        public ProcParametersI,
                        public EQData::DataListener
{
    Q_OBJECT

public:
    static constexpr int outputBandCount = 10;
    static constexpr int inputBandCount = 5;
    static constexpr float highPassFrequency = 100.0f;
    // Finds PEQ bands by their position whatever their shape.
    static constexpr int keyLookupByPosition = 2;

    // One PEQ band's parameters in the order enable, filter type, gain, frequency, Q.
    struct Band
    {
        int band = 0;
        std::array<HvParameter*, 5> parameters{};

        // By parameter type (enable 16, filter type 19, gain 1, frequency 10, Q 14);
        // null for another type and for a parameter the band lacks.
        HvParameter* paramForKind(int kind) const;
    };
    using BandType = std::pair<uint32_t, uint32_t>;

    // An output or Analog input of an amplifier's map; the channel names the label.
    explicit HvEqualizerData(HvChannelInfo channel, node::BaseNode* parent = nullptr);
    // A free-standing channel of the given bands, labelled as given.
    HvEqualizerData(const QString& label, int peqBands, int channelKey = InputChannelKind);
    // The label and a copy of the equalizer; no parameter is filed yet.
    HvEqualizerData(const HvEqualizerData& other);
    ~HvEqualizerData() override;

    std::string typeName() const override { return "Processor Equalizer Data"; }
    // "eq": one element per saved parameter, as each parameter writes itself.
    std::unique_ptr<juce::XmlElement> toXml() const override;
    bool fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors) override;
    ProcessorFamily channelFamily() const override { return ProcessorFamily::Haverstrand; }
    QString channelLabel() const override { return label_; }
    HvChannelInfo channel() const { return channel_; }

    // A channel-level parameter by its type (gain 1, mute 4, polarity 5, delay 7,
    // bypass 16, high-pass enable 24, ...); the first of a type stays.
    void addParameter(int type, HvParameter* parameter);
    // A parameter of a PEQ band, 0-based; a negative band is keyed but not filed.
    void addBandParameter(int band, int type, HvParameter* parameter);
    // The EQ.COUNT parameter.
    void addCountParameter(HvParameter* parameter);
    // A switch takes the value XOR its inverted flag; the rest setValue.
    void writeParameter(eq_data::FilterT key, int type, const QVariant& value);
    HvParameter* parameterFor(eq_data::FilterT key, int type) const;
    const std::vector<Band>& bands() const { return bands_; }
    const std::map<int, HvParameter*>& parametersById() const { return byId_; }

    // The (band type, subtype) pairs a band type parameter's ordinal indexes.
    static const std::vector<BandType>& outputBandTypes();
    static const std::vector<BandType>& inputBandTypes();
    // The list of this channel; null for a channel that has none.
    const std::vector<BandType>* bandTypes() const;

    void valueChanged(int parameterId, const QVariant& value) override;

    std::unique_ptr<ProcParamIteratorI> createIterator() override;
    // "gain", "enable", "sens", "mute", "polarity": the channel's parameter of that type.
    bool paramBySuffix(const QString& suffix, ProcParamI** out) override;
    bool roleParamId(eq_data::FilterT key, int role, int* outId) const override;
    bool resolveFilterOrdinal(eq_data::FilterT* key) const override;
    bool eqParam(eq_data::FilterT key, int role, ProcParamI** out) override;
    void setParamValue(int id, const QVariant& value) override;
    ProcessorFamily parametersFamily() const override { return ProcessorFamily::Haverstrand; }

public slots:
    void filterTypeChanged(eq_data::FilterT ft, uint32_t type, uint32_t subtype);
    void filterSubtypeChanged(eq_data::FilterT ft, uint32_t subtype);
    void filterFreqChanged(eq_data::FilterT ft, float freq);
    void filterGainChanged(eq_data::FilterT ft, float gain);
    void filterQFactorChanged(eq_data::FilterT ft, float q);
    void filterEnabledChanged(eq_data::FilterT ft, bool enabled);
    void filterHiddenChanged(eq_data::FilterT ft, bool hidden);
    void eqGainChanged(float gain);
    void eqDelayChanged(float delay);
    void eqPolarityChanged(bool invert);
    void eqMuteChanged(bool muted);
    void eqPolarityEnabled(bool enabled);
    void eqDelayEnabled(bool enabled);
    void eqPolarityHidden(bool hidden);
    void eqDelayHidden(bool hidden);

private:
    void onPEQBandChanged(EQData* data, int peqIndex) override;
    void onEnabledChanged(EQData* data) override;
    void onPEQAllEnabledChanged(EQData*) override {}
    void onMutedChanged(EQData* data) override;
    void onGainChanged(EQData* data) override;
    void onDelayChanged(EQData* data) override;
    void onFilterBandChanged(EQData*, eq_data::FilterT) override {}
    void onInvertChanged(EQData* data) override;
    void onEQDataDestroyed(EQData* data) override;

    void setUpEqualizer();
    void writeBandType(eq_data::FilterT key, uint32_t type, uint32_t subtype);
    void listenTo(HvParameter* parameter);
    void applyToEqualizer(const HvParameter& parameter);

    HvChannelInfo channel_;
    QString label_;
    std::vector<Band> bands_;
    ParamGroup<HvParameter> group_;
    std::map<int, HvParameter*> byId_;
};

} // namespace zok
