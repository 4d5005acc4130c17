#include "win/IpHelper.h"

#include <gtest/gtest.h>

namespace {

const QByteArray arpText = "IP address       HW type     Flags       HW address            Mask     Device\n"
                           "192.168.1.20     0x1         0x2         00:1d:c1:0a:0b:0c     *        eth0\n"
                           "192.168.1.21     0x1         0x0         00:00:00:00:00:00     *        eth0\n"
                           "192.168.1.22     0x1         0x2         00:1d:c1:0a:0b        *        eth0\n";

TEST(IpHelper, NeighboursAreReadFromTheKernelsTableText)
{
    EXPECT_EQ(win::neighbourFromArpText(arpText, 0xC0A80114), 0x001DC10A0B0Cull);
    // An incomplete entry, a cut hardware address and an unknown neighbour give nothing.
    EXPECT_EQ(win::neighbourFromArpText(arpText, 0xC0A80115), 0u);
    EXPECT_EQ(win::neighbourFromArpText(arpText, 0xC0A80116), 0u);
    EXPECT_EQ(win::neighbourFromArpText(arpText, 0xC0A80117), 0u);
    EXPECT_EQ(win::neighbourFromArpText(QByteArray(), 0xC0A80114), 0u);
}

TEST(IpHelper, SendArpAnswersFromTheInstalledTable)
{
    const QHash<win::IPAddr, quint64> table{{0x7F000002, 0x0A0B0C0D0E0Full}};
    win::setNeighbourTable(&table);
    unsigned char mac[8] = {};
    win::ULONG length = sizeof mac;
    EXPECT_EQ(win::SendARP(0x7F000002, 0x7F000001, mac, &length), win::NO_ERROR);
    EXPECT_EQ(length, 6u);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(mac), 6), QByteArray::fromHex("0a0b0c0d0e0f"));
    EXPECT_EQ(win::SendARP(0x7F000003, 0x7F000001, mac, &length), win::ERROR_BAD_NET_NAME);
    length = 4;
    EXPECT_EQ(win::SendARP(0x7F000002, 0x7F000001, mac, &length), win::ERROR_INVALID_PARAMETER);
    win::setNeighbourTable(nullptr);
}

TEST(IpHelper, ConfiguredAddressesStandForInterfaces)
{
    const QVector<win::NetworkAdapter> adapters =
        win::networkAdapters({QStringLiteral("127.0.0.1"), QStringLiteral("not an address"), QStringLiteral(" 127.0.0.5")});
    ASSERT_EQ(adapters.size(), 2);
    EXPECT_EQ(adapters[1].hardwareAddress, "127.0.0.5");
    EXPECT_EQ(adapters[1].ipv4.value(0), QHostAddress(QStringLiteral("127.0.0.5")));
    EXPECT_FALSE(adapters[1].loopback);
    for (const win::NetworkAdapter& adapter : win::networkAdapters({}))
        EXPECT_FALSE(adapter.loopback) << adapter.readableName.toStdString();
}

} // namespace
