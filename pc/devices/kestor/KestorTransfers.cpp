/*
 * Carries parameter values between the targets and the device in chunked messages. An upload sends
 * its chunks, reads the same ids back and, when asked to verify, compares checksums and pushes all
 * kept targets once more if they differ. With a worker each chunk waits for its reply, is retried
 * and can be cancelled; without one the messages are only sent. Running transfers are counted, so
 * that the sync state can report busy meanwhile.
 */
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteManager.h"
#include "devices/dante/DanteRxChannel.h"
#include "devices/dante/DanteTxChannel.h"
#include "devices/dante/ParameterDefinitionLookup.h"
#include "devices/kestor/DanteDeviceSpecificsKestorPriv.h"
#include "devices/kestor/KestorReplyMsgUserData.h"
#include "service/services/DanteThreadItem.h"
#include "service/services/ScopedReplyRecord.h"

#include <QMutexLocker>

#include <vector>

namespace zok {

namespace {

enum {
    // A full read request takes a payload buffer of 98 + 2 = 100 words.
    ReadChunkIds = 98,
    // Each pair is an id and a word, so a full upload message takes a buffer of 2 * 150 + 2 = 302
    // words.
    UploadChunkPairs = 150,
    Tries = 3,
    TransferWaitMs = 5000,
    // An upload that still differs after its verifying push.
    ResultStillDiffers = 10
};

// Counts a transfer in progress for as long as it lives.
class RunningTransfer
{
public:
    explicit RunningTransfer(DanteDeviceSpecificsKestor::Priv& priv) : priv(priv)
    {
        // A count is needed rather than a flag, because transfers nest: an upload's read back
        // raises it from 1 to 2, and its end must not make the outer upload look finished.
        QMutexLocker lock(&priv.transferMutex);
        ++priv.runningTransfers;
    }
    ~RunningTransfer()
    {
        QMutexLocker lock(&priv.transferMutex);
        --priv.runningTransfers;
    }
    // A copy would lower the count a second time for a single increment.
    RunningTransfer(const RunningTransfer&) = delete;
    RunningTransfer& operator=(const RunningTransfer&) = delete;

private:
    DanteDeviceSpecificsKestor::Priv& priv;
};

using ReplyRecordScope = ScopedReplyRecord<KestorReplyMsgUserData>;

// n items in the fewest chunks of at most max, as even as they go.
std::vector<int> chunkSizes(int n, int max)
{
    // For 200 items and a max of 98 this gives 3 chunks of size 67, hence 67, 67 and 66 rather
    // than 98, 98 and 4.
    const int chunks = (n + max - 1) / max;
    // With no items there are no chunks, and the test avoids dividing by zero.
    const int size = chunks == 0 ? 0 : (n + chunks - 1) / chunks;
    std::vector<int> sizes;
    for (int left = n; left > 0; left -= size)
        sizes.push_back(qMin(size, left));
    return sizes;
}

int countOf(const ZOKDeviceParameterInterface::TargetParameterMap& map)
{
    int total = 0;
    for (const auto& group : map)
        total += group.size();
    return total;
}

quint32 wordOf(const Param& value)
{
    const ParamValue word = value.value();
    switch (word.kind()) {
    case ParamValue::FloatTag:
        // Sends the float's payload unconverted, the reverse of what wordAs does with a reported
        // word.
        return word.intPayload();
    case ParamValue::BoolTag:
        return word.boolPayload() ? 1u : 0u;
    case ParamValue::IntTag:
        break;
    }
    return word.intPayload();
}

} // namespace

// Asks for all ids in the request and lets the replies fill in their values. Returns -1 for an
// empty request, 1 for a negative reply and 2 when no reply came or there is no worker. A cancel
// seen before a chunk also returns 0, so 0 alone does not prove that each id was read.
int DanteDeviceSpecificsKestor::readParameters(TargetParameterMap& request, DanteThreadItem* worker)
{
    RunningTransfer running(*priv);
    const int total = countOf(request);
    if (total == 0)
        return -1;
    ReplyRecordScope scope(worker);
    // The replies write straight into the caller's map, which therefore has to stay alive until
    // this scope ends.
    scope.record.valuesTarget = &request;
    // The lists are taken first: the replies write into the request meanwhile.
    QList<QPair<int, QList<int>>> groups;
    for (auto group = request.constBegin(); group != request.constEnd(); ++group)
        groups.append({group.key(), group->keys()});
    int done = 0;
    int result = 0;
    // Without a worker every chunk only goes out, and no answer is awaited.
    for (const auto& group : groups) {
        result = chunkedRead(group.first, group.second, total, done, worker);
        if (result != 0 && worker)
            break;
    }
    // After a failed read the map may mix fresh and old values, so it is emptied. Without a worker
    // 2 is the normal outcome, and the request is left as it was.
    if (result == 1 || (result == 2 && worker))
        request.clear();
    return result;
}

// Reads one group's ids chunk by chunk. done runs on across the groups, so that progress refers to
// the whole request.
int DanteDeviceSpecificsKestor::chunkedRead(int group, const QList<int>& ids, int total, int& done,
                                            DanteThreadItem* worker)
{
    int first = 0;
    for (int size : chunkSizes(ids.size(), ReadChunkIds)) {
        if (worker && worker->isCancelled())
            return 0;
        std::vector<uint32_t> chunk;
        for (int i = first; i < first + size; ++i)
            chunk.push_back(uint32_t(ids[i]));
        first += size;
        std::vector<uint32_t> payload(chunk.size() + 2);
        MandolinMsg message{};
        message.payload = payload.data();
        if (!worker) {
            priv->handlers.MandolinMsg_buildGetParameters(&message, uint8_t(priv->nextSequence()), uint32_t(group),
                                                          chunk.data(), uint32_t(chunk.size()));
            priv->sendMessage(&message);
            continue;
        }
        bool replied = false;
        int result = 0;
        // Each attempt builds the message again to get a new sequence number. Three tries of 5000
        // ms make up to about 15 seconds for one chunk.
        for (int attempt = 0; attempt < Tries; ++attempt) {
            priv->handlers.MandolinMsg_buildGetParameters(&message, uint8_t(priv->nextSequence()), uint32_t(group),
                                                          chunk.data(), uint32_t(chunk.size()));
            replied = priv->sendAndWait(worker, &message, &result, TransferWaitMs);
            if ((replied && result == 0) || worker->isCancelled())
                break;
        }
        // Only the last attempt counts: a negative reply followed by two silent tries ends as 2,
        // not 1.
        if (!replied)
            return 2;
        if (result != 0)
            return 1;
        done += size;
        worker->reportProgress(float(done) / float(total));
    }
    // Without a worker nothing was confirmed, so the result is the one for a missing reply.
    return worker ? 0 : 2;
}

// Only sends the request: with no worker, readParameters returns 2 once it is out. An unknown name
// gives -1 and sends nothing.
int DanteDeviceSpecificsKestor::readDeviceParameter(Param* value, int kind, const QString& name)
{
    Q_UNUSED(value);
    int id = 0;
    if (!lookupParameterId(kind, name, &id))
        return -1;
    TargetParameterMap request;
    request[groupOfKind(kind)][id] = Param();
    return readParameters(request, nullptr);
}

bool DanteDeviceSpecificsKestor::sourceRoutingMatches()
{
    const QString expectedDevice = priv->expectedSourceDevice;
    const int expectedChannel = priv->expectedSourceChannel;
    QString subscribedDevice;
    QString subscribedChannel;
    // The names are copied out inside the callback, so the device pointer is not used after it
    // returns.
    const bool hasInput = withDevice([&](const DanteDevice* device) {
        if (!device || device->rxChannels().empty() || !device->rxChannels().front())
            return false;
        subscribedDevice = device->rxChannels().front()->subscribedDevice;
        subscribedChannel = device->rxChannels().front()->subscribedChannel;
        return true;
    });
    // Without a receive channel the routing matches only if no source is expected either.
    if (!hasInput)
        return expectedDevice.isEmpty() && expectedChannel == -1;
    int found = -1;
    if (DanteManager* manager = DanteManager::instance()) {
        if (const DanteDevice* source = manager->getDevice(subscribedDevice)) {
            for (const DanteTxChannel* channel : source->txChannels()) {
                // The expectation holds a channel id but the subscription holds a name, so the
                // source's own channel list has to link the two. If channel 2 is expected and
                // "Left" is subscribed, the source's channel 2 must display "Left".
                if (int(channel->id) == expectedChannel && channel->displayName() == subscribedChannel) {
                    found = expectedChannel;
                    break;
                }
            }
        }
    }
    // When both device names are empty there is no subscription and none is wanted, so the channel
    // is not compared.
    return subscribedDevice == expectedDevice && (subscribedDevice.isEmpty() || found == expectedChannel);
}

// Returns 0 on success or for an empty map, 1 for a negative reply, 2 for no reply, 11 after a
// cancel and ResultStillDiffers when the verifying push did not help. Without a worker the read
// back makes it 2, so the verify step is not reached.
int DanteDeviceSpecificsKestor::uploadParameters(const TargetParameterMap& map, bool verify, DanteThreadItem* worker)
{
    RunningTransfer running(*priv);
    const int total = countOf(map);
    if (total == 0)
        return 0;
    ReplyRecordScope scope(worker);
    QList<int> firEnables;
    for (const char* name : {"ePID_FIR_HF_FIR_ENABLE", "ePID_FIR_MF_FIR_ENABLE", "ePID_FIR_LF_FIR_ENABLE"}) {
        int id = 0;
        // A name the definition lacks is left out, and the upload goes on without special order
        // for it.
        if (lookupParameterId(FirSection, QString::fromLatin1(name), &id))
            firEnables.append(id);
    }
    int sent = 0;
    for (auto group = map.constBegin(); group != map.constEnd(); ++group) {
        // The FIR enables reach the device after everything else of their group.
        std::vector<uint32_t> ids;
        std::vector<uint32_t> words;
        for (bool enables : {false, true})
            for (auto entry = group->constBegin(); entry != group->constEnd(); ++entry)
                if (firEnables.contains(entry.key()) == enables) {
                    // ids and words grow together, so one offset picks matching pairs from both
                    // when a chunk is built.
                    ids.push_back(uint32_t(entry.key()));
                    words.push_back(wordOf(*entry));
                }
        std::size_t first = 0;
        for (int size : chunkSizes(int(ids.size()), UploadChunkPairs)) {
            std::vector<uint32_t> payload(2 * std::size_t(size) + 2);
            MandolinMsg message{};
            message.payload = payload.data();
            // Called once per attempt for a new sequence number. first is captured by reference
            // and moves on only after the chunk is done, so a retry carries the same pairs.
            const auto build = [&] {
                priv->handlers.MandolinMsg_buildSetParameters(&message, uint8_t(priv->nextSequence()),
                                                              uint32_t(group.key()), ids.data() + first,
                                                              words.data() + first, uint32_t(size), false);
            };
            if (!worker) {
                build();
                priv->sendMessage(&message);
            } else {
                bool replied = false;
                int result = 0;
                for (int attempt = 0; attempt < Tries; ++attempt) {
                    if (worker->isCancelled())
                        return 11;
                    build();
                    replied = priv->sendAndWait(worker, &message, &result, TransferWaitMs);
                    if (replied && result == 0)
                        break;
                }
                // Catches a cancel that came during the last wait, before it could be logged as an
                // upload error.
                if (worker->isCancelled())
                    return 11;
                if (replied && result != 0) {
                    logToNetworkLog(QStringLiteral("Error uploading parameters: %1").arg(result));
                    return 1;
                }
                if (!replied) {
                    logToNetworkLog(QStringLiteral("Error uploading parameters: no response"));
                    return 2;
                }
                // Sending fills the first half of the progress: after 150 of 300 values it stands
                // at 0.25.
                worker->reportProgress(0.5f * float(sent + size) / float(total));
            }
            first += std::size_t(size);
            sent += size;
        }
    }
    // The read back overwrites its map, so it works on a copy and leaves the caller's values
    // alone.
    TargetParameterMap readBack = map;
    int result = 0;
    {
        DanteThreadItem reading(worker, 0.5f, verify ? 0.95f : 1.0f);
        result = readParameters(readBack, worker ? &reading : nullptr);
    }
    if (result == 0 && verify && !parametersInSync()) {
        // This push covers all kept targets, not just the given map. It uploads without verify,
        // which keeps the two methods from calling each other endlessly. Its own result is not
        // returned, so the checksums are asked again.
        syncAllParameters(worker, true);
        result = parametersInSync() ? 0 : ResultStillDiffers;
    }
    if (worker)
        worker->reportProgress(1.0f);
    return result;
}

// Wraps one value of the device section in a map and uploads it without verifying. Returns -1 if
// there is no dictionary or the name is unknown.
int DanteDeviceSpecificsKestor::uploadParameter(const Param& value, DanteThreadItem* worker, const QString& name)
{
    int id = 0;
    if (!priv->dictionary || !lookupParameterId(DeviceSection, name, &id))
        return -1;
    TargetParameterMap map;
    map[groupOfKind(DeviceSection)][id] = value;
    return uploadParameters(map, false, worker);
}

void DanteDeviceSpecificsKestor::syncAllParameters(DanteThreadItem* worker, bool push)
{
    logToNetworkLog(QStringLiteral("syncAllParameters... %1").arg(push ? QStringLiteral("push")
                                                                        : QStringLiteral("pull")));
    TargetParameterMap copy = targetParameterMap();
    if (!push) {
        readParameters(copy, worker);
        return;
    }
    // Sections that are not kept are not pushed. erase returns the next position, so the loop
    // header has no step of its own.
    for (auto group = copy.begin(); group != copy.end();)
        group = isKeptKind(sectionKind(group.key())) ? std::next(group) : copy.erase(group);
    uploadParameters(copy, false, worker);
}

// Compares the checksum of each kept target section with the one stored for the device. Sections
// without targets are not looked at, so an empty target map counts as in sync.
bool DanteDeviceSpecificsKestor::parametersInSync()
{
    const TargetParameterMap targets = targetParameterMap();
    for (auto group = targets.constBegin(); group != targets.constEnd(); ++group) {
        const int kind = sectionKind(group.key());
        if (!isKeptKind(kind))
            continue;
        if (sectionChecksum(kind, targets) != storedSectionChecksum(kind))
            return false;
    }
    return true;
}

void DanteDeviceSpecificsKestor::logToNetworkLog(const QString& text) const
{
    // Without a device, or with an unnamed one, the text is dropped.
    const QString name = withDevice([](const DanteDevice* device) { return device ? device->name() : QString(); });
    if (!name.isEmpty())
        logInternal(name + QStringLiteral(" : ") + text);
}

} // namespace zok
