/*
 * Reads parameter values back from a loudspeaker into a map the caller has filled with the ids it
 * wants. The reply record points at that map, so values land in it while the worker waits, message
 * after message, and the entries already there give the type of each value. The input source
 * readers are single-parameter downloads built on the same path. sendRequest is the general way to
 * send a prepared message and get its reply copied out.
 */
#include "devices/dante/DanteDeviceSpecificsYub.h"

#include "devices/dante/DanteDeviceSpecificsYubPrivate.h"
#include "devices/dante/ParameterDefinitionLookup.h"
#include "devices/dante/YubParameterTransfer.h"

#include <cstring>
#include <optional>
#include <vector>

namespace zok {

namespace {

enum { MaxIdsPerMessage = 98, DownloadTries = 3, DownloadReplyMs = 5000 };

} // namespace

// With a worker, each message is waited for and tried up to three times; without one the requests
// are just sent and success is returned at once. A failed message empties the map, so no half-read
// set is left behind.
int DanteDeviceSpecificsYub::downloadParameters(TargetParameterMap& parameters, DanteThreadItem* worker)
{
    const yubtransfer::BusyScope busy(stateMutex, d->busyCount);
    const int total = entryCount(parameters);
    if (total == 0)
        return ResultNotFound;

    yubtransfer::ReplyRecordScope reply(worker);
    reply.record.parameterTarget = &parameters;
    // The keys to ask for, taken before the replies start writing the map.
    QMap<int, std::vector<uint32_t>> requested;
    for (auto group = parameters.cbegin(); group != parameters.cend(); ++group) {
        std::vector<uint32_t>& ids = requested[group.key()];
        for (auto entry = group->cbegin(); entry != group->cend(); ++entry)
            ids.push_back(uint32_t(entry.key()));
    }

    int read = 0;
    for (auto group = requested.cbegin(); group != requested.cend(); ++group) {
        const std::vector<uint32_t>& ids = group.value();
        size_t first = 0;
        // 200 ids with a limit of 98 need 3 messages of 67, 67 and 66 ids.
        for (const int size : yubtransfer::messageSizes(int(ids.size()), MaxIdsPerMessage)) {
            if (worker && worker->isCancelled())
                return ResultSuccess;
            yubtransfer::MessageRoom room;
            // Built once per message: repeated tries send the same sequence number.
            d->codec.MandolinMsg_buildGetParameters(&room.message, d->nextSequence(), uint32_t(group.key()),
                                                    ids.data() + first, uint32_t(size));
            first += size_t(size);
            if (!worker) {
                d->send(&room.message);
                continue;
            }
            bool answered = false;
            bool accepted = false;
            for (int attempt = 0; attempt < DownloadTries && !accepted; ++attempt) {
                answered = d->sendAndWait(&room.message, worker, DownloadReplyMs);
                accepted = answered && reply.record.error == 0;
                if (worker->isCancelled())
                    break;
            }
            if (!accepted) {
                // The wait's writer is done: nobody is registered any more.
                parameters.clear();
                return answered ? ResultNack : ResultTimeout;
            }
            read += size;
            worker->reportProgress(float(read) / float(total));
        }
    }
    return ResultSuccess;
}

int DanteDeviceSpecificsYub::requestParameters(TargetParameterMap& parameters, DanteThreadItem* worker)
{
    for (const auto& group : parameters) {
        if (!group.isEmpty())
            return downloadParameters(parameters, worker);
    }
    return ResultNotFound;
}

int DanteDeviceSpecificsYub::readInputSource(Param& value, DanteThreadItem* worker)
{
    int id = 0;
    if (!parameterId(SnapshotKind, QStringLiteral("ePID_SNAPSHOT_INPUT1_AUDIOSRC"), id))
        return ResultNotFound;
    const int group = groupIdOfKind(SnapshotKind);
    TargetParameterMap parameters;
    // The caller's value goes in first because its type decides how the reply's word is read.
    parameters[group].insert(id, value);
    const int result = downloadParameters(parameters, worker);
    if (result == ResultSuccess)
        value = parameters.value(group).value(id);
    return result;
}

// Gives -1 without a worker, when the name is unknown, when the download fails or when it was
// cancelled.
int DanteDeviceSpecificsYub::readInputType(DanteThreadItem* worker)
{
    // Read into the dictionary's definition: the reply's word is taken by the
    // type of the entry it lands in, and that entry goes on into the current map.
    int group = 0;
    int id = 0;
    Param value;
    if (!worker || !findParameter(QStringLiteral("ePID_SNAPSHOT_INPUT1_AUDIOSRC"), group, id, value))
        return -1;
    if (readInputSource(value, worker) != ResultSuccess || worker->isCancelled())
        return -1;
    return value.toInt();
}

// Blocks the calling thread, for three tries of 5000 ms at worst.
int DanteDeviceSpecificsYub::inputSource()
{
    DanteThreadItem local;
    return readInputType(&local);
}

// Returns whether a reply came; its error code is in status. On entry reply->length is the room in
// words, afterwards the length received, so a reused reply needs its length set again.
bool DanteDeviceSpecificsYub::sendRequest(DanteThreadItem* worker, const MandolinMsg* message, int& status,
                                          int timeoutMs, MandolinMsg* reply)
{
    status = 0;
    if (!worker)
        return false;
    std::optional<yubtransfer::ReplyRecordScope> temporary;
    // A record the worker already has is kept; otherwise one is lent for the length of this call.
    // Either way the static_cast below finds the right type.
    if (!dynamic_cast<YubReplyMsgUserData*>(worker->replyUserData()))
        temporary.emplace(worker);
    if (!message)
        return false;
    auto* record = static_cast<YubReplyMsgUserData*>(worker->replyUserData());
    const bool answered = d->sendAndWait(message, worker, timeoutMs);
    if (!answered)
        return false;
    if (reply) {
        const MandolinMsg& received = record->replyMessage;
        // Room for 16 words and a reply of 20 copies nothing, yet the call returns true with
        // ErrorReplyTooLarge in status.
        if (reply->length >= received.length && (reply->payload || received.length == 0)) {
            // The assignment overwrites the payload pointer too, so the caller's buffer is
            // remembered and put back before the words are copied.
            uint32_t* room = reply->payload;
            *reply = received;
            reply->payload = room;
            if (received.length > 0)
                std::memcpy(room, received.payload, 4u * received.length);
        } else {
            // Reported to the caller too: a reply it cannot read is no answer.
            record->error = YubReplyMsgUserData::ErrorReplyTooLarge;
        }
    }
    status = record->error;
    return true;
}

} // namespace zok
