/*
 * Checks how the Dante manager and its worker turn kit events into messages and listener events.
 * Some tests call the kit handlers directly with hand-built records, passing the worker's context
 * through a kit client and running each call on a short-lived second thread. Others connect for
 * real to a loopback port taken from closedLoopbackPort, or run the simulated device list.
 * PostedMessages records what is posted to the manager, and the fixture's listener records what
 * the manager tells, which take() returns and empties. The kit tests also run the event loop for a
 * moment, so that queued messages are delivered while the objects they concern still exist.
 */
#include "devices/dante/tests/manager/ManagerFixture.h"

#include "devices/dante/DanteManagerEvents.h"
#include "devices/dante/DanteTxChannel.h"
#include "platform/dante/DanteDeviceStatus.h"
#include "testing/MessageCapture.h"
#include "testing/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace zok::managertest {
namespace {

// Compared verbatim after the prefix "error ", so a change to the wording, indentation or line
// breaks of the manager's message fails the tests that use it.
const char conMonText[] =
    "Could not connect to the ConMon Service.\n\n"
    "1. Make sure that the Dante Control and Monitoring Service\n"
    "    is installed and running (in Windows Services). Start it\n"
    "    if it is not running.\n\n"
    "2. Make sure that the Dante primary/secondary interfaces\n"
    "    are specified. Select \"Configure Dante...\" from the Network\n"
    "    menu.";

// A kit client that never connects, only carrying the worker's context to
// the handlers as the ConMon loop's client does.
class DetachedClient
{
public:
    // The environment comes first because the client and the browse are both created from it. The
    // settings are only needed until the client exists. Nothing here connects the client, so
    // handlers run only when a test calls them.
    explicit DetachedClient(CmcContext* context)
    {
        aud_env_open(&environment);
        conmon_client_settings* config = conmon_client_settings_new("manager-test");
        conmon_client_settings_hub_port(config, 1);
        conmon_client_create(environment, config, &client);
        conmon_client_settings_free(config);
        // The handlers are given just a kit handle, so the attached context is their way to the
        // worker. The client and the browse must carry the same one, since message handlers get
        // the former and browse handlers the latter.
        conmon_client_attach_context(client, context);
        dante_browse_create(environment, DANTE_BROWSE_TYPES_DEFAULT, &browse);
        dante_browse_attach_context(browse, context);
    }
    // Teardown runs in reverse order of creation; the environment goes last because the browse and
    // the client were made from it.
    ~DetachedClient()
    {
        dante_browse_destroy(browse);
        conmon_client_destroy(client);
        aud_env_release(environment);
    }

    aud_env* environment = nullptr;
    conmon_client* client = nullptr;
    dante_browse* browse = nullptr;
};

// Runs a handler on a thread of its own, as the ConMon thread would, so
// the posted messages are queued for the GUI thread.
void onOtherThread(const std::function<void()>& handler)
{
    std::thread thread(handler);
    // The join makes the call synchronous: on return the handler has finished, so a test can count
    // the posted messages at once, although the manager handles them only when the event loop
    // turns.
    thread.join();
}

// Source id and process are fixed so that tests can compare them after the trip through the
// handler. The vendor pointer must give CONMON_VENDOR_ID_BYTES bytes. The size is only what the
// header claims, which lets a test state fewer bytes than the body really holds.
conmon_message_info headFrom(const char* source, const uint8_t* vendor, uint16_t channel, uint16_t size)
{
    conmon_message_info head{};
    // The copy stops one byte short of the field and the struct starts zeroed, so a name that is
    // too long is cut but still terminated.
    std::strncpy(head.sourceName, source, sizeof head.sourceName - 1);
    std::memcpy(head.vendorId, vendor, CONMON_VENDOR_ID_BYTES);
    head.channel = channel;
    head.bodySize = size;
    const uint8_t id[8] = {0x00, 0x1d, 0xc1, 0xff, 0xfe, 0x0a, 0x0b, 0x0c};
    std::memcpy(head.sourceId, id, sizeof id);
    head.sourceProcess = 7;
    return head;
}

// The table is the forwarding rule: messages of the own vendor pass on all three channels, those
// of the platform vendor pass only as status, and foreign ones are dropped.
TEST_F(ManagerTest, KitMessagesBecomeManagerMessagesByVendorAndChannel)
{
    DetachedClient kit(&worker->context);
    PostedMessages posted(manager);
    conmon_message_data body{};
    body.data[0] = 0xAC;
    const uint8_t foreign[CONMON_VENDOR_ID_BYTES] = {'A', 'C', 'M', 'E', 0, 0, 0, 0};

    struct Case
    {
        const char* what;
        bool control;
        const uint8_t* vendor;
        uint16_t channel;
        // The message type expected, or -1 when nothing may be posted.
        int type;
    };
    const Case cases[] = {
        {"own control", true, danteOwnVendorId, CONMON_CHANNEL_CONTROL, DanteManagerMessage::VendorMessage},
        {"foreign control", true, foreign, CONMON_CHANNEL_CONTROL, -1},
        {"platform control", true, CONMON_VENDOR_ID_AUDINATE, CONMON_CHANNEL_CONTROL, -1},
        {"own status", false, danteOwnVendorId, CONMON_CHANNEL_STATUS, DanteManagerMessage::VendorMessage},
        {"own metering", false, danteOwnVendorId, CONMON_CHANNEL_METERING, DanteManagerMessage::VendorMessage},
        {"platform status", false, CONMON_VENDOR_ID_AUDINATE, CONMON_CHANNEL_STATUS,
         DanteManagerMessage::StatusMessage},
        {"platform metering", false, CONMON_VENDOR_ID_AUDINATE, CONMON_CHANNEL_METERING, -1},
        {"foreign status", false, foreign, CONMON_CHANNEL_STATUS, -1},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.what);
        const size_t before = posted.count();
        const conmon_message_info head = headFrom("Stage-L", entry.vendor, entry.channel, 5);
        onOtherThread([&] {
            if (entry.control)
                danteevents::controlMessage(kit.client, &head, &body);
            else
                danteevents::monitoringMessage(kit.client, &head, &body);
        });
        if (entry.type < 0) {
            EXPECT_EQ(posted.count(), before);
            continue;
        }
        ASSERT_EQ(posted.count(), before + 1);
        // Messages pile up over the cases, so the last one of the type belongs to this case.
        const PostedCopy copy = posted.of(quint32(entry.type)).back();
        EXPECT_EQ(copy.name, QStringLiteral("Stage-L"));
        // The copy has as many bytes as the header claims: a size of 5 gives the one byte set
        // above and four zeros, not the whole body buffer.
        EXPECT_EQ(copy.body, std::vector<quint8>({0xAC, 0, 0, 0, 0}));
        EXPECT_EQ(copy.sourceId, std::vector<quint8>({0x00, 0x1d, 0xc1, 0xff, 0xfe, 0x0a, 0x0b, 0x0c}));
        EXPECT_EQ(copy.sourceProcess, 7);
    }
    testing::runEventLoopFor(50);
}

TEST_F(ManagerTest, PlatformMeteringShowsEachChannelsPeakInTheDebugOutputAndPostsNothing)
{
    DetachedClient kit(&worker->context);
    PostedMessages posted(manager);
    const uint8_t tx[2] = {12, 200};
    const uint8_t rx[1] = {7};
    conmon_message_data body{};
    const uint16_t size = dante_metering_write(body.data, sizeof body.data, tx, 2, rx, 1);
    // The three peaks take one byte each, which leaves 8 for the rest of the message. The 4 bytes
    // of the "no header" case therefore end before the first peak.
    ASSERT_EQ(size, 11);

    struct Case
    {
        const char* what;
        uint16_t size;
        QStringList lines;
    };
    // The second case claims 10 bytes while the counts in the body still promise 2 and 1 channels.
    // It must print nothing at all, not even the peaks that would fit.
    const Case cases[] = {
        {"whole", size, {"tx 0: 12", "tx 1: 200", "rx 0: 7"}},
        {"shorter than its counts", uint16_t(size - 1), {}},
        {"no header", 4, {}},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.what);
        const conmon_message_info head =
            headFrom("Stage-L", CONMON_VENDOR_ID_AUDINATE, CONMON_CHANNEL_METERING, entry.size);
        // A new capture for each case keeps the lines of one case out of the next.
        testing::MessageCapture capture;
        onOtherThread([&] { danteevents::monitoringMessage(kit.client, &head, &body); });
        EXPECT_EQ(capture.lines, entry.lines);
    }
    testing::runEventLoopFor(50);
    EXPECT_EQ(posted.count(), 0u);
}

// Covers the mapping from browse events to messages, then the rule for the id: only a record
// without a name gets one from the local MAC.
TEST_F(ManagerTest, BrowsedRecordsBecomeSnapshotsWithTheirChannels)
{
    DetachedClient kit(&worker->context);
    PostedMessages posted(manager);
    dante_browse_device record{};
    std::strcpy(record.name, "Stage-L");
    std::strcpy(record.defaultName, "LOSK-0a0b0c");
    record.txChannelCount = 2;
    // The 2 counts the labels that follow, and the first of them is the one the snapshot is
    // checked for. The second channel has none.
    record.txChannels[0] = {1, "Out 1", 48000, 2, {"Left", "Main"}};
    record.txChannels[1] = {2, "Out 2", 48000, 0, {}};

    onOtherThread([&] {
        danteevents::browseDevice(kit.browse, &record, DANTE_BROWSE_DEVICE_ADDED);
        danteevents::browseDevice(kit.browse, &record, DANTE_BROWSE_DEVICE_CHANGED);
        danteevents::browseDevice(kit.browse, &record, DANTE_BROWSE_DEVICE_REMOVED);
        // The value 7 is none of the three events used above and posts nothing, so the five calls
        // give four messages. The last call does post, although the record's status is 1.
        danteevents::browseDevice(kit.browse, &record, 7);
        record.status = 1;
        danteevents::browseDevice(kit.browse, &record, DANTE_BROWSE_DEVICE_ADDED);
    });

    ASSERT_EQ(posted.count(), 4u);
    ASSERT_EQ(posted.of(DanteManagerMessage::DeviceFound).size(), 2u);
    ASSERT_EQ(posted.of(DanteManagerMessage::DeviceUpdate).size(), 1u);
    ASSERT_EQ(posted.of(DanteManagerMessage::DeviceGone).size(), 1u);
    const PostedCopy found = posted.of(DanteManagerMessage::DeviceFound)[0];
    EXPECT_EQ(found.name, QStringLiteral("Stage-L"));
    EXPECT_EQ(found.defaultName, QStringLiteral("LOSK-0a0b0c"));
    EXPECT_TRUE(found.id.isEmpty());
    EXPECT_EQ(found.flags, quint32(DanteManagerMessage::DefaultNameChanged));
    EXPECT_EQ(found.txChannels, 2);
    EXPECT_EQ(found.firstTxLabel, QStringLiteral("Left"));

    // A record without a name, as the computer's own interface is listed
    // while the client has no local name, takes the client's MAC as its id.
    const uint8_t mac[6] = {0x00, 0x1d, 0xc1, 0xAB, 0x0b, 0x0c};
    // Until now the context held no MAC written by this test. It is set from the test's thread
    // between two handler calls, so no handler reads it meanwhile.
    std::memcpy(worker->context.localMac, mac, sizeof mac);
    dante_browse_device own{};
    onOtherThread([&] { danteevents::browseDevice(kit.browse, &own, DANTE_BROWSE_DEVICE_ADDED); });
    const PostedCopy local = posted.of(DanteManagerMessage::DeviceFound).back();
    // The id is written in lower case: the byte 0xAB becomes "ab".
    EXPECT_EQ(local.id, QStringLiteral("00:1d:c1:ab:0b:0c"));
    EXPECT_EQ(local.flags, quint32(DanteManagerMessage::DefaultNameChanged | DanteManagerMessage::IdChanged));
    // Any other device waits for its own status to bring its id.
    record.status = 0;
    onOtherThread([&] { danteevents::browseDevice(kit.browse, &record, DANTE_BROWSE_DEVICE_CHANGED); });
    const PostedCopy other = posted.of(DanteManagerMessage::DeviceUpdate).back();
    EXPECT_EQ(other.name, QStringLiteral("Stage-L"));
    EXPECT_TRUE(other.id.isEmpty());
    // The local MAC is set by now, yet IdChanged is missing: a record with a name never borrows
    // it.
    EXPECT_EQ(other.flags, quint32(DanteManagerMessage::DefaultNameChanged));
    testing::runEventLoopFor(50);
}

TEST_F(ManagerTest, UnreachableServiceGivesOneErrorThenStopsWithAnEmptyTable)
{
    // The variable must be set before connectNetwork(), as the run is meant to use this port for
    // its hub.
    setenv("SONOPLEXIS_DANTE_HUB", ("127.0.0.1:" + std::to_string(closedLoopbackPort())).c_str(), 1);
    // A second listener shows that every listener gets the same events in the same order.
    EventListener second(QStringLiteral("second"));
    manager->addListener(&second);

    manager->connectNetwork();
    const bool stopped = testing::runEventLoopUntil([&] { return second.events.contains("second stopped"); }, 20000);
    // The clean-up stands before the ASSERT, which leaves the test at once on failure. Later tests
    // would otherwise inherit the variable, and the manager would keep a pointer to a listener
    // that no longer exists.
    unsetenv("SONOPLEXIS_DANTE_HUB");
    manager->removeListener(&second);

    ASSERT_TRUE(stopped);
    EXPECT_EQ(listener.take(), QStringList({"started", QStringLiteral("error ") + conMonText, "stopped"}));
    EXPECT_EQ(second.take(), QStringList({"second started", QStringLiteral("second error ") + conMonText,
                                          "second stopped"}));
    EXPECT_TRUE(manager->devices().isEmpty());
    EXPECT_FALSE(worker->isRunning());
}

// No thread is started: each pass sets up the state a finished run leaves behind and calls the
// finish handler directly. A result of OK gives "stopped" without an error before it.
TEST_F(ManagerTest, WorkerEndingByItselfReportsTheKitErrorByCode)
{
    const struct
    {
        aud_result code;
        QStringList events;
    } cases[] = {
        {AUD_RESULT_DNS_SD_FAILED,
         {"error Could not connect to the Dante Discovery Service.\n\n"
          "Make sure the Dante Discovery Service is installed and running.",
          "stopped"}},
        {AUD_RESULT_CONNECTION_RESET, {QStringLiteral("error ") + conMonText, "stopped"}},
        {AUD_RESULT_TIMED_OUT, {"error operation timed out", "stopped"}},
        {AUD_RESULT_OK, {"stopped"}},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.code);
        // With the stop flag at 0 the end counts as the worker's own and not as a requested stop,
        // so lastError is reported.
        worker->stopFlag = 0;
        worker->context.lastError = entry.code;
        manager->handleThreadFinish();
        EXPECT_EQ(listener.take(), entry.events);
    }
}

TEST_F(ManagerTest, RunThatEndedByItselfIsToldOnceBeforeALaterStopOrStart)
{
    setenv("SONOPLEXIS_DANTE_HUB", ("127.0.0.1:" + std::to_string(closedLoopbackPort())).c_str(), 1);
    const QString error = QStringLiteral("error ") + conMonText;

    // Stopped before the end was delivered: the stop has told everything.
    manager->connectNetwork();
    // wait() blocks without turning the event loop, so the thread is over while the notice of its
    // end is still queued. Both halves of the test depend on that gap.
    ASSERT_TRUE(worker->wait(20000));
    manager->disconnectNetwork();
    // Delivers the queued notice. It must add nothing after the stop, neither a second "stopped"
    // nor the error.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(listener.take(), QStringList({"started", "stopped"}));

    // Started again before the end was delivered: the old end is told
    // first and leaves the new run alone.
    manager->connectNetwork();
    ASSERT_TRUE(worker->wait(20000));
    manager->connectNetwork();
    EXPECT_EQ(listener.take(), QStringList({"started", error, "stopped", "started"}));
    // take() has just emptied the list, so a "stopped" found here can only come from the second
    // run.
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return listener.events.contains("stopped"); }, 20000));
    unsetenv("SONOPLEXIS_DANTE_HUB");
    EXPECT_EQ(listener.take(), QStringList({error, "stopped"}));
}

// The report is still queued when stop() is called. The expected list shows it taken in before
// "stopped" is told and the device removed afterwards; the second look at the table proves that
// delivering leftover events does not bring the device back.
TEST_F(ManagerTest, DeviceReportedJustBeforeAStopDoesNotOutliveIt)
{
    onOtherThread([this] {
        auto* message = new DanteManagerMessage(DanteManagerMessage::DeviceFound);
        message->device.setName(QStringLiteral("Late"));
        message->device.setId(QStringLiteral("00:1d:c1:00:00:07"));
        emit manager->postMessage(message);
    });
    worker->stop();
    EXPECT_TRUE(manager->devices().isEmpty());
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(manager->devices().isEmpty());
    EXPECT_EQ(listener.take(), QStringList({"added Late", "stopped", "removed Late"}));
}

// Records when and with which context the worker runs it. The mutex is needed because the worker's
// thread appends while the test's thread polls. The clock has to be started before the job is
// queued.
class CountingJob : public DanteManager::PrivateImpl::Job
{
public:
    void run(CmcContext* context) override
    {
        QMutexLocker locker(&mutex);
        contexts.push_back(context);
        times.push_back(clock.elapsed());
    }

    QMutex mutex;
    QElapsedTimer clock;
    std::vector<CmcContext*> contexts;
    std::vector<qint64> times;
};

TEST_F(ManagerTest, SimulatedListRunsWithoutNetworkTickingOncePerSecond)
{
    settings->setValue("internal", true);
    settings->setValue("debugDeviceList", true);
    // A network run would end at once against this port with a kit error.
    setenv("SONOPLEXIS_DANTE_HUB", ("127.0.0.1:" + std::to_string(closedLoopbackPort())).c_str(), 1);
    PostedMessages posted(manager);
    CountingJob jobs[4];
    for (CountingJob& job : jobs) {
        job.clock.start();
        // The worker gets a pointer to a local object, so the jobs must outlive the run; the test
        // disconnects before its first ASSERT can return.
        worker->queueJob(&job);
    }

    const auto allJobsRan = [&jobs] {
        for (CountingJob& job : jobs) {
            QMutexLocker locker(&job.mutex);
            if (job.contexts.empty())
                return false;
        }
        return true;
    };
    manager->connectNetwork();
    const bool ran = testing::runEventLoopUntil(
        [&] { return posted.of(DanteManagerMessage::PollTick).size() >= 3 && allJobsRan(); }, 20000);
    // Read before disconnecting, to show that the run was still going and had not ended with a kit
    // error.
    const bool running = worker->isRunning();
    manager->disconnectNetwork();
    unsetenv("SONOPLEXIS_DANTE_HUB");

    ASSERT_TRUE(ran);
    EXPECT_TRUE(running);
    EXPECT_EQ(listener.take(), QStringList({"started", "stopped"}));
    const std::vector<PostedCopy> ticks = posted.of(DanteManagerMessage::PollTick);
    expectTicksASecondApart(ticks);
    // Equal counts mean that the run posted ticks and nothing else.
    EXPECT_EQ(posted.count(), ticks.size());

    // The jobs run in the order they were queued, once each and at least 200 ms apart. Their
    // clocks were started in one short loop, so the times can be compared; -1 skips the check for
    // the first job, which has no predecessor.
    qint64 previous = -1;
    for (CountingJob& job : jobs) {
        ASSERT_EQ(job.contexts.size(), 1u);
        EXPECT_EQ(job.contexts[0], &worker->context);
        if (previous >= 0) {
            EXPECT_GE(job.times[0] - previous, 200);
        }
        previous = job.times[0];
    }
}

} // namespace
} // namespace zok::managertest
