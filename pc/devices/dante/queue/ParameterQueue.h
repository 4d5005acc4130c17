#pragma once

#include "core/BaseNode.h"
#include "devices/dante/DanteManagerListener.h"
#include "devices/dante/ZOKDeviceParameterInterface.h"

#include <QMap>
#include <QObject>

class ParameterSyncWorker;
class QThreadPool;
class QTimerEvent;
class SonoplexisStatusBar;

namespace zok {

class Model;
class NetworkDanteDevice;

// Collects the parameter values the program wants written to governor
// loudspeakers and sends them in the background, one worker per bound
// device node: 200 ms after the last value queued, each device's batch goes
// to its worker on the global thread pool. One queue per open document.
class ParameterQueue : public QObject, public node::BaseNode::Listener, public DanteManagerListener
{
    Q_OBJECT

public:
    using TargetParameterMap = ZOKDeviceParameterInterface::TargetParameterMap;

    ParameterQueue(QObject* parent, Model* document, SonoplexisStatusBar* statusBar);
    ~ParameterQueue() override;

    // The queue of the open document; null while there is none.
    static ParameterQueue* current();

    // A value replaces one queued earlier for the same device, group and id. Virtual
    // so that a test can stand in for the queue.
    virtual void queueUpload(NetworkDanteDevice* device, int group, int id, const Param& value);
    virtual void queueUpload(NetworkDanteDevice* device, const TargetParameterMap& parameters);

    void nodeChanged(const node::BaseNode::Notice& notice) override;
    // A binding's change of device is announced quietly; the queue hears it.
    bool acceptsFlags(int flags) const override;
    void danteStopped() override {}
    void danteStarted() override {}
    void deviceAdded(DanteDevice*) override {}
    void deviceRemoved(DanteDevice* device) override;
    void deviceChanged(DanteDevice*) override {}

signals:
    void paramsUploaded(zok::NetworkDanteDevice* device, bool success);
    void paramsDownloaded(zok::NetworkDanteDevice* device, zok::ZOKDeviceParameterInterface::TargetParameterMap params);

public slots:
    void parameterSyncProgress(float percent);
    void uploadFinished(int result);
    void downloadFinished(int result, zok::ZOKDeviceParameterInterface::TargetParameterMap params);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    using Queue = QMap<NetworkDanteDevice*, TargetParameterMap>;

    void rearm(int& timerId);
    void runPass(Queue& queue, int& timerId, bool download);
    void createWorker(NetworkDanteDevice* device);
    void dropDevice(NetworkDanteDevice* device);
    void startTask(ParameterSyncWorker* worker, const QString& text);
    void endTask(ParameterSyncWorker* worker);
    // Asks the worker to stop and keeps the GUI responsive until it has.
    // Every pending event is handled meanwhile, so a nested call may delete
    // the worker: false then, and the caller must not touch it again.
    static bool cancelAndWait(ParameterSyncWorker* worker);
    NetworkDanteDevice* nodeOf(const ParameterSyncWorker* worker) const;
    void finished(ParameterSyncWorker* worker, int result, const QString& pattern);

    QThreadPool* threadPool;
    Model* document;
    SonoplexisStatusBar* statusBar;
    Queue downloadQueue;
    Queue uploadQueue;
    QMap<NetworkDanteDevice*, ParameterSyncWorker*> workers;
    QMap<ParameterSyncWorker*, unsigned> tasks;
    int uploadTimerId = 0;
    int downloadTimerId = 0;
};

} // namespace zok
