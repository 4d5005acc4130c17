#pragma once

#include "devices/quembra/vospa/VospaDiscoveryConfig.h"

#include <QByteArray>
#include <QMap>
#include <QNetworkInterface>
#include <QObject>
#include <QStringList>

namespace zok {

class UdpMultiSocket;

// The sockets of discovery, on a thread of their own: sends each request on every
// interface (or to each unicast target) and hands every reply on, unscrambled.
class VospaDiscoveryWorker : public QObject
{
    Q_OBJECT

public:
    explicit VospaDiscoveryWorker(const VospaDiscoveryConfig& config);
    ~VospaDiscoveryWorker() override;

signals:
    void replyMessage(uint InterfaceIndex, uint SenderAddress, int SenderPort, QByteArray message);
    void finished();

public slots:
    void sendMessage(QByteArray msg);
    void receiveDatagrams();
    void destroyThread();

private:
    void refreshSockets();
    UdpMultiSocket* socketFor(const QNetworkInterface& interface);
    UdpMultiSocket* unicastSocket();
    UdpMultiSocket* bindSocket(const QHostAddress& address);
    void closeAll();

    const VospaDiscoveryConfig config_;
    // By interface name.
    QMap<QString, UdpMultiSocket*> sockets_;
    QStringList interfacesWithSockets_;
};

} // namespace zok
