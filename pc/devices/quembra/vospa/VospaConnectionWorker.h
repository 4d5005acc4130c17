#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QObject>

namespace zok {

class UdpMultiSocket;

// The socket of one device link, on the link's own thread: writes scrambled
// datagrams to the device and hands on, unscrambled, only what the device's own
// address and port send.
class VospaConnectionWorker : public QObject
{
    Q_OBJECT

public:
    VospaConnectionWorker(uint interfaceIndex, const QHostAddress& deviceAddress, int devicePort);
    ~VospaConnectionWorker() override;

signals:
    void receiveMessage(QByteArray message);
    void finished();

public slots:
    void initialize();
    void sendMessage(QByteArray msg);
    void receiveDatagrams();
    void closeSocket();
    void destroyThread();

private:
    const uint interfaceIndex_;
    QNetworkInterface interface_;
    const QHostAddress deviceAddress_;
    const int devicePort_;
    UdpMultiSocket* socket_ = nullptr;
};

} // namespace zok
