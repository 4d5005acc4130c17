#include "devices/quembra/vospa/COAPMessage.h"
#include "devices/quembra/vospa/VospaFileTransfer.h"

#include "VospaLinkFixture.h"

namespace zok {
namespace {

using namespace vospa_test;

// "system" and "dev_init" as the sim prints Uri-Path options.
const QString pathOptions = QStringLiteral("11=73797374656d 11=6465765f696e6974");

class VospaFileTransferTest : public VospaLinkFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim_.command(QStringLiteral("heartbeats on")));
        start(sim_, 1);
        link_ = openLink(sim_);
        ASSERT_NE(link_, nullptr);
        ASSERT_TRUE(waitUntil([&] { return link_->state() == VospaConnection::Connected; }, 3000));
    }

    // Every block and the closing message, each with a fresh transfer token, as the
    // workers send them.
    void sendAll(VospaFileTransfer& transfer)
    {
        while (transfer.hasMore())
            sendWithToken(transfer.nextBlock());
        sendWithToken(transfer.finalMessage());
    }

    void sendWithToken(QByteArray message)
    {
        COAPMessage::setRawToken(message, link_->nextTransferToken(), VospaConnection::tokenLength);
        link_->sendMessage(message);
    }

    SimAmpProcess sim_{{QStringLiteral("--heartbeat-ms=100")}};
    VospaConnection* link_ = nullptr;
};

TEST_F(VospaFileTransferTest, BlocksCarryNumberMoreFlagAndSizeInWireOrder)
{
    struct Case
    {
        int size;
        // Block1 and Size1 of each block, as the sim prints them.
        QStringList blocks;
        int lastBlockBytes;
    };
    const Case cases[] = {
        {1, {QStringLiteral("27=05 60=01")}, 1},
        {512, {QStringLiteral("27=05 60=0200")}, 512},
        {513, {QStringLiteral("27=0d 60=0201"), QStringLiteral("27=15 60=0201")}, 1},
    };
    for (const Case& c : cases) {
        VospaFileTransfer transfer;
        ASSERT_TRUE(transfer.startWithData(QStringLiteral("system/dev_init"), QByteArray(c.size, 'x')));
        sendAll(transfer);
        const QString done = QStringLiteral("^transfer path=system/dev_init bytes=%1 match=1$").arg(c.size);
        ASSERT_TRUE(sim_.waitForLine(rx(done), 3000)) << c.size;
        QStringList seen;
        for (const QString& line : sim_.lines().filter(rx(QStringLiteral("^opts .* 27="))))
            seen << line.section(QLatin1Char(' '), 2);
        QStringList expected;
        for (const QString& block : c.blocks)
            expected << pathOptions + QStringLiteral(" 12= ") + block;
        EXPECT_EQ(seen.mid(seen.size() - expected.size()), expected) << c.size;
        const QString last = QStringLiteral("^block path=system/dev_init num=%1 more=0 bytes=%2$")
                                 .arg(c.blocks.size() - 1)
                                 .arg(c.lastBlockBytes);
        EXPECT_GE(sim_.count(rx(last)), 1) << c.size;
        EXPECT_EQ(transfer.nextBlock(), QByteArray(4, '\0'));
    }
}

TEST_F(VospaFileTransferTest, ALargeFileGoesInEighteenBlocksAndItsChecksumMatches)
{
    QByteArray data(9000, '\0');
    for (int i = 0; i < data.size(); ++i)
        data[i] = char(i * 7);
    VospaFileTransfer transfer;
    ASSERT_TRUE(transfer.startWithData(QStringLiteral("system/dev_init"), data));
    sendAll(transfer);
    ASSERT_TRUE(sim_.waitForLine(rx(QStringLiteral("^transfer path=system/dev_init bytes=9000 match=1$")), 5000));
    EXPECT_EQ(sim_.count(rx(QStringLiteral("^block path=system/dev_init num=\\d+ more=1 bytes=512$"))), 17);
    EXPECT_EQ(sim_.count(rx(QStringLiteral("^block path=system/dev_init num=17 more=0 bytes=296$"))), 1);
    EXPECT_EQ(sim_.count(rx(QStringLiteral("^opts mid=\\d+ ") + pathOptions + QStringLiteral(" 12= 27=0115 60=2328$"))),
        1);
    // The closing POST: the path and Content-Format, no block options.
    EXPECT_EQ(sim_.count(rx(QStringLiteral("^opts mid=\\d+ ") + pathOptions + QStringLiteral(" 12=$"))), 1);
}

TEST_F(VospaFileTransferTest, TheClosingPayloadIsTheRawChecksumOfTheData)
{
    VospaFileTransfer transfer;
    ASSERT_TRUE(transfer.startWithData(QStringLiteral("system/dev_init"), QByteArrayLiteral("123456789")));
    sendAll(transfer);
    ASSERT_TRUE(sim_.waitForLine(rx(QStringLiteral("^transfer path=system/dev_init bytes=9 match=1$")), 3000));
    EXPECT_EQ(sim_.count(rx(QStringLiteral("^rx primary type=0 code=2 .*path=system/dev_init payload=340bc6d9$"))), 1);

    // Reused, it starts over with the new data and its own checksum.
    ASSERT_TRUE(transfer.startWithData(QStringLiteral("system/dev_init"), QByteArrayLiteral("12345678")));
    sendAll(transfer);
    EXPECT_TRUE(sim_.waitForLine(rx(QStringLiteral("^transfer path=system/dev_init bytes=8 match=1$")), 3000));
}

TEST(VospaFileTransfer, NothingToSendMakesNoTransfer)
{
    VospaFileTransfer transfer;
    EXPECT_FALSE(transfer.hasMore());
    EXPECT_EQ(transfer.nextBlock(), QByteArray(4, '\0'));
    EXPECT_FALSE(transfer.startWithData(QStringLiteral("system/dev_init"), QByteArray()));
    EXPECT_FALSE(transfer.hasMore());
    EXPECT_EQ(transfer.nextBlock(), QByteArray(4, '\0'));
}

} // namespace
} // namespace zok
