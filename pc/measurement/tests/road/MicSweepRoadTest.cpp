/*
 * Runs a sweep on a thread of its own while the test's thread turns the event loop, then checks it
 * from three sides: the reports the worker collected, the governor's console log and the bytes in
 * its debug log. The daemons must already be running, with their files under the directory that
 * roadBase() reads from the environment; without that directory the test skips. Both logs are read
 * only after the sweep's thread has been joined, so the sweep is over by then.
 */
#include "definitions/DefinitionLibrary.h"
#include "measurement/tests/road/GovernorDumps.h"
#include "devices/dante/DanteDeviceSpecificsLosk.h"
#include "roadharness/DemoDefinitions.h"
#include "roadharness/RoadPc.h"
#include "service/services/DanteThreadItem.h"
#include "testing/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

// A Losk's test sweep through its specifics against the road's reference
// governor, which measures with the simulated DSP and judges the channel.

namespace zok {
namespace {

const int listedWithinMs = 30000;
const int sweepWithinMs = 120000;

QString roadBase()
{
    return qEnvironmentVariable("SONOPLEXIS_ROAD_BASE");
}

QString roadFile(const QString& relative)
{
    return QDir(roadBase()).filePath(relative);
}

QString roadHub()
{
    QFile ready(roadFile(QStringLiteral("hub/ready")));
    return ready.open(QIODevice::ReadOnly) ? QStringLiteral("127.0.0.1:") + QString::fromUtf8(ready.readAll()).trimmed()
                                           : QString();
}

using Report = std::array<int, 4>;

// Reports may come on the sweep's thread while the test's thread reads them, so both methods lock
// and reports() hands out a copy.
class ReportingWorker : public DanteThreadItem
{
public:
    void reportStepProgress(quint8 step, quint8 phase, quint8 value, bool valueValid) override
    {
        QMutexLocker lock(&mutex);
        heard.push_back({step, phase, value, int(valueValid)});
    }
    std::vector<Report> reports()
    {
        QMutexLocker lock(&mutex);
        return heard;
    }

private:
    QMutex mutex;
    std::vector<Report> heard;
};

using sweeproad::dumpedBytes;
using sweeproad::onTheWire;

uint32_t floatBits(float value)
{
    uint32_t bits = 0;
    // Copies the bits instead of converting the number: -21 is -1.3125 * 2^4, so sign 1, exponent
    // 131 and fraction 0101 give 0xC1A80000.
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

TEST(MicSweepRoad, ATestSweepOfChannelOneRunsOnTheGovernorToTheChannelsVerdict)
{
    if (roadBase().isEmpty())
        GTEST_SKIP() << "runs in the CTest road, which starts the daemons";
    QString failure;
    ASSERT_TRUE(road::writeDemoDefinitions(failure)) << failure.toStdString();
    road::RoadPc pc(QStringLiteral("SonoplexisPC-sweep"), roadHub());
    const QSharedPointer<DanteDeviceSpecificsLosk> losk = pc.waitForLoudspeaker(listedWithinMs);
    ASSERT_TRUE(losk) << "the loudspeaker was not listed with Losk specifics";

    ReportingWorker worker;
    std::atomic<int> result{-1};
    std::thread sweep([&] { result = losk->runMicSweep(&worker, {1}, false) ? 1 : 0; });
    const bool ended = testing::runEventLoopUntil([&] { return result >= 0; }, sweepWithinMs);
    if (!ended)
        worker.cancel();
    // Joined before the assertion below, since leaving the test with a joinable std::thread would
    // terminate the program.
    sweep.join();
    ASSERT_TRUE(ended);
    // True tells that the sweep ran to its end, not that the channel passed; that verdict is in
    // the last report.
    EXPECT_EQ(result, 1);

    // The road's DSP model holds no measurement and the governor no
    // reference: the governor judges the channel failed, the fourth status
    // that says so fails it here, and the stop follows.
    const std::vector<Report> reports = worker.reports();
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), (Report{1, 0, 255, 1}));
    for (size_t i = 0; i + 1 < reports.size(); ++i) {
        EXPECT_EQ(reports[i][1], 2) << i;
        EXPECT_EQ(reports[i][0], 1) << i;
        if (i > 0) {
            EXPECT_GE(reports[i][2], reports[i - 1][2]) << i;
        }
    }
    QFile console(roadFile(QStringLiteral("governor/console.log")));
    ASSERT_TRUE(console.open(QIODevice::ReadOnly));
    const QString printed = QString::fromUtf8(console.readAll());
    EXPECT_TRUE(printed.contains(QStringLiteral("MICSWEEP_GovSingleStart: nChannel=1, fLevel=-21.000000, "
                                                "nBurstLength=2000")))
        << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("Could not Open Reference file to compare new plots to")));

    // What the governor took from its Dante module, byte for byte.
    const QByteArray received = dumpedBytes(roadFile(QStringLiteral("governor/DebugLogs/DebugLogBrooklyn.txt")));
    ASSERT_EQ(floatBits(-21.0f), 0xC1A80000u);
    // The third to fifth words are the channel, level and burst length that the console printed.
    const int start = received.indexOf(onTheWire({7, 4, 1, 0xC1A80000u, 2000, 0, 10}));
    ASSERT_GE(start, 0);
    EXPECT_EQ(received.indexOf(onTheWire({7, 4}), start + 1), -1) << "one start only";
    const int stop = received.indexOf(onTheWire({7, 6}), start);
    // Being greater than start also rules out -1, a stop that was not found.
    EXPECT_GT(stop, start);
    // At least the four failing polls came between them.
    int polls = 0;
    for (int at = received.indexOf(onTheWire({7, 5}), start); at >= 0 && at < stop;
         at = received.indexOf(onTheWire({7, 5}), at + 1))
        ++polls;
    // At least one poll for each report but the last, and the four failing ones: six reports would
    // need 5 + 4 = 9.
    EXPECT_GE(polls, int(reports.size()) - 1 + 4);
    DefinitionLibrary::deleteInstance();
}

} // namespace
} // namespace zok
