#include "devices/quembra/QuembraChannelMap.h"

namespace zok {

QuembraChannelMap::QuembraChannelMap(const QString& label, int peqBands, int channelKey)
    : ProcessorChannelNode(peqBands, channelKey)
    , label_(label)
{
}

} // namespace zok
