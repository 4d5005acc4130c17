/*
 * Serves the scripted measurement over TCP on the local host. start() reads the rules and listens,
 * connection() gives each new socket its own QcScriptSession, and lines() cuts the incoming bytes
 * into lines, records them and carries out what the session returns. Incomplete lines wait in a
 * property of the socket until more bytes arrive. All sessions share one rule book, which is read
 * again for every connection.
 */
#include "sim/qc-measurement/SimQcMeasurement.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace sim {

namespace {

const char qcResultFileName[] = "tcpresult.txt";
const char qcBufferProperty[] = "pending";
const char qcJoinedProperty[] = "joined";

} // namespace

SimQcMeasurement::SimQcMeasurement(QObject* parent, quint16 port, Paths paths)
    : QObject(parent)
    , server(new QTcpServer(this))
    , idle(new QTimer(this))
    , wantedPort(port)
    , paths(std::move(paths))
{
    idle->setSingleShot(true);
    connect(idle, &QTimer::timeout, this, [] { QCoreApplication::quit(); });
    connect(server, &QTcpServer::newConnection, this, &SimQcMeasurement::connection);
}

SimQcMeasurement::Start SimQcMeasurement::start(QString& failure)
{
    readRules();
    if (rules.everywhere(QcRule::NoListen))
        return Start::NotListening;
    // With port 0 the system picks a free port, which port() then reports.
    if (server->listen(QHostAddress::LocalHost, wantedPort))
        return Start::Listening;
    failure = server->errorString();
    return server->serverError() == QAbstractSocket::AddressInUseError ? Start::AlreadyListening : Start::Failed;
}

quint16 SimQcMeasurement::port() const
{
    return server->serverPort();
}

void SimQcMeasurement::quitWhenIdleFor(int milliseconds)
{
    if (milliseconds > 0)
        idle->start(milliseconds);
}

void SimQcMeasurement::readRules()
{
    QFile file(paths.rules);
    // A missing or unreadable file counts as an empty one, so rules read earlier do not linger.
    rules.read(!paths.rules.isEmpty() && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
}

void SimQcMeasurement::record(const QByteArray& bytes)
{
    if (paths.transcript.isEmpty())
        return;
    QFile file(paths.transcript);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(bytes);
}

void SimQcMeasurement::connection()
{
    while (QTcpSocket* socket = server->nextPendingConnection()) {
        // Only a new connection restarts the countdown; lines on an open one do not.
        if (idle->isActive())
            idle->start();
        // The rules of a test may change between its runs.
        readRules();
        record(ConnectionMark);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        if (rules.everywhere(QcRule::Close)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto* session = new QcScriptSession(rules);
        // The session lives exactly as long as its socket, so the readyRead handler below can use
        // the bare pointer.
        connect(socket, &QObject::destroyed, [session] { delete session; });
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, session] { lines(socket, session); });
        if (!rules.everywhere(QcRule::NoGreeting))
            socket->write(QcScriptSession::greeting());
    }
}

void SimQcMeasurement::lines(QTcpSocket* socket, QcScriptSession* session)
{
    QByteArray pending = socket->property(qcBufferProperty).toByteArray();
    // Bytes left over from before the last answer went out mean the peer did
    // not wait for it.
    bool joined = socket->property(qcJoinedProperty).toBool() || !pending.isEmpty();
    bool first = true;
    pending += socket->readAll();
    int end = -1;
    while ((end = pending.indexOf('\n')) >= 0) {
        const QByteArray line = pending.left(end + 1);
        pending.remove(0, end + 1);
        // When "[MLS]\n[]\n" arrives in one read, "[MLS]" is recorded plain and "[]" gets the
        // mark.
        if (joined || !first)
            record(JoinedMark);
        record(line);
        first = false;
        joined = false;
        const QcScriptSession::Step step = session->line(line.left(end));
        // The result goes out before the answer, since a peer may open the file as soon as it has
        // the verdict. A missing folder is not created, and QSaveFile puts the file in place only
        // on commit(), so no half-written one is seen.
        if (step.writeResult && QDir(step.resultFolder).exists()) {
            QSaveFile result(QDir(step.resultFolder).filePath(QLatin1String(qcResultFileName)));
            if (result.open(QIODevice::WriteOnly)) {
                result.write(step.resultText);
                result.commit();
            }
        }
        if (step.answer)
            socket->write(step.text);
    }
    // Complete lines are gone by now, so the limit applies to the unfinished rest alone.
    if (pending.size() > MaxPendingBytes) {
        socket->abort();
        return;
    }
    socket->setProperty(qcBufferProperty, pending);
    socket->setProperty(qcJoinedProperty, !pending.isEmpty());
}

} // namespace sim
