#pragma once

#include "sim/quembra/SimQuembraWire.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QSet>
#include <QObject>
#include <QTextStream>
#include <QTimer>
#include <QUdpSocket>
#include <QtGlobal>

#include <deque>
#include <map>
#include <vector>

namespace sim {

// One simulated Quembra amplifier on loopback: answers discovery on two ports
// (as through two interfaces), keeps a writers observation with heartbeats, and
// reports what it receives, unscrambled and decoded, one line each on its output.
// With a definition file it holds one byte store per resource, answers GETs with
// the checksum in option 4, keeps observers by endpoint and path, takes PUTs,
// block-wise transfers and commands. Commands on its input set stores and switch
// faults on and off; each is answered "ok".
class SimQuembraAmp : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        QByteArray uid = QByteArray::fromHex("0102030405060708090a0b0c");
        QByteArray name = "Sim amp";
        quint8 makerId = 0x80;
        quint8 deviceType = 1;
        quint16 modelId = 61;
        quint8 apiLevel = 3;
        int heartbeatMs = 1000;
        // How much later the second port answers discovery.
        int secondDelayMs = 0;
        // The definition file that sizes the resources; none without it.
        QString definitionPath;
    };

    SimQuembraAmp(const Options& options, QTextStream& out);

    bool listening() const;
    quint16 primaryPort() const { return primary_.localPort(); }
    quint16 secondPort() const { return second_.localPort(); }

    // One command line; false for one it does not know.
    bool command(const QString& line);

private:
    void receive(QUdpSocket& socket);
    void handle(QUdpSocket& socket, const QHostAddress& from, quint16 port, const SimCoapMessage& message);
    void answerDiscovery(QUdpSocket& socket, const QHostAddress& from, quint16 port, const SimCoapMessage& request);
    void answerWriters(QUdpSocket& socket, const QHostAddress& from, quint16 port, const SimCoapMessage& request);
    // The resources: stores, observers, transfers and commands.
    bool handleResource(QUdpSocket& socket, const QHostAddress& from, quint16 port, const SimCoapMessage& message);
    void answerGet(QUdpSocket& socket, const QHostAddress& from, quint16 port, const SimCoapMessage& request);
    void answerPut(QUdpSocket& socket, const QHostAddress& from, quint16 port, const SimCoapMessage& request);
    void answerBlock(QUdpSocket& socket, const QHostAddress& from, quint16 port, const SimCoapMessage& request);
    void answerPost(QUdpSocket& socket, const QHostAddress& from, quint16 port, const SimCoapMessage& request);
    void answer(QUdpSocket& socket, const QHostAddress& from, quint16 port, const SimCoapMessage& request, int code,
        const QByteArray& payload = {}, bool withChecksum = false, bool observing = false);
    void notifyObservers(const QString& path);
    void addChecksum(SimCoapMessage& message) const;
    void printOptions(const SimCoapMessage& message);
    bool resourceCommand(const QString& verb, const QString& argument, bool& ok);
    void checkEcho(const QByteArray& bytes, const SimCoapMessage& message);
    void sendHeartbeat();
    void sendFlood(int count);
    void send(QUdpSocket& socket, const QHostAddress& to, quint16 port, const SimCoapMessage& message);
    // Answers a repeated Confirmable request again as it was answered the first time.
    bool answerAgain(QUdpSocket& socket, const QHostAddress& from, quint16 port, quint16 messageId);
    QByteArray record() const;
    void print(const QString& line);

    Options options_;
    QTextStream& out_;
    QUdpSocket primary_;
    QUdpSocket second_;
    QTimer heartbeatTimer_;

    // Fault switches.
    bool discoveryOn_ = true;
    int discoveryCode_ = 0x45;
    int discoveryType_ = 2;
    bool heartbeatsOn_ = true;
    int heartbeatType_ = 0;
    bool heartbeatFromSecond_ = false;
    bool answerDeregistration_ = true;
    quint8 trailerByte_ = 0;

    // The writer registered on the observation.
    QHostAddress writer_;
    quint16 writerPort_ = 0;
    QByteArray writerToken_;
    quint16 messageId_ = 0x2000;
    quint32 observeSequence_ = 2;
    // The last heartbeat sent and how often it came back.
    QByteArray lastHeartbeat_;
    quint16 lastHeartbeatId_ = 0;
    int echoCount_ = 0;

    struct Observer
    {
        QHostAddress address;
        quint16 port = 0;
        QByteArray token;
    };
    struct Transfer
    {
        QByteArray data;
        quint32 nextBlock = 0;
        bool complete = false;
    };
    enum class ChecksumMode { Right, Wrong, None };

    // The last Confirmable requests answered, with the bytes of their answers: as a
    // CoAP server does, a request the link repeats because its answer was late is
    // answered again, never handled twice.
    struct Exchange
    {
        QHostAddress address;
        quint16 port = 0;
        quint16 messageId = 0;
        QList<QByteArray> answers;
    };
    static constexpr int exchangesKept = 32;
    std::deque<Exchange> exchanges_;
    // The request being handled, whose answers are kept.
    Exchange current_;
    bool handling_ = false;

    QMap<QString, QByteArray> stores_;
    std::map<QString, std::vector<Observer>> observers_;
    std::map<QString, Transfer> transfers_;
    ChecksumMode checksumMode_ = ChecksumMode::Right;
    bool duplicateAnswers_ = false;
    QSet<QString> missingPaths_;
    QSet<QString> silentPaths_;
    // Requests to a held path wait unanswered until it is let go and are then
    // answered in the order they came; a repeat of one that waits is dropped.
    struct HeldRequest
    {
        QUdpSocket* socket = nullptr;
        QHostAddress from;
        quint16 port = 0;
        SimCoapMessage message;
    };
    QSet<QString> heldPaths_;
    std::vector<HeldRequest> heldRequests_;
    // Block-wise transfer faults: every block answered with this code (0: the
    // protocol's own), under the token of the block before, closing messages left
    // unanswered, and one block number lost on the way until the link registers again.
    int blockAnswerCode_ = 0;
    bool blockOldToken_ = false;
    bool answerClosing_ = true;
    int lostBlock_ = -1;
    QByteArray previousBlockToken_;
    // Off: the firmware lock observation is taken but never answered, as when its answer is lost.
    bool answerLock_ = true;
    int commandAnswerCode_ = 0x44;
};

} // namespace sim
