#pragma once

#include "sim/qc-measurement/QcScriptSession.h"

#include <QObject>
#include <QString>

class QTcpServer;
class QTcpSocket;
class QTimer;

namespace sim {

// The measurement program as the QC station sees it, on 127.0.0.1: a greeting
// for every connection, an answer for every script line, a verdict and a
// result file for each measurement by its rule file, and every line received
// in a transcript. Nothing is measured.
class SimQcMeasurement : public QObject
{
    Q_OBJECT

public:
    enum class Start { Listening, AlreadyListening, NotListening, Failed };

    struct Paths
    {
        QString rules;
        QString transcript;
    };

    SimQcMeasurement(QObject* parent, quint16 port, Paths paths);

    Start start(QString& failure);
    quint16 port() const;
    // Ends the program once no connection came for the time; 0 never.
    void quitWhenIdleFor(int milliseconds);

    // The transcript's marks: a new connection, and a line that came in
    // before the previous line had its answer.
    static constexpr char ConnectionMark[] = "-- connection\n";
    static constexpr char JoinedMark[] = "-- joined\n";
    // A line never ends beyond this; a peer that sends more is dropped.
    static constexpr int MaxPendingBytes = 65536;

private:
    void connection();
    void lines(QTcpSocket* socket, QcScriptSession* session);
    void record(const QByteArray& bytes);
    void readRules();

    QTcpServer* server;
    QTimer* idle;
    quint16 wantedPort;
    Paths paths;
    QcRuleBook rules;
};

} // namespace sim
