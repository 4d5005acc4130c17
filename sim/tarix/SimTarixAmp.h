#pragma once

#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>
#include <QVector>

#include <memory>

namespace sim::tarix {

// What one simulated amplifier tells about itself.
struct AmpIdentity
{
    QHostAddress address{QHostAddress::LocalHost};
    QString name;
    QString family;
    quint16 model = 3547;
    quint16 firmware = 1500;
    quint16 capabilities = 0x0101;
    QString deviceName;
    QString modelName;
    quint16 assignments = 0;
    QByteArray danteId = QByteArray::fromHex("001dc1000001");
    quint16 object6Version = 1;
    quint32 handleWord = 0x12340000;
    // Byte 13 of its discovery replies: the PC takes only replies where it is 0.
    quint8 byte13 = 0;

    // "key=value;key=value", the keys named as the fields; false for an unknown key.
    bool parse(const QString& text);
};

// Simulated Tarix amplifiers behind one discovery socket: each answers the query,
// serves its Tarix link ('C' and every 'H' answered with 'H', 'D' closes) and
// answers the identity requests as SetParam to the requested object. Received
// frames and link events are printed; commands on standard input script it.
class SimTarixAmps : public QObject
{
    Q_OBJECT

public:
    SimTarixAmps(const QHostAddress& discoveryAddress, quint16 discoveryPort, const QVector<AmpIdentity>& amps);
    bool start(QString& failure);
    // A command line: "quiet"/"talk", "heartbeat off|on", "reading off|on",
    // "send <amp> <hex>", "split <amp> <hex> <hex> ...". False for a bad one.
    bool command(const QString& line);

private:
    struct Amp
    {
        AmpIdentity identity;
        std::unique_ptr<QTcpServer> server;
        QPointer<QTcpSocket> client;
        QByteArray received;
    };

    void answerQuery();
    void accept(int index);
    void readClient(int index);
    void handleFrame(int index, const QByteArray& frame);
    void answerGetParam(int index, quint32 sourceWord, int object, int methodIndex);
    void writeTo(int index, const QByteArray& bytes);

    QHostAddress discoveryAddress;
    quint16 discoveryPort;
    QUdpSocket discovery;
    QVector<std::shared_ptr<Amp>> amps;
    bool quiet = false;
    bool heartbeat = true;
    bool reading = true;
};

} // namespace sim::tarix
