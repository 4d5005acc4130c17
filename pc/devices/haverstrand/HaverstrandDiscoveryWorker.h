#pragma once

#include "core/HandOver.h"
#include "devices/haverstrand/HaverstrandDiscoveryConfig.h"

#include <QByteArray>
#include <QHostAddress>
#include <QMap>
#include <QNetworkInterface>
#include <QObject>
#include <QString>

class QUdpSocket;

namespace zok {

class HvMdnsMessage;

// The program's own small mDNS client for the Haverstrand amplifiers: a PTR query
// for their service on every eligible interface, each answer that describes one
// amplifier reported as deviceDiscovered. Made on the GUI thread and then moved to a
// thread of its own; from then on touched only through its queued slots.
class HaverstrandDiscoveryWorker : public QObject
{
    Q_OBJECT

public:
    explicit HaverstrandDiscoveryWorker(const HaverstrandDiscoveryConfig& config = HaverstrandDiscoveryConfig());
    ~HaverstrandDiscoveryWorker() override;

    // The query datagram of "PTR:<name>"; empty for any other kind of text.
    static QByteArray buildQuery(const QString& text);
    // The next id, wrapping after 65535, written into the query's first two bytes.
    static void stampQuery(QByteArray& query, quint16& queryId);
    static QHostAddress firstIPv4Address(const QNetworkInterface& networkInterface);
    // Every value that crosses between the worker's thread and the manager's.
    HandOver& handOver() { return crossing; }

public slots:
    void receiveDatagrams();
    // Closes every socket and ends the thread; no query goes out afterwards.
    void destroyThread();
    void sendDiscoMessage();

signals:
    void deviceDiscovered(QString serial, QString ipaddr, quint16 port, QMap<QString, QString> Info);
    void finished();

private:
    struct InterfaceEntry
    {
        QNetworkInterface networkInterface;
        QUdpSocket* socket = nullptr;
        bool stale = false;
    };

    void refreshInterfaces();
    void joinGroup(InterfaceEntry& entry);
    void sendUnicast();
    void processResponse(HvMdnsMessage& message);
    QUdpSocket* newSocket(const QHostAddress& address, quint16 port);
    void dropSocket(QUdpSocket* socket);

    QByteArray query;
    QHostAddress group;
    quint16 port;
    QMap<QString, InterfaceEntry> interfaceTable;
    quint16 queryId = 1;
    HaverstrandDiscoveryConfig config;
    // The one socket of unicast discovery.
    QUdpSocket* unicastSocket = nullptr;
    HandOver crossing;
};

} // namespace zok
