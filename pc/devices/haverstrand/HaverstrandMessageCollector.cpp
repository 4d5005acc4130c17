#include "devices/haverstrand/HaverstrandMessageCollector.h"

#include "devices/haverstrand/HaverstrandDevice.h"

#include <QStringList>
#include <QTimer>

namespace zok {

// A child of its device: a collector let go while its queries were still to be sent
// must not outlive the connection it would send them on.
HaverstrandMessageCollector::HaverstrandMessageCollector(HaverstrandDevice* collectingDevice, const QString& batch)
    : QObject(collectingDevice), device(collectingDevice)
{
    const QStringList lines = batch.split(QLatin1Char('\n'));
    queries = QVector<QString>(lines.begin(), lines.end());
}

void HaverstrandMessageCollector::onConnectionStateChanged(QAbstractSocket::SocketState state)
{
    if (state == QAbstractSocket::ConnectedState)
        QTimer::singleShot(0, this, &HaverstrandMessageCollector::sendMessages);
    else if (state == QAbstractSocket::UnconnectedState)
        emit completed();
}

void HaverstrandMessageCollector::sendMessages()
{
    for (const QString& query : qAsConst(queries)) {
        if (!query.isEmpty())
            awaited.append(device->connection().sendText(query));
    }
}

void HaverstrandMessageCollector::rxMsg(const HaverstrandTrackedMessage& msg)
{
    // An error answer counts as answered too, with whatever values it carried.
    if (!awaited.removeOne(msg.serial))
        return;
    for (const HaverstrandValue& value : msg.values) {
        if (!values.contains(value.key))
            values.insert(value.key, value.value);
    }
    if (awaited.isEmpty() && closeWhenDone)
        device->netDisconnect();
}

} // namespace zok
