#pragma once

#include "sim/tarix/SimFtpServer.h"
#include "sim/tarix/SimTarixParameters.h"
#include "sim/tarix/SimTarixWire.h"

#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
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
    // The Tarix parameter definition file whose parameters it answers for.
    QString params;

    // "key=value;key=value", the keys named as the fields; false for an unknown key.
    bool parse(const QString& text);
};

// Simulated Tarix amplifiers behind one discovery socket: each answers the query,
// serves its Tarix link ('C' and every 'H' answered with 'H', 'D' closes; a closed
// link may be opened again), answers the identity requests as SetParam to the
// requested object (the name from its definition file's table when that lists the
// name's address), and keeps the parameters of that file: GetParam is
// answered with the value, SetParam stores it, and every change goes to the
// assignments planted on it until they are flushed. Received frames and link
// events are printed; commands on standard input script it. Assignments planted
// with a period are pushed every period (in milliseconds) besides every change, and
// each amplifier runs a firmware server on its address.
class SimTarixAmps : public QObject
{
    Q_OBJECT

public:
    SimTarixAmps(const QHostAddress& discoveryAddress, quint16 discoveryPort, const QVector<AmpIdentity>& amps);
    bool start(QString& failure);
    // A command line: "quiet"/"talk", "heartbeat off|on", "reading off|on",
    // "answers off|on" (GetParam), "send <amp> <hex>", "close <amp>" (its link),
    // "split <amp> <hex> <hex> ...", "set <amp> <object> <method> <hex>" (a value
    // changed at the amplifier: the 16-bit field, or the bytes of a Blob). False for
    // a bad one; "ftp <amp> normal|stall|refuse|nohelp|slow <ms>" sets how the firmware
    // server behaves.
    bool command(const QString& line);

private:
    // Where an assigned parameter's changes go.
    struct Assignment
    {
        int object = 0;
        int methodIndex = 0;
        quint32 returnWord = 0;
        int period = 0;
        QElapsedTimer sinceSent;
    };

    struct Amp
    {
        AmpIdentity identity;
        ParamTable parameters;
        QVector<Assignment> assignments;
        // The PC's address, from the frames it sends.
        quint32 pcAddress = 0;
        std::unique_ptr<QTcpServer> server;
        QPointer<QTcpSocket> client;
        QByteArray received;
        std::unique_ptr<SimFtpServer> ftp;
    };

    void answerQuery();
    void accept(int index);
    void readClient(int index);
    void handleFrame(int index, const QByteArray& frame);
    bool answerIdentity(int index, int object, int methodIndex);
    void handleParameterMessage(int index, const Message& received);
    void changeParameter(int index, int object, int methodIndex, const ParamValue& value);
    void sendSetParam(int index, quint32 destinationWord, int object, int methodIndex, const ParamValue& value);
    bool setCommand(const QStringList& words);
    bool ftpCommand(const QStringList& words);
    void pushPeriodic();
    void writeTo(int index, const QByteArray& bytes);

    QHostAddress discoveryAddress;
    quint16 discoveryPort;
    QUdpSocket discovery;
    QTimer periodic;
    QVector<std::shared_ptr<Amp>> amps;
    bool quiet = false;
    bool heartbeat = true;
    bool reading = true;
    bool answers = true;
};

} // namespace sim::tarix
