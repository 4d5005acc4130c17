#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QTcpServer>

class QTcpSocket;

namespace sim {

// The amplifier's web server as far as the program's tests need it: the preset
// library file (fetched, and replaced by a posted one), JSON-RPC requests and firmware
// images. Every request is printed, head and body size, so that a test sees what the
// program sent; a JSON-RPC request also with its body, a posted library and a firmware
// image with their SHA-256.
class SimHvHttpStub : public QObject
{
    Q_OBJECT

public:
    static constexpr const char* libraryPath = "/api/library";
    static constexpr const char* rpcPath = "/jrpc";
    static constexpr const char* firmwarePath = "/api/firmware";
    static constexpr const char* firmwareSuccess = "Success.";

    explicit SimHvHttpStub(QObject* parent = nullptr);
    bool listen(const QHostAddress& address, quint16 port);
    quint16 port() const { return server_.serverPort(); }

    // The library the amplifier holds at start: JSON, served gzip-compressed.
    static QByteArray libraryJson();
    static QByteArray gzipped(const QByteArray& data);
    // What "api/library" serves from now on, compressed; it need not be JSON.
    void setLibrary(const QByteArray& text) { library_ = gzipped(text); }
    // The body that answers a firmware image.
    void setFirmwareAnswer(const QByteArray& answer) { firmwareAnswer_ = answer; }
    // Whether a firmware image stops being read once its head is in, as an
    // amplifier that hangs while it takes one.
    void setFirmwareStall(bool stall) { firmwareStall_ = stall; }

signals:
    // After the answer to a firmware image went out; accepted when it was the
    // amplifier's word for success.
    void firmwareReceived(bool accepted);

private:
    void accept();
    void serve(QTcpSocket* socket, QByteArray& pending);

    QTcpServer server_;
    QByteArray firmwareAnswer_ = firmwareSuccess;
    bool firmwareStall_ = false;
    QByteArray library_ = gzipped(libraryJson());
};

} // namespace sim
