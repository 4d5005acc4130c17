#include "win/TcpClient.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

namespace win {

namespace {

// Waits for the events on the socket; false on a time-out or an error.
bool waitFor(int fd, short events, int timeoutMs)
{
    pollfd entry{fd, events, 0};
    for (;;) {
        const int ready = ::poll(&entry, 1, std::max(0, timeoutMs));
        if (ready >= 0)
            return ready > 0;
        if (errno != EINTR)
            return false;
    }
}

// A non-blocking connect bounded by the time; the socket stays non-blocking.
bool connectWithin(int fd, const sockaddr* address, socklen_t length, int timeoutMs)
{
    if (::connect(fd, address, length) == 0)
        return true;
    if (errno != EINPROGRESS || !waitFor(fd, POLLOUT, timeoutMs))
        return false;
    int error = 0;
    socklen_t size = sizeof error;
    return ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
}

} // namespace

TcpClient::~TcpClient()
{
    close();
}

TcpClient::ConnectResult TcpClient::connectTo(const QString& host, quint16 port, int timeoutMs)
{
    close();
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* found = nullptr;
    if (host.isEmpty() || ::getaddrinfo(host.toLatin1().constData(), nullptr, &hints, &found) != 0 || !found)
        return ConnectResult::InvalidHost;
    const std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> addresses(found, &::freeaddrinfo);
    bool made = false;
    for (const addrinfo* entry = found; entry; entry = entry->ai_next) {
        const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
        if (socket < 0)
            continue;
        made = true;
        sockaddr_in address = *reinterpret_cast<const sockaddr_in*>(entry->ai_addr);
        address.sin_port = htons(port);
        if (connectWithin(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address, timeoutMs)) {
            fd = socket;
            return ConnectResult::Connected;
        }
        ::close(socket);
    }
    return made ? ConnectResult::ConnectFailed : ConnectResult::SocketFailed;
}

qint64 TcpClient::send(const QByteArray& bytes)
{
    if (fd < 0)
        return -1;
    for (;;) {
        const ssize_t written = ::send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (written >= 0 || errno != EINTR)
            return written;
    }
}

QByteArray TcpClient::receive(int maxBytes, int timeoutMs)
{
    if (fd < 0 || maxBytes <= 0 || !waitFor(fd, POLLIN, timeoutMs))
        return QByteArray();
    QByteArray bytes(maxBytes, '\0');
    for (;;) {
        const ssize_t read = ::recv(fd, bytes.data(), size_t(maxBytes), MSG_DONTWAIT);
        if (read > 0) {
            bytes.truncate(int(read));
            return bytes;
        }
        if (read < 0 && errno == EINTR)
            continue;
        return QByteArray();
    }
}

void TcpClient::close()
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace win
