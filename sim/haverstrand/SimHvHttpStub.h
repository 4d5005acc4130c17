#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QTcpServer>

class QTcpSocket;

namespace sim {

// The amplifier's web server as far as the line-protocol tests need it: the preset
// library file and JSON-RPC requests. Every request is printed, head and body size,
// so that a test sees what the program sent.
class SimHvHttpStub : public QObject
{
    Q_OBJECT

public:
    static constexpr const char* libraryPath = "/api/library";
    static constexpr const char* rpcPath = "/jrpc";

    explicit SimHvHttpStub(QObject* parent = nullptr);
    bool listen(const QHostAddress& address, quint16 port);
    quint16 port() const { return server_.serverPort(); }

    // The bytes served for the library file.
    static QByteArray libraryBody();

private:
    void accept();
    void serve(QTcpSocket* socket, QByteArray& pending);

    QTcpServer server_;
};

} // namespace sim
