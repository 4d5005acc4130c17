#include "devices/dante/DanteDeviceSpecificsYub.h"

#include "devices/dante/DanteDeviceSpecificsYubPrivate.h"
#include "devices/dante/YubParameterTransfer.h"

#include <QThread>

namespace zok {

namespace {

enum {
    RequestWaitMs = 2500,
    PingAttempts = 32,
    // The second software entry is the running application.
    RunningApplication = 5,
    ApplicationEntry = 1
};

const QString inputSourceName = QStringLiteral("ePID_SNAPSHOT_INPUT1_AUDIOSRC");

} // namespace

bool DanteDeviceSpecificsYub::loadSnapshot(DanteThreadItem* worker, int number)
{
    yubtransfer::ReplyRecordScope reply(worker);
    yubtransfer::MessageRoom request;
    d->codec.MandolinMsg_buildLoadSnapshot(&request.message, d->nextSequence(), uint32_t(number));
    if (!worker) {
        d->send(&request.message);
        return true;
    }
    return d->sendAndWait(&request.message, worker, RequestWaitMs) && reply.record.error == 0;
}

bool DanteDeviceSpecificsYub::storeSnapshot(DanteThreadItem* worker, int number)
{
    yubtransfer::ReplyRecordScope reply(worker);
    yubtransfer::MessageRoom request;
    d->codec.MandolinMsg_buildStoreSnapshot(&request.message, d->nextSequence(), uint32_t(number));
    if (!worker) {
        d->send(&request.message);
        return true;
    }
    return d->sendAndWait(&request.message, worker, RequestWaitMs) && reply.record.error == 0;
}

bool DanteDeviceSpecificsYub::setInputSource(int value)
{
    int group = 0;
    int id = 0;
    Param entry;
    if (!findParameter(inputSourceName, group, id, entry))
        return false;
    entry.setInt(value);
    TargetParameterMap parameters;
    parameters[group].insert(id, entry);
    DanteThreadItem local;
    return uploadParameters(parameters, false, false, &local) == ResultSuccess;
}

void DanteDeviceSpecificsYub::readInputMeters(DanteThreadItem* worker)
{
    const LoudspeakerParameterFile* dictionary = parameterDictionary();
    if (!dictionary)
        return;
    const int group = groupIdOfKind(MetersKind);
    TargetParameterMap meters;
    for (const QString& name :
         {QStringLiteral("eMID_SNAPSHOT_INPUT1_PREDSP"), QStringLiteral("eMID_SNAPSHOT_INPUT1_COMP_GAINREDUCE")}) {
        int id = 0;
        if (dictionary->parameterId(group, name, id))
            meters[group].insert(id, Param());
    }
    if (!meters.isEmpty())
        requestParameters(meters, worker);
}

bool DanteDeviceSpecificsYub::ping(DanteThreadItem* worker)
{
    if (!worker)
        return false;
    yubtransfer::ReplyRecordScope reply(worker);
    for (int attempt = 0; attempt < PingAttempts && !worker->isCancelled(); ++attempt) {
        yubtransfer::MessageRoom request;
        d->codec.MandolinMsg_buildPing(&request.message, d->nextSequence());
        if (d->sendAndWait(&request.message, worker, RequestWaitMs))
            return true;
    }
    return false;
}

bool DanteDeviceSpecificsYub::reboot(DanteThreadItem* worker, int type)
{
    if (!worker)
        return false;
    yubtransfer::ReplyRecordScope reply(worker);
    yubtransfer::MessageRoom request;
    d->codec.MandolinMsg_buildReboot(&request.message, d->nextSequence(), uint32_t(2 * type + 2));
    return d->sendAndWait(&request.message, worker, RequestWaitMs);
}

bool DanteDeviceSpecificsYub::beginUpdate(DanteThreadItem* worker)
{
    if (!worker)
        return false;
    yubtransfer::ReplyRecordScope reply(worker);
    yubtransfer::MessageRoom request;
    d->codec.MandolinMsg_buildBeginUpdate(&request.message, d->nextSequence());
    return d->sendAndWait(&request.message, worker, RequestWaitMs) && reply.record.error == 0;
}

bool DanteDeviceSpecificsYub::endUpdate(DanteThreadItem* worker)
{
    if (!worker)
        return false;
    yubtransfer::ReplyRecordScope reply(worker);
    yubtransfer::MessageRoom request;
    d->codec.MandolinMsg_buildEndUpdate(&request.message, d->nextSequence());
    return d->sendAndWait(&request.message, worker, RequestWaitMs) && reply.record.error == 0;
}

bool DanteDeviceSpecificsYub::waitForDsps(DanteThreadItem* worker)
{
    const int mask = processorMask();
    if (!(mask & (Dsp1Bit | Dsp2Bit | Dsp3Bit)))
        return true;
    if (!worker)
        return false;
    const DspStartTiming timing = dspStartTiming;
    for (int waited = 0; waited < timing.startDelayMs; waited += timing.stepMs) {
        if (worker->isCancelled())
            return false;
        QThread::msleep(static_cast<unsigned long>(timing.stepMs));
    }
    int budget = timing.budgetMs;
    int retries = timing.retries;
    for (int index = 0; index < int(PrivateImpl::DspCount); ++index) {
        if (!(mask & (Dsp1Bit << index)))
            continue;
        for (;;) {
            if (worker->isCancelled())
                return false;
            std::vector<quint32> kinds;
            std::vector<quint32> versions;
            quint32 status = 0;
            if (requestSoftwareInfo(worker, PrivateImpl::NodeDsp1 + index, kinds, versions, status)) {
                if (status == 0 && kinds.size() > ApplicationEntry && kinds[ApplicationEntry] == RunningApplication)
                    break;
                budget -= timing.stepMs;
                if (budget <= 0)
                    return false;
            } else if (--retries <= 0) {
                return false;
            }
            QThread::msleep(static_cast<unsigned long>(timing.stepMs));
        }
    }
    return true;
}

} // namespace zok
