#include "devices/processor/TovraChanMap.h"

namespace zok {

TovraChanMap::TovraChanMap(int index, bool input, int peqBands)
    : ProcessorChannelNode(peqBands, (index << 8) | (input ? InputChannelKind : OutputChannelKind))
    , index_(index)
    , input_(input)
{
}

QString TovraChanMap::channelLabel() const
{
    return QString(QChar((input_ ? 'A' : '1') + index_));
}

} // namespace zok
