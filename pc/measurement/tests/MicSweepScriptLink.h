#pragma once

#include "measurement/MicSweepLink.h"
#include "service/services/DanteThreadItem.h"
#include "service/services/ReplyMsgUserData.h"

#include "devices/dante/wire/MandolinMsg.h"

#include <QStringList>

#include <deque>
#include <memory>
#include <utility>
#include <vector>

namespace zok {
namespace sweeptest {

struct DrupTestRecord : ReplyMsgUserData
{
    MicSweepStatus status;
    MicSweepFileReply file;
};

class DrupTestWorker : public DanteThreadItem
{
public:
    void reportStepProgress(quint8 step, quint8 phase, quint8 value, bool valueValid) override
    {
        reports << QStringLiteral("%1,%2,%3,%4").arg(step).arg(phase).arg(value).arg(int(valueValid));
    }
    QStringList reports;
};

// One message as the loudspeaker took it: NESTED for the DSP or plain for
// the governor, with the inner message's id and words.
struct DrupSent
{
    bool nested = false;
    uint32_t firstWord = 0;
    int id = 0;
    std::vector<uint32_t> words;
    int timeoutMs = 0;
};

// The subwoofer line as the test scripts it: the DSP's answers to starts and
// polls, the pass files it leaves, and the governor's reference file.
class DrupScriptLink : public MicSweepLink
{
public:
    quint8 nextSequence() override { return quint8(++counter); }

    bool sendRequest(DanteThreadItem* worker, const MandolinMsg* message, int& status, int timeoutMs,
                     MandolinMsg*) override
    {
        DrupSent sent;
        sent.timeoutMs = timeoutMs;
        sent.nested = message->id == MANDOLIN_ID_NESTED;
        if (sent.nested) {
            sent.firstWord = message->payload[0];
            sent.id = int(message->payload[0] >> 16);
            sent.words.assign(message->payload + 1, message->payload + message->length);
        } else {
            sent.id = message->id;
            sent.words.assign(message->payload, message->payload + message->length);
        }
        sentMessages.push_back(sent);
        auto* record = dynamic_cast<DrupTestRecord*>(worker->replyUserData());
        if (!record)
            return false;
        status = 0;
        switch (sent.id) {
        case MANDOLIN_ID_CUSTOM: {
            const uint32_t command = sent.words.at(1);
            std::deque<int>* script = command == 1 || command == 7 ? &starts : command == 2 || command == 8 ? &polls
                                                                                                             : nullptr;
            int state = 1;
            if (script && !script->empty()) {
                state = script->front();
                script->pop_front();
            }
            if (script == &polls && cancelAtPoll > 0 && --cancelAtPoll == 0)
                worker->cancel();
            if (state < 0)
                return false;
            record->status.state = state;
            return true;
        }
        case MANDOLIN_ID_FILE_OPEN:
            if (sent.nested) {
                open = passFiles.empty() ? QByteArray() : passFiles.front();
                if (!passFiles.empty())
                    passFiles.pop_front();
                record->file.fileId = PassFileId;
            } else {
                open = referenceFile;
                record->file.fileId = referenceFileId;
            }
            return true;
        case MANDOLIN_ID_GET_INFO:
            record->file.hasInfo = true;
            record->file.length = quint32(open.size());
            record->file.crc = sent.nested ? 0 : referenceCrc;
            return true;
        case MANDOLIN_ID_GET_FILE:
            record->file.chunk = open.mid(int(sent.words.at(2)), int(sent.words.at(3)));
            return true;
        default:
            return true;
        }
    }

    std::unique_ptr<ReplyMsgUserData> newReplyRecord() override { return std::make_unique<DrupTestRecord>(); }
    MicSweepStatus readSweepStatus(const ReplyMsgUserData& record) const override
    {
        return static_cast<const DrupTestRecord&>(record).status;
    }
    MicSweepFileReply readFileReply(const ReplyMsgUserData& record) const override
    {
        return static_cast<const DrupTestRecord&>(record).file;
    }
    int driverCount(int bandMask) const override { return bandMask == 7 ? 2 : 0; }
    QString productName() const override { return QStringLiteral("Drup"); }
    bool sendFile(const QByteArray& bytes, const QString& name, DanteThreadItem*) override
    {
        written.push_back({name, bytes});
        if (writeResults.empty())
            return true;
        const bool result = writeResults.front();
        writeResults.pop_front();
        return result;
    }

    // The plain and nested messages of an id.
    int count(int id, bool nested) const
    {
        int n = 0;
        for (const DrupSent& sent : sentMessages)
            n += sent.id == id && sent.nested == nested;
        return n;
    }

    enum { PassFileId = 5 };
    unsigned counter = 0;
    std::deque<int> starts;
    std::deque<int> polls;
    int cancelAtPoll = 0;
    std::deque<QByteArray> passFiles;
    QByteArray referenceFile;
    int referenceFileId = 9;
    quint32 referenceCrc = 0;
    QByteArray open;
    std::deque<bool> writeResults;
    std::vector<std::pair<QString, QByteArray>> written;
    std::vector<DrupSent> sentMessages;
};

} // namespace sweeptest
} // namespace zok
