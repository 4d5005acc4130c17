#pragma once

#include "assistant/services/EQData.h"

#include <QObject>

namespace zok {

// Connects an equalizer's signals to the slots of the same names that every family's
// channel map offers, so that a change made in the equalizer reaches the channel.
template <typename Channel>
void connectEqualizerSlots(EQData* eq, Channel* channel)
{
    using Key = eq_data::FilterT;
    QObject::connect(eq, qOverload<Key, uint32_t, uint32_t>(&EQData::filterTypeChanged), channel,
                     &Channel::filterTypeChanged);
    QObject::connect(eq, qOverload<Key, uint32_t>(&EQData::filterSubtypeChanged), channel,
                     &Channel::filterSubtypeChanged);
    QObject::connect(eq, qOverload<Key, float>(&EQData::filterFreqChanged), channel, &Channel::filterFreqChanged);
    QObject::connect(eq, qOverload<Key, float>(&EQData::filterGainChanged), channel, &Channel::filterGainChanged);
    QObject::connect(eq, qOverload<Key, float>(&EQData::filterQChanged), channel, &Channel::filterQFactorChanged);
    QObject::connect(eq, qOverload<Key, bool>(&EQData::filterEnabledChanged), channel, &Channel::filterEnabledChanged);
    QObject::connect(eq, qOverload<Key, bool>(&EQData::filterHiddenChanged), channel, &Channel::filterHiddenChanged);
    QObject::connect(eq, &EQData::gainChanged, channel, &Channel::eqGainChanged);
    QObject::connect(eq, &EQData::delayed, channel, &Channel::eqDelayChanged);
    QObject::connect(eq, &EQData::inverted, channel, &Channel::eqPolarityChanged);
    QObject::connect(eq, &EQData::muted, channel, &Channel::eqMuteChanged);
    QObject::connect(eq, &EQData::polarityEnabledChanged, channel, &Channel::eqPolarityEnabled);
    QObject::connect(eq, &EQData::delayEnabledChanged, channel, &Channel::eqDelayEnabled);
    QObject::connect(eq, &EQData::polarityHideChanged, channel, &Channel::eqPolarityHidden);
    QObject::connect(eq, &EQData::delayHideChanged, channel, &Channel::eqDelayHidden);
}

} // namespace zok
