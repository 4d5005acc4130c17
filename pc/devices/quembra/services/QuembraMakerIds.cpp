/*
 * Lets known id bytes through unchanged and turns every other byte into 0.
 */
#include "devices/quembra/services/QuembraMakerIds.h"

namespace zok::vospa {

quint8 makerIdFromByte(quint8 b)
{
    return b == makerIdZok || b == makerIdPartner ? b : 0;
}

quint8 modelIdFromByte(quint8 b)
{
    return b == modelIdAmplifier ? b : 0;
}

} // namespace zok::vospa
