#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QQueue>
#include <QString>

class QTcpServer;
class QTcpSocket;
class QUdpSocket;

namespace sim {

// The measurement program as the PC's Find Me sees it, on loopback: it hears
// the discovery datagram, tells the program where its API listens, and
// answers each delay request with the next value of its queue. Its own copy
// of the wire's constants, so that a wrong one on the PC side shows.
class SimDelayMeter : public QObject
{
    Q_OBJECT

public:
    // What goes wrong, set from standard input until set back to None.
    enum class Fault {
        None,
        NoHandshake,    // hears the datagram, connects nowhere
        ShortHandshake, // sends only 4 of the 8 bytes
        Refuse,         // the API port stops listening
        Silent,         // reads the request and never answers
        Split,          // the reply's header and text in two writes
        Big,            // the reply padded with zero bytes to 2048
        BadMagic,       // "madB"
        ShortLength,    // a length word of 23
        LongText,       // a text-length word 100 beyond the bytes sent
        Trickle         // the reply a byte every 100 ms
    };

    SimDelayMeter(QObject* parent, quint16 discoveryPort, quint16 apiPort);

    bool start(QString& failure);
    quint16 discoveryPort() const;
    quint16 apiPort() const;

    // One printed line: "<kind> <ms since start> <text>".
    static void say(const char* kind, const QByteArray& text = QByteArray());

    // One command line; false for one it does not know.
    bool command(const QString& line);

private:
    void datagrams();
    void apiConnection();
    void requestBytes(QTcpSocket* socket);
    void answer(QTcpSocket* socket, quint32 counter);
    bool listenApi();

    QUdpSocket* discovery;
    QTcpServer* api;
    quint16 wantedDiscoveryPort;
    quint16 wantedApiPort;
    quint16 boundApiPort = 0;
    Fault fault = Fault::None;
    // The reply texts still to give, oldest first.
    QQueue<QByteArray> replies;
};

} // namespace sim
