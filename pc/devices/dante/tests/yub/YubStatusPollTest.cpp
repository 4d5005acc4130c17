/*
 * Calls pollStatus on loudspeakers of chosen shapes and checks the requests it queues, the silence
 * it counts and the CRCs it stores. A request travels through the worker's queue, where the tests
 * read its sequence number; a made-up reply carrying that number then goes back in through
 * receiveShaped. Reading the queue does not empty it, so frames of earlier polls stay visible and
 * the order of polls within a test matters. The last tests add a dictionary and check which global
 * parameters are read.
 */
#include "devices/dante/tests/yub/YubRequestFixture.h"

#include "devices/dante/tests/DanteNoticeRecorder.h"
#include "devices/dante/tests/names/NamesTestSupport.h"

#include <gtest/gtest.h>


namespace zok::yubtest {
namespace {

using YubStatusPollTest = YubRequestFixture;

TEST_F(YubStatusPollTest, PollAsksEveryNodeOfTheMaskInOrder)
{
    struct Row
    {
        // Sum of processor bits; nodes lists the requests it must lead to, in queue order.
        int mask;
        std::vector<quint32> nodes;
    };
    // 0 stands for the governor, asked directly.
    const Row rows[] = {{7, {0, 3}}, {31, {0, 3, 4, 5}}, {1 | 16, {5}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mask);
        // Frames of earlier rows are still queued, so a row's own frames are those after this
        // count: the first row queues two, and the second starts behind them.
        const size_t before = sent().size();
        ShapedProduct product;
        product.mask = row.mask;
        // The device keeps specifics of one type until they are dropped.
        device->setSpecifics(nullptr);
        device->setSpecifics(&product);
        device->specifics()->pollStatus();
        const std::vector<SentFrame> frames = sentAfter(before, row.nodes.size());
        // Stops here if the wait ran out with too few frames, since the loop below indexes
        // row.nodes by frame.
        ASSERT_EQ(frames.size(), row.nodes.size());
        for (size_t i = 0; i < frames.size(); ++i) {
            if (row.nodes[i] == 0) {
                EXPECT_EQ(frames[i].id, MANDOLIN_ID_GET_SYSTEM_STATUS);
                EXPECT_EQ(frames[i].payload, (std::vector<uint32_t>{MANDOLIN_STATUS_10}));
            } else {
                EXPECT_EQ(frames[i].id, MANDOLIN_ID_NESTED);
                EXPECT_EQ(nestedNode(frames[i]), row.nodes[i]);
                // In a nested request the node sits in the low half of the first word and the
                // status selector comes last.
                EXPECT_EQ(frames[i].payload.back(), quint32(MANDOLIN_STATUS_10));
            }
        }
    }
}

// The first poll has nothing outstanding, the second finds one unanswered request and counts 1,
// and the third finds another and turns the DSP silent. So the third call makes the change, after
// two missed answers.
TEST_F(YubStatusPollTest, ADspTurnsSilentOnTheThirdUnansweredPollAndBackOnceItAnswers)
{
    // With a single DSP in the mask a poll queues exactly one frame, so three polls give the three
    // frames expected below.
    shape([](ShapedProduct& product) {
        product.mask = DanteDeviceSpecificsYub::Dsp1Bit;
        product.channels[DanteDeviceSpecificsYub::Dsp1Bit] = {1, 2};
    });
    recordtest::DanteNoticeRecorder notices(*shaped);
    shaped->pollStatus();
    shaped->pollStatus();
    EXPECT_EQ(shaped->messaging()->dspSilent[0], 1u);
    EXPECT_FALSE(shaped->isDspSilent(DanteDeviceSpecificsYub::Dsp1Bit));
    EXPECT_EQ(notices.count(1), 0);
    shaped->pollStatus();
    EXPECT_TRUE(shaped->isDspSilent(DanteDeviceSpecificsYub::Dsp1Bit));
    EXPECT_EQ(notices.count(1), 1);
    // A silent DSP reports its whole channel set as faulty.
    EXPECT_EQ(shaped->faultChannels(), (QSet<int>{1, 2}));
    // Any other argument is no DSP.
    EXPECT_FALSE(shaped->isDspSilent(DanteDeviceSpecificsYub::GovernorBit));

    const std::vector<SentFrame> frames = sent();
    ASSERT_EQ(frames.size(), 3u);
    // Node 3 is the first DSP. The reply has to carry the sequence of the latest request, and its
    // second word is the CRC.
    receiveShaped(nestedReply(3, MANDOLIN_ID_GET_SYSTEM_STATUS, {MANDOLIN_STATUS_10, 0}, frames.back().sequence));
    // Recovery is checked after a further poll; by then there are two notices, one for falling
    // silent and one for coming back.
    shaped->pollStatus();
    EXPECT_FALSE(shaped->isDspSilent(DanteDeviceSpecificsYub::Dsp1Bit));
    EXPECT_EQ(notices.count(1), 2);
    EXPECT_TRUE(shaped->faultChannels().isEmpty());
}

// Unlike a DSP, the governor has no threshold before a notice: three polls without an answer give
// a count of 2 and two notices.
TEST_F(YubStatusPollTest, TheGovernorCountsEveryUnansweredPollAndAnnouncesEachChange)
{
    shape([](ShapedProduct& product) { product.mask = DanteDeviceSpecificsYub::GovernorBit; });
    recordtest::DanteNoticeRecorder notices(*shaped);
    shaped->pollStatus();
    shaped->pollStatus();
    shaped->pollStatus();
    EXPECT_EQ(shaped->governorSilentCount(), 2);
    EXPECT_EQ(notices.count(1), 2);
    // An answer to an older poll is not the one outstanding.
    const std::vector<SentFrame> frames = sent();
    // The first poll's number has been replaced by that of the third, so this reply leaves the
    // request outstanding.
    receiveShaped(replyFrame({MANDOLIN_STATUS_10, 0x1234}, MANDOLIN_ID_GET_SYSTEM_STATUS, frames[0].sequence));
    EXPECT_NE(shaped->messaging()->governorStatusSequence, 0u);
    // The matching number clears the outstanding request and stores the CRC, while the silent
    // count is checked only after the next poll.
    receiveShaped(replyFrame({MANDOLIN_STATUS_10, 0x1234}, MANDOLIN_ID_GET_SYSTEM_STATUS, frames[2].sequence));
    EXPECT_EQ(shaped->messaging()->governorStatusSequence, 0u);
    EXPECT_EQ(shaped->messaging()->governorCrc, 0x1234u);
    shaped->pollStatus();
    EXPECT_EQ(shaped->governorSilentCount(), 0);
}

// Replies from the network: a node the device does not have, a reply too
// short to carry a CRC, and a refusal change nothing.
TEST_F(YubStatusPollTest, StatusRepliesOfUnknownNodesOrWithoutACrcChangeNothing)
{
    shape([](ShapedProduct& product) { product.mask = DanteDeviceSpecificsYub::Dsp1Bit; });
    shaped->pollStatus();
    // The replies below all carry the right sequence, so it is the node, the length or the flag
    // that makes them ineffective.
    const quint8 sequence = sent().back().sequence;
    receiveShaped(nestedReply(9, MANDOLIN_ID_GET_SYSTEM_STATUS, {MANDOLIN_STATUS_10, 0xAA}, sequence));
    receiveShaped(nestedReply(3, MANDOLIN_ID_GET_SYSTEM_STATUS, {MANDOLIN_STATUS_10}, sequence));
    receiveShaped(nestedReply(3, MANDOLIN_ID_GET_SYSTEM_STATUS, {MANDOLIN_STATUS_10, 0xAB}, sequence,
                              MANDOLIN_FLAG_REPLY | MANDOLIN_FLAG_NACK));
    EXPECT_EQ(shaped->messaging()->dspCrc[0], 0u);
    // The request is still outstanding, so none of the three replies counted as its answer.
    EXPECT_EQ(shaped->messaging()->dspStatusSequence[0], unsigned(sequence));
    EXPECT_EQ(shaped->messaging()->governorCrc, 0u);
}

// Checks which global parameters a poll reads for a given product name.
class YubGlobalStatusTest : public YubRequestFixture
{
protected:
    // Polls once with DanteImageBit as the whole mask, which queues a single frame, and returns
    // the ids that it asks for. It also sets up shaped and its dictionary, so it must run before
    // idOf.
    std::vector<quint32> polledIds(const QString& product)
    {
        // Both the shared and the per-DSP flag names are offered, so the choice between them comes
        // from the product. FAN1 is known too but must not be polled.
        const QStringList names{QStringLiteral("FPERRORMASK"), QStringLiteral("IDLEDFLAGS"),
                                QStringLiteral("DSP1_IDLEDFLAGS"), QStringLiteral("DSP3_IDLEDFLAGS"),
                                QStringLiteral("MUTE"), QStringLiteral("FAN1")};
        EXPECT_TRUE(dictionary.read(namestest::globalDictionaryXml(names)));
        shape([&](ShapedProduct& shapedProduct) {
            shapedProduct.name = product;
            shapedProduct.mask = DanteDeviceSpecificsYub::DanteImageBit;
        });
        shaped->useDictionary(dictionary);
        shaped->pollStatus();
        const std::vector<SentFrame> frames = sent();
        EXPECT_EQ(frames.size(), 1u);
        return frames.empty() ? std::vector<quint32>{} : getIds(frames[0]);
    }

    // Looks the id up in the dictionary in use, so the expectations do not depend on how ids are
    // numbered.
    quint32 idOf(const QString& name)
    {
        int id = 0;
        shaped->parameterId(DanteDeviceSpecificsYub::GlobalKind, name, id);
        return quint32(id);
    }

    LoudspeakerParameterFile dictionary;
};

TEST_F(YubGlobalStatusTest, PollReadsTheKnownGlobalStatusNames)
{
    const std::vector<quint32> ids = polledIds(QStringLiteral("Losk"));
    EXPECT_EQ(ids, (std::vector<quint32>{idOf(QStringLiteral("ePID_GLOBAL_FPERRORMASK")),
                                         idOf(QStringLiteral("ePID_GLOBAL_IDLEDFLAGS")),
                                         idOf(QStringLiteral("ePID_GLOBAL_MUTE"))}));
}

TEST_F(YubGlobalStatusTest, TheThreeDspProductReadsItsIdleLedFlagsPerDsp)
{
    const std::vector<quint32> ids = polledIds(QStringLiteral("QK5"));
    EXPECT_EQ(ids, (std::vector<quint32>{idOf(QStringLiteral("ePID_GLOBAL_FPERRORMASK")),
                                         idOf(QStringLiteral("ePID_GLOBAL_DSP1_IDLEDFLAGS")),
                                         idOf(QStringLiteral("ePID_GLOBAL_DSP3_IDLEDFLAGS")),
                                         idOf(QStringLiteral("ePID_GLOBAL_MUTE"))}));
}

} // namespace
} // namespace zok::yubtest
