/*
 * Runs a microphone sweep, measuring or calibrating, on the governor specifics taken from the
 * device at construction. Both slots go through run() and differ in its flag and in the signal
 * that carries the result.
 */
#include "service/MicSweepWorker.h"

#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsYub.h"

namespace {

// The phase of a step report that says the channel failed.
constexpr quint8 FailedPhase = 0;

} // namespace

MicSweepWorker::MicSweepWorker(zok::DanteDevice* device, const QList<int>& channels)
    : device(device), specifics(device ? device->sharedSpecifics() : nullptr), channels(channels)
{
}

void MicSweepWorker::reportProgress(float fraction)
{
    emit progressChanged(0, int(fraction));
}

void MicSweepWorker::reportStepProgress(quint8 step, quint8 phase, quint8 value, bool valueValid)
{
    if (phase == FailedPhase)
        emit progressChanged(step, FailedProgress);
    emit progressChanged(step, valueValid ? value : 0);
}

bool MicSweepWorker::run(bool calibrate)
{
    // The cast gives null for missing specifics as well as for those of another kind; the job then
    // finishes with false.
    auto* yub = dynamic_cast<zok::DanteDeviceSpecificsYub*>(specifics.data());
    return yub && yub->runMicSweep(this, channels, calibrate);
}

void MicSweepWorker::micSweep()
{
    emit micSweepFinished(run(false));
}

void MicSweepWorker::micSweepCalibration()
{
    emit micSweepCalibrationFinished(run(true));
}
