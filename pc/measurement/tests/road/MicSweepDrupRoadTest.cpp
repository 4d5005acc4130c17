#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsDrup.h"
#include "devices/dante/DanteManager.h"
#include "measurement/MicSweep.h"
#include "measurement/tests/MicSweepRecording.h"
#include "measurement/tests/road/GovernorDumps.h"
#include "roadharness/RoadPc.h"
#include "service/services/DanteThreadItem.h"
#include "sim/dante/tests/RawHubSocket.h"
#include "testing/TestSupport.h"

#include "core/WorkspaceSettings.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

// The subwoofer line's sweeps that the PC drives on the DSP, through the
// line's governor and bridge to the simulated DSP, which serves the pass
// files the test leaves in its file folder. SONOPLEXIS_ROAD_LINE names the
// DSP's firmware: "drup" reports an application that measures the curve
// itself, "xfer" a later one that records the microphone.

namespace zok {
namespace {

const int listedWithinMs = 30000;
const int sweepWithinMs = 180000;

QString drupRoadBase()
{
    return qEnvironmentVariable("SONOPLEXIS_ROAD_BASE");
}

QString drupRoadLine()
{
    return qEnvironmentVariable("SONOPLEXIS_ROAD_LINE");
}

QString drupRoadFile(const QString& relative)
{
    return QDir(drupRoadBase()).filePath(relative);
}

using DrupReport = std::array<int, 4>;

class DrupRoadWorker : public DanteThreadItem
{
public:
    void reportStepProgress(quint8 step, quint8 phase, quint8 value, bool valueValid) override
    {
        QMutexLocker lock(&mutex);
        heard.push_back({step, phase, value, int(valueValid)});
    }
    std::vector<DrupReport> reports()
    {
        QMutexLocker lock(&mutex);
        return heard;
    }

private:
    QMutex mutex;
    std::vector<DrupReport> heard;
};

bool drupLeaveDspFile(const QString& name, const QByteArray& bytes)
{
    QDir().mkpath(drupRoadFile(QStringLiteral("dsp-files")));
    QFile file(drupRoadFile(QStringLiteral("dsp-files/") + name));
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

class MicSweepDrupRoad : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (drupRoadBase().isEmpty())
            return;
        QFile ready(drupRoadFile(QStringLiteral("hub/ready")));
        if (!ready.open(QIODevice::ReadOnly))
            return;
        const QString port = QString::fromUtf8(ready.readAll()).trimmed();
        modelReply = simtest::hubCommand(port.toUShort(),
                                         std::string("module ") + road::loudspeakerName + " model DRUP DRUP");
        pc = std::make_unique<road::RoadPc>(QStringLiteral("SonoplexisPC-drupsweep"),
                                            QStringLiteral("127.0.0.1:") + port);
        testing::runEventLoopUntil(
            [] {
                DanteDevice* device = pc->manager->getDevice(QString::fromLatin1(road::loudspeakerName));
                drup = device ? device->sharedSpecifics().dynamicCast<DanteDeviceSpecificsDrup>() : nullptr;
                return bool(drup);
            },
            listedWithinMs);
    }
    static void TearDownTestSuite()
    {
        drup.reset();
        pc.reset();
    }

    void SetUp() override
    {
        if (drupRoadBase().isEmpty())
            GTEST_SKIP() << "runs in the CTest road of the subwoofer line, which starts the daemons";
        ASSERT_EQ(modelReply, "ok model DRUP DRUP");
        ASSERT_TRUE(drup) << "the loudspeaker was not listed with the subwoofer line's specifics";
        ASSERT_TRUE(exports.isValid());
        WorkspaceSettings::instance()->settings->setValue("measurementExportFolder", exports.path());
    }

    // Runs the line's sweep of channel 1 as the service worker does; its
    // answer, the reports in the worker.
    bool sweep(bool calibrate)
    {
        std::atomic<int> result{-1};
        std::thread thread([&] { result = drup->runMicSweep(&worker, {1}, calibrate) ? 1 : 0; });
        const bool ended = testing::runEventLoopUntil([&] { return result >= 0; }, sweepWithinMs);
        if (!ended)
            worker.cancel();
        thread.join();
        EXPECT_TRUE(ended);
        return result == 1;
    }

    DrupReport lastReport()
    {
        const std::vector<DrupReport> reports = worker.reports();
        return reports.empty() ? DrupReport{} : reports.back();
    }

    // Whether the governor took the message nested for DSP 1 from its Dante
    // module.
    static bool governorTook(const std::vector<uint32_t>& words)
    {
        return sweeproad::dumpedBytes(drupRoadFile(QStringLiteral("governor/DebugLogs/DebugLogBrooklyn.txt")))
                   .contains(sweeproad::onTheWire(words));
    }
    // Whether the DSP took the start, as it notes each one.
    static bool dspStarted(const std::vector<uint32_t>& words)
    {
        QFile starts(drupRoadFile(QStringLiteral("dsp-files/starts.txt")));
        if (!starts.open(QIODevice::ReadOnly))
            return false;
        QStringList line;
        for (const uint32_t word : words)
            line << QString::number(word);
        return QString::fromLatin1(starts.readAll()).split(QLatin1Char('\n')).contains(line.join(QLatin1Char(' ')));
    }

    static std::string modelReply;
    static std::unique_ptr<road::RoadPc> pc;
    static QSharedPointer<DanteDeviceSpecificsDrup> drup;

    DrupRoadWorker worker;
    QTemporaryDir exports;
};

std::string MicSweepDrupRoad::modelReply;
std::unique_ptr<road::RoadPc> MicSweepDrupRoad::pc;
QSharedPointer<DanteDeviceSpecificsDrup> MicSweepDrupRoad::drup;

const uint32_t drupNestedCustom = 3u | uint32_t(MANDOLIN_ID_CUSTOM) << 16;
// The id the road's DSP gives every file it opens.
const uint32_t drupDspFileId = 0x51;

// The factory curve of channel 1, which the DSP measured three times.
MicSweepCurve drupFactoryCurve()
{
    CMicSweepDrup factory(nullptr);
    return factory.builtinReference(1);
}

// The DSP measures the factory curve, then the curve with fifteen points of
// the compared band 40 dB down, then the factory curve again for a
// calibration, whose average becomes the governor's reference file.
TEST_F(MicSweepDrupRoad, TheLinesSweepComparesThePassesWithTheReferenceAndACalibrationWritesIt)
{
    if (drupRoadLine() != QLatin1String("drup"))
        GTEST_SKIP() << "the DSP that measures the curve itself";
    const MicSweepCurve factory = drupFactoryCurve();
    ASSERT_EQ(factory.nPoints, 123);
    ASSERT_TRUE(drupLeaveDspFile(QStringLiteral("MicSweep.dat"), factory.toBytes()));
    EXPECT_TRUE(sweep(false));
    EXPECT_EQ(lastReport(), (DrupReport{1, 1, 100, 1}));
    EXPECT_TRUE(governorTook({drupNestedCustom, 7, 7, 1, 0, 700, 0}));
    EXPECT_TRUE(dspStarted({7, 7, 1, 0, 700, 0}));
    EXPECT_TRUE(governorTook({drupNestedCustom, 7, 8}));
    EXPECT_TRUE(governorTook({drupNestedCustom, 7, 9}));
    // The pass file's first chunk, asked of the DSP by its id and length.
    EXPECT_TRUE(governorTook({3u | uint32_t(MANDOLIN_ID_GET_FILE) << 16, drupDspFileId, 1492, 0, 1024}));
    // Three passes, each start answered.
    const std::vector<DrupReport> reports = worker.reports();
    EXPECT_EQ(reports.size(), 3u * 4u + 1u);

    MicSweepCurve deviating = factory;
    for (int point = 28; point < 28 + 3 * 15; point += 3)
        deviating.points[point].fMag -= 40.0f;
    ASSERT_TRUE(drupLeaveDspFile(QStringLiteral("MicSweep.dat"), deviating.toBytes()));
    DrupRoadWorker failing;
    std::atomic<int> result{-1};
    std::thread thread([&] { result = drup->runMicSweep(&failing, {1}, false) ? 1 : 0; });
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return result >= 0; }, sweepWithinMs));
    thread.join();
    EXPECT_EQ(result, 0);
    ASSERT_FALSE(failing.reports().empty());
    EXPECT_EQ(failing.reports().back(), (DrupReport{1, 0, 255, 1}));

    ASSERT_TRUE(drupLeaveDspFile(QStringLiteral("MicSweep.dat"), factory.toBytes()));
    DrupRoadWorker calibrating;
    result = -1;
    std::thread calibration([&] { result = drup->runMicSweep(&calibrating, {1}, true) ? 1 : 0; });
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return result >= 0; }, sweepWithinMs));
    calibration.join();
    EXPECT_EQ(result, 1);
    ASSERT_FALSE(calibrating.reports().empty());
    EXPECT_EQ(calibrating.reports().back(), (DrupReport{1, 1, 100, 1}));
    EXPECT_TRUE(governorTook({drupNestedCustom, 7, 1, 1, 0, 700, 0}));
    EXPECT_TRUE(dspStarted({7, 1, 1, 0, 700, 0}));
    EXPECT_TRUE(governorTook({drupNestedCustom, 7, 3}));

    // The line's governor keeps a channel's reference beside its plots.
    QFile reference(drupRoadFile(QStringLiteral("governor/home/user/DrupGovernorApp/MicSweep/MicSweepPlot01_Ref.dat")));
    ASSERT_TRUE(reference.open(QIODevice::ReadOnly)) << "the governor keeps no reference file";
    const QByteArray bytes = reference.readAll();
    ASSERT_EQ(bytes.size(), 1508);
    EXPECT_EQ(bytes.left(8), QByteArray("MICSDRUP"));
    EXPECT_EQ(bytes.mid(8, 4), QByteArray(4, '\0'));
    const MicSweepCurve stored = micsweepfile::referenceCurve(bytes);
    EXPECT_EQ(stored.nChannel, 1);
    EXPECT_EQ(stored.nPoints, 123);
    EXPECT_EQ(stored.nBurst, 700);
    // The average is smoothed: its first point is the factory's.
    EXPECT_FLOAT_EQ(stored.points[0].fMag, factory.points[0].fMag);
}

// "MicInput.dat" as the DSP recorded it: 100 ms of silence, then the
// excitation as it arrives 40 dB down, which the line's gain makes whole.
QByteArray drupRecording(int count, int extraBytes = 0)
{
    return sweeptest::recordingFile(sweeptest::excitationSamples(0, count, 0.01), CMicSweepXfer::RecordingStartBytes,
                                    extraBytes);
}

TEST_F(MicSweepDrupRoad, TheRecordedInputSweepFetchesEachPassAndAnalysesItToTheVerdict)
{
    if (drupRoadLine() != QLatin1String("xfer"))
        GTEST_SKIP() << "the DSP that records the microphone";
    // Channel 1 lies in the low band: 1024 samples, two passes.
    const int samples = 1024;
    ASSERT_TRUE(drupLeaveDspFile(QStringLiteral("MicInput.dat"), drupRecording(samples)));
    EXPECT_TRUE(sweep(false));
    EXPECT_EQ(lastReport(), (DrupReport{1, 1, 100, 1}));
    EXPECT_EQ(worker.reports().size(), 2u * 4u + 1u);
    EXPECT_TRUE(governorTook({drupNestedCustom, 7, 7, 1, 0, samples >> 4, 0}));
    EXPECT_TRUE(dspStarted({7, 7, 1, 0, samples >> 4, 0}));
    EXPECT_TRUE(governorTook({drupNestedCustom, 7, 9}));
    // The recording's first chunk lies after its 100 ms of silence.
    const uint32_t fileBytes = CMicSweepXfer::RecordingStartBytes + 4 * samples;
    EXPECT_TRUE(governorTook({3u | uint32_t(MANDOLIN_ID_GET_FILE) << 16, drupDspFileId, fileBytes,
                              CMicSweepXfer::RecordingStartBytes, 1024}));
    const QStringList exported = QDir(exports.path()).entryList({QStringLiteral("*-ch1-*.txt")}, QDir::Files);
    EXPECT_EQ(exported.size(), 4) << exported.join(QLatin1Char(' ')).toStdString();

    // One sample short: every pass is invalid and the channel fails.
    ASSERT_TRUE(drupLeaveDspFile(QStringLiteral("MicInput.dat"), drupRecording(samples, -1)));
    DrupRoadWorker failing;
    std::atomic<int> result{-1};
    std::thread thread([&] { result = drup->runMicSweep(&failing, {1}, false) ? 1 : 0; });
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return result >= 0; }, sweepWithinMs));
    thread.join();
    EXPECT_EQ(result, 0);
    ASSERT_FALSE(failing.reports().empty());
    EXPECT_EQ(failing.reports().back(), (DrupReport{1, 0, 255, 1}));
}

} // namespace
} // namespace zok
