#pragma once

#include "devices/haverstrand/HvChannelInfo.h"
#include "devices/haverstrand/HvParameter.h"
#include "devices/processor/services/ParamChangeListener.h"
#include "devices/processor/services/ParamGroup.h"
#include "devices/processor/services/ProcParametersI.h"
#include "model/ModelNode.h"

#include <QObject>

#include <map>

namespace zok {

class HaverstrandDataMap;
class HaverstrandParameterDefinitionFile;
class HvEqualizerData;

// The parameters of one Haverstrand channel, filed by their role so that the shared
// panels reach a channel's gain or a band's Q without names. Owns the channel's
// equalizer data when it has one.
class HvChannelMap : public QObject, public ModelNode, public ParamChangeListener, public ProcParametersI
{
    Q_OBJECT

public:
    HvChannelMap(HaverstrandDataMap* dataMap, HvChannelInfo channel);
    ~HvChannelMap() override;

    virtual void addParameter(HvParameter* parameter) = 0;
    virtual bool isInput() const { return false; }
    virtual bool isZone() const { return false; }
    virtual bool isOutput() const { return false; }

    std::string typeName() const override { return "Processor Channel Map"; }
    std::vector<node::BaseNode*> getChildren() const override;
    // "input", "zone" or "output" with the channel's text in "chan", the saved values
    // by their names after the channel's prefix, and the equalizer's "eq".
    std::unique_ptr<juce::XmlElement> toXml() const override;
    bool fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors) override;
    // The values under the dotted prefix; the generator's are also found by their
    // "IN-400." names.
    void readValues(const juce::XmlElement& element, const QString& prefix, const QString& version,
                    LoadErrors& errors);
    // The text of "chan": the category and the number from 1, the generator's alone.
    QString channelText() const;

    HvChannelInfo channel() const { return channel_; }
    HvEqualizerData* equalizer() const { return equalizer_; }
    HaverstrandDataMap* dataMap() const { return dataMap_; }
    const std::map<int, HvParameter*>& parametersById() const { return byId_; }

    void valueChanged(int, const QVariant&) override {}

    std::unique_ptr<ProcParamIteratorI> createIterator() override;
    // The first parameter whose name ends with "." and the upper-cased suffix, else
    // the equalizer's.
    bool paramBySuffix(const QString& suffix, ProcParamI** out) override;
    bool roleParamId(eq_data::FilterT key, int role, int* outId) const override;
    bool resolveFilterOrdinal(eq_data::FilterT* key) const override;
    bool eqParam(eq_data::FilterT key, int role, ProcParamI** out) override;
    void setParamValue(int index, const QVariant& value) override;
    ProcessorFamily parametersFamily() const override { return ProcessorFamily::Haverstrand; }

protected:
    // Replaces and deletes any earlier one.
    void createEqualizer();
    void addToGroup(int type, HvParameter* parameter);
    void setChannelProperty(int property, HvParameter* parameter);
    void setRoutingProperty(int property, HvParameter* parameter);
    void addPlain(HvParameter* parameter);
    // A key that starts with "EQ"; ignored without equalizer.
    void addEqParameter(const QString& key, HvParameter* parameter);
    // The key after the channel's prefix (or the generator's "IN-400."); false when
    // the name has neither.
    bool keyOf(const HvParameter& parameter, QString& key) const;
    // "EQ…" keys to the equalizer, the rest by the table, unknown keys plain.
    struct KeyFiling
    {
        const char* key;
        enum { Type, ChannelProperty, RoutingProperty, Plain } how;
        int value;
    };
    void fileByTable(HvParameter* parameter, const KeyFiling* table, size_t count);

private:
    void enter(HvParameter* parameter);
    HvParameter* storedParameter(const QString& name) const;

    HaverstrandDataMap* dataMap_;
    HvChannelInfo channel_;
    HvEqualizerData* equalizer_ = nullptr;
    ParamGroup<HvParameter> group_;
    std::map<int, HvParameter*> byId_;
};

// An input of any bank: files its own parameters from the definition file.
class HvInputMap : public HvChannelMap
{
    Q_OBJECT

public:
    HvInputMap(HaverstrandDataMap* dataMap, HvChannelInfo channel, const HaverstrandParameterDefinitionFile& definitions);
    void addParameter(HvParameter* parameter) override;
    bool isInput() const override { return true; }
};

class HvZoneMap : public HvChannelMap
{
    Q_OBJECT

public:
    using HvChannelMap::HvChannelMap;
    void addParameter(HvParameter* parameter) override;
    bool isZone() const override { return true; }
};

// An output, with its equalizer data from the start.
class HvOutputMap : public HvChannelMap
{
    Q_OBJECT

public:
    HvOutputMap(HaverstrandDataMap* dataMap, HvChannelInfo channel);
    void addParameter(HvParameter* parameter) override;
    bool isOutput() const override { return true; }
};

} // namespace zok
