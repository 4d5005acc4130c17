#include "governor/GovernorVariant.h"
#include "governor/Main.h"
#include "governor/tests/GovernorFixture.h"

namespace {

using MainIdentityTest = GovernorFixture;

TEST_F(MainIdentityTest, MacFileGivesTheMacWordsAndTheHardwareIdentity)
{
    struct Case {
        const char* text;
        uint32_t word0;
        uint32_t word1;
    } cases[] = {
        {"00.1a.2b.3c.4d.5e", 0x001A, 0x2B3C4D5E},
        {"00:1A:2B:3C:4D:5E\n", 0x001A, 0x2B3C4D5E},
        {"a0.b1.c2.d3.e4.f5", 0xA0B1, 0xC2D3E4F5},
        {"1.2.3.4.5.6", 0x0102, 0x03040506},
    };
    for (const Case& c : cases) {
        root_.write("/home/user/LoskGovernorApp/MACAddress.txt", c.text);
        MAIN_MACAddressRead();
        MAIN_HardwareIdentityFromMAC(governor_variant->productCode);
        uint32_t mac[2];
        uint32_t identity[2];
        MAIN_MACWordsGet(mac);
        MAIN_HardwareIdentityGet(identity);
        EXPECT_EQ(mac[0], c.word0) << c.text;
        EXPECT_EQ(mac[1], c.word1) << c.text;
        EXPECT_EQ(identity[0], 0x20050000u + c.word0) << c.text;
        EXPECT_EQ(identity[1], c.word1) << c.text;
    }
}

TEST_F(MainIdentityTest, MissingMacFileGivesZeroWords)
{
    MAIN_MACAddressRead();
    uint32_t mac[2] = {1, 1};
    MAIN_MACWordsGet(mac);
    EXPECT_EQ(mac[0], 0u);
    EXPECT_EQ(mac[1], 0u);
}

TEST_F(MainIdentityTest, WrittenMacFileReadsBack)
{
    root_.makeFolder("/home/user/LoskGovernorApp");
    const uint32_t mac[2] = {0x001A, 0x2B3C4D5E};
    MAIN_MACAddressWrite(mac);
    EXPECT_EQ(root_.read("/home/user/LoskGovernorApp/MACAddress.txt"), "00.1a.2b.3c.4d.5e");
}

TEST_F(MainIdentityTest, ExclusiveTokenIsHeldByOnePortAtATime)
{
    PortDesc* first = reinterpret_cast<PortDesc*>(0x10);
    PortDesc* second = reinterpret_cast<PortDesc*>(0x20);
    EXPECT_EQ(MAIN_ExclusiveOwnerGet(), nullptr);
    EXPECT_EQ(MAIN_ExclusiveOwnerSet(first), 1);
    EXPECT_EQ(MAIN_ExclusiveOwnerSet(second), 0);
    EXPECT_EQ(MAIN_ExclusiveOwnerSet(first), 1);
    EXPECT_EQ(MAIN_ExclusiveOwnerGet(), first);
    EXPECT_EQ(MAIN_ExclusiveOwnerSet(nullptr), 1);
    EXPECT_EQ(MAIN_ExclusiveOwnerSet(second), 1);
    MAIN_ExclusiveOwnerSet(nullptr);
}

} // namespace
