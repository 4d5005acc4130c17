/*
 * Drives the parameter upload from end to end and inspects the frames it queues: how they are
 * split and ordered, how often they are repeated, and what happens around them. Most tests fill a
 * map of groups, run the upload through runAnswered with a function that plays the loudspeaker,
 * then compare the sent frames, result code, log or progress. Calls without a thread item are made
 * directly on the test thread, since they do not wait for a reply. Sent frames pile up during a
 * test, so loops over several cases note the count beforehand and look only at what follows.
 */
#include "devices/dante/tests/upload/UploadTestSupport.h"

#include "devices/dante/YubReplyMsgUserData.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <algorithm>
#include <set>

namespace zok::uploadtest {
namespace {

using UploadTest = UploadFixture;

// Makes the ids first to first + count - 1, each with its own id as the value, so floats(100, 3)
// holds 100, 101 and 102.
ZOKDeviceParameterInterface::ParameterGroup floats(int first, int count)
{
    ZOKDeviceParameterInterface::ParameterGroup group;
    for (int id = first; id < first + count; ++id)
        group.insert(id, Param(float(id), 0.0f, 0.0f, 1000.0f));
    return group;
}

// Acknowledges parameter messages only. A job that waited for an answer to another kind of frame
// would run into its timeout with this function.
std::optional<Bytes> ackEverySet(const SentFrame& frame)
{
    if (frame.id == MANDOLIN_ID_SET_APPLICATION_PARAMETER)
        return ackOf(frame);
    return std::nullopt;
}

// Needs the exact text and the Internal kind; tests that look for such lines switch on the
// "internal" setting first.
bool logHolds(NetworkLogWindow& window, const QString& text)
{
    for (const NetworkLogWindow::Line& line : window.takeLines()) {
        if (line.text == text && line.kind == NetworkLogWindow::Internal)
            return true;
    }
    return false;
}

// The number of messages is the entry count divided by 150, rounded up, and the entries are then
// spread evenly instead of filling each message. So 151 entries need two messages of 76 and 75,
// not 150 and 1, and 301 need three: 101, 101 and the remaining 99.
TEST_F(UploadTest, AGroupGoesOutInEvenMessagesOfAtMost150)
{
    const struct {
        int entries;
        std::vector<size_t> sizes;
    } cases[] = {{1, {1}}, {150, {150}}, {151, {76, 75}}, {300, {150, 150}}, {301, {101, 101, 99}}};
    for (const auto& c : cases) {
        // Frames from earlier rows are still in the list, so this row's messages start at this
        // index.
        const size_t before = sentWithId(MANDOLIN_ID_SET_APPLICATION_PARAMETER).size();
        ZOKDeviceParameterInterface::TargetParameterMap map;
        map.insert(3, floats(100, c.entries));
        EXPECT_EQ(runAnswered([&] { return specifics->uploadParameters(map, false, false, &item); }, ackEverySet), 0);
        const std::vector<SentFrame> sets = sentWithId(MANDOLIN_ID_SET_APPLICATION_PARAMETER);
        std::vector<size_t> sizes;
        for (size_t i = before; i < sets.size(); ++i)
            sizes.push_back(setIds(sets[i]).size());
        EXPECT_EQ(sizes, c.sizes) << c.entries << " entries";
    }
}

// The two groups hold 2 and 43 entries, which would fit one message together, yet two must go out.
// They also share the ids 1 and 2, so only the group in the addressing tells them apart.
TEST_F(UploadTest, GroupsAreNeverMixedAndTheCrossoverFiltersAreEnabledLast)
{
    const int fir1 = idOf("ePID_SNAPSHOT_XOVER1_FIR384_ENABLE");
    const int fir2 = idOf("ePID_SNAPSHOT_XOVER2_FIR384_ENABLE");
    const int source = idOf("ePID_SNAPSHOT_INPUT1_AUDIOSRC");
    ZOKDeviceParameterInterface::TargetParameterMap map;
    map.insert(2, floats(1, 2));
    map.insert(3, floats(1, 40));
    // The second filter is put in first and the source last, while the source is expected ahead of
    // both filters and filter 1 ahead of filter 2. The order sent therefore cannot come from the
    // order of insertion.
    map[3].insert(fir2, Param(true, false, false, true));
    map[3].insert(fir1, Param(true, false, false, true));
    map[3].insert(source, Param(2u, 0u, 0u, 8u));
    ASSERT_EQ(runAnswered([&] { return specifics->uploadParameters(map, false, false, &item); }, ackEverySet), 0);

    const std::vector<SentFrame> sets = sentWithId(MANDOLIN_ID_SET_APPLICATION_PARAMETER);
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(groupOf(sets[0]), 2u);
    EXPECT_EQ(setIds(sets[0]), (std::vector<quint32>{1, 2}));
    EXPECT_EQ(groupOf(sets[1]), 3u);
    std::vector<quint32> expected;
    for (quint32 id = 1; id <= 40; ++id)
        expected.push_back(id);
    expected.push_back(quint32(source));
    expected.push_back(quint32(fir1));
    expected.push_back(quint32(fir2));
    EXPECT_EQ(setIds(sets[1]), expected);
    // The value words ride behind their ids: the last is FIR 2's "on".
    EXPECT_EQ(sets[1].payload.back(), 1u);
}

TEST_F(UploadTest, ThreeRefusalsGiveNackWithTheStatusLoggedAndEveryTryTakesANewNumber)
{
    settings->setValue("internal", true);
    NetworkLogWindow window;
    ZOKDeviceParameterInterface::TargetParameterMap map;
    // 160 entries make two messages of 80, so the size of each repeated frame shows which message
    // it was.
    map.insert(3, floats(1, 160));
    const int result = runAnswered([&] { return specifics->uploadParameters(map, false, false, &item); },
                                   [](const SentFrame& frame) -> std::optional<Bytes> {
                                       if (frame.id == MANDOLIN_ID_SET_APPLICATION_PARAMETER)
                                           return nackOf(frame, 5);
                                       return std::nullopt;
                                   });
    EXPECT_EQ(result, DanteDeviceSpecificsYub::ResultNack);

    // The first of the two messages, three times; the second never goes out.
    const std::vector<SentFrame> sets = sentWithId(MANDOLIN_ID_SET_APPLICATION_PARAMETER);
    ASSERT_EQ(sets.size(), 3u);
    // A set drops duplicates, so three entries mean that no try reused a sequence number. The sync
    // request behaves the other way round and keeps its number.
    std::set<quint8> numbers;
    for (const SentFrame& set : sets) {
        EXPECT_EQ(setIds(set).size(), 80u);
        numbers.insert(set.sequence);
    }
    EXPECT_EQ(numbers.size(), 3u);
    // The 5 is the code carried by the refusal, passed on to the log.
    EXPECT_TRUE(logHolds(window, QStringLiteral("Yub-1 : Error uploading parameters: 5")));
}

TEST_F(UploadTest, WithoutAWorkerEveryMessageIsSentAndTheUploadReturnsAtOnce)
{
    ZOKDeviceParameterInterface::TargetParameterMap map;
    map.insert(3, floats(1, 301));
    // Nothing answers here, because runAnswered is not used. The call can return 0 only by
    // queueing all three messages without waiting for acknowledgements.
    EXPECT_EQ(specifics->uploadParameters(map, false, false, nullptr), 0);
    EXPECT_EQ(sentWithId(MANDOLIN_ID_SET_APPLICATION_PARAMETER).size(), 3u);
    // An empty map counts as success and sends nothing, even with an item, so the count stays at
    // three.
    EXPECT_EQ(specifics->uploadParameters({}, false, false, &item), 0);
    EXPECT_EQ(sentWithId(MANDOLIN_ID_SET_APPLICATION_PARAMETER).size(), 3u);
}

TEST_F(UploadTest, ALoudspeakerThatNeverAnswersCostsThreeFullWaitsAndGivesNoResponse)
{
    settings->setValue("internal", true);
    NetworkLogWindow window;
    ZOKDeviceParameterInterface::TargetParameterMap map;
    map.insert(3, floats(1, 1));
    QElapsedTimer clock;
    clock.start();
    // Three waits of 5 seconds take 15 seconds in all; the 40000 ms limit leaves ample room for
    // them before the event loop gives up.
    const int result = runAnswered([&] { return specifics->uploadParameters(map, false, false, &item); },
                                   [](const SentFrame&) { return std::optional<Bytes>(); }, 40000);
    EXPECT_EQ(result, DanteDeviceSpecificsYub::ResultTimeout);
    // The 50 ms allow for timers that fire slightly early.
    EXPECT_GE(clock.elapsed(), 3 * 5000 - 50);
    EXPECT_EQ(sentWithId(MANDOLIN_ID_SET_APPLICATION_PARAMETER).size(), 3u);
    EXPECT_TRUE(logHolds(window, QStringLiteral("Yub-1 : Error uploading parameters: no response")));
}

// A loudspeaker whose nodes all report the given snapshot CRC.
UploadFixture::Answer reportingCrc(quint32 crc)
{
    // Nested replies repeat the first payload word of the request, which says which node is
    // answering. Sets and events are acknowledged too, so a commit can run through all its steps.
    return [crc](const SentFrame& frame) -> std::optional<Bytes> {
        switch (frame.id) {
        case MANDOLIN_ID_GET_SYSTEM_STATUS:
            return replyFrame(frame.sequence, frame.id, {MANDOLIN_STATUS_10, crc});
        case MANDOLIN_ID_NESTED:
            return replyFrame(frame.sequence, frame.id, {frame.payload[0], MANDOLIN_STATUS_10, crc});
        case MANDOLIN_ID_SET_APPLICATION_PARAMETER:
        case MANDOLIN_ID_TRIGGER_SYSTEM_EVENT:
            return ackOf(frame);
        default:
            return std::nullopt;
        }
    };
}

TEST_F(UploadTest, TheCommitAsksForASyncOnlyWhenTheSnapshotCrcDiffers)
{
    // The commit compares against the device's local parameters, so they get the same three values
    // as the uploaded map, and the expected checksum is computed from them.
    specifics->localParameters.insert(3, floats(1, 3));
    const quint32 local = specifics->snapshotCrc(specifics->localParameters);
    enum : quint8 {
        Set = MANDOLIN_ID_SET_APPLICATION_PARAMETER,
        Status = MANDOLIN_ID_GET_SYSTEM_STATUS,
        Nested = MANDOLIN_ID_NESTED,
        Event = MANDOLIN_ID_TRIGGER_SYSTEM_EVENT
    };
    // The commit stage's steps: the node checksums, then (on a difference)
    // the check-all push, the sync request and the checksums once more.
    const struct {
        quint32 reported;
        int result;
        std::vector<quint8> steps;
    } cases[] = {{local, 0, {Set, Status, Nested, Nested}},
                 {local + 1, DanteDeviceSpecificsYub::ResultCrcDiffers,
                  {Set, Status, Nested, Nested, Set, Event, Status, Nested, Nested}}};
    for (const auto& c : cases) {
        const size_t before = sent().size();
        ZOKDeviceParameterInterface::TargetParameterMap map;
        map.insert(3, floats(1, 3));
        EXPECT_EQ(runAnswered([&] { return specifics->uploadParameters(map, true, true, &item); },
                              reportingCrc(c.reported)),
                  c.result);
        const std::vector<SentFrame> frames = sent();
        std::vector<quint8> steps;
        for (size_t i = before; i < frames.size(); ++i) {
            const quint8 id = frames[i].id;
            // Other kinds of frame are left out of the comparison, so the expected steps list only
            // these four.
            if (id == Set || id == Status || id == Nested || id == Event)
                steps.push_back(id);
            // The event must carry the sync request as its only word.
            if (id == Event) {
                EXPECT_EQ(frames[i].payload, (std::vector<uint32_t>{MANDOLIN_EVENT_SYNC_CURRENT_STATE}));
            }
        }
        EXPECT_EQ(steps, c.steps) << c.reported;
    }
}

TEST_F(UploadTest, ProgressRunsThroughTheMessagesShareAndTheUploadLeavesNoTrace)
{
    YubReplyMsgUserData former;
    // 301 entries go out as 101, 101 and 99, so after the first two messages 101 and then 202 of
    // the 301 are done.
    const float first = 101.0f / 301.0f;
    const float second = 202.0f / 301.0f;
    const struct {
        bool commit;
        Answer answer;
        int result;
        std::vector<float> progress;
    } cases[] = {
        {false, ackEverySet, 0, {first, second, 1.0f, 1.0f}},
        {true, reportingCrc(7), 0, {0.95f * first, 0.95f * second, 0.95f, 1.0f}},
        {false,
         [](const SentFrame& frame) -> std::optional<Bytes> {
             if (frame.id == MANDOLIN_ID_SET_APPLICATION_PARAMETER)
                 return nackOf(frame, 5);
             return std::nullopt;
         },
         DanteDeviceSpecificsYub::ResultNack, {1.0f}},
    };
    for (const auto& c : cases) {
        RecordingItem recording(specifics->messaging());
        // The caller's reply record must be swapped out while the upload runs and put back
        // afterwards, whether it succeeds or is refused; the checks below compare against this
        // address.
        recording.setReplyUserData(&former);
        ZOKDeviceParameterInterface::TargetParameterMap map;
        map.insert(3, floats(1, 301));
        EXPECT_EQ(runAnswered([&] { return specifics->uploadParameters(map, c.commit, false, &recording); },
                              c.answer),
                  c.result);
        // Stops the test on a mismatch, because the loop below indexes the recorded values by the
        // expected count.
        ASSERT_EQ(recording.progress.size(), c.progress.size()) << c.commit << c.result;
        for (size_t i = 0; i < c.progress.size(); ++i) {
            EXPECT_FLOAT_EQ(recording.progress[i], c.progress[i]) << c.result << " report " << i;
            // The busy count is 1 at each report, the last one included, and drops to 0 only once
            // the upload has returned.
            EXPECT_EQ(recording.busy[i], 1) << c.result << " report " << i;
            EXPECT_NE(recording.records[i], &former) << c.result << " report " << i;
        }
        EXPECT_EQ(recording.replyUserData(), &former) << c.result;
        EXPECT_EQ(specifics->messaging()->busyCount, 0) << c.result;
    }
}

TEST_F(UploadTest, SyncAllParametersKeepsOnlyTheNamedGlobalsAndTheSyncRequestKeepsItsNumber)
{
    settings->setValue("internal", true);
    NetworkLogWindow window;
    int mute = 0;
    int tilt = 0;
    ASSERT_TRUE(specifics->parameterId(DanteDeviceSpecificsYub::GlobalKind, QStringLiteral("ePID_GLOBAL_MUTE"), mute));
    ASSERT_TRUE(specifics->parameterId(DanteDeviceSpecificsYub::GlobalKind, QStringLiteral("ePID_GLOBAL_TILTX"), tilt));
    // Five global ids are stored but only two belong to the named parameters, so the other three
    // must be filtered out. The snapshot group is pushed whole.
    specifics->localParameters.insert(2, floats(1, 5));
    specifics->localParameters.insert(3, floats(1, 3));
    ASSERT_EQ(runAnswered([&] { return specifics->syncAllParameters(&item); }, ackEverySet), 0);
    const std::vector<SentFrame> sets = sentWithId(MANDOLIN_ID_SET_APPLICATION_PARAMETER);
    ASSERT_EQ(sets.size(), 2u);
    std::vector<quint32> globals{quint32(mute), quint32(tilt)};
    // Ids are expected in ascending order within a message, and this avoids assuming which of the
    // two names got the lower one.
    std::sort(globals.begin(), globals.end());
    EXPECT_EQ(setIds(sets[0]), globals);
    EXPECT_EQ(setIds(sets[1]), (std::vector<quint32>{1, 2, 3}));
    EXPECT_TRUE(logHolds(window, QStringLiteral("Yub-1 : syncAllParameters... push")));

    YubReplyMsgUserData former;
    item.setReplyUserData(&former);
    // Each try is refused, which forces all three. They must share one sequence number, unlike the
    // tries of a parameter message.
    const int result = runAnswered([&] { return specifics->sendSyncParamsMsg(&item); },
                                   [](const SentFrame& frame) -> std::optional<Bytes> {
                                       if (frame.id == MANDOLIN_ID_TRIGGER_SYSTEM_EVENT)
                                           return nackOf(frame, 5);
                                       return std::nullopt;
                                   });
    EXPECT_EQ(result, DanteDeviceSpecificsYub::ResultNack);
    const std::vector<SentFrame> syncs = sentWithId(MANDOLIN_ID_TRIGGER_SYSTEM_EVENT);
    ASSERT_EQ(syncs.size(), 3u);
    EXPECT_EQ(syncs[1].sequence, syncs[0].sequence);
    EXPECT_EQ(syncs[2].sequence, syncs[0].sequence);
    EXPECT_EQ(item.replyUserData(), &former);
    EXPECT_TRUE(logHolds(window, QStringLiteral("Yub-1 : sendSyncParamsMsg...")));
    // The item is a fixture member and outlives the local record, so the pointer has to be cleared
    // before the test returns.
    item.setReplyUserData(nullptr);
    // Unlike an upload, the sync request does not go out blind: without an item it gives
    // ResultNotFound.
    EXPECT_EQ(specifics->sendSyncParamsMsg(nullptr), DanteDeviceSpecificsYub::ResultNotFound);
}

// A product of the given name, to be attached to a device of its own.
class NamedProduct : public YubTestProduct
{
public:
    explicit NamedProduct(const QString& name) : name(name) {}
    // Copies the name as well, so the device's own product answers productName() like the
    // prototype.
    DanteDeviceSpecifics* clone() const override { return new NamedProduct(*this); }
    QString productName() const override { return name; }

    QString name;
};

// Of the seven globals, QK5 keeps mute and the three per-DSP flags, while the other product keeps
// mute, the common idle flags and tilty. The load value is pushed for neither.
TEST_F(UploadTest, AFullPushKeepsThePerDspIdleFlagsOnlyForTheQK5)
{
    LoudspeakerParameterFile globals;
    ASSERT_TRUE(globals.read(QStringLiteral(
        "<r><Device><Segment name='Global'><Param name='mute'/><Param name='idledflags'/><Param name='tilty'/>"
        "<Param name='dsp1_idledflags'/><Param name='dsp2_idledflags'/><Param name='dsp3_idledflags'/>"
        "<Param name='cpuload'/></Segment></Device></r>")));
    const struct {
        const char* product;
        QStringList kept;
    } cases[] = {
        {"QK5",
         {"ePID_GLOBAL_MUTE", "ePID_GLOBAL_DSP1_IDLEDFLAGS", "ePID_GLOBAL_DSP2_IDLEDFLAGS",
          "ePID_GLOBAL_DSP3_IDLEDFLAGS"}},
        {"Losk", {"ePID_GLOBAL_MUTE", "ePID_GLOBAL_IDLEDFLAGS", "ePID_GLOBAL_TILTY"}},
    };
    for (const auto& c : cases) {
        const QString name = QStringLiteral("%1-1").arg(QLatin1String(c.product));
        DanteDevice owner(name, name, QStringLiteral("00:1d:c1:00:00:0b"));
        const NamedProduct prototype(QString::fromLatin1(c.product));
        owner.setSpecifics(&prototype);
        auto* product = static_cast<NamedProduct*>(owner.specifics());
        product->messaging()->dictionary = &globals;
        // The XML has no Snapshot segment, so the group numbers are set by hand to the ones the
        // fixture uses.
        product->groupIdsKnown = true;
        product->meterGroup = 1;
        product->globalGroup = 2;
        product->snapshotGroup = 3;
        // One value for each of the seven parameters, so what is missing from the message was
        // filtered out rather than absent from the start.
        for (int id = 1; id <= 7; ++id)
            product->localParameters[2].insert(id, Param(uint32_t(id), 0u, 0u, 0u));
        std::vector<quint32> expected;
        for (const QString& kept : c.kept) {
            int id = 0;
            ASSERT_TRUE(globals.parameterId(2, kept, id)) << kept.toStdString();
            expected.push_back(quint32(id));
        }
        std::sort(expected.begin(), expected.end());

        // The table holds a plain pointer to a device that lives only for this pass of the loop.
        worker->liveTable.insert(name, &owner);
        const size_t before = sentWithId(MANDOLIN_ID_SET_APPLICATION_PARAMETER).size();
        EXPECT_EQ(product->syncAllParameters(nullptr), 0) << c.product;
        const std::vector<SentFrame> sets = sentWithId(MANDOLIN_ID_SET_APPLICATION_PARAMETER);
        // Taken out before the next ASSERT, which returns from the test on failure and would leave
        // the table pointing at a destroyed device.
        worker->liveTable.remove(name);
        product->messaging()->dictionary = nullptr;
        // Only the global group has values, so exactly one message is due.
        ASSERT_EQ(sets.size(), before + 1) << c.product;
        EXPECT_EQ(setIds(sets.back()), expected) << c.product;
    }
}

// Four frames are expected in this order: a subscription with interval 0 that stops the meters,
// the parameter message, the meter list again, and the subscription with its interval restored.
// The upload returns 0 although ackEverySet leaves the three meter frames unanswered, so it does
// not depend on replies to them.
TEST_F(UploadTest, TheMetersPauseForTheUploadAndComeBackWithTheirList)
{
    enum : quint8 {
        Set = MANDOLIN_ID_SET_APPLICATION_PARAMETER,
        Subscribe = MANDOLIN_ID_SUBSCRIBE_APPLICATION_PARAMETER,
        List = MANDOLIN_ID_CREATE_PARAMETER_LIST
    };
    const quint32 meterList = 0x23571113u;
    // The meter group, 1, sits in the bits from 8 upwards, just as group 3 does in the addressing
    // word of a parameter message.
    const quint32 meterAddressing = 0x1F000000u | 1u << 8;
    // Three meters give the ids 1, 2 and 3 in the list that is created again.
    specifics->meterCount = 3;
    ZOKDeviceParameterInterface::TargetParameterMap map;
    map.insert(3, floats(1, 1));
    ASSERT_EQ(runAnswered([&] { return specifics->uploadParameters(map, false, false, &item); }, ackEverySet), 0);
    const std::vector<SentFrame> frames = sent();
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[0].id, Subscribe);
    EXPECT_EQ(frames[0].payload, (std::vector<uint32_t>{meterList, meterAddressing, 0}));
    EXPECT_EQ(frames[1].id, Set);
    EXPECT_EQ(frames[2].id, List);
    EXPECT_EQ(frames[2].payload, (std::vector<uint32_t>{meterList, 1, 2, 3}));
    EXPECT_EQ(frames[3].id, Subscribe);
    // No product definition: the default interval of 500 ms.
    EXPECT_EQ(frames[3].payload, (std::vector<uint32_t>{meterList, meterAddressing, 500u << 16}));
}

TEST_F(UploadTest, SetParameterWritesOneNamedValueAndRefusesAnUnknownName)
{
    const int source = idOf("ePID_SNAPSHOT_INPUT1_AUDIOSRC");
    const int result = runAnswered(
        [&] {
            return specifics->setParameter(Param(4u, 0u, 0u, 8u), &item, DanteDeviceSpecificsYub::SnapshotKind,
                                           QStringLiteral("ePID_SNAPSHOT_INPUT1_AUDIOSRC"));
        },
        ackEverySet);
    EXPECT_EQ(result, 0);
    const std::vector<SentFrame> sets = sentWithId(MANDOLIN_ID_SET_APPLICATION_PARAMETER);
    ASSERT_EQ(sets.size(), 1u);
    // A single value takes three words: the id, the addressing with group 3 in the bits from 8
    // upwards (0x20000300), and the value 4.
    EXPECT_EQ(sets[0].payload, (std::vector<uint32_t>{quint32(source), PairAddressing | 3u << 8, 4u}));

    // Called directly on the test thread: an unknown name ends in ResultNotFound without waiting
    // for the loudspeaker.
    EXPECT_EQ(specifics->setParameter(Param(4u, 0u, 0u, 8u), &item, DanteDeviceSpecificsYub::SnapshotKind,
                                      QStringLiteral("ePID_SNAPSHOT_NOTHING")),
              DanteDeviceSpecificsYub::ResultNotFound);
}

} // namespace
} // namespace zok::uploadtest
