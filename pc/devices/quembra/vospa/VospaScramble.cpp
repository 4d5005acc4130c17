#include "devices/quembra/vospa/VospaScramble.h"

#include "devices/quembra/vospa/VospaScrambleTable.h"

namespace zok::vospa {

QByteArray scrambledCopy(const QByteArray& datagram)
{
    QByteArray copy = datagram;
    scrambleBytes(copy);
    return copy;
}

void scrambleBytes(QByteArray& datagram)
{
    char* bytes = datagram.data();
    for (qsizetype i = 0; i < datagram.size(); ++i)
        bytes[i] = char(uint8_t(bytes[i]) ^ scrambleTable[size_t(i) % scrambleTable.size()]);
}

} // namespace zok::vospa
