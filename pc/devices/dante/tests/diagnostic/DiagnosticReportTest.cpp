/*
 * Runs DanteManager::DiagnosticQueryThread and checks the text it leaves in its report member. The
 * first fixture fills the worker's tables by hand and doesn't start the worker, so the machine,
 * settings and device sections can be tested alone. The derived fixture connects the worker to a
 * hub in the process, which the ConMon section needs because it is produced by a job on the ConMon
 * thread. In both, the test's thread keeps serving GUI events until the report thread is finished
 * and only then reads the report, which section() cuts into lines.
 */
#include "devices/dante/DiagnosticQueryThread.h"
#include "devices/dante/tests/DanteManagerFixture.h"
#include "devices/dante/tests/DanteRecordTestSpecifics.h"
#include "devices/dante/tests/yub/YubTestSupport.h"

#include "core/WorkspaceSettings.h"
#include "devices/dante/tests/HubFixture.h"
#include "testing/TestSupport.h"
#include "win/SystemInfo.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QSettings>
#include <QWriteLocker>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace zok::yubtest {
namespace {

// The line of 80 equals signs that stands above and below each section header; section() relies on
// it to find where a section begins and ends.
const QString rule(80, QLatin1Char('='));

// The manager with a governor loudspeaker and an amplifier in its live table
// and a device without an id yet; nothing answers the loudspeaker.
class DiagnosticReportTest : public dantetest::DanteManagerFixture<QuietListener>
{
protected:
    void SetUp() override
    {
        DanteManagerFixture::SetUp();
        acceptRecords();
        loudspeaker = addLive(QStringLiteral("Yub-1"), QStringLiteral("00:1d:c1:00:00:09"));
        const YubTestProduct yub;
        loudspeaker->setSpecifics(&yub);
        DanteDevice* amplifier = addLive(QStringLiteral("Amp-1"), QStringLiteral("00:1d:c1:00:00:0a"));
        const recordtest::BareSpecifics bare;
        amplifier->setSpecifics(&bare);
        // Keyed by name and given an empty id, this device goes into the other table. With the two
        // live ones it makes the three devices the report counts.
        worker->unidentifiedTable.insert(QStringLiteral("Nameless"),
                                         new DanteDevice(QStringLiteral("Nameless"), QString(), QString()));
    }

    // The table is keyed by the name, so a test selects or removes a device with the same string
    // it passed here.
    DanteDevice* addLive(const QString& name, const QString& id)
    {
        auto* device = new DanteDevice(name, name, id);
        worker->liveTable.insert(name, device);
        return device;
    }

    // Runs the report to its end while the GUI thread serves events.
    QString reportFor(const QString& selected, bool skipFinalWait = true, int conmonWaitMs = 5000)
    {
        DanteManager::DiagnosticQueryThread thread(manager, selected);
        thread.conmonWaitMs = conmonWaitMs;
        // Cancelling before the start still gives a report with its sections, but skips the
        // progress wait at the end. It also cuts device queries short, so a test that wants those
        // must cancel later.
        if (skipFinalWait)
            thread.cancelled = 1;
        thread.start();
        EXPECT_TRUE(testing::runEventLoopUntil([&] { return thread.isFinished(); }, 30000));
        return thread.report;
    }

    // The header must match a whole line with a rule right above it. With the rule at index 3 and
    // the header at 4, index 5 is the lower rule and the body runs from 6 up to the next rule or
    // the end. Blank lines are kept. A section that is absent and one without lines both give an
    // empty list, so tests that need the difference search the report for the header.
    static QStringList section(const QString& report, const QString& header)
    {
        const QStringList lines = report.split(QLatin1Char('\n'));
        const int start = lines.indexOf(header);
        if (start < 1 || lines[start - 1] != rule)
            return {};
        QStringList body;
        for (int i = start + 2; i < lines.size() && lines[i] != rule; ++i)
            body << lines[i];
        return body;
    }

    DanteDevice* loudspeaker = nullptr;
};

TEST_F(DiagnosticReportTest, ReportWithoutSelectionHoldsTheMachineSettingsAndDevices)
{
    QSettings* settings = WorkspaceSettings::instance()->settings;
    settings->setValue(QStringLiteral("reportFirst"), QStringLiteral("one"));
    settings->setValue(QStringLiteral("reportSecond"), 2);
    // This run passes false and so goes through the final wait as well. The empty selection is
    // what leaves out the selected device's section.
    const QString report = reportFor(QString(), false);
    const QStringList lines = report.split(QLatin1Char('\n'));

    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Zok Sonoplexis \\d+\\.\\d+\\.\\d+\\.\\d+ Diagnostic Information$"))
                    .match(lines[0])
                    .hasMatch());
    // Six characters are skipped, the length of "Date: ", which the next check confirms.
    EXPECT_TRUE(QDateTime::fromString(lines[1].mid(6), QStringLiteral("yyyy-MM-dd hh:mm:ss")).isValid());
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Date: ")));
    EXPECT_EQ(lines[2], QString());
    EXPECT_EQ(lines[3], rule);
    EXPECT_TRUE(report.endsWith(QStringLiteral("\n\n")));

    const QStringList system = section(report, QStringLiteral("Operating System Information"));
    win::OSVERSIONINFOA version{};
    // The Win32 call takes the structure's size as input, so it has to be set before the call, as
    // does dwLength for the memory status below.
    version.dwOSVersionInfoSize = sizeof version;
    ASSERT_EQ(win::GetVersionExA(&version), win::TRUE);
    ASSERT_FALSE(system.isEmpty());
    EXPECT_EQ(system[0], QStringLiteral("Windows Version: %1.%2.%3 %4")
                             .arg(version.dwMajorVersion)
                             .arg(version.dwMinorVersion)
                             .arg(version.dwBuildNumber)
                             .arg(QString::fromLatin1(version.szCSDVersion)));
    win::SYSTEM_INFO info{};
    win::GetSystemInfo(&info);
    // In the Win32 structure the low 16 bits of dwOemId are the processor architecture; the mask
    // drops the reserved upper half.
    EXPECT_TRUE(report.contains(QStringLiteral("CPU Info:\n\tArchitecture %1\n\tProcessor Level: %2\n\t"
                                               "Processor Revision: %3\n\tNum Processors: %4\n")
                                    .arg(info.dwOemId & 0xFFFF)
                                    .arg(info.wProcessorLevel)
                                    .arg(info.wProcessorRevision)
                                    .arg(info.dwNumberOfProcessors)));
    // The total is steady between two reads; what is available is not.
    win::MEMORYSTATUSEX memory{};
    memory.dwLength = sizeof memory;
    ASSERT_EQ(win::GlobalMemoryStatusEx(&memory), win::TRUE);
    // Two significant digits in 'g' format: 31.2 becomes "31", but 128 becomes "1.3e+02". The
    // total is therefore escaped before it goes into the pattern, and the pattern for the
    // available memory admits a point, an e and a plus.
    const QString total = QString::number(double(memory.ullTotalPhys) / (1024.0 * 1024.0 * 1024.0), 'g', 2);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("\nMem Info:\n\tTotal Ram: ") + QRegularExpression::escape(total) +
                                   QStringLiteral("GB\n\tAvailable RAM: [0-9.e+]+GB\n"))
                    .match(report)
                    .hasMatch())
        << total.toStdString();
    EXPECT_TRUE(system.contains(QStringLiteral("Network Interfaces:")));
    // Checked both ways: an interface with addresses must be listed and one without must not.
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        const bool listed = system.contains(interface.humanReadableName() + QLatin1Char('(') +
                                            interface.hardwareAddress() + QStringLiteral(") - Index: ") +
                                            QString::number(interface.index()));
        EXPECT_EQ(listed, !interface.addressEntries().isEmpty()) << interface.name().toStdString();
    }

    const QStringList stored = section(report, QStringLiteral("Application Settings"));
    QStringList expected;
    for (const QString& key : settings->allKeys())
        expected << key + QStringLiteral(": ") + settings->value(key).toString();
    // Compares the whole section, so the order of allKeys(), the format and the absence of extra
    // lines are all fixed here. The integer stored above shows that values which aren't strings
    // are turned into text.
    EXPECT_EQ(stored, expected);
    EXPECT_TRUE(stored.contains(QStringLiteral("reportSecond: 2")));

    // The worker is not running: the section stays empty.
    EXPECT_TRUE(section(report, QStringLiteral("ConMon Information")).isEmpty());
    EXPECT_FALSE(report.contains(QStringLiteral("Selected Device Information")));

    const QStringList devices = section(report, QStringLiteral("All Network Devices"));
    ASSERT_GE(devices.size(), 9);
    // Amp-1 comes before Yub-1 although it was added second, so the names are expected in sorted
    // order and not in order of insertion.
    EXPECT_EQ(devices.mid(0, 9),
              QStringList({"Discovered Devices: 3", "Devices with MAC address:", "Amp-1", "Yub-1", "",
                           "Devices without MAC Address:", "Nameless", "", "Device Details:"}));
    EXPECT_TRUE(report.contains(loudspeaker->dumpText()));
}

TEST_F(DiagnosticReportTest, AnAmplifierGivesOnlyItsNameAndAMissingNameNoSection)
{
    // The body is the name and one blank line, with no query results. For a name that is in no
    // table even the header has to be missing.
    EXPECT_EQ(section(reportFor(QStringLiteral("Amp-1")), QStringLiteral("Selected Device Information")),
              QStringList({"Name: Amp-1", ""}));
    EXPECT_FALSE(reportFor(QStringLiteral("Gone-1")).contains(QStringLiteral("Selected Device Information")));
}

TEST_F(DiagnosticReportTest, CancelEndsTheQueriesWithinOneReplyTimeOutAndARemovedDeviceIsNotTouched)
{
    // The thread is built here and not through reportFor(), because the cancel has to fall in the
    // middle of a query.
    DanteManager::DiagnosticQueryThread thread(manager, QStringLiteral("Yub-1"));
    thread.start();
    // A queued frame proves that the first query has gone out, so the cancel meets a thread that
    // is waiting for a reply.
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return !queuedFrames(*worker).empty(); }, 10000));
    QElapsedTimer clock;
    clock.start();
    thread.cancelled = 1;
    {
        // The device leaves the table under the write lock, and only then is it deleted. The inner
        // scope frees the lock before the event loop runs again.
        QWriteLocker locker(&worker->tableLock);
        worker->liveTable.remove(QStringLiteral("Yub-1"));
    }
    delete loudspeaker;
    loudspeaker = nullptr;
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return thread.isFinished(); }, 10000));
    // One reply time-out at most, and no final progress loop after it.
    EXPECT_LT(clock.elapsed(), 2500 + 1000);
    // Progress below one half shows that the remaining queries were dropped and not run to their
    // end.
    EXPECT_LT(thread.progress.load(), 0.5f);

    const QStringList selected = section(thread.report, QStringLiteral("Selected Device Information"));
    // The name still appears after the device is gone, followed by the error for the query that
    // got no answer.
    EXPECT_EQ(selected, QStringList({"Name: Yub-1", "", "ERROR: Brooklyn2 not responding"}));
    const QStringList devices = section(thread.report, QStringLiteral("All Network Devices"));
    ASSERT_FALSE(devices.isEmpty());
    // Only Amp-1 and Nameless are left, so the device list was read after the removal.
    EXPECT_EQ(devices[0], QStringLiteral("Discovered Devices: 2"));
}

// The worker running against a hub in the test process.
class DiagnosticConMonTest : public DiagnosticReportTest
{
protected:
    void SetUp() override
    {
        DiagnosticReportTest::SetUp();
        // A fatal failure inside the helper would return only from the helper; this macro ends
        // SetUp() as well.
        ASSERT_NO_FATAL_FAILURE(dantetest::startHubForManager(hub));
        // Set before connectNetwork(), which starts the worker.
        setenv("SONOPLEXIS_DANTE_NAME", "SonoplexisPC", 1);
        manager->connectNetwork();
        // The client and its interfaces belong to the ConMon thread; the GUI
        // thread learns of them from the interfaces the worker posts.
        ASSERT_TRUE(testing::runEventLoopUntil(
            [this] {
                // The ConMon thread writes the running field, so it is read atomically. The
                // interface list arrives through a GUI event, which is why the wait must keep the
                // event loop going.
                return __atomic_load_n(&worker->context.running, __ATOMIC_ACQUIRE) != 0 &&
                       !worker->interfaceList.empty();
            },
            10000));
    }

    // The worker is disconnected while its hub still runs, and the base fixture is taken down last
    // because it holds the manager.
    void TearDown() override
    {
        manager->disconnectNetwork();
        hub.stop();
        unsetenv("SONOPLEXIS_DANTE_HUB");
        unsetenv("SONOPLEXIS_DANTE_NAME");
        DiagnosticReportTest::TearDown();
    }

    sim::SimDanteHub hub;
};

TEST_F(DiagnosticConMonTest, ConMonSectionComesFromTheKitOnTheConMonThread)
{
    const QStringList conmon = section(reportFor(QString()), QStringLiteral("ConMon Information"));
    ASSERT_GE(conmon.size(), 8);
    EXPECT_EQ(conmon[0], QStringLiteral("ConMon Manager Version: 4.2.1"));
    EXPECT_EQ(conmon[1], QString());
    EXPECT_EQ(conmon[2], QStringLiteral("ConMon Server Version: 4.2.1.7"));
    EXPECT_TRUE(conmon[3].startsWith(QStringLiteral("Pending requests: ")));
    EXPECT_EQ(conmon[5], QStringLiteral("Available Network Interfaces:"));
    EXPECT_TRUE(conmon.contains(QStringLiteral("Current Network Interfaces:")));
    // The hub puts the module on the system's first interface, the loopback.
    const int current = conmon.indexOf(QStringLiteral("Current Network Interfaces:"));
    // Makes sure that a line follows the heading before it is read.
    ASSERT_LT(current + 1, conmon.size());
    EXPECT_TRUE(conmon[current + 1].startsWith(QNetworkInterface::interfaceNameFromIndex(1) + QStringLiteral(" (")));
}

// Holds the ConMon thread inside a job of its own until released.
class BlockingJob : public DanteManager::PrivateImpl::Job
{
public:
    // Reports its start first, so a test can tell that the ConMon thread is held from then on and
    // takes no further job.
    void run(CmcContext*) override
    {
        started = true;
        while (!released)
            QThread::msleep(5);
    }
    std::atomic<bool> started{false};
    std::atomic<bool> released{false};
};

TEST_F(DiagnosticConMonTest, AWorkerThatNeverRunsTheJobLeavesTheSectionEmptyAfterABoundedWait)
{
    BlockingJob blocker;
    // However the test ends, the ConMon thread is let go before the worker
    // stops.
    const std::unique_ptr<BlockingJob, void (*)(BlockingJob*)> letGo(&blocker,
                                                                     [](BlockingJob* job) { job->released = true; });
    worker->queueJob(&blocker);
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return blocker.started.load(); }, 20000));
    // The report waits 300 ms for a thread that stays held throughout, then has to go on to the
    // later sections without the ConMon text.
    const QString report = reportFor(QString(), true, 300);
    EXPECT_TRUE(section(report, QStringLiteral("ConMon Information")).isEmpty());
    EXPECT_TRUE(report.contains(QStringLiteral("All Network Devices")));
    QMutexLocker locker(&worker->jobMutex);
    // The blocker left the queue when it started, so an empty queue means the report's own job was
    // withdrawn after the wait ran out.
    EXPECT_TRUE(worker->jobQueue.empty());
}

TEST_F(DiagnosticConMonTest, AWorkerThatStopsBeforeRunningTheJobLeavesTheSectionEmpty)
{
    BlockingJob blocker;
    const std::unique_ptr<BlockingJob, void (*)(BlockingJob*)> letGo(&blocker,
                                                                     [](BlockingJob* job) { job->released = true; });
    worker->queueJob(&blocker);
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return blocker.started.load(); }, 20000));
    DanteManager::DiagnosticQueryThread thread(manager, QString());
    // Long enough for the steps below to happen while the report is still waiting for its job.
    thread.conmonWaitMs = 1000;
    thread.cancelled = 1;
    thread.start();
    ASSERT_TRUE(testing::runEventLoopUntil(
        [&] {
            QMutexLocker locker(&worker->jobMutex);
            // The running blocker no longer counts, so a size of 1 is the report's job waiting
            // behind it.
            return worker->jobQueue.size() == 1;
        },
        10000));
    // The ConMon loop asks whether to stop before it takes the next job, so
    // the report's job is never run.
    worker->stopFlag = 1;
    // Released only after the stop flag is set; in the other order the loop could take the
    // report's job before it saw the flag.
    blocker.released = true;
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return worker->isFinished(); }, 10000));
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return thread.isFinished(); }, 10000));
    EXPECT_TRUE(section(thread.report, QStringLiteral("ConMon Information")).isEmpty());
    EXPECT_TRUE(thread.report.contains(QStringLiteral("All Network Devices")));
    QMutexLocker locker(&worker->jobMutex);
    EXPECT_TRUE(worker->jobQueue.empty());
}

} // namespace
} // namespace zok::yubtest
