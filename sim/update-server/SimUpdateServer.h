#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

namespace sim {

// The program's update server as far as its tests need it: files of one folder
// over HTTP on loopback, with "Range: bytes=N-" answered by 206, and per path the
// faults a test asks for. Every request is printed, one line each, so that a test
// sees what the program asked for: "request <count> <method> <path> <range or ->".
class SimUpdateServer : public QObject
{
    Q_OBJECT

public:
    struct Faults
    {
        // Answered with an HTML error page and status 200.
        QSet<QByteArray> htmlPaths;
        // Answered with 404 even when the file is there.
        QSet<QByteArray> missingPaths;
        // Answered with a status line that is not one.
        QSet<QByteArray> badStatusPaths;
        // Cut after that many bytes of the body.
        QHash<QByteArray, qint64> cutPaths;
        // A range request gets the whole file with 200.
        bool ignoreRange = false;
    };

    SimUpdateServer(QString root, Faults faults, QObject* parent = nullptr);
    bool listen(const QHostAddress& address, quint16 port);
    quint16 port() const { return server_.serverPort(); }

private:
    void accept();
    void serve(QTcpSocket* socket, QByteArray& pending);
    void answer(QTcpSocket* socket, const QByteArray& path, const QByteArray& range);

    QTcpServer server_;
    QString root_;
    Faults faults_;
    int requests = 0;
};

} // namespace sim
