#pragma once

#include "devices/dante/tests/yub/YubTestSupport.h"

#include "definitions/LoudspeakerParameterFile.h"
#include "network/services/NetworkLogWindow.h"
#include "service/services/DanteThreadItem.h"

#include <QStringList>

#include <atomic>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

namespace zok::uploadtest {

using namespace zok::yubtest;

enum : quint32 { PairAddressing = 0x20000000u };

inline Bytes replyFrame(quint8 seq, quint8 id, const std::vector<uint32_t>& payload, quint8 flags = MANDOLIN_FLAG_REPLY)
{
    Message message;
    buildWords(message, seq, id, payload, flags);
    return frameOf(message.message, DanteDeviceSpecificsYub::mandolinClientId());
}

inline Bytes ackOf(const SentFrame& request)
{
    return replyFrame(request.sequence, request.id, {});
}

inline Bytes nackOf(const SentFrame& request, quint32 code)
{
    return replyFrame(request.sequence, request.id, {code}, MANDOLIN_FLAG_REPLY | MANDOLIN_FLAG_NACK);
}

// A root item that keeps every progress value a transfer reports, with the
// busy count and the reply record seen at that moment (on the transfer's
// own thread); it cancels itself after the given number of reports.
class RecordingItem : public DanteThreadItem
{
public:
    explicit RecordingItem(DanteDeviceSpecificsYub::PrivateImpl* messaging) : messaging(messaging) {}

    void reportProgress(float fraction) override
    {
        progress.push_back(fraction);
        busy.push_back(messaging->busyCount);
        records.push_back(replyUserData());
        if (progress.size() == cancelAfter)
            cancel();
    }

    DanteDeviceSpecificsYub::PrivateImpl* messaging;
    size_t cancelAfter = 0;
    std::vector<float> progress;
    std::vector<int> busy;
    std::vector<ReplyMsgUserData*> records;
};

// A loudspeaker whose dictionary has a Global segment (group 2) and a
// Snapshot segment (group 3), as the governor numbers its targets.
class UploadFixture : public YubFixture
{
public:
    using Answer = std::function<std::optional<Bytes>(const SentFrame&)>;

protected:
    void SetUp() override
    {
        YubFixture::SetUp();
        QString xml = QStringLiteral("<r><Device><Segment name='Global'><Param name='mute'/><Param name='tiltx'/>"
                                     "</Segment><Segment name='Snapshot'>");
        for (int i = 1; i <= 40; ++i)
            xml += QStringLiteral("<Param name='p%1'/>").arg(i);
        xml += QStringLiteral("<Param name='xover1_fir384_enable'/><Param name='xover2_fir384_enable'/>"
                              "<Param name='input1_audiosrc'/><Param name='input1_gain'/></Segment></Device></r>");
        ASSERT_TRUE(dictionary.read(xml));
        specifics->useDictionary(dictionary);
        ASSERT_EQ(specifics->meterGroup, 1);
        ASSERT_EQ(specifics->globalGroup, 2);
        ASSERT_EQ(specifics->snapshotGroup, 3);
        ASSERT_EQ(specifics->globalCount, 2);
        ASSERT_EQ(specifics->snapshotCount, 44);
    }

    void TearDown() override
    {
        specifics->messaging()->dictionary = nullptr;
        YubFixture::TearDown();
    }

    // Runs the job on a thread of its own while this (the GUI) thread
    // answers every frame the job queues, as a loudspeaker would.
    int runAnswered(const std::function<int()>& job, const Answer& answer, int timeoutMs = 30000)
    {
        std::atomic<bool> done{false};
        int result = -100;
        std::thread thread([&] {
            result = job();
            done = true;
        });
        size_t handled = 0;
        zok::testing::runEventLoopUntil([&] {
            const std::vector<SentFrame> frames = sent();
            for (; handled < frames.size(); ++handled) {
                if (std::optional<Bytes> reply = answer(frames[handled]))
                    receive(*reply);
            }
            return done.load();
        }, timeoutMs);
        thread.join();
        return result;
    }

    std::vector<SentFrame> sentWithId(quint8 id)
    {
        std::vector<SentFrame> frames;
        for (const SentFrame& frame : sent()) {
            if (frame.id == id)
                frames.push_back(frame);
        }
        return frames;
    }

    int idOf(const char* name)
    {
        int id = 0;
        EXPECT_TRUE(dictionary.parameterId(3, QString::fromLatin1(name), id)) << name;
        return id;
    }

    LoudspeakerParameterFile dictionary;
    DanteThreadItem item;
};

} // namespace zok::uploadtest
