#include "service/ParameterSyncWorker.h"

#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsYub.h"

namespace {

enum { NothingDone = -1 };

// Queued signals carry the map across threads.
const int mapType = qRegisterMetaType<zok::ZOKDeviceParameterInterface::TargetParameterMap>(
    "zok::ZOKDeviceParameterInterface::TargetParameterMap");

zok::DanteDeviceSpecificsYub* governorSpecifics(zok::DanteDevice* device)
{
    return device ? dynamic_cast<zok::DanteDeviceSpecificsYub*>(device->specifics()) : nullptr;
}

} // namespace

ParameterSyncWorker::ParameterSyncWorker()
{
    setAutoDelete(false);
    (void)mapType;
}

void ParameterSyncWorker::setParameterSets(const TargetParameterMap& parameterSets)
{
    parameters = parameterSets;
    total = 0;
    for (const auto& group : parameters)
        total += group.size();
}

int ParameterSyncWorker::upload()
{
    running = true;
    const int result = transfer(false);
    running = false;
    return result;
}

int ParameterSyncWorker::download()
{
    running = true;
    const int result = transfer(true);
    running = false;
    return result;
}

int ParameterSyncWorker::transfer(bool read)
{
    int result = NothingDone;
    if (zok::DanteDeviceSpecificsYub* specifics = governorSpecifics(device)) {
        result = read ? specifics->requestParameters(parameters, this)
                      : specifics->uploadParameters(parameters, verify, resendOnMismatch, this);
    }
    if (!isCancelled())
        emit syncFinished(result);
    return result;
}

int ParameterSyncWorker::runSync()
{
    return downloading ? download() : upload();
}

// The flag stays set from the start to the last signal, so that the
// creator never finds the worker idle while it still reports. A pool may
// start the run well after the creator handed the job over; a cancel given
// in between must hold, so the creator, not the run, clears an old one.
void ParameterSyncWorker::run()
{
    running = true;
    const int result = transfer(downloading);
    if (!isCancelled()) {
        if (downloading)
            emit downloadFinished(result, parameters);
        else
            emit uploadFinished(result);
    }
    reportProgress(1.0f);
    const bool deleteSelf = deleteWhenFinished;
    running = false;
    if (deleteSelf)
        delete this;
}

void ParameterSyncWorker::reportProgress(float fraction)
{
    emit progress(fraction);
}
