/*
 * Tests the sweep that measures a channel by fetching a recording from the device and comparing it
 * with the known excitation. Whole sweeps run against a scripted link that supplies poll states
 * and recording files, while the fixture gathers pauses, reports, debug output and exported text
 * files. Further tests call the analysis, averaging and comparison steps directly with small
 * signals whose results can be worked out by hand. The last one checks the excitation table that
 * the analysis rests on.
 */
#include "core/WorkspaceSettings.h"
#include "measurement/MicSweep.h"
#include "measurement/MicSweepExcitation.h"
#include "measurement/tests/MicSweepRecording.h"
#include "measurement/tests/MicSweepScriptLink.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <cmath>
#include <cstring>

namespace zok {
namespace {

using sweeptest::DrupScriptLink;
using sweeptest::DrupTestWorker;
using sweeptest::excitationSamples;
using sweeptest::recordingFile;

// Global because a Qt message handler is a plain function and cannot carry a fixture along. The
// lines pile up until a test clears them.
QStringList xferDebugLines;

// Collects messages of any severity and does not forward them, so they are absent from the console
// while this handler is installed.
void xferCollect(QtMsgType, const QMessageLogContext&, const QString& text)
{
    xferDebugLines << text;
}

class XferTestSweep : public CMicSweepXfer
{
public:
    using CMicSweepXfer::CMicSweepXfer;
    // The durations the sweep asked for, in order. They are noted instead of waited for, and add
    // up over all sweeps of one test.
    std::vector<int> pauses;

protected:
    void pause(int milliseconds) override { pauses.push_back(milliseconds); }
};

// The datum is resized before copying, because the copy writes straight into its buffer and needs
// room for all the values.
CMeasurementDatum xferSignal(const std::vector<double>& values, int kind = CMeasurementDatum::RecordedKind)
{
    CMeasurementDatum datum(kind, 1);
    datum.resize(unsigned(values.size()));
    std::copy(values.begin(), values.end(), datum.values.get());
    return datum;
}

class MicSweepXferTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        worker.setReplyUserData(&before);
        // Sends the exported text files to a temporary folder, which is deleted together with the
        // fixture.
        WorkspaceSettings::instance()->settings->setValue("measurementExportFolder", exports.path());
        xferDebugLines.clear();
        // The former handler is kept so that TearDown can put it back, which also happens after a
        // failed assertion. Otherwise later tests would lose their output to this collector.
        previous = qInstallMessageHandler(xferCollect);
    }
    void TearDown() override { qInstallMessageHandler(previous); }

    // One channel with a signal offset of 100, the same number the tests pass to excitationSamples
    // when they build its recording. The gain of 0 dB leaves the samples unscaled, and the
    // parameters point to the fixture's worker, so they must not outlive it.
    CMeasurementParams parameters(int channel, int samples, int passes, bool calibrate = false)
    {
        CMeasurementParams result;
        CMeasurementParam parameter;
        parameter.channel = channel;
        parameter.sampleCount = samples;
        parameter.passCount = passes;
        parameter.signalOffset = 100;
        parameter.gainDb = 0.0;
        result.params.push_back(parameter);
        result.calibrate = calibrate;
        result.worker = &worker;
        return result;
    }

    QTemporaryDir exports;
    DrupScriptLink link;
    DrupTestWorker worker;
    ReplyMsgUserData before;
    // Keeps a pointer to the link, which is therefore declared earlier.
    XferTestSweep sweep{&link};
    QtMessageHandler previous = nullptr;
};

// At 48 samples per millisecond and four bytes per sample, 1.5 adds 288 bytes to the offset of
// 19200. The sweep time drops its fraction: 8192 / 48 is 170.67 and gives 170.
TEST_F(MicSweepXferTest, OffsetsTimesAndTheStartsWords)
{
    EXPECT_EQ(CMicSweepXfer::recordingOffset(0.0), 19200u);
    EXPECT_EQ(CMicSweepXfer::recordingOffset(1.5), 19488u);
    EXPECT_EQ(CMicSweepXfer::sweepTimeMs(8192), 170);
    EXPECT_DOUBLE_EQ(sweep.samplesToMs(48), 1.0);

    // Two running answers, then a finished one. The pauses below show the effect: the full sweep
    // time of 170 before the first poll, then a tenth of it, 17, after each running answer.
    link.polls = {2, 2, 1};
    CMeasurementParams request = parameters(2, 8192, 1);
    request.params[0].levelDb = -6.0;
    request.params[0].signalOffset = 300;
    // No file is scripted, so the sweep fails after the polls, which still lets the start, the
    // pauses and the closing stop be checked.
    EXPECT_FALSE(sweep.doSweep(&request)) << "no recording to fetch";
    const auto& start = link.sentMessages.front();
    EXPECT_TRUE(start.nested);
    // The nested message's first word packs two values: 3 in the low half and the message id in
    // the high half.
    EXPECT_EQ(start.firstWord, 3u | uint32_t(MANDOLIN_ID_CUSTOM) << 16);
    float level = -6.0f;
    quint32 bits = 0;
    std::memcpy(&bits, &level, sizeof bits);
    EXPECT_EQ(start.words, (std::vector<uint32_t>{7, 7, 2, bits, 512, 300}));
    EXPECT_EQ(sweep.pauses, (std::vector<int>{170, 17, 17}));
    EXPECT_EQ(link.sentMessages.back().words, (std::vector<uint32_t>{7, 9}));
}

// The smallest valid file is the offset plus four bytes per sample: 19200 + 4 * 1024 = 23296. At
// 23295 bytes no data is requested, but the opened file still has to be closed, as the count of
// one in both rounds shows.
TEST_F(MicSweepXferTest, AFileOfExactlyTheRecordingIsReadAndOneByteLessIsInvalidButClosed)
{
    const int count = 1024;
    const quint32 offset = CMicSweepXfer::recordingOffset(0.0);
    for (const int extra : {0, -1}) {
        SCOPED_TRACE(extra);
        link.sentMessages.clear();
        xferDebugLines.clear();
        link.passFiles = {recordingFile(excitationSamples(100, count), offset, extra)};
        CMeasurementParams request = parameters(1, count, 1);
        EXPECT_EQ(sweep.doSweep(&request), extra == 0);
        EXPECT_EQ(link.count(MANDOLIN_ID_FILE_CLOSE, true), 1);
        EXPECT_EQ(link.count(MANDOLIN_ID_GET_FILE, true), extra == 0 ? 4 : 0);
        // The expected text names the size actually found, 23295, and must be missing in the round
        // with the full file.
        const QString invalid = QStringLiteral("CMicSweepXfer::doSweep() : Invalid file! ch:  1  size:  %1  file id:  5")
                                    .arg(offset + 4 * count - 1);
        EXPECT_EQ(xferDebugLines.contains(invalid), extra != 0) << xferDebugLines.join('\n').toStdString();
    }
    // The short file comes second, so the last report is its failure. The folder serves both
    // rounds, so the checks below show that the exports exist, not which round wrote them.
    EXPECT_EQ(worker.reports.back(), QStringLiteral("1,0,255,1"));
    EXPECT_TRUE(QDir(exports.path()).exists(QStringLiteral("Drup-ch1-1.txt")));
    EXPECT_TRUE(QDir(exports.path()).exists(QStringLiteral("Drup-ch1-avg.txt")));
    EXPECT_TRUE(QDir(exports.path()).exists(QStringLiteral("Drup-ch1-compare.txt")));
}

TEST_F(MicSweepXferTest, TheGainScalesEverySampleAndPassesAreAveraged)
{
    const int count = 1024;
    const quint32 offset = CMicSweepXfer::recordingOffset(0.0);
    // 40 dB is a factor of 100 and lifts the recorded 0.01 to 1.0; 0 dB is a factor of 1 and
    // leaves it at 0.01.
    for (const double gain : {40.0, 0.0}) {
        SCOPED_TRACE(gain);
        // Both passes get the same recording, so their average has to equal either of them, and
        // the expected value depends on the gain alone.
        link.passFiles = {recordingFile(excitationSamples(100, count, 0.01), offset),
                          recordingFile(excitationSamples(100, count, 0.01), offset)};
        CMeasurementParams request = parameters(1, count, 2);
        request.params[0].gainDb = gain;
        worker.reports.clear();
        EXPECT_TRUE(sweep.doSweep(&request));
        // Four reports for each of the two passes and one verdict for the channel make nine.
        EXPECT_EQ(worker.reports.size(), 2 * 4 + 1);
        EXPECT_EQ(worker.reports.back(), QStringLiteral("1,1,100,1"));
        // Results are looked up by channel number, so channel 1 is at index 1; index 0 is a
        // separate entry.
        const CMeasurementDatum* re = (*sweep.results)[1].datum(CMeasurementDatum::RealKey);
        ASSERT_NE(re, nullptr);
        EXPECT_NEAR(re->values[10], gain == 0.0 ? 0.01 : 1.0, 1e-4);
        ASSERT_NE((*sweep.results)[1].impulse(), nullptr);
        // The recording lines up with the excitation, so the impulse sits at time 0 whatever the
        // gain.
        EXPECT_DOUBLE_EQ((*sweep.results)[1].impulse()->value, 0.0);
    }
}

// A cancel while the first channel's pass runs: that channel and the next
// one are neither measured further nor judged, and the DSP still hears the
// stop.
TEST_F(MicSweepXferTest, ACancelEndsTheSweepWithoutVerdictsButWithTheStop)
{
    const quint32 offset = CMicSweepXfer::recordingOffset(0.0);
    // Files for two passes are ready, so their absence cannot be what stops the sweep.
    link.passFiles = {recordingFile(excitationSamples(100, 1024), offset),
                      recordingFile(excitationSamples(100, 1024), offset)};
    CMeasurementParams request = parameters(1, 1024, 2);
    request.params.push_back(request.params[0]);
    request.params[1].channel = 2;
    // The cancel comes with the very first poll, before the pass has finished and before a file is
    // opened.
    link.cancelAtPoll = 1;
    EXPECT_FALSE(sweep.doSweep(&request));
    EXPECT_EQ(link.count(MANDOLIN_ID_CUSTOM, true), 3) << "one start, one poll, the stop";
    EXPECT_EQ(link.count(MANDOLIN_ID_FILE_OPEN, true), 0);
    EXPECT_EQ(link.sentMessages.back().words, (std::vector<uint32_t>{7, 9}));
    // Progress reports for channel 1 are allowed. A report for channel 2, a failure of channel 1
    // or its final 1,1,100,1 would each be a verdict that a cancelled sweep must not give.
    for (const QString& report : worker.reports)
        EXPECT_TRUE(report.startsWith(QStringLiteral("1,1,"))) << report.toStdString();
    EXPECT_FALSE(worker.reports.contains(QStringLiteral("1,1,100,1")));
    EXPECT_TRUE((*sweep.results)[1].datums.empty());
}

// The stored result's own channel is the one an assignment leaves, -1, so a
// passed calibration copies it once more into entry 0; a test does not.
TEST_F(MicSweepXferTest, APassedCalibrationCopiesTheStoredResultOnceMoreIntoItsChannelsEntry)
{
    const quint32 offset = CMicSweepXfer::recordingOffset(0.0);
    for (const bool calibrate : {false, true}) {
        SCOPED_TRACE(calibrate);
        // The recording is the excitation at half its height, so the transfer function is 0.5, a
        // value that also identifies the copy.
        link.passFiles = {recordingFile(excitationSamples(100, 1024, 0.5), offset),
                          recordingFile(excitationSamples(100, 1024, 0.5), offset)};
        CMeasurementParams request = parameters(2, 1024, 2, calibrate);
        ASSERT_TRUE(sweep.doSweep(&request));
        const CMeasurementData& stored = (*sweep.results)[2];
        EXPECT_EQ(stored.channel, -1);
        ASSERT_NE(stored.datum(CMeasurementDatum::RealKey), nullptr);
        // Entry 0 is there in both rounds, but it stays without data after a plain test.
        const CMeasurementData& copy = (*sweep.results)[0];
        EXPECT_EQ(copy.datums.empty(), !calibrate);
        if (calibrate) {
            ASSERT_EQ(copy.datums.size(), stored.datums.size());
            EXPECT_DOUBLE_EQ(copy.datum(CMeasurementDatum::RealKey)->values[10],
                             stored.datum(CMeasurementDatum::RealKey)->values[10]);
            EXPECT_NEAR(copy.datum(CMeasurementDatum::RealKey)->values[10], 0.5, 1e-4);
        }
        // The stop differs by mode: command 3 ends a calibration, command 9 a test.
        EXPECT_EQ(link.sentMessages.back().words, (std::vector<uint32_t>{7, calibrate ? 3u : 9u}));
    }
}

// Each of the three parameters breaks one rule: a level above 0, no samples, no passes. None is
// started and none gets a report, but the sweep returns false and still sends its stop.
TEST_F(MicSweepXferTest, SkippedParametersFailTheSweepWithoutAMessageButTheStop)
{
    CMeasurementParams request = parameters(1, 1024, 1);
    request.params.push_back(request.params[0]);
    request.params.push_back(request.params[0]);
    request.params[0].levelDb = 0.5;
    request.params[1].sampleCount = 0;
    request.params[2].passCount = 0;
    EXPECT_FALSE(sweep.doSweep(&request));
    ASSERT_EQ(link.sentMessages.size(), 1u);
    EXPECT_TRUE(worker.reports.isEmpty());
    EXPECT_EQ(sweep.results->size(), 3u) << "the outputs and entry 0";

    // More samples than the excitation holds: measured, never fetched.
    link.sentMessages.clear();
    // A file is on offer, yet it is not opened: the sample count of 2^30 exceeds the excitation
    // table, so the channel fails before any transfer.
    link.passFiles = {QByteArray(400000, '\0')};
    CMeasurementParams huge = parameters(1, 1 << 30, 1);
    EXPECT_FALSE(sweep.doSweep(&huge));
    EXPECT_EQ(link.count(MANDOLIN_ID_FILE_OPEN, true), 0);
    EXPECT_EQ(worker.reports.back(), QStringLiteral("1,0,255,1"));
}

// Dividing a signal's spectrum by itself gives 1 in each bin, real part 1 and imaginary part 0.
// 512 samples make 512 / 2 + 1 = 257 bins, and turning them back gives 512 samples with the peak
// of 1 at the first.
TEST_F(MicSweepXferTest, ARecordingEqualToTheExcitationGivesAUnitTransferAndAnImpulseAtZero)
{
    const CMeasurementDatum excitation = xferSignal(excitationSamples(0, 512), CMeasurementDatum::ExcitationKind);
    CMeasurementData output;
    ASSERT_TRUE(sweep.analysePass(xferSignal(excitationSamples(0, 512)), excitation, &output, true));
    const CMeasurementDatum* re = output.datum(CMeasurementDatum::RealKey);
    const CMeasurementDatum* im = output.datum(CMeasurementDatum::ImaginaryKey);
    ASSERT_TRUE(re && im);
    ASSERT_EQ(re->count, 257u);
    for (unsigned k = 0; k < re->count; ++k) {
        EXPECT_NEAR(re->values[k], 1.0, 1e-9);
        EXPECT_NEAR(im->values[k], 0.0, 1e-9);
    }
    ASSERT_NE(output.impulse(), nullptr);
    EXPECT_EQ(output.impulse()->count, 512u);
    EXPECT_NEAR(output.impulse()->values[0], 1.0, 1e-9);
    EXPECT_DOUBLE_EQ(output.impulse()->value, 0.0);
    EXPECT_EQ(output.datum(CMeasurementDatum::MagnitudeKey)->kind, int(CMeasurementDatum::MagnitudeSpectrumKind));
    EXPECT_EQ(output.datums.size(), 5u);

    // Bins 0 and 2 of this excitation are exactly 0, and so is H there.
    CMeasurementData zeros;
    // The spectrum of 1, 0, -1, 0 is 0, 2, 0. Bins 0 and 2 would be 0 divided by 0, so the
    // analysis has to set them to 0 itself; NaN would spread into the impulse. The comparison is
    // exact because no rounding is involved.
    const std::vector<double> alternating{1.0, 0.0, -1.0, 0.0};
    ASSERT_TRUE(sweep.analysePass(xferSignal(alternating),
                                  xferSignal(alternating, CMeasurementDatum::ExcitationKind), &zeros, false));
    const CMeasurementDatum* h = zeros.datum(CMeasurementDatum::RealKey);
    EXPECT_EQ(std::vector<double>(h->values.get(), h->values.get() + 3), (std::vector<double>{0.0, 1.0, 0.0}));

    CMeasurementData refused;
    // Two samples against an excitation of 512 are refused, since the spectra would not have the
    // same bins. An empty excitation and a missing output are refused as well.
    EXPECT_FALSE(sweep.analysePass(xferSignal({1.0, 2.0}), excitation, &refused, false));
    EXPECT_FALSE(sweep.analysePass(xferSignal(alternating), CMeasurementDatum(), &refused, false));
    EXPECT_FALSE(sweep.analysePass(xferSignal(alternating), excitation, nullptr, false));
}

TEST_F(MicSweepXferTest, PassesAverageWithWeightsFixedByTheirCount)
{
    // Builds a pass with a flat spectrum: the real part is the given value in all bins and the
    // imaginary part is 0. Five bins belong to the sample count of 8, as 8 / 2 + 1 = 5.
    const auto pass = [](double value) {
        CMeasurementData data;
        data.sampleRate = 48000;
        data.sampleCount = 8;
        data.channel = 2;
        for (const int key : {int(CMeasurementDatum::RealKey), int(CMeasurementDatum::ImaginaryKey)}) {
            CMeasurementDatum datum = xferSignal(std::vector<double>(5, key == CMeasurementDatum::RealKey ? value : 0.0));
            datum.key = key;
            datum.domain = CMeasurementDatum::FrequencyDomain;
            data.add(datum);
        }
        return data;
    };
    const CMeasurementData three[] = {pass(9.0), pass(18.0), pass(27.0)};
    CMeasurementData average;
    ASSERT_TRUE(sweep.averagePasses(three, 3, &average));
    // Not a plain mean, which would be 18. The expected 17 fits weights of 4/9, 2/9 and 1/3, which
    // add up to 1: 9 gives 4, 18 gives 4 and 27 gives 9.
    EXPECT_NEAR(average.datum(CMeasurementDatum::RealKey)->values[0], 4.0 + 4.0 + 9.0, 1e-12);
    EXPECT_EQ(average.channel, 2);
    ASSERT_NE(average.impulse(), nullptr);
    EXPECT_DOUBLE_EQ(average.impulse()->value, 0.0);
    // Two passes weigh the same, (9 + 18) / 2 = 13.5. The output still holds the earlier average,
    // and its three datums afterwards show that it is replaced, not added to.
    ASSERT_TRUE(sweep.averagePasses(three, 2, &average));
    EXPECT_NEAR(average.datum(CMeasurementDatum::RealKey)->values[0], 13.5, 1e-12);
    EXPECT_EQ(average.datums.size(), 3u);

    // A result agrees with itself, while one without data or a null pointer makes the comparison
    // fail.
    EXPECT_TRUE(sweep.compareToStored(&average, &average));
    CMeasurementData empty;
    EXPECT_FALSE(sweep.compareToStored(&average, &empty));
    EXPECT_FALSE(sweep.compareToStored(nullptr, &average));
    // A pass without spectra and a count of zero are both refused, so there is no average made
    // from nothing.
    EXPECT_FALSE(sweep.averagePasses(&empty, 1, &average));
    EXPECT_FALSE(sweep.averagePasses(three, 0, &average));
}

TEST(MicSweepXferExcitation, TheTableBeginsAtItsMinimumAndPeaksAtItsKnownMaximum)
{
    EXPECT_DOUBLE_EQ(micSweepExcitation(0), -1.0);
    // Both start values lie outside the range of the table, so the first sample replaces them.
    double largest = -2.0;
    double smallest = 2.0;
    for (int i = 0; i < MicSweepExcitationSamples; ++i) {
        largest = std::max(largest, micSweepExcitation(i));
        smallest = std::min(smallest, micSweepExcitation(i));
    }
    EXPECT_DOUBLE_EQ(largest, 0.811462402);
    EXPECT_DOUBLE_EQ(smallest, -1.0);
    // One past the end and -1 both give 0.0, so an index outside the table reads as silence.
    EXPECT_DOUBLE_EQ(micSweepExcitation(MicSweepExcitationSamples), 0.0);
    EXPECT_DOUBLE_EQ(micSweepExcitation(-1), 0.0);
}

} // namespace
} // namespace zok
