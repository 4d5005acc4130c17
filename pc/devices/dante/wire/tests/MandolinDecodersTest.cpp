#include "CodecTestSupport.h"

#include "devices/dante/wire/MandolinHandlers.h"

#include <gtest/gtest.h>

#include <string>

using namespace zok;
using zok::testing::MessageRoom;
using zok::testing::messageOf;

namespace {

struct Decoded {
    bool ok = false;
    uint32_t group = 0;
    std::vector<uint32_t> ids;
    std::vector<uint32_t> values;
};

Decoded decodeReply(const std::vector<uint32_t>& words, uint32_t capacity = 16)
{
    MessageRoom room = messageOf(18, 1, words);
    uint32_t ids[16], values[16], count = 0;
    Decoded d;
    d.ok = MandolinHandlers().MandolinMsg_decodeParameterReply(&room.msg, &d.group, ids, values, &count, capacity);
    if (d.ok) {
        d.ids.assign(ids, ids + count);
        d.values.assign(values, values + count);
    }
    return d;
}

Decoded decodeSet(const std::vector<uint32_t>& words)
{
    MessageRoom room = messageOf(19, 0, words);
    uint32_t ids[16], values[16], count = 0;
    Decoded d;
    d.ok = MandolinHandlers().MandolinMsg_decodeParameterSet(&room.msg, &d.group, ids, values, &count, 16);
    if (d.ok) {
        d.ids.assign(ids, ids + count);
        d.values.assign(values, values + count);
    }
    return d;
}

// Words of texts laid out from byte 8 on, as the wire carries them.
std::vector<uint32_t> stringMessage(uint32_t firstId, uint32_t addressing, const std::string& bytes)
{
    std::vector<uint32_t> words = {firstId, addressing};
    for (size_t i = 0; i < bytes.size(); i += 4) {
        uint32_t word = 0;
        for (size_t k = 0; k < 4; ++k)
            word = word << 8 | (i + k < bytes.size() ? uint8_t(bytes[i + k]) : 0u);
        words.push_back(word);
    }
    return words;
}

} // namespace

TEST(MandolinDecodersTest, ParameterReplyReadsRangeAndPairModes)
{
    Decoded down = decodeReply({5, 0x00800100, 111, 222});
    ASSERT_TRUE(down.ok);
    EXPECT_EQ(down.group, 1u);
    EXPECT_EQ(down.ids, (std::vector<uint32_t>{5, 4}));
    EXPECT_EQ(down.values, (std::vector<uint32_t>{111, 222}));

    Decoded up = decodeReply({5, 0x00000300, 111, 222, 333});
    EXPECT_EQ(up.group, 3u);
    EXPECT_EQ(up.ids, (std::vector<uint32_t>{5, 6, 7}));

    Decoded pairs = decodeReply({5, 0x20000200, 111, 40, 222, 9, 333});
    EXPECT_EQ(pairs.group, 2u);
    EXPECT_EQ(pairs.ids, (std::vector<uint32_t>{5, 40, 9}));
    EXPECT_EQ(pairs.values, (std::vector<uint32_t>{111, 222, 333}));

    EXPECT_TRUE(decodeReply({5, 0x20000200}).ok) << "no values";
    EXPECT_FALSE(decodeReply({5}).ok);
    EXPECT_FALSE(decodeReply({5, 0, 1, 2, 3}, 2).ok) << "more values than the arrays hold";
}

TEST(MandolinDecodersTest, ParameterSetRangeModeStartsAtOneAndCountsUp)
{
    Decoded range = decodeSet({1, 0x10800100, 7, 8});
    ASSERT_TRUE(range.ok);
    EXPECT_EQ(range.ids, (std::vector<uint32_t>{1, 2})) << "bit 23 does not count down in mode 1";
    EXPECT_FALSE(decodeSet({2, 0x10000100, 7}).ok);

    Decoded pairs = decodeSet({5, 0x20000100, 100, 9, 200});
    EXPECT_EQ(pairs.ids, (std::vector<uint32_t>{5, 9}));
    Decoded down = decodeSet({5, 0x00800100, 100, 200});
    EXPECT_EQ(down.ids, (std::vector<uint32_t>{5, 4}));
}

TEST(MandolinDecodersTest, StringsAreCopiedInWireOrderWithTheirIds)
{
    const MandolinHandlers handlers;
    uint32_t group = 0, count = 0;
    uint32_t ids[MandolinHandlers::STRING_ENTRIES_MAX];
    const char* texts[MandolinHandlers::STRING_ENTRIES_MAX];
    uint32_t lengths[MandolinHandlers::STRING_ENTRIES_MAX];
    char storage[MandolinHandlers::STRING_STORAGE];

    MessageRoom down = messageOf(24, 0, stringMessage(20, 0x00820500, std::string("Left\0Main top\0", 14)));
    ASSERT_TRUE(handlers.MandolinMsg_decodeStrings(&down.msg, &group, ids, texts, lengths, &count, storage));
    EXPECT_EQ(group, 5u);
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(ids[0], 20u);
    EXPECT_EQ(ids[1], 19u);
    EXPECT_STREQ(texts[0], "Left");
    EXPECT_STREQ(texts[1], "Main top");
    EXPECT_EQ(lengths[1], 8u);

    MessageRoom single = messageOf(24, 0, stringMessage(20, 0x00810000, std::string("", 1)));
    ASSERT_TRUE(handlers.MandolinMsg_decodeStrings(&single.msg, &group, ids, texts, lengths, &count, storage));
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(ids[0], 20u) << "a single text counts up whatever bit 23 says";
    EXPECT_EQ(lengths[0], 0u);

    const std::string longest(64, 'x');
    MessageRoom sixtyFour = messageOf(24, 0, stringMessage(1, 0x00010000, longest + std::string("\0", 1)));
    EXPECT_TRUE(handlers.MandolinMsg_decodeStrings(&sixtyFour.msg, &group, ids, texts, lengths, &count, storage));

    struct Case {
        const char* name;
        std::vector<uint32_t> words;
    } refused[] = {
        {"low bits set", stringMessage(1, 0x00010001, std::string("a\0", 2))},
        {"mode 1", stringMessage(1, 0x10010000, std::string("a\0", 2))},
        {"mode 2", stringMessage(1, 0x20010000, std::string("a\0", 2))},
        {"bits 24 to 27", stringMessage(1, 0x01010000, std::string("a\0", 2))},
        {"count 0", stringMessage(1, 0x00000000, std::string("a\0", 2))},
        {"65 bytes", stringMessage(1, 0x00010000, std::string(65, 'x') + std::string("\0", 1))},
        {"no NUL before the end", stringMessage(1, 0x00010000, "abcd")},
        {"second text missing", stringMessage(1, 0x00020000, std::string("abc\0", 4))},
    };
    for (const Case& c : refused) {
        MessageRoom room = messageOf(24, 0, c.words);
        EXPECT_FALSE(handlers.MandolinMsg_decodeStrings(&room.msg, &group, ids, texts, lengths, &count, storage))
            << c.name;
    }
}

TEST(MandolinDecodersTest, InfoWordAndPairs)
{
    const MandolinHandlers handlers;
    uint32_t top = 9, middle = 9, low = 9, w1 = 9, w2 = 9, w3 = 9;
    MessageRoom info = messageOf(3, 1, {0x2005ABCD, 0x11223344, 7});
    ASSERT_TRUE(handlers.MandolinMsg_decodeInfoWord(&info.msg, &top, &middle, &low, &w1, &w2, &w3));
    EXPECT_EQ(top, 2u);
    EXPECT_EQ(middle, 0x005u);
    EXPECT_EQ(low, 0xABCDu);
    EXPECT_EQ(w1, 0x11223344u);
    EXPECT_EQ(w2, 7u);
    EXPECT_EQ(w3, 0u);
    MessageRoom shortInfo = messageOf(3, 1, {0x2005ABCD});
    EXPECT_FALSE(handlers.MandolinMsg_decodeInfoWord(&shortInfo.msg, &top, &middle, &low, &w1, &w2, &w3));
    EXPECT_EQ(top + middle + low + w1 + w2 + w3, 0u);

    int32_t first[4];
    uint32_t second[4], count = 9;
    MessageRoom pairs = messageOf(4, 1, {3, 1, 0x10203, 2, 0x40000, 5});
    ASSERT_TRUE(handlers.MandolinMsg_decodePairs(&pairs.msg, first, second, &count, 4));
    ASSERT_EQ(count, 3u) << "a lone last word makes no pair";
    EXPECT_EQ(first[0], -1);
    EXPECT_EQ(second[0], 3u);
    EXPECT_EQ(first[2], 2);
    EXPECT_EQ(second[2], 0x40000u);
    MessageRoom empty = messageOf(4, 1, {});
    ASSERT_TRUE(handlers.MandolinMsg_decodePairs(&empty.msg, first, second, &count, 4));
    EXPECT_EQ(count, 0u);
}

TEST(MandolinDecodersTest, NackCodeAndSubIds)
{
    const MandolinHandlers handlers;
    struct Case {
        uint8_t id;
        uint8_t flags;
        std::vector<uint32_t> words;
        uint32_t code;
    } cases[] = {
        {19, 5, {12}, 12},
        {112, 5, {13, 8}, 8},
        {19, 1, {12}, 0},
        {6, 5, {}, 0},
        {112, 5, {8}, 8},
    };
    for (const Case& c : cases) {
        MessageRoom room = messageOf(c.id, c.flags, c.words);
        EXPECT_EQ(handlers.MandolinMsg_nackCode(&room.msg), c.code) << int(c.id) << " " << c.words.size();
    }
    for (int id = 0; id < 256; ++id) {
        const bool expected = id == 6 || id == 7 || id == 8 || id == 9 || id == 14 || id == 15 || id == 112;
        EXPECT_EQ(handlers.MandolinMsg_hasSubId(uint8_t(id)), expected) << id;
    }
}
