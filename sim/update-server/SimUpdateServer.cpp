/*
 * Serves files from a root folder over HTTP, one request per connection, with faults chosen by
 * path. accept() gives each socket its own buffer, serve() collects bytes there until the request
 * head is complete and logs it, and answer() picks the fault or the file. Replies end by closing
 * the connection, mostly through respond().
 */
#include "sim/update-server/SimUpdateServer.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QTcpSocket>

#include <cstdio>
#include <memory>
#include <utility>

namespace sim {

namespace {

// Limits how much serve() collects while the blank line that ends the head has not come.
constexpr int maxHead = 64 * 1024;

// headers must be empty or whole lines, each ending in "\r\n", since the length line is appended
// directly after them.
void respond(QTcpSocket* socket, const QByteArray& status, const QByteArray& headers, const QByteArray& body)
{
    QByteArray head = "HTTP/1.1 " + status + "\r\n" + headers;
    head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head + body);
    // Closes only after the bytes queued by write() have been sent.
    socket->disconnectFromHost();
}

// The first byte a "Range: bytes=N-" header asks for; -1 without one.
qint64 rangeStart(const QByteArray& range)
{
    const QByteArray prefix = "bytes=";
    // Only the open form counts: "bytes=100-" gives 100, while "bytes=0-99" and "bytes=-5" give -1
    // and so get the whole file.
    if (!range.startsWith(prefix) || !range.endsWith('-'))
        return -1;
    bool ok = false;
    const qint64 start = range.mid(prefix.size(), range.size() - prefix.size() - 1).toLongLong(&ok);
    return ok && start >= 0 ? start : -1;
}

} // namespace

SimUpdateServer::SimUpdateServer(QString root, Faults faults, QObject* parent)
    : QObject(parent), root_(std::move(root)), faults_(std::move(faults))
{
    connect(&server_, &QTcpServer::newConnection, this, &SimUpdateServer::accept);
}

bool SimUpdateServer::listen(const QHostAddress& address, quint16 port)
{
    return server_.listen(address, port);
}

void SimUpdateServer::accept()
{
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        // The lambda shares ownership of the buffer, which therefore lives as long as the socket's
        // connection to it.
        auto pending = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, pending] { serve(socket, *pending); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void SimUpdateServer::serve(QTcpSocket* socket, QByteArray& pending)
{
    pending += socket->readAll();
    // A head may arrive in pieces; until its blank line is there, the bytes stay in pending for
    // the next readyRead.
    const int headEnd = pending.indexOf("\r\n\r\n");
    if (headEnd < 0) {
        if (pending.size() > maxHead)
            respond(socket, "431 Request Header Fields Too Large", {}, {});
        return;
    }
    const QList<QByteArray> lines = pending.left(headEnd).split('\n');
    pending.clear();
    // value() gives an empty array for a missing part, so a malformed request line is still logged
    // and then refused as not being GET.
    const QList<QByteArray> request = lines.value(0).trimmed().split(' ');
    const QByteArray path = request.value(1);
    QByteArray range;
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray header = lines.at(i).trimmed();
        const int colon = header.indexOf(':');
        // Header names are compared without regard to case; if Range is repeated, the last one
        // wins.
        if (colon > 0 && header.left(colon).trimmed().toLower() == "range")
            range = header.mid(colon + 1).trimmed();
    }
    // Logged before the method check and the faults, so refused requests are counted too.
    std::printf("request %d %s %s %s\n", ++requests, request.value(0).constData(), path.constData(),
                range.isEmpty() ? "-" : range.constData());
    std::fflush(stdout);
    if (request.value(0) != "GET") {
        respond(socket, "405 Method Not Allowed", {}, {});
        return;
    }
    answer(socket, path, range);
}

void SimUpdateServer::answer(QTcpSocket* socket, const QByteArray& path, const QByteArray& range)
{
    // Fault paths are compared with the path as sent, query included, while the file lookup drops
    // the query: "/a?x=1" opens "a" but does not match a fault set for "/a".
    if (faults_.htmlPaths.contains(path)) {
        respond(socket, "200 OK", "Content-Type: text/html\r\n",
                "<!DOCTYPE html>\n<html><head><title>Not here</title></head><body>The page was moved.</body></html>\n");
        return;
    }
    if (faults_.badStatusPaths.contains(path)) {
        // The status line lacks its numeric code, and with no Content-Length the body ends where
        // the connection does.
        socket->write("HTTP/1.1 OK\r\nConnection: close\r\n\r\nsome bytes");
        socket->disconnectFromHost();
        return;
    }
    const QString relative = QString::fromUtf8(path).section(QLatin1Char('?'), 0, 0);
    const bool inside =
        relative.startsWith(QLatin1Char('/')) && !relative.split(QLatin1Char('/')).contains(QStringLiteral(".."));
    QFile file(QDir(root_).filePath(relative.mid(1)));
    // The checks run left to right, so a path with a ".." part gets its 404 before any file is
    // opened.
    if (faults_.missingPaths.contains(path) || !inside || !file.open(QIODevice::ReadOnly)) {
        respond(socket, "404 Not Found", "Content-Type: text/plain\r\n", "Not found\n");
        return;
    }
    const QByteArray bytes = file.readAll();
    const qint64 start = faults_.ignoreRange ? -1 : rangeStart(range);
    // Start 0 is exempt, so an empty file asked for with "bytes=0-" is answered with 200 rather
    // than 416.
    if (start >= bytes.size() && start > 0) {
        respond(socket, "416 Range Not Satisfiable", {}, {});
        return;
    }
    QByteArray status = "200 OK";
    QByteArray headers;
    QByteArray body = bytes;
    // For a file of 10 bytes, "bytes=4-" sends 6 bytes with "Content-Range: bytes 4-9/10". Start 0
    // stays a plain 200 with the whole file.
    if (start > 0) {
        status = "206 Partial Content";
        headers = "Content-Range: bytes " + QByteArray::number(start) + "-" + QByteArray::number(bytes.size() - 1)
                  + "/" + QByteArray::number(bytes.size()) + "\r\n";
        body = bytes.mid(int(start));
    }
    // Written by hand because respond() would announce the length of the shortened body. The cut
    // counts from the start of the body sent, so after a range it counts from the range's first
    // byte.
    if (faults_.cutPaths.contains(path)) {
        // The promised length, then less: the transfer breaks off.
        socket->write("HTTP/1.1 " + status + "\r\n" + headers + "Content-Length: " + QByteArray::number(body.size())
                      + "\r\nConnection: close\r\n\r\n" + body.left(int(faults_.cutPaths.value(path))));
        socket->disconnectFromHost();
        return;
    }
    respond(socket, status, headers, body);
}

} // namespace sim
