// mDNS datagrams as any host on the network may send them to the discovery sockets.

#include "devices/haverstrand/HvMdnsMessage.h"

#include <QtGlobal>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&,
                                                                       const QString&) {});
    (void)previous;

    zok::HvMdnsMessage message(QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(size)));
    if (message.isValid() && message.isResponse())
        message.announcement();
    return 0;
}
