#pragma once

#include "devices/haverstrand/HaverstrandTrackedMessage.h"

#include <QAbstractSocket>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVector>

namespace zok {

class HaverstrandDevice;

// Sends a batch of queries once the device's connection is up, keeps the first value
// of every name that the answers carry, and closes the connection when every query
// has been answered; completed follows when the connection is down.
class HaverstrandMessageCollector : public QObject
{
    Q_OBJECT

public:
    // The queries one a line.
    HaverstrandMessageCollector(HaverstrandDevice* device, const QString& queries);

    const QMap<QString, QVariant>& collectedValues() const { return values; }

signals:
    void completed();

public slots:
    void sendMessages();
    void rxMsg(const zok::HaverstrandTrackedMessage& msg);
    void onConnectionStateChanged(QAbstractSocket::SocketState state);

private:
    HaverstrandDevice* device;
    QMap<QString, QVariant> values;
    QVector<QString> queries;
    QVector<int> awaited;
    bool closeWhenDone = true;
};

} // namespace zok
