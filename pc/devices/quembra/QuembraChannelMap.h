#pragma once

#include "assistant/services/EQData.h"
#include "devices/processor/services/ParamChangeListener.h"
#include "devices/processor/services/ProcParametersI.h"
#include "devices/quembra/QuembraParameter.h"
#include "model/ProcessorChannelNode.h"

#include <QObject>
#include <array>
#include <map>
#include <vector>

namespace zok {

class QuembraDataMap;

// Keeps one channel's device parameters and its equalizer in step both ways: an
// equalizer change is set on the bound parameter (and so written to the device), a
// parameter change, local or from the device, moves the equalizer. Input channels
// own an equalizer of 16 PEQ bands; output channels have none.
class QuembraChannelMap : public QObject,
                          public ProcessorChannelNode,
                          public ParamChangeListener,
                          public ProcParametersI,
                          public EQData::DataListener
{
    Q_OBJECT

public:
    static constexpr int peqBandCount = 16;

    // One bound PEQ band: its parameters in the order band enabled, filter type,
    // filter order, Q, gain, frequency; null until bound.
    struct BandEntry
    {
        int band = 0;
        std::array<QuembraParameter*, 6> parameters{};

        // The band's parameter of an EQ parameter kind (16 enabled, 19 type, 22 order,
        // 14 Q, 1 gain, 10 frequency); null for another kind or one not bound.
        QuembraParameter* paramForKind(int kind) const;
    };

    // The channel key: the kind in byte 0, the channel index in byte 1.
    QuembraChannelMap(int channelKey, QuembraDataMap* dataMap);
    // The other's key and a copy of its equalizer, which keep its stored ids; nothing
    // is bound yet.
    QuembraChannelMap(const QuembraChannelMap& other, QuembraDataMap* dataMap);
    ~QuembraChannelMap() override;

    std::string typeName() const override { return "Processor Channel Map"; }
    ProcessorFamily channelFamily() const override { return ProcessorFamily::Quembra; }
    // Inputs are lettered from "A", outputs numbered from "1".
    QString channelLabel() const override;
    int channelIndex() const { return (channelKey() >> 8) & 0xFF; }
    QuembraDataMap* dataMap() const;

    // The node attributes come from the element's "node" child.
    bool fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors) override;

    void bindChannelParameter(int parameterId, QuembraParameter* parameter);
    void bindBandParameter(int band, int parameterId, QuembraParameter* parameter);
    void bindRoutingMember(QuembraParameter* parameter);
    void bindSpeakerMember(int role, QuembraParameter* parameter);

    // A PEQ key (byte 0 non-zero) looks in the band's entry, the overall key in the
    // group; null when nothing is bound there.
    QuembraParameter* parameterFor(eq_data::FilterT key, int parameterId) const;
    const std::vector<BandEntry>& bands() const { return bands_; }
    const QuembraParameter::ParamGroup& group() const { return group_; }
    const std::map<int, QuembraParameter*>& parametersById() const { return byId_; }

    // The outputs this input drives, from the amplifier's output mode.
    QString channelLetters() const;

    // The device-to-equalizer mappings of the band type and order.
    struct EqualizerType
    {
        bool known = false;
        uint32_t type = 0;
        uint32_t subtype = 0;
    };
    // The order is -1 when the band has no order parameter.
    static EqualizerType equalizerTypeOf(int deviceType, int order);
    static uint32_t subtypeFor(int deviceType, int order);

    void valueChanged(int parameterId, const QVariant& value) override;

    std::unique_ptr<ProcParamIteratorI> createIterator() override;
    bool paramBySuffix(const QString& suffix, ProcParamI** out) override;
    bool roleParamId(eq_data::FilterT key, int role, int* outId) const override;
    bool resolveFilterOrdinal(eq_data::FilterT* key) const override;
    bool eqParam(eq_data::FilterT key, int role, ProcParamI** out) override;
    void setParamValue(int index, const QVariant& value) override;
    ProcessorFamily parametersFamily() const override { return ProcessorFamily::Quembra; }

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
    void onEnabledChanged(EQData*) override {}
    void onPEQAllEnabledChanged(EQData*) override {}
    void onMutedChanged(EQData* data) override;
    void onGainChanged(EQData* data) override;
    void onDelayChanged(EQData* data) override;
    void onFilterBandChanged(EQData*, eq_data::FilterT) override {}
    void onInvertChanged(EQData* data) override;
    void onEQDataDestroyed(EQData* data) override;

    void connectEqualizer();
    void set(eq_data::FilterT key, int parameterId, const QVariant& value);
    void setOverall(int parameterId, const QVariant& value);
    void alignChannelParameter(int parameterId, QuembraParameter& parameter);
    void alignBandParameter(eq_data::FilterT key, int parameterId, QuembraParameter& parameter);
    void applyTypeToDevice(eq_data::FilterT key, uint32_t type, uint32_t subtype);
    void applyToEqualizer(const QuembraParameter& parameter, const QVariant& value);

    QuembraParameter::ParamGroup group_;
    std::vector<BandEntry> bands_;
    std::map<int, QuembraParameter*> byId_;
};

// The band record as the panels name it.
using QuembraFilterParams = QuembraChannelMap::BandEntry;

} // namespace zok
