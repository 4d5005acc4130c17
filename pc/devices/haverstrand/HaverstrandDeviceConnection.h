#pragma once

#include "devices/haverstrand/HaverstrandMessageHandler.h"
#include "devices/haverstrand/HaverstrandMeterFrame.h"
#include "devices/haverstrand/HaverstrandTrackedMessage.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QNetworkRequest>
#include <QPair>
#include <QString>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QVector>

#include <atomic>

class QNetworkReply;

namespace zok {

// The line protocol to one Haverstrand amplifier. The thread only runs the TCP socket;
// queueing, time-outs, parsing, meters and HTTP run on the GUI thread, and text crosses
// between the two by queued signals only. One message is in flight at a time.
class HaverstrandDeviceConnection : public QThread
{
    Q_OBJECT

public:
    static constexpr int reconnectDelayMs = 5000;
    static constexpr int connectTimeoutMs = 1000;
    static constexpr int responseTimeoutMs = 4000;
    static constexpr int retryTimeoutMs = 1000;
    static constexpr int meterDecayStartMs = 1000;
    // Each decay step waits this fraction of the one before, down to the shortest.
    static constexpr double meterDecayFactor = 0.64;
    static constexpr int meterDecayShortestMs = 100;
    // Received text without a newline is held at most this long; a longer line is
    // dropped up to its newline.
    static constexpr int maxPartialLine = 1 << 20;
    static constexpr quint16 defaultHttpPort = 80;

    // The device is the parent; its address and line-protocol port are fixed for the
    // life of the connection.
    HaverstrandDeviceConnection(QObject* device, const QHostAddress& address, quint16 port);
    ~HaverstrandDeviceConnection() override;

    const QHostAddress& address() const { return address_; }
    quint16 port() const { return port_; }
    // The port of the amplifier's web server; the default leaves it out of the URLs.
    void setHttpPort(quint16 port) { httpPort_ = port; }

    // Queues the text and returns the serial of its message.
    int sendText(const QString& text);
    // The connected state as the GUI thread last heard it from the socket.
    bool isConnected() const;
    // Starts the socket's thread. Hides QThread::start, so that a stop called right
    // after it is not undone by the thread starting late.
    void start(QThread::Priority priority = QThread::InheritPriority);
    // Ends the socket's thread; no reconnect follows.
    void stop();

    // Both frames take the same definitions.
    void setMeterDefinitions(const QVector<HvMeterRange>& definitions);
    const HaverstrandMeterFrame& receivedMeters() const { return handler_.receivedMeters(); }
    // Once per listener, not owned.
    void addMeterListener(HaverstrandMeterListener* listener);
    void removeMeterListener(HaverstrandMeterListener* listener);
    // Every listener sees the meters at their floors as it goes, the last first.
    void clearMeterListeners();
    bool meterDecayRunning() const { return decayTimer_.isActive(); }

    // GETs "http://<address>/<path>"; the answer comes as rxFile with the returned id.
    int getFile(const QString& path);
    // POSTs the body to "http://<address>/<path>"; the answer is not read.
    void postJson(const QByteArray& body, const QString& path);
    // A POST to "http://<address>/<path>" with the amplifier's fixed headers (an
    // octet-stream body, the program as its agent, the connection kept alive).
    QNetworkRequest postRequest(const QString& path) const;

signals:
    void txMsg(QString msg);
    void rxData(QString msg);
    void rxMsg(zok::HaverstrandTrackedMessage msg);
    void disconnected();
    void connectionStateChanged(QAbstractSocket::SocketState state);
    void rxFile(int file_id, bool success, QByteArray data);
    void sigSendMessage(zok::HaverstrandTrackedMessage msg);

public slots:
    void handleRxData(const QString& msg);
    void handleDisconnect();
    void onStateChanged(QAbstractSocket::SocketState socketState);
    void meterDecayTimeout();
    void slotFileGetReplyFinished(QNetworkReply* reply);
    void slotOnSendMessage(const zok::HaverstrandTrackedMessage& msg);

protected:
    void run() override;
    void timerEvent(QTimerEvent* event) override;

private:
    void sendNext();
    void publishMeters(int intervalMs);
    void notifyMeterListeners(const HaverstrandMeterFrame& frame);
    QUrl deviceUrl(const QString& path) const;
    QString origin() const;

    QHostAddress address_;
    quint16 port_;
    quint16 httpPort_ = defaultHttpPort;
    QString partialLine_;
    bool discardingLine_ = false;
    HaverstrandMessageHandler handler_;
    int responseTimerId_ = 0;
    std::atomic<bool> stopping_{false};
    QAbstractSocket::SocketState socketState_ = QAbstractSocket::UnconnectedState;
    HaverstrandMeterFrame floorMeters_;
    QList<HaverstrandMeterListener*> meterListeners_;
    QTimer decayTimer_;
    int fileRequestCounter_ = 0;
    QList<QPair<int, QNetworkReply*>> pendingFiles_;
    QList<HaverstrandTrackedMessage> sendQueue_;
};

} // namespace zok
