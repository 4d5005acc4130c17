/*
 * Splits the inherited 22 outputs unevenly, ten to the first DSP and twelve to the second, without
 * overlap.
 */
#include "devices/dante/DanteDeviceSpecificsMIRT2.h"

namespace zok {

QSet<int> DanteDeviceSpecificsMIRT2::dspChannels(int nodeBit) const
{
    switch (nodeBit) {
    case Dsp1Bit:
        return outputChannels({{3, 5}, {9, 15}});
    case Dsp2Bit:
        return outputChannels({{1, 2}, {6, 8}, {16, 22}});
    default:
        return {};
    }
}

} // namespace zok
