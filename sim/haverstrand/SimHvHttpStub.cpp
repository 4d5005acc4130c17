/*
 * Answers HTTP requests on a listening TCP socket. Each accepted connection gets its own byte
 * buffer, and serve() runs on every arrival of data, returning early until the head and the
 * announced body are complete. It then prints the request and chooses the answer by method and
 * path, and respond() sends it and closes the connection. The library bytes, the firmware answer
 * and the stall switch are shared by the connections, so a posted library is what the next GET
 * receives.
 */
#include "sim/haverstrand/SimHvHttpStub.h"

#include "sim/haverstrand/SimHvConsole.h"

#include <QCryptographicHash>
#include <QList>
#include <QTcpSocket>

#include <memory>

#include <zlib.h>

namespace sim {

namespace {

// A request head larger than this is refused.
constexpr int maxHead = 64 * 1024;
// Body limits in bytes: 1 MiB in general, 64 MiB for requests to the firmware path.
constexpr int maxBody = 1 << 20;
constexpr int maxFirmware = 64 << 20;

// The closing call needs no wait before it: disconnectFromHost() lets the bytes already handed to
// write() go out first. Content-Length is counted from the body, so an empty body is announced as
// 0.
void respond(QTcpSocket* socket, const char* status, const QByteArray& type, const QByteArray& body)
{
    QByteArray head = QByteArray("HTTP/1.1 ") + status + "\r\n";
    head += "Content-Type: " + type + "\r\n";
    head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head + body);
    socket->disconnectFromHost();
}

} // namespace

SimHvHttpStub::SimHvHttpStub(QObject* parent) : QObject(parent)
{
    connect(&server_, &QTcpServer::newConnection, this, &SimHvHttpStub::accept);
}

bool SimHvHttpStub::listen(const QHostAddress& address, quint16 port)
{
    return server_.listen(address, port);
}

QByteArray SimHvHttpStub::libraryJson()
{
    return QByteArray(R"({"name":"Amplifier library","version":"2.1","children":[)"
                      R"({"name":"Line","children":[)"
                      R"({"name":"Cabinet A BI LF GREY 8 OHM","presetId":"line-a-lf","vendorId":1,"version":3,"preset":"QUFB"},)"
                      R"({"name":"Cabinet A BI HF","presetId":"line-a-hf","vendorId":1,"version":3,"preset":"QkJC"}]},)"
                      R"({"name":"Sub","children":[)"
                      R"({"name":"Sub 10 BTL","presetId":"sub-10","vendorId":1,"version":1,"preset":"Q0ND"}]}]})");
}

QByteArray SimHvHttpStub::gzipped(const QByteArray& json)
{
    // 15 bits of window plus 16 for the gzip wrapper.
    z_stream stream{};
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // deflateBound() gives the largest size the output can reach, so the single deflate() call
    // with Z_FINISH below completes without a loop. The unused tail is cut off by the resize to
    // total_out.
    QByteArray out(int(deflateBound(&stream, uLong(json.size()))) + 32, '\0');
    // zlib takes the input through a non-const pointer but only reads it, so the cast leaves the
    // caller's array unchanged.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(json.constData()));
    stream.avail_in = uInt(json.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(int(stream.total_out));
    deflateEnd(&stream);
    return out;
}

void SimHvHttpStub::accept()
{
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        // The lambda holds the buffer, so a request that arrives in several pieces is collected
        // across calls and the buffer goes away with the connection.
        auto pending = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, pending] { serve(socket, *pending); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void SimHvHttpStub::serve(QTcpSocket* socket, QByteArray& pending)
{
    pending += socket->readAll();
    const int headEnd = pending.indexOf("\r\n\r\n");
    if (headEnd < 0) {
        if (pending.size() > maxHead)
            respond(socket, "431 Request Header Fields Too Large", "text/plain", QByteArray());
        return;
    }
    // Splitting at the newline leaves a carriage return on each line, which trimmed() removes.
    // "POST /jrpc HTTP/1.1" gives the method "POST" and the target "/jrpc"; a missing part becomes
    // empty through value() and ends in the 404 answer.
    const QList<QByteArray> lines = pending.left(headEnd).split('\n');
    const QList<QByteArray> request = lines.value(0).trimmed().split(' ');
    const QByteArray method = request.value(0);
    const QByteArray target = request.value(1);
    // Stays 0 without a Content-Length header, so a plain GET is complete as soon as its head is.
    qint64 length = 0;
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray header = lines.at(i).trimmed();
        const int colon = header.indexOf(':');
        if (colon > 0 && header.left(colon).trimmed().toLower() == "content-length")
            length = header.mid(colon + 1).trimmed().toLongLong();
    }
    // Judged from the announced length, before the body has to be there.
    if (length < 0 || length > (target == firmwarePath ? maxFirmware : maxBody)) {
        respond(socket, "413 Payload Too Large", "text/plain", QByteArray());
        return;
    }
    if (firmwareStall_ && method == "POST" && target == firmwarePath) {
        // Nothing more is read: the sender's and the kernel's buffers fill.
        simHvPrint("firmware-stalled", QString::number(pending.size()));
        // Ends the calls of serve() for this socket. The deleteLater connection has the socket
        // itself as receiver, so it stays and still frees the socket when the peer leaves.
        socket->disconnect(this);
        socket->setReadBufferSize(1);
        pending.clear();
        return;
    }
    // The 4 is the blank line's "\r\n\r\n": with the head ending at 100 and a length of 20, 124
    // bytes must be in.
    if (pending.size() < headEnd + 4 + length)
        return;

    simHvPrint("http", QString::fromLatin1(method + ' ' + target));
    for (int i = 1; i < lines.size(); ++i)
        simHvPrint("http-header", QString::fromLatin1(lines.at(i).trimmed()));
    simHvPrint("http-body", QString::number(length));
    const QByteArray body = pending.mid(headEnd + 4, int(length));
    pending.clear();

    if (method == "GET" && target == libraryPath)
        respond(socket, "200 OK", "application/gzip", library_);
    else if (method == "POST" && target == libraryPath) {
        // The library file as the program's package holds it, gzip-compressed: served
        // as it came from now on.
        simHvPrint("library", QStringLiteral("%1 %2").arg(body.size()).arg(QString::fromLatin1(
                                  QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex())));
        library_ = body;
        respond(socket, "200 OK", "text/plain", QByteArray());
    } else if (method == "POST" && target == firmwarePath) {
        simHvPrint("firmware", QStringLiteral("%1 %2").arg(body.size()).arg(QString::fromLatin1(
                                   QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex())));
        respond(socket, "200 OK", "text/plain", firmwareAnswer_);
        // Depends on the answer that was set, not on the image: any text other than the exact
        // success word reports the image as not accepted.
        emit firmwareReceived(firmwareAnswer_ == firmwareSuccess);
    } else if (method == "POST" && target == rpcPath) {
        simHvPrint("jrpc", QString::fromLatin1(body));
        respond(socket, "200 OK", "application/json", QByteArray(R"({"jsonrpc":"2.0","id":1,"result":null})"));
    } else
        respond(socket, "404 Not Found", "text/plain", QByteArray("not found\n"));
}

} // namespace sim
