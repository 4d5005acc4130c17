#include "devices/dante/tests/road/RoadSupport.h"

#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsDrup.h"
#include "devices/dante/DanteDeviceSpecificsMIRT.h"
#include "devices/dante/DanteManager.h"
#include "devices/dante/wire/CMWrap.h"
#include "devices/dante/wire/Crc32.h"
#include "service/services/DanteThreadItem.h"
#include "devices/dante/wire/MandolinMsg.h"
#include "sim/dante/tests/RawHubSocket.h"
#include "testing/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstring>
#include <memory>
#include <thread>

// The parameter road with a product build of the governor: the line's
// hardware, governor and bridge on the hub, whose module reports the line's
// model, so that the PC takes the line's specifics. SONOPLEXIS_ROAD_LINE
// names the line: "drup" (the subwoofer line) or "yub" (the platform, a MIRT
// model).

namespace zok::roadtest {
namespace {

const int listedWithinMs = 30000;
const int operationBoundMs = 20000;
const int sweepWithinMs = 120000;

struct Line {
    const char* name;
    const char* model;
    const char* program;
    quint32 fileVersion;
    quint32 stateWords;
    // The first snapshot number past the line's table.
    int firstRefused;
    // The payload words of the line's meter message.
    int meterWords;
};

const Line lines[] = {{"drup", "DRUP", "DrupGovernorApp", 2, 815, 782, 20},
                      {"yub", "MIRT", "YubGovernorApp", 5, 3759, 3726, 115}};

const Line* roadLine()
{
    const QString name = qEnvironmentVariable("SONOPLEXIS_ROAD_LINE");
    for (const Line& line : lines) {
        if (name == QLatin1String(line.name))
            return &line;
    }
    return nullptr;
}

// The newest whole current-state file of the line's governor, by the
// line's own layout: its value of the snapshot parameter and its version.
bool newestSnapshotWord(const Line& line, int parameter, quint32& word, quint32& version)
{
    const QDir folder(QDir(roadBase()).filePath(QStringLiteral("governor/home/user/%1/Current")
                                                    .arg(QLatin1String(line.program))));
    quint32 newest = 0;
    bool found = false;
    for (int index = 0; index < 2; ++index) {
        QFile file(folder.filePath(QStringLiteral("CurrentState%1.dat").arg(index)));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        quint32 header[4];
        if (bytes.size() < int(sizeof header))
            continue;
        std::memcpy(header, bytes.constData(), sizeof header);
        if (header[2] != line.stateWords || bytes.size() != int(sizeof header + 4u * header[2]))
            continue;
        const uint8_t* words = reinterpret_cast<const uint8_t*>(bytes.constData()) + sizeof header;
        if (Crc32_compute(words, 4u * header[2]) != header[3] || (found && header[1] <= newest))
            continue;
        found = true;
        newest = header[1];
        version = header[0];
        std::memcpy(&word, words + 4 * (16 + parameter), sizeof word);
    }
    return found;
}

ZOKDeviceParameterInterface::TargetParameterMap snapshotValue(int number, float value)
{
    ZOKDeviceParameterInterface::TargetParameterMap parameters;
    parameters[3][number] = Param(value, 0.0f, 0.0f, 0.0f);
    return parameters;
}

using Report = std::array<int, 4>;

// The last step a sweep reported: channel, status, value, valid.
class LastReportWorker : public DanteThreadItem
{
public:
    void reportStepProgress(quint8 step, quint8 phase, quint8 value, bool valueValid) override
    {
        QMutexLocker lock(&mutex);
        heard = {step, phase, value, int(valueValid)};
    }
    Report last()
    {
        QMutexLocker lock(&mutex);
        return heard;
    }

private:
    QMutex mutex;
    Report heard{};
};

// The meter messages among the vendor messages that reach the PC: their
// arrival, sequence number and payload.
class MeterMessages : public yubtest::QuietListener
{
public:
    // The frame flag that marks the governor's meter messages.
    static constexpr quint8 meteringFlag = 4;

    struct Arrival {
        qint64 ms;
        quint8 sequence;
        std::vector<quint32> words;
    };

    MeterMessages() { clock.start(); }

    void vendorMessage(DanteDevice*, const quint8* body, quint16 length) override
    {
        if (length < CMWRAP_HEADER_SIZE + MANDOLIN_HEADER_SIZE || !(body[1] & meteringFlag))
            return;
        const quint8* message = body + CMWRAP_HEADER_SIZE;
        if (message[5] != MANDOLIN_ID_SET_APPLICATION_PARAMETER)
            return;
        const int count = message[2] << 8 | message[3];
        Arrival arrival{clock.elapsed(), message[1], {}};
        for (int i = 0; i < count && CMWRAP_HEADER_SIZE + MANDOLIN_HEADER_SIZE + 4 * (i + 1) <= length; ++i) {
            const quint8* at = message + MANDOLIN_HEADER_SIZE + 4 * i;
            arrival.words.push_back(quint32(at[0]) << 24 | quint32(at[1]) << 16 | quint32(at[2]) << 8 | at[3]);
        }
        arrivals.push_back(arrival);
    }

    QElapsedTimer clock;
    std::vector<Arrival> arrivals;
};

class ProductRoad : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        line = roadLine();
        if (roadBase().isEmpty() || !line)
            return;
        const std::string command = std::string("module ") + road::loudspeakerName + " model " + line->model + " "
                                    + line->model;
        modelReply = simtest::hubCommand(readyValue(QStringLiteral("hub")).toUShort(), command);
        pc = std::make_unique<RoadPc>(QStringLiteral("SonoplexisProductPC"), roadHub());
        testing::runEventLoopUntil(
            [] {
                DanteDevice* device = pc->manager->getDevice(QString::fromLatin1(road::loudspeakerName));
                specifics = device ? device->sharedSpecifics().dynamicCast<DanteDeviceSpecificsYub>() : nullptr;
                return bool(specifics);
            },
            listedWithinMs);
    }
    static void TearDownTestSuite()
    {
        specifics.reset();
        pc.reset();
    }

    void SetUp() override
    {
        if (roadBase().isEmpty() || !line)
            GTEST_SKIP() << "runs in the CTest road of a product line, which starts the daemons";
        ASSERT_EQ(modelReply, std::string("ok model ") + line->model + " " + line->model);
        ASSERT_TRUE(specifics) << "the loudspeaker was not listed";
    }

    static int upload(int number, float value)
    {
        return runOnWorker(
            [number, value](DanteThreadItem* worker) {
                return specifics->uploadParameters(snapshotValue(number, value), false, false, worker);
            },
            operationBoundMs);
    }

    static const Line* line;
    static std::string modelReply;
    static std::unique_ptr<RoadPc> pc;
    static QSharedPointer<DanteDeviceSpecificsYub> specifics;
};

const Line* ProductRoad::line = nullptr;
std::string ProductRoad::modelReply;
std::unique_ptr<RoadPc> ProductRoad::pc;
QSharedPointer<DanteDeviceSpecificsYub> ProductRoad::specifics;

TEST_F(ProductRoad, TheLoudspeakerIsListedWithTheLinesSpecifics)
{
    if (QLatin1String(line->name) == QLatin1String("drup"))
        EXPECT_TRUE(specifics.dynamicCast<DanteDeviceSpecificsDrup>());
    else
        EXPECT_TRUE(specifics.dynamicCast<DanteDeviceSpecificsMIRT>());
}

TEST_F(ProductRoad, ASnapshotValueIsWrittenReadBackAndKeptInTheLinesStateFile)
{
    ASSERT_EQ(upload(snapshotParameter, 1000.0f), DanteDeviceSpecificsYub::ResultSuccess);
    ZOKDeviceParameterInterface::TargetParameterMap read;
    read[3][snapshotParameter] = Param();
    ASSERT_EQ(runOnWorker([&](DanteThreadItem* worker) { return specifics->downloadParameters(read, worker); },
                          operationBoundMs),
              DanteDeviceSpecificsYub::ResultSuccess);
    EXPECT_FLOAT_EQ(read[3][snapshotParameter].toFloat(), 1000.0f);
    quint32 word = 0;
    quint32 version = 0;
    EXPECT_TRUE(testing::runEventLoopUntil(
        [&] { return newestSnapshotWord(*line, snapshotParameter, word, version) && word == floatBits(1000.0f); },
        12000))
        << std::hex << word;
    EXPECT_EQ(version, line->fileVersion);
}

// The commit stage compares the snapshot CRCs of the governor and of each
// DSP, which cover the line's snapshot numbers: each DSP got the value too.
TEST_F(ProductRoad, AnUploadWithItsCommitStageSucceeds)
{
    const int result = runOnWorker(
        [](DanteThreadItem* worker) {
            return specifics->uploadParameters(snapshotValue(snapshotParameter, 1000.0f), true, false, worker);
        },
        operationBoundMs);
    EXPECT_EQ(result, DanteDeviceSpecificsYub::ResultSuccess)
        << DanteDeviceSpecificsYub::syncResultText(result).toStdString();
}

TEST_F(ProductRoad, TheFirstNumberPastTheLinesTableIsRefused)
{
    EXPECT_EQ(upload(line->firstRefused - 1, 3.0f), DanteDeviceSpecificsYub::ResultSuccess);
    EXPECT_EQ(upload(line->firstRefused, 3.0f), DanteDeviceSpecificsYub::ResultNack);
}

// The platform measures with its simulated DSPs, which answer each pass
// with the same response: the three passes agree and make the reference.
TEST_F(ProductRoad, ACalibrationOfChannelThreeIsPolledToItsPassAndKeepsTheReference)
{
    if (QLatin1String(line->name) != QLatin1String("yub"))
        GTEST_SKIP() << "the platform's sweep";
    LastReportWorker worker;
    std::atomic<int> result{-1};
    std::thread sweep([&] { result = specifics->runMicSweep(&worker, {3}, true) ? 1 : 0; });
    const bool ended = testing::runEventLoopUntil([&] { return result >= 0; }, sweepWithinMs);
    if (!ended)
        worker.cancel();
    sweep.join();
    ASSERT_TRUE(ended);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(worker.last(), (Report{3, 1, 100, 1}));
    QFile reference(
        QDir(roadBase()).filePath(QStringLiteral("governor/home/user/YubGovernorApp/MicSweep/MicSweepPlot03_Ref.dat")));
    ASSERT_TRUE(reference.open(QIODevice::ReadOnly));
    const QByteArray bytes = reference.readAll();
    EXPECT_EQ(bytes.size(), 1508);
    EXPECT_EQ(bytes.left(8), QByteArray("MICSMIRT"));
}

// The PC subscribes at its default interval of 500 ms; the governor then
// sends its meter message each one and a half intervals, one more after
// each, through the bridge on the metering channel.
TEST_F(ProductRoad, SubscribedMetersArriveAsTheLinesMeterMessagesInOrderAtTheRate)
{
    const int intervalMs = 500;
    const int messages = 6;
    MeterMessages meters;
    pc->manager->addListener(&meters);
    DanteDevice* device = pc->manager->getDevice(QString::fromLatin1(road::loudspeakerName));
    ASSERT_TRUE(device);
    ASSERT_TRUE(device->setMetering(true));
    testing::runEventLoopUntil([&] { return int(meters.arrivals.size()) >= messages; }, 20000);
    device->setMetering(false);
    pc->manager->removeListener(&meters);
    ASSERT_GE(int(meters.arrivals.size()), messages);
    for (size_t i = 0; i < meters.arrivals.size(); ++i) {
        const MeterMessages::Arrival& arrival = meters.arrivals[i];
        ASSERT_EQ(int(arrival.words.size()), line->meterWords) << i;
        EXPECT_EQ(arrival.words[0], 1u);
        EXPECT_EQ(arrival.words[1], 0x100u);
        // In the order sent: the governor's requests to the module share
        // the numbers, so a later message has a later one.
        if (i > 0) {
            const quint8 ahead = quint8(arrival.sequence - meters.arrivals[i - 1].sequence);
            EXPECT_TRUE(ahead >= 1 && ahead < 128) << i << " " << int(arrival.sequence);
        }
    }
    // Over the intervals the messages keep the governor's pace, whatever
    // each one's way through the hub took.
    const double average = double(meters.arrivals[messages - 1].ms - meters.arrivals[1].ms) / (messages - 2);
    EXPECT_GT(average, 0.8 * 1.5 * intervalMs);
    EXPECT_LT(average, 2.0 * 1.5 * intervalMs);
}

} // namespace
} // namespace zok::roadtest
