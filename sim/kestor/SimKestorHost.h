#pragma once

#include "sim/kestor/SimKestorDevice.h"

#include <QByteArrayList>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>

#include <functional>
#include <memory>

namespace sim {

// One Kestor loudspeaker on one loopback address, as the program's direct
// link meets it: its Dante module answering the host address query over
// UDP, and its main processor's TCP host running the scripted device. What
// it hears is printed, one line each, as "<kind> <microseconds> <text>" on
// the machine's monotonic clock; commands script its faults.
class SimKestorHost : public QObject
{
    Q_OBJECT

public:
    SimKestorHost(const QHostAddress& address, quint16 queryPort, quint16 hostPort, SimKestorDevice::Script script);
    ~SimKestorHost() override;

    bool start(QString& failure);
    quint16 queryPort() const { return query.localPort(); }
    quint16 hostPort() const { return listeningPort; }

    // One command line; false for one it does not know:
    //   answer host|zero|short|long|silent    how the query is answered
    //   answer address A.B.C.D                 answered with another host
    //   answer copies N                        each answer sent N times
    //   refuse MS                              no listener for MS ms
    //   stall | unstall                        connection attempts hang
    //   reboot MS                              drop, refuse and stay silent
    //   reboot-time MS                         how long a REBOOT keeps it away
    //   set ack|silent|refuse N                how SET_APPLICATION_PARAMETER is answered
    //   writes keep|ignore                     whether written values are kept
    //   begin|end|posts ok|refuse              BEGIN_UPDATE, END_UPDATE, POST_FILE
    //   image-kind N                           the software image it reports running
    //   variant N                              the hardware variant it reports
    //   run-state N                            the run state its status replies lead with
    //   drop                                   close the program's connection
    //   mute on|off                            hear but answer nothing
    //   split on|off                           every block in two writes
    //   write HEX                              bytes in one write
    //   pieces HEX HEX ...                     each piece a write of its own
    //   burst N HEX                            N copies in one write
    bool command(const QString& line);

    static void print(const char* kind, const QString& text);

    // "image <file id> <bytes>", both in hex, for each image the transfer
    // closed; "rebooting <kind>" as a REBOOT takes it away.

private:
    enum class Answer { Host, Zero, Short, Long, Silent };

    void answerQuery();
    void accept();
    void readClient();
    // Drops the connection and is away for the time, silent to queries too.
    void restart(int ms);
    bool editScript(const std::function<bool(SimKestorDevice::Script&)>& edit);
    void clientClosed();
    // Blocks keep their order whether paced or not.
    void send(const QByteArray& bytes, bool paced);
    void sendNextPiece();
    bool listen();
    void stopListening();
    bool stall();
    void unstall();

    QHostAddress address;
    quint16 requestedHostPort;
    quint16 listeningPort = 0;
    QUdpSocket query;
    QTcpServer server;
    QPointer<QTcpSocket> client;
    SimKestorDevice::Script script;
    std::unique_ptr<SimKestorDevice> device;
    size_t printedMessages = 0;

    Answer answer = Answer::Host;
    QHostAddress answerAddress;
    int answerCopies = 1;
    bool silentUntilBack = false;
    bool muted = false;
    bool split = false;
    QByteArrayList outgoing;
    QTimer pacer;
    int stallListener = -1;
    int stallFiller = -1;
    int rebootMs = 500;
};

} // namespace sim
