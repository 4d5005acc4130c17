#include "devices/kestor/KestorHostQueryReply.h"
#include "devices/kestor/KestorLinkTiming.h"

#include <gtest/gtest.h>

namespace zok {
namespace {

QByteArray reply(std::initializer_list<int> bytes)
{
    QByteArray data;
    for (int byte : bytes)
        data.append(char(byte));
    return data;
}

TEST(KestorHostQueryReply, OnlyTenByteRepliesNameAHostLeastSignificantOctetFirst)
{
    struct Case
    {
        QByteArray datagram;
        QString host;
    };
    const Case cases[] = {
        {reply({9, 9, 9, 9, 9, 9, 1, 2, 168, 192}), QStringLiteral("192.168.2.1")},
        {reply({0, 0, 0, 0, 0, 0, 2, 0, 0, 0x7F}), QStringLiteral("127.0.0.2")},
        // The module does not know the address yet.
        {reply({0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), QString()},
        {reply({0, 0, 0, 0, 0, 0, 1, 2, 168}), QString()},
        {reply({0, 0, 0, 0, 0, 0, 1, 2, 168, 192, 0}), QString()},
        {QByteArray(), QString()},
    };
    for (const Case& c : cases) {
        const QHostAddress host = readKestorHostQueryReply(c.datagram);
        EXPECT_EQ(host.isNull() ? QString() : host.toString(), c.host) << c.datagram.toHex().constData();
    }
    EXPECT_EQ(kestorHostQueryRequest, QByteArray("GetHostIP", 9));
}

TEST(KestorLinkTiming, OnlyALinkHeldAtConnectOnALinkLocalHostWaitsTheLongDelay)
{
    const KestorLinkTiming timing;
    EXPECT_EQ(timing.reconnectDelay(true, true), 72000);
    EXPECT_EQ(timing.reconnectDelay(true, false), 5000);
    EXPECT_EQ(timing.reconnectDelay(false, true), 5000);
    EXPECT_EQ(timing.reconnectDelay(false, false), 5000);
    // The durations the link tests shorten.
    EXPECT_EQ(timing.queryRetryMs, 10000);
    EXPECT_EQ(timing.visitPeriodMs, 30000);
}

} // namespace
} // namespace zok
