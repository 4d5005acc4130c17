#include "devices/quembra/vospa/UdpMultiSocket.h"

namespace zok {

UdpMultiSocket::~UdpMultiSocket()
{
    if (state() != UnconnectedState)
        close();
}

} // namespace zok
