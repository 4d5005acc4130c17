#include "measurement/MicSweep.h"
#include "measurement/MicSweepFactoryData.h"
#include "measurement/tests/MicSweepScriptLink.h"
#include "service/services/DanteThreadItem.h"
#include "service/services/ReplyMsgUserData.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <cmath>
#include <deque>
#include <memory>

namespace zok {
namespace {

using sweeptest::DrupScriptLink;
using sweeptest::DrupSent;
using sweeptest::DrupTestWorker;

// The sweep on a clock of the test's: every pause moves it on.
class DrupTestSweep : public CMicSweepDrup
{
public:
    DrupTestSweep(MicSweepLink* link, QString log) : CMicSweepDrup(link), log(std::move(log)) {}

    qint64 now = 100000;
    std::vector<int> pauses;

protected:
    void pause(int milliseconds) override
    {
        pauses.push_back(milliseconds);
        now += milliseconds;
    }
    qint64 steadyMs() const override { return now; }
    QDateTime localTime() const override { return QDateTime(QDate(2025, 3, 7), QTime(14, 26)); }
    QString logPath() const override { return log; }

private:
    QString log;
};

MicSweepCurve flatCurve(int channel, float magnitude)
{
    MicSweepCurve curve;
    curve.nChannel = channel;
    curve.nPoints = MicSweepCurve::Points;
    curve.nBurst = 700;
    for (int i = 0; i < MicSweepCurve::Points; ++i)
        curve.points[i] = {micSweepFactoryFrequencies[i], magnitude, 0.0f};
    return curve;
}

class MicSweepDrupTest : public ::testing::Test
{
protected:
    QString logFile() const { return folder.filePath(QStringLiteral("diag/meas.txt")); }
    QStringList logLines() const
    {
        QFile file(logFile());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLatin1(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    CMeasurementParams parameters(std::vector<int> channels, bool calibrate = false)
    {
        CMeasurementParams result;
        for (const int number : channels) {
            CMeasurementParam parameter;
            parameter.channel = number;
            result.params.push_back(parameter);
        }
        result.calibrate = calibrate;
        result.worker = &worker;
        return result;
    }
    // Three passes of the channel's factory curve, before smoothing.
    void passesOfFactory(int channel, int times = 1)
    {
        const MicSweepCurve curve = sweep.builtinReference(channel);
        for (int i = 0; i < 3 * times; ++i)
            link.passFiles.push_back(curve.toBytes());
    }

    QTemporaryDir folder;
    DrupScriptLink link;
    DrupTestWorker worker;
    ReplyMsgUserData before;
    DrupTestSweep sweep{&link, logFile()};

    void SetUp() override { worker.setReplyUserData(&before); }
};

TEST_F(MicSweepDrupTest, TheComparisonNormalisesTheLevelsAndAllowsFourteenDeviatingPoints)
{
    const MicSweepCurve reference = sweep.builtinReference(1);
    struct Case
    {
        const char* what;
        int first;
        int count;
        float change;
        bool verdict;
    };
    const Case cases[] = {{"identical", 0, 0, 0.0f, true},
                          {"3 dB above everywhere", 0, 123, 3.0f, true},
                          {"14 points of 28..80 off", 28, 14, -30.0f, true},
                          {"15 points of 28..80 off", 28, 15, -30.0f, false},
                          {"15 points from 67 on, the last outside", 67, 15, -30.0f, true},
                          {"every point from 81 on", 81, 42, 30.0f, true}};
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.what);
        MicSweepCurve measured = reference;
        for (int i = entry.first; i < entry.first + entry.count && i < MicSweepCurve::Points; ++i)
            measured.points[i].fMag += entry.change;
        EXPECT_EQ(sweep.compareToReference(measured, reference), entry.verdict);
    }
    // Points 81 and above do not even move the level.
    MicSweepCurve high = reference;
    high.points[81].fMag += 60.0f;
    for (int i = 28; i < 28 + 15; ++i)
        high.points[i].fMag -= 30.0f;
    EXPECT_FALSE(sweep.compareToReference(high, reference));

    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 7);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Ch1:1,5.04,")));
    EXPECT_EQ(lines[0].split(',').size(), 124);
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("Ch1:0,")));
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(",-7.04")));

    MicSweepCurve other = sweep.builtinReference(2);
    EXPECT_FALSE(sweep.compareToReference(other, reference));
    other.nChannel = 1;
    other.nPoints = 122;
    EXPECT_FALSE(sweep.compareToReference(other, reference));
    EXPECT_EQ(logLines().size(), 7) << "curves that cannot be compared are not logged";
}

TEST_F(MicSweepDrupTest, TheFactoryCurvesHoldTheKnownRows)
{
    const MicSweepCurve first = sweep.builtinReference(1);
    const MicSweepCurve second = sweep.builtinReference(2);
    EXPECT_FALSE(sweep.builtinReference(3).valid());
    EXPECT_FALSE(sweep.builtinReference(0).valid());
    EXPECT_EQ(first.nChannel, 1);
    EXPECT_EQ(second.nChannel, 2);
    EXPECT_EQ(first.nBurst, 700);
    EXPECT_FLOAT_EQ(first.points[0].fFreq, 20.51f);
    EXPECT_FLOAT_EQ(first.points[1].fFreq, 20.51f);
    EXPECT_FLOAT_EQ(first.points[122].fFreq, 22987.80f);
    const int rows[] = {0, 2, 28, 80, 81, 122};
    const float one[] = {5.038493f, 3.608082f, 0.588271f, -7.734957f, -6.652934f, -7.041761f};
    const float two[] = {-7.856364f, -8.384615f, -3.642759f, 4.767129f, 6.838972f, -27.544945f};
    const float frequencies[] = {20.51f, 21.97f, 101.07f, 2031.74f, 2153.32f, 22987.80f};
    for (int r = 0; r < 6; ++r) {
        EXPECT_FLOAT_EQ(first.points[rows[r]].fMag, one[r]);
        EXPECT_FLOAT_EQ(second.points[rows[r]].fMag, two[r]);
        EXPECT_FLOAT_EQ(second.points[rows[r]].fFreq, frequencies[r]);
    }
}

TEST(MicSweepDrupCurves, AveragingIsThePowerMeanAndSmoothingRunsOnTheSmoothedValues)
{
    MicSweepCurve passes[3] = {flatCurve(1, 0.0f), flatCurve(1, 0.0f), flatCurve(1, 10.0f)};
    passes[2].points[1].fMag = 0.0f;
    MicSweepCurve average = micsweepcurve::average(passes);
    const float expected = float(10.0 * std::log10(0.33333334 * 12.0));
    EXPECT_NEAR(average.points[0].fMag, 6.0206f, 1e-3);
    EXPECT_FLOAT_EQ(average.points[0].fMag, expected);
    EXPECT_NEAR(average.points[1].fMag, 0.0f, 1e-5);
    EXPECT_EQ(average.nChannel, 1);
    micsweepcurve::smooth(average);
    float previous = expected;
    EXPECT_FLOAT_EQ(average.points[0].fMag, expected);
    previous = 0.6666666f * previous + 0.33333334f * 0.0f;
    EXPECT_NEAR(average.points[1].fMag, previous, 1e-5);
    previous = 0.6666666f * previous + 0.33333334f * expected;
    EXPECT_NEAR(average.points[2].fMag, previous, 1e-5);

    MicSweepCurve unequal[3] = {flatCurve(1, 0.0f), flatCurve(1, 0.0f), flatCurve(1, 0.0f)};
    unequal[1].nPoints = 122;
    EXPECT_EQ(micsweepcurve::average(unequal).nChannel, 0);
    unequal[1].nPoints = 123;
    unequal[2].nChannel = 2;
    EXPECT_EQ(micsweepcurve::average(unequal).nChannel, 0);
}

TEST(MicSweepDrupFiles, TheReferenceFileIsDatedAndHoldsTheCurve)
{
    const MicSweepCurve curve = flatCurve(2, -3.5f);
    const QByteArray file = micsweepfile::referenceFile(curve, QDateTime(QDate(2025, 3, 7), QTime(14, 59)));
    ASSERT_EQ(file.size(), 1508);
    EXPECT_EQ(file.left(12), QByteArray("MICSDRUP\0\0\0\0", 12));
    EXPECT_EQ(file.mid(12, 4), QByteArray("\x0e\x07\x03\x19", 4));
    EXPECT_EQ(file.mid(16), curve.toBytes());
    EXPECT_EQ(micsweepfile::referenceCurve(file).toBytes(), curve.toBytes());
    EXPECT_EQ(micsweepfile::referenceName(1), QStringLiteral("MicSweepPlot01_Ref.dat"));
}

TEST(MicSweepDrupFiles, AChunkIsCopiedOnlyWithinWhatWasAskedReceivedAndHeld)
{
    char buffer[12] = {};
    const char received[] = "abcdefghijklmnop";
    EXPECT_EQ(micsweepfile::copyChunk(buffer, 12, 0, 16, received, 16), 12u);
    EXPECT_EQ(micsweepfile::copyChunk(buffer, 12, 6, 12, received, 12), 8u) << "the offset rounds down to a word";
    EXPECT_EQ(QByteArray(buffer, 12), QByteArray("abcdabcdefgh"));
    EXPECT_EQ(micsweepfile::copyChunk(buffer, 12, 0, 16, received, 7), 4u);
    EXPECT_EQ(micsweepfile::copyChunk(buffer, 12, 0, 3, received, 16), 0u);
    EXPECT_EQ(micsweepfile::copyChunk(buffer, 12, 12, 4, received, 16), 0u);
    EXPECT_EQ(micsweepfile::copyChunk(buffer, 12, 0xFFFFFFFFu, 4, received, 16), 0u);
}

TEST_F(MicSweepDrupTest, ALogPastItsLimitKeepsItsTailFromAWholeLine)
{
    QDir().mkpath(folder.filePath(QStringLiteral("diag")));
    {
        QFile file(logFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray line(99, 'x');
        line += '\n';
        for (qint64 written = 0; written < 1048580 - 500; written += line.size())
            file.write(line);
    }
    const QByteArray line = micsweepcurve::logLine(flatCurve(1, 0.0f), true);
    const qint64 before = QFileInfo(logFile()).size();
    micsweepcurve::appendLog(logFile(), line, micsweepcurve::LogLimitBytes);
    QFile file(logFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray kept = file.readAll();
    EXPECT_GT(before + line.size(), 1048576);
    EXPECT_LE(kept.size(), 1048576);
    EXPECT_TRUE(kept.startsWith(QByteArray(99, 'x') + '\n'));
    EXPECT_TRUE(kept.endsWith(line));
}

TEST_F(MicSweepDrupTest, ATestSweepMeasuresThreePassesNestedForTheDspAndPasses)
{
    passesOfFactory(1);
    link.polls = {2, 2, 1};
    CMeasurementParams request = parameters({1});
    EXPECT_TRUE(sweep.doSweep(&request));
    EXPECT_EQ(worker.reports,
              (QStringList{"1,1,8,1", "1,1,16,1", "1,1,24,1", "1,1,32,1", "1,1,40,1", "1,1,48,1", "1,1,56,1",
                           "1,1,64,1", "1,1,72,1", "1,1,80,1", "1,1,88,1", "1,1,96,1", "1,1,100,1"}));
    EXPECT_EQ(worker.replyUserData(), &before);
    const DrupSent& start = link.sentMessages.front();
    EXPECT_TRUE(start.nested);
    EXPECT_EQ(start.firstWord, 3u | uint32_t(MANDOLIN_ID_CUSTOM) << 16);
    EXPECT_EQ(start.words, (std::vector<uint32_t>{7, 7, 1, 0, 700, 0}));
    EXPECT_EQ(start.timeoutMs, 15000);
    EXPECT_EQ(link.count(MANDOLIN_ID_CUSTOM, true), 3 + 5 + 1) << "three starts, five polls, the stop";
    EXPECT_EQ(link.sentMessages.back().words, (std::vector<uint32_t>{7, 9}));
    EXPECT_EQ(link.count(MANDOLIN_ID_FILE_CLOSE, true), 3);
    // The governor was asked for the reference once, unnested.
    EXPECT_EQ(link.count(MANDOLIN_ID_FILE_OPEN, false), 1);
    EXPECT_EQ(std::count(sweep.pauses.begin(), sweep.pauses.end(), 500), 5);
    EXPECT_EQ(logLines().size(), 1);
    EXPECT_TRUE(logLines().front().startsWith(QStringLiteral("Ch1:1,")));
}

TEST_F(MicSweepDrupTest, TheLoudspeakersReferenceIsAskedForOncePerSlotAndTakenOnlyWhenNewAndAlike)
{
    MicSweepCurve stored = sweep.builtinReference(1);
    for (int i = 28; i <= 60; ++i)
        stored.points[i].fMag += 20.0f;
    struct Case
    {
        const char* what;
        quint32 crc;
        int burst;
        bool taken;
    };
    const Case cases[] = {{"the factory CRC", micSweepFactoryCrcs[0], 700, false},
                          {"another burst", 1, 699, false},
                          {"a new reference", 1, 700, true}};
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.what);
        DrupTestSweep fresh(&link, logFile());
        MicSweepCurve file = stored;
        file.nBurst = entry.burst;
        link.referenceFile = micsweepfile::referenceFile(file, QDateTime::currentDateTime());
        link.referenceCrc = entry.crc;
        for (int sweepNumber = 0; sweepNumber < 2; ++sweepNumber) {
            passesOfFactory(1);
            CMeasurementParams request = parameters({1});
            EXPECT_EQ(fresh.doSweep(&request), !entry.taken);
        }
        EXPECT_EQ(fresh.references[0].curve.points[40].fMag == stored.points[40].fMag, entry.taken);
    }
    EXPECT_EQ(link.count(MANDOLIN_ID_FILE_OPEN, false), 3);
    EXPECT_EQ(link.count(MANDOLIN_ID_GET_FILE, false), 4) << "1508 bytes in two chunks, read twice";
    EXPECT_EQ(link.count(MANDOLIN_ID_FILE_CLOSE, false), 3);
}

TEST_F(MicSweepDrupTest, ACalibrationWritesTheAverageAndTriesAFailedWriteOnceMore)
{
    for (const bool firstWriteFails : {false, true}) {
        SCOPED_TRACE(firstWriteFails);
        link.written.clear();
        link.writeResults = {!firstWriteFails, true};
        sweep.pauses.clear();
        passesOfFactory(2);
        CMeasurementParams request = parameters({2}, true);
        EXPECT_TRUE(sweep.doSweep(&request));
        ASSERT_EQ(link.written.size(), firstWriteFails ? 2u : 1u);
        EXPECT_EQ(link.written.front().first, QStringLiteral("MicSweepPlot02_Ref.dat"));
        const QByteArray& file = link.written.front().second;
        ASSERT_EQ(file.size(), 1508);
        EXPECT_EQ(file.mid(12, 4), QByteArray("\x0e\x07\x03\x19", 4));
        EXPECT_EQ(micsweepfile::referenceCurve(file).nChannel, 2);
        EXPECT_EQ(link.sentMessages.front().words.at(1), 1u);
        EXPECT_EQ(link.sentMessages.back().words, (std::vector<uint32_t>{7, 3}));
        link.sentMessages.clear();
    }
    link.writeResults = {false, false};
    passesOfFactory(2);
    CMeasurementParams request = parameters({2}, true);
    EXPECT_FALSE(sweep.doSweep(&request));
    EXPECT_EQ(worker.reports.back(), QStringLiteral("2,0,255,1"));
    // A calibration far from the factory curve writes nothing.
    link.written.clear();
    for (int i = 0; i < 3; ++i) {
        MicSweepCurve off = sweep.builtinReference(2);
        for (int p = 28; p <= 80; ++p)
            off.points[p].fMag -= 30.0f;
        link.passFiles.push_back(off.toBytes());
    }
    EXPECT_FALSE(sweep.doSweep(&request));
    EXPECT_TRUE(link.written.empty());
}

TEST_F(MicSweepDrupTest, RefusedStartsSkippedChannelsCancelsAndSpacing)
{
    // A refused second start ends the channel's passes.
    passesOfFactory(1);
    link.starts = {1, 0};
    CMeasurementParams one = parameters({1});
    EXPECT_FALSE(sweep.doSweep(&one));
    EXPECT_EQ(worker.reports.back(), QStringLiteral("1,0,255,1"));
    EXPECT_EQ(link.count(MANDOLIN_ID_FILE_OPEN, true), 1);

    // A channel outside 1..2 is skipped without a report; the sweep waits out
    // the rest of the 6000 ms after the first one ended.
    worker.reports.clear();
    link.sentMessages.clear();
    sweep.now += 1000;
    sweep.pauses.clear();
    CMeasurementParams outside = parameters({0, 3});
    EXPECT_FALSE(sweep.doSweep(&outside));
    EXPECT_TRUE(worker.reports.isEmpty());
    ASSERT_FALSE(sweep.pauses.empty());
    EXPECT_EQ(sweep.pauses.front(), 5000);
    ASSERT_EQ(link.sentMessages.size(), 1u);
    EXPECT_EQ(link.sentMessages.front().words, (std::vector<uint32_t>{7, 9}));

    // A cancel during the polling ends the sweep after that step: no
    // evaluation, no further channel, the stop still sent.
    worker.reports.clear();
    link.sentMessages.clear();
    link.passFiles.clear();
    link.polls = {2, 2};
    link.cancelAtPoll = 2;
    CMeasurementParams two = parameters({1, 2});
    EXPECT_FALSE(sweep.doSweep(&two));
    EXPECT_EQ(worker.reports, (QStringList{"1,1,8,1", "1,1,16,1"}));
    EXPECT_EQ(link.sentMessages.back().words, (std::vector<uint32_t>{7, 9}));
    EXPECT_EQ(link.count(MANDOLIN_ID_FILE_OPEN, true), 0);
}

TEST_F(MicSweepDrupTest, UnansweredPollsRepeatUntilTheFourthInARow)
{
    passesOfFactory(1);
    link.polls = {-1, -1, -1, 2, -1, -1, -1, -1};
    CMeasurementParams request = parameters({1});
    EXPECT_FALSE(sweep.doSweep(&request));
    EXPECT_EQ(link.count(MANDOLIN_ID_CUSTOM, true), 1 + 8 + 1);
    EXPECT_EQ(link.count(MANDOLIN_ID_FILE_OPEN, true), 0);
    EXPECT_EQ(worker.reports.back(), QStringLiteral("1,0,255,1"));
}

TEST_F(MicSweepDrupTest, ShortLongAndGarbledPassFilesFailThePassWithoutOverrun)
{
    const QByteArray whole = sweep.builtinReference(1).toBytes();
    struct Case
    {
        const char* what;
        QByteArray file;
        bool passes;
    };
    const Case cases[] = {{"short", whole.left(1000), false},
                          {"empty", QByteArray(), false},
                          {"long", whole + QByteArray(3000, '\x7f'), true},
                          {"garbled", QByteArray(1492, '\xff'), false}};
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.what);
        link.passFiles = {whole, entry.file, whole};
        DrupTestSweep fresh(&link, logFile());
        CMeasurementParams request = parameters({1});
        EXPECT_EQ(fresh.doSweep(&request), entry.passes);
        EXPECT_EQ(link.count(MANDOLIN_ID_FILE_CLOSE, true) % 3, 0) << "every opened pass file is closed";
    }
}

} // namespace
} // namespace zok
