#include "devices/haverstrand/HvEqualizerData.h"

namespace zok {

HvEqualizerData::HvEqualizerData(const QString& label, int peqBands, int channelKey)
    : ProcessorChannelNode(peqBands, channelKey)
    , label_(label)
{
}

} // namespace zok
