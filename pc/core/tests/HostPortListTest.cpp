/*
 * Checks how a comma-separated list of addresses and ports is read and which entries are dropped.
 */
#include "core/HostPortList.h"

#include <gtest/gtest.h>

namespace zok {
namespace {

TEST(HostPortList, KeepsOnlyNumericAddressesWithAPort)
{
    // Ports 0 and 65536 fall outside the valid range. "::1:5353" is split at its last colon, which
    // leaves the IPv6 address ::1.
    const auto targets = hostPortList(QStringLiteral(
        "127.0.0.1:9, 127.0.0.2:65535,nohost:5,10.0.0.1:0,10.0.0.2:65536,10.0.0.3,:80,10.0.0.4:x,,::1:5353"));
    ASSERT_EQ(targets.size(), 3);
    EXPECT_EQ(targets[0], qMakePair(QHostAddress(QStringLiteral("127.0.0.1")), quint16(9)));
    EXPECT_EQ(targets[1], qMakePair(QHostAddress(QStringLiteral("127.0.0.2")), quint16(65535)));
    EXPECT_EQ(targets[2], qMakePair(QHostAddress(QStringLiteral("::1")), quint16(5353)));
    EXPECT_TRUE(hostPortList(QString()).isEmpty());
}

} // namespace
} // namespace zok
