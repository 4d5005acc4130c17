#pragma once

#include "sim/haverstrand/SimHvParameterTable.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QTcpServer>

class QTcpSocket;
class QTimer;

namespace sim {

// The amplifier's line protocol: one command a line, answered with "+" notices of the
// values, then "*" and the line as it came, or "#" with the line, a bar and an error code.
// The fault switches make it misbehave the ways a real network can.
class SimHvLineServer : public QObject
{
    Q_OBJECT

public:
    // Error codes of the "#" lines.
    static constexpr int errorUnknownCommand = 1;
    static constexpr int errorUnknownParameter = 12;
    static constexpr int errorBadValue = 13;
    static constexpr int meterIntervalMs = 100;
    // How long a split answer waits between its two halves.
    static constexpr int splitPauseMs = 200;

    explicit SimHvLineServer(QObject* parent = nullptr);
    bool listen(const QHostAddress& address, quint16 port);
    quint16 port() const { return server_.serverPort(); }

    // No answers at all; lines are still read and printed.
    void setSilent(bool silent) { silent_ = silent; }
    // Every answer is written in two parts, cut in the middle of its first line.
    void setSplit(bool split) { split_ = split; }
    // Answers wait this long before they are written.
    void setDelay(int milliseconds) { delayMs_ = milliseconds; }
    // Lines that begin with the text are refused as unknown; empty refuses none.
    void setRefused(const QString& prefix) { refused_ = prefix; }
    // Lines that begin with the text are read and never answered; empty ignores none.
    void setIgnored(const QString& prefix) { ignored_ = prefix; }
    // The channels of the title strips join the table, and their inputs' meters the
    // meter lines.
    void addStripChannels();
    // Closes every client's socket now.
    void closeClients();
    // A value as a SET line gives it (texts in double quotes).
    bool setValue(const QString& name, const QString& value);
    // Writes the parameter's notice to every client now, unasked.
    bool announce(const QString& name);
    // The parameter's notice goes out in front of the next reply, in the same write, as
    // an amplifier's change notice can reach the program together with an answer.
    bool announceWithNextReply(const QString& name);

private:
    struct Client
    {
        QTcpSocket* socket = nullptr;
        QByteArray pending;
        QTimer* meters = nullptr;
        int meterStep = 0;
    };

    void accept();
    void readLines(Client* client);
    QString answer(Client* client, const QString& line);
    void reply(QTcpSocket* socket, const QString& text);
    void write(QTcpSocket* socket, const QString& text);
    void sendMeters(Client* client);
    Client* clientOf(QTcpSocket* socket);

    SimHvParameterTable table_;
    QTcpServer server_;
    QList<Client*> clients_;
    bool stripChannels_ = false;
    bool silent_ = false;
    bool split_ = false;
    int delayMs_ = 0;
    QString nextReplyPrefix_;
    QString refused_;
    QString ignored_;
};

} // namespace sim
