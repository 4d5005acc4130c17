#pragma once

#include "assistant/services/FilterT.h"
#include "devices/tarix/OnlineDeviceRecord.h"

#include <QString>

namespace zok {

class PParam;
class TovraChanMap;
class TovraParamMap;

// The parameter map of a Tovra model by its key ("zpt72", "kv72", "kvq7120",
// "kvq7116", "kvq7220", any case), built from the model's parameter table as the
// online device manager keeps it: null for any other key and for a model without a
// table. The caller owns the map.
TovraParamMap* createParamMap(const QString& modelKey);
TovraParamMap* buildZPT72Map(const QString& modelKey);
// The KV maps couple each PEQ band's width to its gain and subscribe the channels'
// equalizer and protection parameters permanently.
TovraParamMap* buildKVMap(const QString& modelKey);

// The PEQ bands of a channel: every change of band index among its bound PEQ
// parameters, in table order, counts one.
int countPeqBands(const OnlineDeviceRecord& record, const OnlineDeviceRecord::Channel& ids);

// Binds a PEQ, shelf or pass-filter parameter to the band: the band takes the
// parameter's limits (a coupled width none), the parameter the band's value.
void bindEqValue(int role, PParam& parameter, eq_data::FilterT key, TovraChanMap* channel);

// Fills a channel from its ids in the record, binds it to its equalizer and
// connects the equalizer's signals to it.
void buildZPT72ChannelMap(const OnlineDeviceRecord::Channel& ids, const OnlineDeviceRecord& record,
                          TovraChanMap* channel);
void buildKVChannelMap(const OnlineDeviceRecord::Channel& ids, const OnlineDeviceRecord& record, int channelKey,
                       TovraParamMap* map, TovraChanMap* channel);

} // namespace zok
