#pragma once

#include "devices/haverstrand/HvEqualizerData.h"
#include "panels/EQWidget.h"

#include <vector>

namespace zok {

class HaverstrandProcessor;
class HvChannelMap;

namespace processor_ui {

class EQChannelHaverstrand;

// The EQ editor of a Haverstrand amplifier's analogue inputs or outputs: one channel
// per channel map and one band per filter band of its equalizer, each row bound to
// one of the band's parameters.
class EQWidgetHaverstrand : public EQWidget
{
    Q_OBJECT

public:
    // Without a processor, the base's rule; with one, a letter from A on every channel.
    QString channelName(AudioChannelInfo channel) const override;
    HaverstrandProcessor* processor() const { return processor_; }

protected:
    EQWidgetHaverstrand(HaverstrandProcessor* processor, QWidget* parent, const QString& controlsTitle);
    // The channels of the maps of that kind; outputs narrow their type lists.
    void buildChannels(bool outputs);
    // One band per band number: records of one number share the band and its rows.
    void addBands(EQChannelHaverstrand* channel, const std::vector<HvEqualizerData::Band>& records, bool outputs);

private:
    HaverstrandProcessor* processor_;
};

class EQWidgetInputHaverstrand : public EQWidgetHaverstrand
{
    Q_OBJECT

public:
    // processor may be null.
    EQWidgetInputHaverstrand(HaverstrandProcessor* processor, QWidget* parent);
};

class EQWidgetOutputHaverstrand : public EQWidgetHaverstrand
{
    Q_OBJECT

public:
    EQWidgetOutputHaverstrand(HaverstrandProcessor* processor, QWidget* parent);
};

} // namespace processor_ui
} // namespace zok
