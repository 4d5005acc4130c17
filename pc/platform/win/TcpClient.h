#pragma once

#include <QByteArray>
#include <QString>

namespace win {

// A blocking TCP connection over IPv4, in place of the Windows sockets the
// measurement program is driven through. Every wait is bounded by the caller,
// and a peer that has gone never raises a signal in this process.
class TcpClient
{
public:
    enum class ConnectResult { Connected, InvalidHost, SocketFailed, ConnectFailed };

    TcpClient() = default;
    ~TcpClient();
    TcpClient(const TcpClient&) = delete;
    TcpClient& operator=(const TcpClient&) = delete;

    // Resolves the host to its IPv4 addresses only ("localhost" is 127.0.0.1,
    // never ::1) and connects to the first that answers, waiting at most the
    // time for each.
    ConnectResult connectTo(const QString& host, quint16 port, int timeoutMs);
    bool isOpen() const { return fd >= 0; }
    // One write of the bytes without waiting; the count written, -1 on failure.
    qint64 send(const QByteArray& bytes);
    // Waits at most the time for bytes and reads at most the count; empty on a
    // time-out, a closed peer or an error.
    QByteArray receive(int maxBytes, int timeoutMs);
    void close();

private:
    int fd = -1;
};

} // namespace win
