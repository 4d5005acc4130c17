/*
 * Turns the hardware address of the first interface that is not a loopback into a 48-bit number.
 */
#include "devices/dante/LocalMacAddress.h"

#include <QNetworkInterface>

namespace zok {

quint64 firstInterfaceMacAddress()
{
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& interface : interfaces) {
        if (interface.flags().testFlag(QNetworkInterface::IsLoopBack))
            continue;
        QString text = interface.hardwareAddress();
        text.remove(QLatin1Char(':'));
        bool ok = false;
        const quint64 address = text.toULongLong(&ok, 16);
        // A text that does not parse, such as an empty one, gives 0; later interfaces are not
        // tried.
        return ok ? address & 0xFFFFFFFFFFFFull : 0;
    }
    return 0;
}

} // namespace zok
