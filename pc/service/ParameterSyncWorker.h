#pragma once

#include "devices/dante/ZOKDeviceParameterInterface.h"
#include "service/services/DanteThreadItem.h"

#include <QObject>
#include <QRunnable>
#include <QString>

#include <atomic>

namespace zok {
class DanteDevice;
}

// Moves one set of named parameters between the PC and one loudspeaker,
// away from the GUI thread: an upload writes the set, a download reads the
// device's values of it. Runs on a thread pool, or on a thread of its own
// whose started() invokes runSync().
class ParameterSyncWorker : public QObject, public DanteThreadItem, public QRunnable
{
    Q_OBJECT
    Q_INTERFACES(DanteThreadItem)

public:
    using TargetParameterMap = zok::ZOKDeviceParameterInterface::TargetParameterMap;

    ParameterSyncWorker();

    void setParameterSets(const TargetParameterMap& parameterSets);
    TargetParameterMap parameterSets() const { return parameters; }

    void run() override;
    int upload();
    int download();
    void reportProgress(float fraction) override;

    zok::DanteDevice* device = nullptr;
    // Written by the job and polled by its creator.
    std::atomic<bool> running{false};
    bool deleteWhenFinished = false;
    // Read instead of write.
    bool downloading = false;
    bool verify = true;
    bool resendOnMismatch = false;
    int total = 0;

signals:
    void uploadFinished(int result);
    void downloadFinished(int result, zok::ZOKDeviceParameterInterface::TargetParameterMap params);
    void syncFinished(int result);
    void progress(float percent);

public slots:
    int runSync();

private:
    // The transfer and its syncFinished, without the running flag.
    int transfer(bool read);

    TargetParameterMap parameters;
};

Q_DECLARE_METATYPE(zok::ZOKDeviceParameterInterface::TargetParameterMap)
