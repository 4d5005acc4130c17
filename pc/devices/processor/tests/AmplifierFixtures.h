#pragma once

#include "devices/haverstrand/HaverstrandDataMap.h"
#include "devices/haverstrand/HvEqualizerData.h"
#include "devices/processor/Processor.h"
#include "devices/quembra/QuembraChannelMap.h"
#include "devices/quembra/QuembraDataMap.h"

#include <memory>

namespace zok::testing {

// An amplifier of either family as the document holds it: its data map with the
// device-name parameter, and channels "A", "B", ... of the given band count.
template <typename DataMap, typename Channel>
class Amplifier : public Processor
{
public:
    Amplifier(const std::string& productId, const QString& deviceName, int channels, int peqBands)
        : Processor(QString::fromStdString(productId), nullptr)
        , map_(new DataMap(this))
    {
        map_->addParameter(nameParameter())->setValue(deviceName);
        for (int i = 0; i < channels; ++i)
            map_->addChannel(new Channel(QString(QChar('A' + i)), peqBands));
    }
    Amplifier(const Amplifier& other)
        : Processor(other)
        , map_(new DataMap(*other.map_))
    {
        map_->setParent(this);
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
    Channel* channel(size_t index) const { return map_->channels().at(index); }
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
