#include "devices/haverstrand/HvEqualizerData.h"

namespace zok {

HvEqualizerData::HvEqualizerData(const QString& label, int peqBands)
    : ProcessorChannelNode(peqBands)
    , label_(label)
{
}

} // namespace zok
