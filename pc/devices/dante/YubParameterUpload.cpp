/*
 * Writes parameter values to a loudspeaker in batches and, on request, checks afterwards that its
 * stored images match. uploadParameters is the centre: setParameter feeds it one value and
 * syncAllParameters the whole target map, and with commit set it compares checksums and, after a
 * mismatch, syncs and compares again. Metering is stopped before the first message and started
 * again at the end, whether or not the upload went through. With a worker each message waits for
 * its reply; without one, messages are sent and taken as accepted.
 */
#include "devices/dante/DanteDeviceSpecificsYub.h"

#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsYubPrivate.h"
#include "devices/dante/ParameterDefinitionLookup.h"
#include "devices/dante/YubParameterTransfer.h"

#include <QObject>
#include <QSet>
#include <QStringList>
#include <QThread>

#include <optional>
#include <vector>

namespace zok {

namespace {

enum {
    MaxEntriesPerMessage = 150,
    UploadTries = 3,
    UploadReplyMs = 5000,
    SyncReplyMs = 1000,
    SyncRetryPauseMs = 100
};

// With commit, the upload covers worker progress up to 0.95 and the check the rest.
const float CommitShare = 0.95f;

// Enabled only after everything else of their group, so the crossovers'
// long filters never run with the rest half written.
const char* const lateNames[] = {"ePID_SNAPSHOT_XOVER1_FIR384_ENABLE", "ePID_SNAPSHOT_XOVER2_FIR384_ENABLE",
                                 "ePID_SNAPSHOT_XOVER3_FIR384_ENABLE"};

// The global parameters a full sync may write; others of that group are left out of it. QK5 has
// idle flags for each of three DSPs where other products have one set and TILTY.
QStringList keptGlobalNames(const QString& product)
{
    QStringList names{QStringLiteral("ePID_GLOBAL_FPERRORMASK"), QStringLiteral("ePID_GLOBAL_TILTX"),
                      QStringLiteral("ePID_GLOBAL_BPERRORMASK"), QStringLiteral("ePID_GLOBAL_TILTZ")};
    if (product == QLatin1String("QK5"))
        names << QStringLiteral("ePID_GLOBAL_DSP1_IDLEDFLAGS") << QStringLiteral("ePID_GLOBAL_DSP2_IDLEDFLAGS")
              << QStringLiteral("ePID_GLOBAL_DSP3_IDLEDFLAGS");
    else
        names << QStringLiteral("ePID_GLOBAL_IDLEDFLAGS") << QStringLiteral("ePID_GLOBAL_TILTY");
    names << QStringLiteral("ePID_GLOBAL_DC_INPUT_OVERRIDE_ENABLE") << QStringLiteral("ePID_GLOBAL_DC_INPUT_OVERRIDE_SOURCE")
          << QStringLiteral("ePID_GLOBAL_DC_PRESET_SELECT_ENABLE") << QStringLiteral("ePID_GLOBAL_DC_FAULT_ENABLE")
          << QStringLiteral("ePID_GLOBAL_SMARTMUTETIME") << QStringLiteral("ePID_GLOBAL_TILTXTARE")
          << QStringLiteral("ePID_GLOBAL_MUTE");
    return names;
}

} // namespace

int DanteDeviceSpecificsYub::setParameter(const Param& value, DanteThreadItem* worker, int kind, const QString& name)
{
    int id = 0;
    if (!parameterId(kind, name, id))
        return ResultNotFound;
    TargetParameterMap parameters;
    parameters[groupIdOfKind(kind)].insert(id, value);
    return uploadParameters(parameters, false, false, worker);
}

int DanteDeviceSpecificsYub::uploadParameters(const TargetParameterMap& parameters, bool commit, bool checkAll,
                                              DanteThreadItem* worker)
{
    // A count and not a flag, because a commit can run syncAllParameters, which comes back into
    // this method while the outer call is still busy.
    const yubtransfer::BusyScope busy(stateMutex, d->busyCount);
    TargetParameterMap clamped;
    // The reference picks the clamped copy just when clamping changed something, and the caller's
    // map stays as it was.
    const TargetParameterMap& map = clampSnapshotGains(parameters, clamped) ? clamped : parameters;
    const int total = entryCount(map);
    // Returns before the metering is touched, as there is nothing to send.
    if (total == 0)
        return ResultSuccess;

    yubtransfer::ReplyRecordScope reply(worker);
    const float end = commit ? CommitShare : 1.0f;
    std::optional<DanteThreadItem> local;
    if (worker)
        local.emplace(worker, 0.0f, end);
    stopParameterSubscription();

    QSet<int> lateIds;
    for (const char* name : lateNames) {
        int id = 0;
        // Products without such a parameter simply have fewer late ids.
        if (parameterId(SnapshotKind, QString::fromLatin1(name), id))
            lateIds.insert(id);
    }

    int result = ResultSuccess;
    int sent = 0;
    for (auto group = map.cbegin(); group != map.cend() && result == ResultSuccess; ++group) {
        std::vector<uint32_t> ids;
        std::vector<uint32_t> values;
        ids.reserve(size_t(group->size()));
        values.reserve(size_t(group->size()));
        ParameterGroup late;
        for (auto entry = group->cbegin(); entry != group->cend(); ++entry) {
            // Compared by id in whichever group is being sent; the same number in another group
            // would just move to that group's end.
            if (lateIds.contains(entry.key())) {
                late[entry.key()] = entry.value();
                continue;
            }
            ids.push_back(uint32_t(entry.key()));
            values.push_back(entry.value().value().payload);
        }
        // With ids 5, 9 and 12, of which 9 is late, the order becomes 5, 12, 9. As messages are
        // cut from the front, late entries end up in the last one.
        for (auto entry = late.cbegin(); entry != late.cend(); ++entry) {
            ids.push_back(uint32_t(entry.key()));
            values.push_back(entry.value().value().payload);
        }

        size_t first = 0;
        // 310 entries with a limit of 150 go out as 104, 104 and 102.
        for (const int size : yubtransfer::messageSizes(int(ids.size()), MaxEntriesPerMessage)) {
            bool answered = false;
            bool accepted = false;
            for (int attempt = 0; attempt < UploadTries && !accepted; ++attempt) {
                // Built anew for each try, so a repeat carries its own sequence number.
                yubtransfer::MessageRoom room;
                d->codec.MandolinMsg_buildSetParameters(&room.message, d->nextSequence(), uint32_t(group.key()),
                                                        ids.data() + first, values.data() + first, uint32_t(size),
                                                        false);
                if (!worker) {
                    d->send(&room.message);
                    accepted = true;
                    break;
                }
                answered = d->sendAndWait(&room.message, worker, UploadReplyMs);
                accepted = answered && reply.record.error == 0;
            }
            if (!accepted) {
                const QString text = answered
                    ? QStringLiteral("Error uploading parameters: %1").arg(reply.record.error)
                    : QStringLiteral("Error uploading parameters: no response");
                logSyncLine(text);
                result = answered ? ResultNack : ResultTimeout;
                // Ends this group's messages, and the result then ends the loop over the groups:
                // nothing further is written after a message that failed three times.
                break;
            }
            first += size_t(size);
            sent += size;
            if (local)
                local->reportProgress(float(sent) / float(total));
        }
    }

    if (commit) {
        std::optional<DanteThreadItem> stage;
        if (worker)
            stage.emplace(worker, CommitShare, 1.0f);
        DanteThreadItem* item = stage ? &*stage : nullptr;
        // From here the image check sets the result, in place of the one from the upload.
        result = checkImageCrcs(item, checkAll);
        if (result != ResultSuccess) {
            // The nested upload runs with commit off, so the recursion ends after one level. Its
            // result gives way to that of the second check if the sync message succeeds.
            if (checkAll)
                result = syncAllParameters(item);
            // Without a worker this gives ResultNotFound, and the second check is left out.
            if (sendSyncParamsMsg(item) == ResultSuccess)
                result = checkImageCrcs(item, checkAll);
        }
    }

    if (worker)
        worker->reportProgress(1.0f);
    subscribeParameterList(true);
    return result;
}

int DanteDeviceSpecificsYub::syncAllParameters(DanteThreadItem* worker)
{
    logSyncLine(QStringLiteral("syncAllParameters... %1").arg(QStringLiteral("push")));
    TargetParameterMap parameters;
    {
        // Copied under the lock and uploaded without it, since the upload can wait for seconds.
        QMutexLocker lock(&parameterMutex);
        parameters = localParameters;
    }
    const int global = groupIdOfKind(GlobalKind);
    if (parameters.contains(global)) {
        ParameterGroup kept;
        const ParameterGroup& all = parameters[global];
        for (const QString& name : keptGlobalNames(productName())) {
            int id = 0;
            if (parameterId(GlobalKind, name, id) && all.contains(id))
                kept.insert(id, all.value(id));
        }
        // Replaced after the loop, because all refers to this same entry while names are being
        // picked from it.
        parameters[global] = kept;
    }
    return uploadParameters(parameters, false, false, worker);
}

// Sends one message up to three times with 100 ms between tries, so it can hold the thread for
// about 3.2 s. The last try decides between nack and timeout.
int DanteDeviceSpecificsYub::sendSyncParamsMsg(DanteThreadItem* worker)
{
    logSyncLine(QStringLiteral("sendSyncParamsMsg..."));
    if (!worker)
        return ResultNotFound;
    yubtransfer::ReplyRecordScope reply(worker);
    yubtransfer::MessageRoom room;
    d->codec.MandolinMsg_buildSyncCurrentState(&room.message, d->nextSequence());
    bool answered = false;
    for (int attempt = 0; attempt < UploadTries; ++attempt) {
        answered = d->sendAndWait(&room.message, worker, SyncReplyMs);
        if (answered && reply.record.error == 0)
            return ResultSuccess;
        if (attempt + 1 < UploadTries)
            QThread::msleep(SyncRetryPauseMs);
    }
    return answered ? ResultNack : ResultTimeout;
}

// Codes 3 to 5 stand for one silent DSP, 6 to 8 for a pair and 9 for all three.
QString DanteDeviceSpecificsYub::syncResultText(int code)
{
    switch (code) {
    case 0:
        return QObject::tr("Success");
    case 1:
        return QObject::tr("Nack");
    case 2:
        return QObject::tr("Timeout");
    case 3:
        return QObject::tr("DSP 1 Timeout");
    case 4:
        return QObject::tr("DSP 2 Timeout");
    case 5:
        return QObject::tr("DSP 3 Timeout");
    case 6:
        return QObject::tr("DSP 1&2 Timeout");
    case 7:
        return QObject::tr("DSP 1&3 Timeout");
    case 8:
        return QObject::tr("DSP 2&3 Timeout");
    case 9:
        return QObject::tr("DSP 1&2&3 Timeout");
    default:
        return QObject::tr("Unknown");
    }
}

} // namespace zok
