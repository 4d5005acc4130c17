#pragma once

#include "dantekit/ConMonKit.h"
#include "devices/dante/ConMonServices.h"
#include "devices/dante/DanteFirmwareCheck.h"
#include "devices/dante/DanteManager.h"
#include "platform/dante/DanteKit.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QMap>
#include <QMutex>
#include <QReadWriteLock>
#include <QSet>
#include <QString>
#include <QThread>
#include <QtGlobal>

#include <atomic>
#include <map>
#include <vector>

namespace zok {

class DanteDevice;
class IRDAQuery;
struct DanteManagerMessage;

// The private half of the Dante device manager: the thread that runs the
// ConMon client with its embedded context and posts every kit event to the
// GUI thread, the queues through which other threads hand it work, and the
// device tables that the GUI thread keeps.
class DanteManager::PrivateImpl : public QThread
{
public:
    // One queued routing job. Subscribe: receiver device, receiver channel,
    // transmitter channel, transmitter device (both transmitter texts empty
    // unsubscribe). Multicast flow: the third text is the transmitting
    // device, the ids its channels.
    struct DanteTask
    {
        enum Kind : quint32 { Subscribe = 0, MulticastFlow = 1 };
        quint32 kind = Subscribe;
        QString texts[4];
        std::vector<quint32> channelIds;
    };

    // Code that must run on the ConMon thread with its context. The placing
    // thread owns the job and waits for the completion the job reports.
    class Job
    {
    public:
        virtual ~Job() = default;
        virtual void run(CmcContext* context) = 0;
    };

    explicit PrivateImpl(DanteManager* owner);
    ~PrivateImpl() override;

    // The context from the module's defaults with this worker's callbacks;
    // repeated before every start.
    void setUpContext();
    // Blocks the worker's signals, ends the thread (10 s at most), tells
    // the listeners the layer stopped, and forgets every device.
    void stop();
    void queueJob(Job* job);
    void queueTask(const DanteTask& task);

    // ---- GUI thread: the device tables --------------------------------
    void deviceFound(const DanteManagerMessage& message);
    void deviceGone(const DanteManagerMessage& message);
    void deviceUpdated(const DanteManagerMessage& message);
    // Decodes the Audinate status body into the stored records and finds
    // the device it is about (by name, else by the source id); null when
    // none matches.
    DanteDevice* statusMessage(const DanteManagerMessage& message);
    void pollTick();
    void interfacesChanged(const DanteManagerMessage& message);
    void neighboursReported(const DanteManagerMessage& message);
    void forgetAllDevices();
    // The devices of the debug device list, built into the simulated table
    // and announced; names already there are kept.
    void buildSimulatedDevices();
    // Takes over from the snapshot what the flags select; true when the
    // record changed.
    // The fields other threads read under the table lock (transmit channels,
    // routing) change under its write lock when one is given.
    static bool applyUpdate(DanteDevice& record, const DanteDevice& snapshot, quint32 flags,
                            QReadWriteLock* tableLock = nullptr);

    // The table lookups of the manager read these. Only the GUI thread
    // changes the tables, under the write lock; other threads read under
    // the read lock.
    const QMap<QString, DanteDevice*>& lookupTable() const;

    DanteManager* manager;
    CmcManagerContext context;
    quint8 routingRequestPending = 0;
    qint32 routingRequestResult = 0;
    QMap<QString, DanteDevice*> simulatedTable;
    QMap<QString, DanteDevice*> unidentifiedTable;
    QMap<QString, DanteDevice*> liveTable;
    QMap<QString, QDateTime> nextQueryTimes;
    QMap<QString, QDateTime> nextStatusTimes;
    QMutex queueMutex;
    QMutex nameSetMutex;
    QSet<QString> routingNames;
    QMutex taskMutex;
    std::vector<DanteTask> taskQueue;
    QElapsedTimer tickTimer;
    std::atomic<quint8> stopFlag{0};
    std::vector<conmon_interface_info> interfaceList;
    IRDAQuery* irdaQuery = nullptr;
    std::vector<Job*> jobQueue;
    QMutex jobMutex;
    DanteManfVersionsChecking firmwareChecker;
    QMap<QString, QString> renameMap;
    mutable QReadWriteLock tableLock;

    // ---- ConMon thread: the routing API's open devices ------------------
    struct PendingRoutingRequest
    {
        qint64 issuedMs = 0;
        dr_device* device = nullptr;
    };
    QMap<QString, dr_device*> routingDevices;
    std::map<dr_request_id, PendingRoutingRequest> pendingRoutingRequests;
    // The receive channels' subscription states last posted per device, so
    // that a completion is compared without reading the GUI thread's records.
    QMap<QString, std::vector<quint32>> postedRxStatus;
    QElapsedTimer routingClock;
    qint64 routingRequestTimeoutMs = 10000;

protected:
    void run() override;
};

} // namespace zok
