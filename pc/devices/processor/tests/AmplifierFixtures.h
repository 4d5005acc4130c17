#pragma once

#include "devices/haverstrand/HaverstrandDataMap.h"
#include "devices/haverstrand/HvEqualizerData.h"
#include "devices/processor/Processor.h"
#include "devices/quembra/QuembraChannelMap.h"
#include "devices/quembra/QuembraDataMap.h"
#include "definitions/QuembraParameterDefinitionFile.h"
#include "devices/haverstrand/services/HaverstrandParameterDefinitionFile.h"

#include <memory>

namespace zok::testing {

// A Quembra amplifier's definition with its device name and the input channels'
// gain, polarity and equalizer bands.
inline std::shared_ptr<const QuembraParameterDefinitionFile> quembraTestDefinition()
{
    static const auto file = [] {
        auto parsed = std::make_shared<QuembraParameterDefinitionFile>();
        parsed->read(QStringLiteral(
            "<d><ZOKDevice product='KVQ7126'/><Device><Segment name='main'>"
            "<Section name='ampli'><Section name='dev_labels'>"
            "<Param name='device_name' type='c8' len='32' min='-' max='-' unit='String'/></Section></Section>"
            "<Section name='spkr'><Channel name='[0-3]' stage='input'>"
            "<Section name='in_gain'><Param name='gain' type='f32' len='1' min='-60' max='12'/>"
            "<Param name='polarity' type='u8' len='1' min='0' max='1'/></Section>"
            "<Section name='user_eq'><band var='#' from='0' to='7'>"
            "<Param name='peq#_gain' type='f32' len='1' min='-15' max='15' def='0'/></band></Section>"
            "</Channel></Section></Segment></Device></d>"));
        return std::shared_ptr<const QuembraParameterDefinitionFile>(parsed);
    }();
    return file;
}

// A Haverstrand amplifier's definition with its device name.
inline const HaverstrandParameterDefinitionFile& haverstrandTestDefinition()
{
    static const auto file = [] {
        auto parsed = std::make_unique<HaverstrandParameterDefinitionFile>();
        parsed->read(QStringLiteral("<hv><Device><Segment name='SETUP'><Section name='SYSTEM'>"
                                    "<Param name='DEVICE_NAME' type='string'/></Section></Segment></Device></hv>"));
        return parsed;
    }();
    return *file;
}

inline HaverstrandDataMap* makeMap(HaverstrandDataMap*, Processor* owner, int channels, int peqBands)
{
    auto* map = new HaverstrandDataMap(owner);
    map->addParameter(haverstrandTestDefinition().findParameter(QLatin1String(HaverstrandDataMap::deviceNameParameter)));
    for (int i = 0; i < channels; ++i)
        map->addChannel(new HvEqualizerData(QString(QChar('A' + i)), peqBands));
    return map;
}

// A Quembra amplifier has its four inputs of the definition's bands.
inline QuembraDataMap* makeMap(QuembraDataMap*, Processor* owner, int, int)
{
    return new QuembraDataMap(quembraTestDefinition(), owner);
}

inline const std::vector<HvEqualizerData*>& channelsOf(const HaverstrandDataMap& map)
{
    return map.channels();
}

inline const std::vector<QuembraChannelMap*>& channelsOf(const QuembraDataMap& map)
{
    return map.inputChannels();
}

// An amplifier of either family as the document holds it: its data map with the
// device-name parameter, and channels "A", "B", ... (a Haverstrand amplifier of the
// given count and band count).
template <typename DataMap, typename Channel>
class Amplifier : public Processor
{
public:
    Amplifier(const std::string& productId, const QString& deviceName, int channels, int peqBands)
        : Processor(QString::fromStdString(productId), nullptr)
        , map_(makeMap(static_cast<DataMap*>(nullptr), this, channels, peqBands))
    {
        map_->getParameter(nameParameter())->setValue(deviceName);
    }
    Amplifier(const Amplifier& other)
        : Processor(other)
        , map_(new DataMap(*other.map_))
    {
        map_->node::BaseNode::setParent(this);
    }
    ~Amplifier() override
    {
        beginDestruction();
        delete map_;
    }

    std::string typeName() const override { return "Amplifier"; }
    std::vector<node::BaseNode*> getChildren() const override { return {map_}; }
    Processor* clone() const override { return new Amplifier(*this); }
    QString deviceName() const override { return map_->getParameter(nameParameter())->value().toString(); }

    DataMap* map() const { return map_; }
    Channel* channel(size_t index) const { return channelsOf(*map_).at(index); }
    ProcessorEqualizer* equalizer(size_t index) const { return channel(index)->channelEqualizer(); }
    void rename(const QString& name) { map_->getParameter(nameParameter())->setValue(name); }

    static QString nameParameter();

private:
    DataMap* map_;
};

using QuembraAmplifier = Amplifier<QuembraDataMap, QuembraChannelMap>;
using HaverstrandAmplifier = Amplifier<HaverstrandDataMap, HvEqualizerData>;

template <>
inline QString QuembraAmplifier::nameParameter()
{
    return QLatin1String(QuembraDataMap::deviceNamePath);
}

template <>
inline QString HaverstrandAmplifier::nameParameter()
{
    return QLatin1String(HaverstrandDataMap::deviceNameParameter);
}

} // namespace zok::testing
