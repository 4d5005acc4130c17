#include "sim/kestor/SimKestorDevice.h"
#include "sim/kestor/SimKestorWire.h"

#include <gtest/gtest.h>

namespace sim {
namespace {

using kestorwire::Message;
using Bytes = std::vector<uint8_t>;

// Worked out by hand: the header check is the complement of the sum of the
// first six bytes, the payload check that of the sum of every payload byte.
TEST(SimKestorWire, MessagesEncodeToTheBytesOfTheFormat)
{
    struct Case
    {
        Message message;
        Bytes bytes;
    };
    const Case cases[] = {
        {{1, 0, 6, {0, 0}},
         {0xAB, 0x01, 0x00, 0x02, 0x00, 0x06, 0xFF, 0x4B, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
        {{7, 1, 3, {0x2041001D, 0xC10A0B0C}},
         {0xAB, 0x07, 0x00, 0x02, 0x01, 0x03, 0xFF, 0x47, 0x20, 0x41, 0x00, 0x1D, 0xC1, 0x0A, 0x0B, 0x0C, 0xFF, 0xFF,
          0xFE, 0x9F}},
        {{255, 0, 1, {}}, {0xAB, 0xFF, 0x00, 0x00, 0x00, 0x01, 0xFE, 0x54}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kestorwire::encode(c.message), c.bytes) << int(c.message.id);
        std::vector<Message> decoded;
        size_t consumed = 0;
        ASSERT_TRUE(kestorwire::decode(c.bytes.data(), c.bytes.size(), decoded, consumed));
        ASSERT_EQ(decoded.size(), 1u);
        EXPECT_EQ(consumed, c.bytes.size());
        EXPECT_EQ(decoded[0].payload, c.message.payload);
        EXPECT_EQ(decoded[0].sequence, c.message.sequence);
    }
}

TEST(SimKestorWire, ACutMessageWaitsAndABadOneStopsTheRead)
{
    const Bytes whole = kestorwire::encode({3, 0, 4, {9}});
    std::vector<Message> decoded;
    size_t consumed = 0;
    EXPECT_TRUE(kestorwire::decode(whole.data(), whole.size() - 1, decoded, consumed));
    EXPECT_EQ(consumed, 0u);
    EXPECT_TRUE(decoded.empty());
    Bytes broken = whole;
    broken[7] ^= 1;
    EXPECT_FALSE(kestorwire::decode(broken.data(), broken.size(), decoded, consumed));
    broken = whole;
    broken.back() ^= 1;
    EXPECT_FALSE(kestorwire::decode(broken.data(), broken.size(), decoded, consumed));
}

// The device's part of the handshake: its own requests follow the program's
// messages, in one block with the reply before them when it is fast.
TEST(SimKestorDevice, ItsOwnRequestsFollowTheConnectAndTheStatusQuery)
{
    for (bool fast : {false, true}) {
        SimKestorDevice::Script script;
        script.fast = fast;
        SimKestorDevice device(script);
        const Bytes connect = kestorwire::encode({1, 0, 6, {0, 0}});
        const auto blocks = device.receive(connect.data(), connect.size());
        ASSERT_EQ(blocks.size(), fast ? 1u : 2u);
        std::vector<Message> sent;
        for (const Bytes& block : blocks) {
            size_t consumed = 0;
            ASSERT_TRUE(kestorwire::decode(block.data(), block.size(), sent, consumed));
        }
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(sent[0].flags, kestorwire::Reply);
        EXPECT_EQ(sent[0].payload.size(), 11u);
        EXPECT_EQ(sent[1].id, kestorwire::GetHardwareInfo);
        EXPECT_EQ(sent[1].flags, 0);
    }
}

} // namespace
} // namespace sim
