#pragma once

#include "service/services/DanteThreadItem.h"

#include <QList>
#include <QObject>
#include <QSharedPointer>

namespace zok {
class DanteDevice;
class DanteDeviceSpecifics;
}

// Measures or calibrates chosen amplifier channels of a governor loudspeaker
// with its microphone, on a one-shot thread whose started() runs one of the
// two slots. Progress arrives per channel (channel 0: all of them).
class MicSweepWorker : public QObject, public DanteThreadItem
{
    Q_OBJECT
    Q_INTERFACES(DanteThreadItem)

public:
    // Channels count from 1. The device's specifics are held from here on, so
    // the job may outlive the device's record.
    MicSweepWorker(zok::DanteDevice* device, const QList<int>& channels);

    void reportProgress(float fraction) override;
    void reportStepProgress(quint8 step, quint8 phase, quint8 value, bool valueValid) override;

    // The progress value of a channel that failed.
    static constexpr int FailedProgress = -1;

signals:
    void micSweepFinished(bool ok);
    void micSweepCalibrationFinished(bool ok);
    void progressChanged(int channel, int progress);

public slots:
    void micSweep();
    void micSweepCalibration();

private:
    bool run(bool calibrate);

    zok::DanteDevice* device;
    QSharedPointer<zok::DanteDeviceSpecifics> specifics;
    QList<int> channels;
};
