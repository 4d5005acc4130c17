/*
 * Runs parameter downloads and single requests while a callback plays the governor: it is given
 * the sent frames and returns the bytes of a reply, or nullopt to leave a frame unanswered. The
 * tests then compare the result code, the caller's map or buffer, and the frames that went out.
 * Sent frames add up over the whole of a test, so a second run in the same test has to count from
 * where the first one ended.
 */
#include "devices/dante/tests/upload/UploadTestSupport.h"

#include "devices/dante/YubReplyMsgUserData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zok::uploadtest {
namespace {

using DownloadTest = UploadFixture;

// Answers a GET with every id asked for, the value being the id as a float.
Bytes answerOf(const SentFrame& frame)
{
    // A GET carries the first id, the target word and then the other ids; the reply puts a value
    // behind each id. Ids 1, 2, 3 are asked as {1, target, 2, 3} and answered as {1, target, 1.0,
    // 2, 2.0, 3, 3.0}, so the loop starts at the third word.
    std::vector<uint32_t> payload{frame.payload[0], frame.payload[1], floatBits(float(frame.payload[0]))};
    for (size_t i = 2; i < frame.payload.size(); ++i) {
        payload.push_back(frame.payload[i]);
        payload.push_back(floatBits(float(frame.payload[i])));
    }
    return replyFrame(frame.sequence, frame.id, payload);
}

std::optional<Bytes> answerEveryGet(const SentFrame& frame)
{
    if (frame.id == MANDOLIN_ID_GET_APPLICATION_PARAMETER)
        return answerOf(frame);
    return std::nullopt;
}

// Ids start at 1 while the values start at 0, so an id that was never read stands out against its
// expected value. The upper limit of 1000 keeps the answers, at most 196 here, from being clamped.
ZOKDeviceParameterInterface::TargetParameterMap zeroes(int group, int count)
{
    ZOKDeviceParameterInterface::TargetParameterMap map;
    for (int id = 1; id <= count; ++id)
        map[group].insert(id, Param(0.0f, 0.0f, 0.0f, 1000.0f));
    return map;
}

TEST_F(DownloadTest, IdsGoOutInEvenMessagesOfAtMost98AndTheAnswersFillTheCallersMap)
{
    // 98 ids still fit one message. One more is split 50 and 49 rather than 98 and 1, and 196 fill
    // exactly two.
    const struct {
        int ids;
        std::vector<size_t> sizes;
    } cases[] = {{98, {98}}, {99, {50, 49}}, {196, {98, 98}}};
    for (const auto& c : cases) {
        // Frames of the earlier cases are still in the list, so only those from this position on
        // belong to this case.
        const size_t before = sentWithId(MANDOLIN_ID_GET_APPLICATION_PARAMETER).size();
        ZOKDeviceParameterInterface::TargetParameterMap map = zeroes(3, c.ids);
        EXPECT_EQ(runAnswered([&] { return specifics->downloadParameters(map, &item); }, answerEveryGet), 0);
        const std::vector<SentFrame> gets = sentWithId(MANDOLIN_ID_GET_APPLICATION_PARAMETER);
        std::vector<size_t> sizes;
        for (size_t i = before; i < gets.size(); ++i)
            sizes.push_back(getIds(gets[i]).size());
        EXPECT_EQ(sizes, c.sizes) << c.ids << " ids";
        // Checked before the loop, because map[3][id] would itself insert an id that is missing.
        ASSERT_EQ(map.value(3).size(), c.ids);
        for (int id = 1; id <= c.ids; ++id)
            EXPECT_FLOAT_EQ(map[3][id].toFloat(), float(id)) << id;
    }
}

TEST_F(DownloadTest, RetriesReuseTheirNumberAndThreeRefusalsEmptyTheMap)
{
    ZOKDeviceParameterInterface::TargetParameterMap map = zeroes(3, 2);
    int tries = 0;
    // The counter moves for GET frames only: tries 1 and 2 are refused, try 3 is answered.
    auto refuseTwice = [&](const SentFrame& frame) -> std::optional<Bytes> {
        if (frame.id != MANDOLIN_ID_GET_APPLICATION_PARAMETER)
            return std::nullopt;
        return ++tries <= 2 ? nackOf(frame, 5) : answerOf(frame);
    };
    EXPECT_EQ(runAnswered([&] { return specifics->downloadParameters(map, &item); }, refuseTwice), 0);
    const std::vector<SentFrame> gets = sentWithId(MANDOLIN_ID_GET_APPLICATION_PARAMETER);
    ASSERT_EQ(gets.size(), 3u);
    // The same sequence number shows that these are repeats of one message and not new ones.
    EXPECT_EQ(gets[1].sequence, gets[0].sequence);
    EXPECT_EQ(gets[2].sequence, gets[0].sequence);
    EXPECT_FLOAT_EQ(map[3][2].toFloat(), 2.0f);

    // From here the counter would need 103 tries to pass 2, so each try of this download is
    // refused.
    tries = -100;
    EXPECT_EQ(runAnswered([&] { return specifics->downloadParameters(map, &item); }, refuseTwice),
              DanteDeviceSpecificsYub::ResultNack);
    EXPECT_TRUE(map.isEmpty());
}

TEST_F(DownloadTest, ProgressIsThePlainFractionReadAndTheDownloadLeavesNoTrace)
{
    // Stands for a record the item already had. The download must use another one while it runs
    // and put this one back at the end.
    YubReplyMsgUserData former;
    RecordingItem recording(specifics->messaging());
    recording.setReplyUserData(&former);
    ZOKDeviceParameterInterface::TargetParameterMap map = zeroes(3, 99);
    EXPECT_EQ(runAnswered([&] { return specifics->downloadParameters(map, &recording); }, answerEveryGet), 0);
    ASSERT_EQ(recording.progress.size(), 2u);
    // 99 ids travel as 50 and 49, so the first report is 50/99, about 0.505, and the second 99/99.
    EXPECT_FLOAT_EQ(recording.progress[0], 50.0f / 99.0f);
    EXPECT_FLOAT_EQ(recording.progress[1], 1.0f);
    EXPECT_EQ(recording.busy, (std::vector<int>{1, 1}));
    EXPECT_NE(recording.records[0], &former);
    EXPECT_EQ(recording.replyUserData(), &former);
    EXPECT_EQ(specifics->messaging()->busyCount, 0);
}

TEST_F(DownloadTest, CancellingDuringAWaitEmptiesTheMapAndBetweenMessagesKeepsWhatWasRead)
{
    RecordingItem waiting(specifics->messaging());
    ZOKDeviceParameterInterface::TargetParameterMap map = zeroes(3, 99);
    // The item is cancelled while its first GET is still open and no reply follows, so the wait
    // ends as a timeout.
    const int result = runAnswered([&] { return specifics->downloadParameters(map, &waiting); },
                                   [&](const SentFrame& frame) -> std::optional<Bytes> {
                                       if (frame.id == MANDOLIN_ID_GET_APPLICATION_PARAMETER)
                                           waiting.cancel();
                                       return std::nullopt;
                                   });
    EXPECT_EQ(result, DanteDeviceSpecificsYub::ResultTimeout);
    EXPECT_TRUE(map.isEmpty());
    // No second try once the item is cancelled.
    EXPECT_EQ(sentWithId(MANDOLIN_ID_GET_APPLICATION_PARAMETER).size(), 1u);

    RecordingItem between(specifics->messaging());
    // Takes effect after the first message is complete: ids 1 to 50 have been read, 51 to 99 keep
    // their 0, and the result still counts as success.
    between.cancelAfter = 1;
    map = zeroes(3, 99);
    EXPECT_EQ(runAnswered([&] { return specifics->downloadParameters(map, &between); }, answerEveryGet), 0);
    // One GET from the cancelled wait above plus one from this run.
    EXPECT_EQ(sentWithId(MANDOLIN_ID_GET_APPLICATION_PARAMETER).size(), 2u);
    ASSERT_EQ(map.value(3).size(), 99);
    EXPECT_FLOAT_EQ(map[3][50].toFloat(), 50.0f);
    EXPECT_FLOAT_EQ(map[3][51].toFloat(), 0.0f);
}

TEST_F(DownloadTest, WithoutAWorkerTheMessagesAreOnlySentAndNothingToReadIsRefused)
{
    ZOKDeviceParameterInterface::TargetParameterMap map = zeroes(3, 99);
    // With no item there is nothing to wait on: both messages leave, 50 and 49 ids, and the call
    // reports success without any reply.
    EXPECT_EQ(specifics->downloadParameters(map, nullptr), 0);
    EXPECT_EQ(sentWithId(MANDOLIN_ID_GET_APPLICATION_PARAMETER).size(), 2u);
    EXPECT_EQ(map.value(3).size(), 99);

    ZOKDeviceParameterInterface::TargetParameterMap groupsOnly;
    // Indexing inserts an empty group, so the map is not empty yet names no parameter. The call is
    // refused before anything is sent, and the count below stays at 2.
    groupsOnly[3];
    EXPECT_EQ(specifics->requestParameters(groupsOnly, &item), DanteDeviceSpecificsYub::ResultNotFound);
    EXPECT_EQ(sentWithId(MANDOLIN_ID_GET_APPLICATION_PARAMETER).size(), 2u);
}

TEST_F(DownloadTest, TheInputSourceIsReadByName)
{
    const int source = idOf("ePID_SNAPSHOT_INPUT1_AUDIOSRC");
    Param value(0u, 0u, 0u, 8u);
    const int result = runAnswered([&] { return specifics->readInputSource(value, &item); },
                                   [&](const SentFrame& frame) -> std::optional<Bytes> {
                                       if (frame.id != MANDOLIN_ID_GET_APPLICATION_PARAMETER)
                                           return std::nullopt;
                                       // The target word is echoed from the request; the value is
                                       // the plain integer 6, not float bits, and lies within the
                                       // 0 to 8 of the parameter.
                                       return replyFrame(frame.sequence, frame.id,
                                                         {quint32(source), frame.payload[1], 6u});
                                   });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(value.toInt(), 6);
    EXPECT_EQ(groupOf(sentWithId(MANDOLIN_ID_GET_APPLICATION_PARAMETER).at(0)), 3u);
}

TEST_F(DownloadTest, TheInputSourceIsReadAsTheDictionaryTypesIt)
{
    const int source = idOf("ePID_SNAPSHOT_INPUT1_AUDIOSRC");
    // The entry starts as an unsigned 2. After the read it must hold an int, so the type of the
    // old entry does not decide how the word is stored.
    specifics->currentParameters[3].insert(source, Param(2u, 0u, 0u, 0u));
    const int result = runAnswered([&] { return specifics->inputSource(); },
                                   [&](const SentFrame& frame) -> std::optional<Bytes> {
                                       if (frame.id != MANDOLIN_ID_GET_APPLICATION_PARAMETER)
                                           return std::nullopt;
                                       return replyFrame(frame.sequence, frame.id,
                                                         {quint32(source), frame.payload[1], 6u});
                                   });
    EXPECT_EQ(result, 6);
    const Param current = specifics->currentParameters[3].value(source);
    EXPECT_EQ(current.value().kind(), ParamValue::IntTag);
    EXPECT_EQ(current.toInt(), 6);
}

// Sends one ready-made message and answers the frame that carries its sequence number. The return
// value 1 means that sendRequest() returned true; how the reply was judged is found in `status`.
class SingleRequestTest : public UploadFixture
{
protected:
    int sendAnswered(const MandolinMsg& request, const Bytes& answer, int& status, MandolinMsg* reply = nullptr)
    {
        return runAnswered([&] { return int(specifics->sendRequest(&item, &request, status, 5000, reply)); },
                           [&](const SentFrame& frame) -> std::optional<Bytes> {
                               if (frame.sequence == request.sequence)
                                   return answer;
                               return std::nullopt;
                           });
    }
};

TEST_F(SingleRequestTest, ANestedGetFileToADspAwaitsTheInnerReply)
{
    // Attached to the item so that the test can look into it afterwards. It is a local, so it has
    // to be detached before the test ends.
    YubReplyMsgUserData record;
    item.setReplyUserData(&record);
    const quint8 seq = specifics->messaging()->nextSequence();
    Message inner;
    Message nested;
    MandolinHandlers codec;
    // The inner message must be built first, since the nested one is made from it. Both carry the
    // same number, which leaves the inner id as the only thing to tell replies apart.
    codec.MandolinMsg_buildGetFile(&inner.message, seq, 1, 0, 0, 4);
    codec.MandolinMsg_buildNested(&nested.message, seq, &inner.message, 3);

    // A reply to another inner request under the same number comes first
    // and must not end the wait.
    const Bytes other = replyFrame(seq, MANDOLIN_ID_NESTED, {3u | quint32(MANDOLIN_ID_PING) << 16});
    // The first word holds the target 3 in its low half and the inner id in its high half. The
    // last word, 0x41424344, must come out as "ABCD", highest byte first.
    const Bytes file = replyFrame(seq, MANDOLIN_ID_NESTED,
                                  {3u | quint32(MANDOLIN_ID_GET_FILE) << 16, 1, 0, 0, 4, 0x41424344u});
    int status = -1;
    // Both replies are joined into one answer, the wrong one in front.
    EXPECT_EQ(sendAnswered(nested.message, other + file, status), 1);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(record.awaitedId, int(MANDOLIN_ID_GET_FILE));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(record.fileChunk), 4), QByteArray("ABCD"));
    item.setReplyUserData(nullptr);
}

TEST_F(SingleRequestTest, TheReplyIsCopiedOnlyIntoABufferWithRoomForIt)
{
    // The reply has three payload words: room for 3 takes it, room for 2 does not.
    const struct {
        quint16 room;
        int status;
        bool copied;
    } cases[] = {{3, 0, true}, {2, YubReplyMsgUserData::ErrorReplyTooLarge, false}};
    for (const auto& c : cases) {
        const quint8 seq = specifics->messaging()->nextSequence();
        Message ping;
        build(ping, seq, [&](const MandolinHandlers& codec, MandolinMsg* message) {
            codec.MandolinMsg_buildPing(message, seq);
        });
        Message reply;
        // On the way in, the length states how many payload words the buffer can hold.
        reply.message.length = c.room;
        int status = -1;
        // 1 in both cases: a reply that is too large still ends the wait, and only the status
        // tells that it was not copied.
        EXPECT_EQ(sendAnswered(ping.message, replyFrame(seq, MANDOLIN_ID_PING, {7, 8, 9}), status, &reply.message),
                  1);
        EXPECT_EQ(status, c.status) << c.room;
        EXPECT_EQ(reply.words[2] == 9u, c.copied) << c.room;
        EXPECT_EQ(reply.message.sequence == seq, c.copied) << c.room;
    }

    // A reply without payload fits a buffer that has no room at all.
    const quint8 seq = specifics->messaging()->nextSequence();
    Message ping;
    build(ping, seq, [&](const MandolinHandlers& codec, MandolinMsg* message) {
        codec.MandolinMsg_buildPing(message, seq);
    });
    // Length 0 and a null payload. With no words to copy, the header alone is filled in and the
    // pointer stays null.
    MandolinMsg header{};
    int status = -1;
    EXPECT_EQ(sendAnswered(ping.message, replyFrame(seq, MANDOLIN_ID_PING, {}), status, &header), 1);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(header.sequence, seq);
    EXPECT_EQ(header.payload, nullptr);
}

} // namespace
} // namespace zok::uploadtest
