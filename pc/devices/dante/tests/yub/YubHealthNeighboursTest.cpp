#include "devices/dante/tests/yub/YubRequestFixture.h"

#include "devices/dante/YubNeighbourReply.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zok::yubtest {
namespace {

using YubHealthTest = YubRequestFixture;
using YubNeighboursTest = YubRequestFixture;

// One channel record of a DIAGNOSTIC reply: flags in word 1, temperature and
// impedance in bits 16-23 of words 2 and 3.
std::vector<uint32_t> channelRecord(uint32_t channel, uint32_t flags, qint8 temperature, qint8 impedance)
{
    return {channel, flags, uint32_t(quint8(temperature)) << 16, uint32_t(quint8(impedance)) << 16};
}

Bytes diagnosticReply(const std::vector<std::vector<uint32_t>>& records, quint8 sequence, size_t dropWords = 0)
{
    std::vector<uint32_t> payload{MANDOLIN_CUSTOM_DIAGNOSTIC, 1};
    for (const auto& record : records)
        payload.insert(payload.end(), record.begin(), record.end());
    payload.resize(payload.size() - dropWords);
    return replyFrame(payload, MANDOLIN_ID_CUSTOM, sequence);
}

TEST_F(YubHealthTest, ReadDiagnosticsWaitsForTheReplyAndFaultChannelsFollowIt)
{
    shape([](ShapedProduct& product) {
        product.mask = DanteDeviceSpecificsYub::GovernorBit | DanteDeviceSpecificsYub::Dsp1Bit;
        product.channels[DanteDeviceSpecificsYub::Dsp1Bit] = {1, 2, 3, 4};
        product.drivers[0] = 4;
    });
    RunningRequest read([this](DanteThreadItem* item) { return shaped->readDiagnostics(item) ? 1 : 0; });
    const std::vector<SentFrame> frames = sentWhenQueued(1);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].id, MANDOLIN_ID_CUSTOM);
    EXPECT_EQ(frames[0].payload, (std::vector<uint32_t>{MANDOLIN_CUSTOM_DIAGNOSTIC, 1, 0}));
    // Channel 3 (index 2) reports its temperature fault, channel 4 its protect.
    receiveShaped(diagnosticReply({channelRecord(0, 0, 40, 8), channelRecord(1, 0, 41, 8),
                                   channelRecord(2, 1u << 4, 90, 8), channelRecord(3, 1u << 0, -128, -3)},
                                  frames[0].sequence));
    EXPECT_EQ(read.finish(), 1);
    EXPECT_EQ(shaped->faultChannels(), (QSet<int>{3, 4}));
    EXPECT_TRUE(shaped->hasFaultChannels());
    std::vector<qint8> temperatures;
    shaped->amplifierTemperatures(temperatures);
    EXPECT_EQ(temperatures, (std::vector<qint8>{40, 41, 90, -128, 0, 0}));
    std::vector<qint8> impedances;
    shaped->amplifierImpedances(impedances);
    EXPECT_EQ(impedances[3], -3);

    // Silent DSP1 adds all of its channels.
    for (int poll = 0; poll < 3; ++poll)
        shaped->pollStatus();
    EXPECT_EQ(shaped->faultChannels(), (QSet<int>{1, 2, 3, 4}));
}

TEST_F(YubHealthTest, AShortDiagnosticReplyUpdatesOnlyItsCompleteRecords)
{
    shape([](ShapedProduct& product) { product.drivers[0] = 3; });
    receiveShaped(diagnosticReply({channelRecord(0, 0, 30, 5), channelRecord(1, 0, 31, 5)}, 1));
    // The second record loses its last word: channel 2 keeps its old values.
    receiveShaped(diagnosticReply({channelRecord(0, 1u << 4, 50, 6), channelRecord(1, 1u << 4, 99, 9)}, 2, 1));
    std::vector<qint8> temperatures;
    shaped->amplifierTemperatures(temperatures);
    EXPECT_EQ(temperatures, (std::vector<qint8>{50, 31, 0, 0, 0}));
    EXPECT_EQ(shaped->faultChannels(), (QSet<int>{1}));
}

TEST_F(YubHealthTest, HealthVectorsHoldTheChannelsAndTwoMore)
{
    shape([](ShapedProduct& product) {
        product.drivers[0] = 1;
        product.drivers[1] = 1;
        product.drivers[2] = 1;
    });
    std::vector<qint8> temperatures;
    std::vector<quint8> protects{7};
    std::vector<qint8> impedances;
    std::vector<bool> second;
    shaped->amplifierTemperatures(temperatures);
    shaped->amplifierProtects(protects);
    shaped->amplifierImpedances(impedances);
    shaped->secondFaultBits(second);
    shaped->sizeTemperatureFaultBits();
    shaped->sizeSecondFaultBits();
    EXPECT_EQ(temperatures.size(), 5u);
    EXPECT_EQ(protects, std::vector<quint8>(5, 0));
    EXPECT_EQ(impedances.size(), 5u);
    EXPECT_EQ(second.size(), 5u);
    EXPECT_EQ(shaped->temperatureFault.size(), 5u);
}

TEST_F(YubHealthTest, WithoutAWorkerTheRequestIsOnlySentAndATimeoutIsFalse)
{
    shape([](ShapedProduct&) {});
    EXPECT_TRUE(shaped->readDiagnostics(nullptr));
    shaped->requestDiagnostics();
    EXPECT_EQ(sent().size(), 2u);
}

// Two words per position: the MAC address's upper 16 bits with the model,
// facing position and manufacturer codes, then its lower 32 bits; eight
// positions in a reply of 28 words, four in a shorter one, then each
// position's change count, which is no entry of its own.
std::vector<uint32_t> neighbourWords(size_t count)
{
    std::vector<uint32_t> words(count, 0);
    const size_t positions = count == 28 ? 8 : 4;
    for (size_t position = 0; position < positions; ++position) {
        const size_t at = 4 + 2 * position;
        if (at + 1 >= count)
            break;
        words[at] = 0x3u << 28 | uint32_t(position % 8 + 1) << 24 | 0x21u << 16 | 0x001D;
        words[at + 1] = 0xC1000000u + uint32_t(position + 1);
    }
    for (size_t at = 4 + 2 * positions; at < std::min(count, 4 + 3 * positions); ++at)
        words[at] = 1;
    return words;
}

TEST(YubNeighbourReplyTest, WordCountsChooseThePositionsRead)
{
    struct Row
    {
        size_t words;
        bool read;
        std::vector<int> positions;
    };
    const Row rows[] = {{16, true, {1, 2, 3, 4}},
                        {20, true, {1, 2, 3, 4}},
                        {28, true, {1, 2, 3, 4, 5, 6, 7, 8}},
                        {29, true, {1, 2, 3, 4}},
                        {15, false, {}},
                        {0, false, {}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.words);
        const std::vector<uint32_t> words = neighbourWords(row.words);
        QMap<int, DanteNeighbor> neighbours;
        EXPECT_EQ(readNeighbourReply(words.data(), quint32(words.size()), neighbours), row.read);
        const QList<int> positions = neighbours.keys();
        EXPECT_EQ(std::vector<int>(positions.begin(), positions.end()), row.positions);
    }
    const std::vector<uint32_t> words = neighbourWords(28);
    QMap<int, DanteNeighbor> neighbours;
    readNeighbourReply(words.data(), 28, neighbours);
    EXPECT_EQ(neighbours[2].neighbor, QStringLiteral("00:1d:c1:00:00:02"));
    EXPECT_EQ(neighbours[2].facingPosition, 2);
    EXPECT_EQ(neighbours[2].modelCode, 0x21);
    EXPECT_EQ(neighbours[2].manufacturerCode, 3);
    EXPECT_EQ(neighbours[5].neighbor, QStringLiteral("00:1d:c1:00:00:05"));
    EXPECT_EQ(neighbours[8].neighbor, QStringLiteral("00:1d:c1:00:00:08"));
}

TEST_F(YubNeighboursTest, ReadNeighboursSkipsEmptyAddressesAndRefusesOverlongReplies)
{
    shape([](ShapedProduct&) {});
    QMap<int, DanteNeighbor> neighbours;
    neighbours[3].neighbor = QStringLiteral("kept");
    {
        RunningRequest read([&](DanteThreadItem* item) { return shaped->readNeighbours(neighbours, item) ? 1 : 0; });
        const std::vector<SentFrame> frames = sentWhenQueued(1);
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].payload, (std::vector<uint32_t>{MANDOLIN_CUSTOM_IRDA, 2}));
        std::vector<uint32_t> words = neighbourWords(16);
        // Position 3 has no address: the earlier entry stays.
        words[8] = 0;
        words[9] = 0;
        receiveShaped(replyFrame(words, MANDOLIN_ID_CUSTOM, frames[0].sequence));
        EXPECT_EQ(read.finish(), 1);
    }
    EXPECT_EQ(neighbours.keys(), (QList<int>{1, 2, 3, 4}));
    EXPECT_EQ(neighbours[3].neighbor, QStringLiteral("kept"));

    const QMap<int, DanteNeighbor> before = neighbours;
    {
        RunningRequest read([&](DanteThreadItem* item) { return shaped->readNeighbours(neighbours, item) ? 1 : 0; });
        const std::vector<SentFrame> frames = sentAfter(1, 1);
        ASSERT_EQ(frames.size(), 1u);
        receiveShaped(replyFrame(neighbourWords(513), MANDOLIN_ID_CUSTOM, frames[0].sequence));
        // Answered, so no further attempt; the map is untouched.
        EXPECT_EQ(read.finish(), 1);
    }
    EXPECT_EQ(sent().size(), 2u);
    EXPECT_EQ(neighbours.keys(), before.keys());
    EXPECT_EQ(neighbours[1].neighbor, before[1].neighbor);
}

TEST_F(YubNeighboursTest, NeighbourCommandsAndTheClearRuleOfTheThreeDspLine)
{
    shape([](ShapedProduct& product) { product.name = QStringLiteral("QK5"); });
    shaped->transmitNeighbourInfo(0, false);
    EXPECT_TRUE(sent().empty());
    shaped->transmitNeighbourInfo(3, false);
    shaped->requestNeighbours(false);
    // Without manufacturer versions the table is cleared.
    shaped->clearNeighbours();
    device->setManfVersions(firmware(1, 0, 30, 0));
    shaped->clearNeighbours();
    device->setManfVersions(firmware(1, 0, 29, 9));
    shaped->clearNeighbours();
    const std::vector<SentFrame> frames = sent();
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[0].payload, (std::vector<uint32_t>{MANDOLIN_CUSTOM_IRDA, 3, 3}));
    EXPECT_EQ(frames[1].payload, (std::vector<uint32_t>{MANDOLIN_CUSTOM_IRDA, 4, 3}));
    EXPECT_EQ(frames[2].payload, (std::vector<uint32_t>{MANDOLIN_CUSTOM_IRDA, 1}));
    EXPECT_EQ(frames[3].payload, (std::vector<uint32_t>{MANDOLIN_CUSTOM_IRDA, 1}));
}

} // namespace
} // namespace zok::yubtest
