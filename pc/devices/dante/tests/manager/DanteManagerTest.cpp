/*
 * Tests the manager's device table, listeners and outgoing queues without a network. Devices are
 * put into the table by addLiveDevice, messages are passed straight to handleMessage, and what
 * would be sent is read back from the worker's queues. Tests that expect records call
 * acceptRecords first, because a request made before it leaves nothing in the queue. The worker's
 * queues and the manager's listener list are shared state, so the tests lock the queues they read
 * directly and remove their own listeners before these go out of scope.
 */
#include "devices/dante/tests/manager/ManagerFixture.h"

#include "devices/dante/DanteDeviceSpecifics.h"
#include "devices/dante/DanteRoutingInfo.h"
#include "devices/dante/DanteRxChannel.h"
#include "devices/dante/DanteVersions.h"
#include "devices/dante/IRDAQuery.h"
#include "devices/kestor/DanteDeviceSpecificsKestor.h"
#include "devices/kestor/KestorConnectionManager.h"

#include <QThread>
#include <gtest/gtest.h>

#include <functional>

namespace zok::managertest {
namespace {

// Vendor ids are compared over their full eight bytes, so the zero padding counts too.
const std::vector<quint8> ownVendor = {'Z', 'O', 'K', 0, 0, 0, 0, 0};
const std::vector<quint8> audinateVendor = bytesOf("Audinate", 8);

// Appends to a log that specifics share, so the order across both shows.
class OrderListener : public DanteManagerListener
{
public:
    OrderListener(std::shared_ptr<QStringList> shared, const QString& tag) : log(std::move(shared)), name(tag) {}
    void danteStopped() override {}
    void danteStarted() override {}
    void deviceAdded(DanteDevice*) override {}
    void deviceRemoved(DanteDevice*) override {}
    void deviceChanged(DanteDevice*) override {}
    // The first body byte is logged as a number, so 0xAC appears as 172.
    void vendorMessage(DanteDevice* device, const quint8* body, quint16 length) override
    {
        *log << QStringLiteral("%1 vendor %2 %3 %4").arg(name, device->name()).arg(length).arg(body[0]);
    }

    std::shared_ptr<QStringList> log;
    QString name;
};

// Fills only the first body byte, as the log shows nothing of the body but that byte and the
// length.
DanteManagerMessage* vendorMessageFrom(const QString& name, quint16 length)
{
    auto* message = new DanteManagerMessage(DanteManagerMessage::VendorMessage);
    message->device.setName(name);
    message->body[0] = 0xAC;
    message->bodyLength = length;
    return message;
}

// Adding a listener again neither duplicates nor moves it, and removing one that is not registered
// does nothing.
TEST_F(ManagerTest, ListenerIsKeptOnceInRegistrationOrder)
{
    EventListener second;
    manager->addListener(&second);
    // The fixture's listener is registered already, which is why it stands before second in the
    // expected list although this call comes later.
    manager->addListener(&listener);
    manager->addListener(&second);
    // The worker's neighbour query registers itself first.
    DanteManagerListener* query = worker->irdaQuery;
    EXPECT_EQ(manager->listeners(), (std::vector<DanteManagerListener*>{query, &listener, &second}));
    manager->removeListener(&listener);
    manager->removeListener(&listener);
    EXPECT_EQ(manager->listeners(), (std::vector<DanteManagerListener*>{query, &second}));
    // second is a local object, so the manager must drop its pointer before the test returns.
    manager->removeListener(&second);
}

// One log shared by the specifics and both listeners shows the order across all three, which
// separate logs could not.
TEST_F(ManagerTest, VendorMessageGoesToTheSpecificsThenToEveryListenerInOrder)
{
    auto log = std::make_shared<QStringList>();
    OrderListener first(log, QStringLiteral("first"));
    OrderListener second(log, QStringLiteral("second"));
    manager->addListener(&first);
    manager->addListener(&second);
    DanteDevice* device = addLiveDevice(QStringLiteral("Stage-L"));
    const LoggingSpecifics prototype(log);
    device->setSpecifics(&prototype);

    // No device has this name, so neither the specifics nor the listeners hear of the message.
    manager->handleMessage(vendorMessageFrom(QStringLiteral("Unknown"), 12));
    EXPECT_TRUE(log->isEmpty());

    manager->handleMessage(vendorMessageFrom(QStringLiteral("Stage-L"), 12));
    EXPECT_EQ(*log, QStringList({"specifics vendor 12", "first vendor Stage-L 12 172", "second vendor Stage-L 12 172"}));

    manager->removeListener(&first);
    manager->removeListener(&second);
}

// A body of exactly the maximum size is queued whole. One byte more, and the message is refused
// rather than cut short.
TEST_F(ManagerTest, VendorMessageIsQueuedWithTheOwnVendorIdUpToTheBodyLimit)
{
    acceptRecords();
    addLiveDevice(QStringLiteral("Stage-L"));
    // One byte longer than allowed, so the same buffer serves for the refused message and, with a
    // smaller length, for the longest accepted one.
    std::vector<quint8> body(CONMON_MESSAGE_MAX_BODY_SIZE + 1, 0x5A);

    manager->sendVendorMessage(QStringLiteral("Stage-L"), body.data(), int(body.size()));
    // The length is fine here; it is the unknown name that keeps the message out of the queue.
    manager->sendVendorMessage(QStringLiteral("Nobody"), body.data(), 4);
    EXPECT_TRUE(queued().empty());

    manager->sendVendorMessage(QStringLiteral("Stage-L"), body.data(), CONMON_MESSAGE_MAX_BODY_SIZE);
    const std::vector<QueuedRecord> records = queued();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].vendorId, ownVendor);
    EXPECT_EQ(records[0].kind, CMC_KIND_CONTROL);
    EXPECT_EQ(records[0].deviceName, QStringLiteral("Stage-L"));
    EXPECT_EQ(records[0].body, std::vector<quint8>(CONMON_MESSAGE_MAX_BODY_SIZE, 0x5A));
}

// A device can send from a thread other than the manager's, and a name with a letter outside ASCII
// comes back from the record unchanged.
TEST_F(ManagerTest, RecordSendsFromAWorkerThreadUnderItsName)
{
    acceptRecords();
    DanteDevice* device = addLiveDevice(QStringLiteral("Bühne Links"));
    const quint8 frame[3] = {1, 2, 3};
    // The lambda refers to the local frame and to the device, so the thread has to end before this
    // test does.
    QThread* sender = QThread::create([device, &frame] { device->sendVendorMessage(frame, sizeof frame); });
    sender->start();
    // Besides bounding the run to five seconds, this makes sure that the send is over before the
    // queue is read.
    ASSERT_TRUE(sender->wait(5000));
    delete sender;

    const std::vector<QueuedRecord> records = queued();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].deviceName, QStringLiteral("Bühne Links"));
    EXPECT_EQ(records[0].body, std::vector<quint8>({1, 2, 3}));
}

// One request and the exact body it must put in the queue.
struct KitRequestCase
{
    const char* what;
    // Takes both the manager and the device, because some requests are made to the manager by
    // device name and others to the device or its specifics.
    std::function<void(DanteManager*, DanteDevice*)> send;
    std::vector<quint8> bytes;
};

// Runs each request through the same checks: one control record, under the kit's vendor id rather
// than the own one, addressed to the device and with exactly the listed bytes.
TEST_F(ManagerTest, DeviceControlRequestsCarryTheirOpcodes)
{
    acceptRecords();
    DanteDevice* device = addLiveDevice(QStringLiteral("Stage-L"));
    DanteVersions versions;
    // Without this capability the identify case would queue nothing.
    versions.capabilities = DanteCanIdentify;
    device->setVersions(versions);
    // The identify case goes through the device's specifics, so the device needs some.
    const recordtest::BareSpecifics prototype;
    device->setSpecifics(&prototype);

    const std::vector<KitRequestCase> cases = {
        {"versions", [](DanteManager* m, DanteDevice* d) { m->queryVersions(d->name()); },
         {0x07, 0x26, 0x00, 0x61, 0x00, 0x0F, 0x42, 0x40}},
        {"manufacturer versions", [](DanteManager* m, DanteDevice* d) { m->queryManfVersions(d->name()); },
         {0x07, 0x26, 0x00, 0xC1, 0x00, 0x0F, 0x42, 0x40}},
        {"interface", [](DanteManager* m, DanteDevice* d) { m->queryInterface(d->name()); },
         {0x07, 0x26, 0x00, 0x13, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"reboot", [](DanteManager*, DanteDevice* d) { d->requestReboot(); },
         {0x07, 0x26, 0x00, 0x90, 0x00, 0x0F, 0x42, 0x40, 0x00, 0x01, 0x00, 0x00}},
        {"identify", [](DanteManager*, DanteDevice* d) { d->specifics()->identify(true); },
         {0x07, 0x26, 0x00, 0x63, 0x00, 0x0F, 0x42, 0x40}},
    };
    for (const KitRequestCase& request : cases) {
        SCOPED_TRACE(request.what);
        request.send(manager, device);
        const std::vector<QueuedRecord> records = queued();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].vendorId, audinateVendor);
        EXPECT_EQ(records[0].kind, CMC_KIND_CONTROL);
        EXPECT_EQ(records[0].deviceName, QStringLiteral("Stage-L"));
        EXPECT_EQ(records[0].body, request.bytes);
        // Empties the queue between cases. Otherwise the second case would find two records and
        // fail the count of one.
        cmc_free_queues(&worker->context);
        acceptRecords();
    }

    // The size limit holds for kit messages too. The queue accepts records again after the loop's
    // last acceptRecords, so an empty queue here means that the message was refused.
    std::vector<quint8> tooLong(CONMON_MESSAGE_MAX_BODY_SIZE + 1);
    manager->sendKitMessage(QStringLiteral("Stage-L"), tooLong.data(), int(tooLong.size()));
    EXPECT_TRUE(queued().empty());
}

// Covers three reasons not to send: no versions known yet, versions without the capability, and a
// capable device that is switched off. The single check at the end stands for all three, as any
// record would remain in the queue.
TEST_F(ManagerTest, IdentifySendsOnlyWhenSwitchedOnForADeviceThatCanIdentify)
{
    acceptRecords();
    DanteDevice* device = addLiveDevice(QStringLiteral("Stage-L"));
    const recordtest::BareSpecifics prototype;
    device->setSpecifics(&prototype);

    device->specifics()->identify(true);
    DanteVersions versions;
    versions.capabilities = DanteHasMetering;
    device->setVersions(versions);
    device->specifics()->identify(true);
    versions.capabilities = DanteCanIdentify;
    device->setVersions(versions);
    device->specifics()->identify(false);
    EXPECT_TRUE(queued().empty());
}

// The same sendVendorMessage call that queues a record for other devices reaches a device with
// these specifics through the connection manager's signal, and the worker's queue stays empty.
TEST_F(ManagerTest, KestorDevicesGetTheirBytesOverTheDirectLink)
{
    acceptRecords();
    DanteDevice* device = addLiveDevice(QStringLiteral("Amp-3"));
    const DanteDeviceSpecificsKestor prototype(0x4B45, 0x4B31, 0);
    device->setSpecifics(&prototype);

    std::vector<KestorConnectionManagerMessage> posted;
    // A lambda connected without a context object runs directly in the emitting thread, so no
    // event loop is needed to collect the messages.
    const QMetaObject::Connection connection =
        QObject::connect(KestorConnectionManager::instance(), &KestorConnectionManager::postGUIMessage,
                         [&posted](const KestorConnectionManagerMessage& message) { posted.push_back(message); });
    const quint8 bytes[4] = {9, 8, 7, 6};
    device->sendVendorMessage(bytes, sizeof bytes);
    // The lambda refers to the local vector, so the connection must not outlast the test.
    QObject::disconnect(connection);

    EXPECT_TRUE(queued().empty());
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].kind, KestorConnectionManagerMessage::SendBytes);
    EXPECT_EQ(posted[0].deviceName, QStringLiteral("Amp-3"));
    EXPECT_EQ(posted[0].bytes, QByteArray("\x09\x08\x07\x06", 4));
}

// The reboot request is addressed by the state of the direct link: to the table's name while the
// link is established, to the name set on the specifics while it is not.
TEST_F(ManagerTest, KestorRebootGoesToTheNameTheDeviceCameBackUnder)
{
    acceptRecords();
    DanteDevice* device = addLiveDevice(QStringLiteral("Amp-3"));
    const DanteDeviceSpecificsKestor prototype(0x4B45, 0x4B31, 0);
    device->setSpecifics(&prototype);
    auto* kestor = static_cast<DanteDeviceSpecificsKestor*>(device->specifics());
    kestor->setDeviceName(QStringLiteral("Amp-3-restarted"));

    // The flag is set by hand, so both branches are tested without opening a real link.
    kestor->directLink.established = true;
    device->requestReboot();
    kestor->directLink.established = false;
    device->requestReboot();

    const std::vector<QueuedRecord> records = queued();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].deviceName, QStringLiteral("Amp-3"));
    EXPECT_EQ(records[1].deviceName, QStringLiteral("Amp-3-restarted"));
}

// Subscribing, unsubscribing and asking for a multicast flow each leave a job in the worker's
// queue, in the order of the calls. A flow request adds none when the channel is already multicast
// or the device is unknown.
TEST_F(ManagerTest, RoutingJobsAreQueuedForTheWorker)
{
    DanteDevice* receiver = addLiveDevice(QStringLiteral("Rx"));
    DanteRxChannel channel;
    channel.name = QStringLiteral("In 1");
    std::vector<DanteRxChannel*> channels = {&channel};
    receiver->setRxChannels(channels);
    // Read back from the receiver, whose name the jobs below carry although the local channel was
    // never given one.
    DanteRxChannel* stored = receiver->rxChannels().at(0);

    stored->subscribe(QStringLiteral("Tx"), QStringLiteral("Out 2"));
    stored->unsubscribe();

    DanteDevice* transmitter = addLiveDevice(QStringLiteral("Tx"), QStringLiteral("00:1d:c1:00:00:02"));
    DanteRoutingInfo routing;
    DanteRoutingTxFlow unicast;
    unicast.slotChannels = {5};
    DanteRoutingTxFlow multicast;
    multicast.multicast = true;
    multicast.slotChannels = {1, 2};
    routing.flows.push_back(unicast);
    routing.flows.push_back(multicast);
    transmitter->setRoutingInfo(routing);
    // Channel 2 is already in the multicast flow {1, 2}, so no job is needed. Channel 5 below is
    // carried only by the unicast flow and gets one. With the two subscription jobs that makes
    // three.
    manager->ensureMulticastFlow(QStringLiteral("Tx"), 2);
    manager->ensureMulticastFlow(QStringLiteral("Nobody"), 5);
    manager->ensureMulticastFlow(QStringLiteral("Tx"), 5);

    // The lock is held to the end of the test, as the references below point into the queue.
    QMutexLocker locker(&worker->taskMutex);
    ASSERT_EQ(worker->taskQueue.size(), 3u);
    // The texts are receiver, its channel, transmitter channel, transmitter. The last two are in
    // the reverse order of subscribe's arguments.
    const auto& subscribe = worker->taskQueue[0];
    EXPECT_EQ(subscribe.kind, quint32(DanteManager::PrivateImpl::DanteTask::Subscribe));
    EXPECT_EQ(QStringList(std::begin(subscribe.texts), std::end(subscribe.texts)),
              QStringList({"Rx", "In 1", "Out 2", "Tx"}));
    // Same layout as a subscription, with both transmitter texts left empty.
    const auto& unsubscribe = worker->taskQueue[1];
    EXPECT_EQ(QStringList(std::begin(unsubscribe.texts), std::end(unsubscribe.texts)),
              QStringList({"Rx", "In 1", "", ""}));
    // In this kind of job the third text is the transmitting device, where a subscription has the
    // transmitter's channel.
    const auto& flow = worker->taskQueue[2];
    EXPECT_EQ(flow.kind, quint32(DanteManager::PrivateImpl::DanteTask::MulticastFlow));
    EXPECT_EQ(flow.texts[2], QStringLiteral("Tx"));
    EXPECT_EQ(flow.channelIds, std::vector<quint32>({5}));
}

// Switching metering succeeds even before the queue accepts records, but nothing is queued then.
// Afterwards each switch adds an entry.
TEST_F(ManagerTest, MeteringSwitchQueuesTheSubscriptionWhileTheClientRuns)
{
    DanteDevice* device = addLiveDevice(QStringLiteral("Meter"));
    DanteVersions versions;
    versions.capabilities = DanteHasMetering;
    device->setVersions(versions);

    ASSERT_TRUE(device->setMetering(true));
    EXPECT_EQ(worker->context.subscriptionList, nullptr);
    acceptRecords();
    ASSERT_TRUE(device->setMetering(false));
    ASSERT_TRUE(device->setMetering(true));

    // Guards the subscription list, which is walked through raw next pointers below.
    QMutexLocker locker(&worker->queueMutex);
    const CmcSubscription* first = worker->context.subscriptionList;
    ASSERT_NE(first, nullptr);
    // The list keeps the order of the calls, and the later subscribe does not cancel the
    // unsubscribe before it.
    EXPECT_EQ(first->kind, quint32(CMC_UNSUBSCRIBE));
    EXPECT_STREQ(first->deviceName, "Meter");
    ASSERT_NE(first->next, nullptr);
    EXPECT_EQ(first->next->kind, quint32(CMC_SUBSCRIBE));
    EXPECT_EQ(first->next->next, nullptr);
}

// A neighbour is stored by its MAC text. The dump writes the device's name if the table has a
// device with that id, as for 02, and the MAC text itself if not, as for 09.
TEST_F(ManagerTest, DumpNamesNeighboursTheManagerKnows)
{
    DanteDevice* device = addLiveDevice(QStringLiteral("Top"));
    addLiveDevice(QStringLiteral("Bottom"), QStringLiteral("00:1d:c1:00:00:02"));
    device->mergeNeighbors({{DantePositionBottom, DanteNeighbor{QStringLiteral("00:1d:c1:00:00:02"), 1, 0, 0}},
                            {DantePositionLeft, DanteNeighbor{QStringLiteral("00:1d:c1:00:00:09"), 4, 0, 0}}});
    const QString dump = device->dumpText();
    EXPECT_TRUE(dump.contains(QStringLiteral("          : bottom - Bottom, manf=0, model=0\n"))) << qPrintable(dump);
    EXPECT_TRUE(dump.contains(QStringLiteral("          : left - 00:1d:c1:00:00:09, manf=0, model=0\n")))
        << qPrintable(dump);
}

// Only a refresh with reset empties the maps, and only while the simulated device list is switched
// off.
TEST_F(ManagerTest, RefreshWithResetEmptiesEveryNeighbourMapAndTellsListeners)
{
    DanteDevice* device = addLiveDevice(QStringLiteral("Top"));
    addLiveDevice(QStringLiteral("Alone"), QStringLiteral("00:1d:c1:00:00:02"));
    // Only Top gets a neighbour. Alone has an empty map, so the reset changes nothing there and no
    // event is expected for it.
    device->mergeNeighbors({{DantePositionBottom, DanteNeighbor{QStringLiteral("00:1d:c1:00:00:02"), 1, 0, 0}}});

    manager->refreshNeighbours(false);
    EXPECT_TRUE(listener.take().isEmpty());
    // The simulated list's devices are left alone, and so are the live ones.
    settings->setValue("internal", true);
    settings->setValue("debugDeviceList", true);
    manager->refreshNeighbours(true);
    EXPECT_TRUE(listener.take().isEmpty());
    EXPECT_FALSE(device->neighbors().isEmpty());
    // The same call now takes effect, which shows that the setting alone held it back before.
    settings->setValue("debugDeviceList", false);
    manager->refreshNeighbours(true);
    EXPECT_EQ(listener.take(), QStringList({"changed Top"}));
    EXPECT_TRUE(device->neighbors().isEmpty());
}

// Stopping must clean up even if the worker has nothing running: listeners first hear that the
// network stopped, then of each device that goes, and the table ends up empty.
TEST_F(ManagerTest, StopOnAnIdleWorkerStillTellsListenersAndForgetsDevices)
{
    addLiveDevice(QStringLiteral("A"));
    worker->stop();
    EXPECT_EQ(listener.take(), QStringList({"stopped", "removed A"}));
    EXPECT_TRUE(manager->devices().isEmpty());
}

} // namespace
} // namespace zok::managertest
