#pragma once

#include "devices/dante/ZOKDeviceParameterInterface.h"
#include "service/services/DanteThreadItem.h"

#include <QObject>
#include <QRunnable>
#include <QString>

#include <atomic>

class QThread;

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
    // A governor download brackets its reads with state CRC requests.
    bool refreshCrc = false;
    // An upload first routes the device's first receive channel to the
    // source below, or unsubscribes it when the source is incomplete.
    bool routeInput = false;
    int total = 0;
    QString sourceDeviceName;
    // The transmit channel's name or label.
    QString sourceChannelName;
    bool sourceIsMulticast = false;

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
    void routeDeviceInput();

    TargetParameterMap parameters;
};

// For a single upload whose creator deletes the worker: verify off, all
// parameters sent again on a mismatch, deleted by a pool after its run.
ParameterSyncWorker* createParameterUploadWorker(zok::DanteDevice* device,
                                                 const ParameterSyncWorker::TargetParameterMap& parameters);
// Runs runSync() once on a new thread, which deletes itself when it ends;
// the worker stays its creator's.
void startOnOwnThread(ParameterSyncWorker* worker);
// Deletes a worker that startOnOwnThread ran, once the thread (null when it has
// already gone) has ended: a worker left to an ended thread is never deleted later.
void deleteAfterOwnThread(ParameterSyncWorker* worker, QThread* thread);

Q_DECLARE_METATYPE(zok::ZOKDeviceParameterInterface::TargetParameterMap)
