#include "devices/quembra/QuembraChannelMap.h"

namespace zok {

QuembraChannelMap::QuembraChannelMap(const QString& label, int peqBands)
    : ProcessorChannelNode(peqBands)
    , label_(label)
{
}

} // namespace zok
