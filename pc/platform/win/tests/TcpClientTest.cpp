// The blocking client against a listener on 127.0.0.1 made with plain sockets.
#include "win/TcpClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// A listening socket on a free loopback port; accept() takes one connection.
class TcpClientListener
{
public:
    TcpClientListener()
    {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        ::bind(fd, reinterpret_cast<sockaddr*>(&address), size);
        ::listen(fd, 4);
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
        port = ntohs(address.sin_port);
    }
    ~TcpClientListener()
    {
        if (peer >= 0)
            ::close(peer);
        ::close(fd);
    }
    int accept()
    {
        peer = ::accept(fd, nullptr, nullptr);
        return peer;
    }
    void closePeer()
    {
        ::close(peer);
        peer = -1;
    }

    int fd = -1;
    int peer = -1;
    quint16 port = 0;
};

TEST(TcpClient, LocalhostReachesTheIpv4ListenerAndReadsInBoundedPieces)
{
    TcpClientListener listener;
    win::TcpClient client;
    ASSERT_EQ(client.connectTo(QStringLiteral("localhost"), listener.port, 2000),
              win::TcpClient::ConnectResult::Connected);
    ASSERT_GE(listener.accept(), 0);
    // Nothing there yet: the wait ends with nothing.
    EXPECT_TRUE(client.receive(100, 20).isEmpty());

    const QByteArray answer(150, 'x');
    ASSERT_EQ(::send(listener.peer, answer.constData(), size_t(answer.size()), 0), 150);
    EXPECT_EQ(client.receive(100, 2000), QByteArray(100, 'x'));
    EXPECT_EQ(client.receive(100, 2000), QByteArray(50, 'x'));

    EXPECT_EQ(client.send("[]\n"), 3);
    char line[8] = {};
    EXPECT_EQ(::recv(listener.peer, line, sizeof line, 0), 3);
    EXPECT_STREQ(line, "[]\n");

    // A peer that closed gives nothing at once, and writing to it raises no signal.
    listener.closePeer();
    EXPECT_TRUE(client.receive(100, 2000).isEmpty());
    qint64 last = 0;
    for (int attempt = 0; attempt < 50 && last >= 0; ++attempt) {
        last = client.send("line\n");
        ::usleep(1000);
    }
    EXPECT_EQ(last, -1);
    client.close();
    EXPECT_FALSE(client.isOpen());
    EXPECT_EQ(client.send("x"), -1);
    EXPECT_TRUE(client.receive(100, 10).isEmpty());
}

TEST(TcpClient, FailuresAreToldApart)
{
    quint16 closedPort = 0;
    {
        TcpClientListener gone;
        closedPort = gone.port;
    }
    win::TcpClient client;
    EXPECT_EQ(client.connectTo(QStringLiteral("127.0.0.1"), closedPort, 2000),
              win::TcpClient::ConnectResult::ConnectFailed);
    EXPECT_FALSE(client.isOpen());
    const char* hosts[] = {"", "no-such-host.invalid", "::1"};
    for (const char* host : hosts)
        EXPECT_EQ(client.connectTo(QLatin1String(host), 1234, 2000), win::TcpClient::ConnectResult::InvalidHost)
            << host;
}

} // namespace
