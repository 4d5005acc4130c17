/*
 * Checks the scoring of microphone sweeps against per-channel limit tables, the averaging of three
 * passes into a reference, the status codes of a run, and the result files on disk. The score
 * tests build synthetic records that agree exactly and then disturb chosen points, so that one
 * rule at a time decides the result. The status and file tests work on tables the module keeps for
 * the whole process, which is why their fixtures call MICSWEEP_Init before each test. The file
 * tests also set a manual clock, because the time of saving goes into the file header.
 */
#include "governor/MicSweep.h"
#include "governor/tests/GovernorFixture.h"

#include <cstring>
#include <ctime>
#include <string>

namespace {

// The path as the governor sees it; the fixture's root_ places it below a test folder.
const char folder[] = "/home/user/LoskGovernorApp/MicSweep/";

// A loud sweep of a channel: every point at -20 dB, frequencies from 100 Hz
// in steps of 50 Hz.
MicSweepRecord sweep(int32_t channel, int32_t count = MICSWEEP_LIMIT_POINTS)
{
    // Value initialisation zeroes the points past count, so two sweeps built with the same
    // arguments hold the same values throughout.
    MicSweepRecord record{};
    record.nChannel = channel;
    record.nCount = count;
    record.nBurstLength = 2000;
    record.fLevel = -6.0f;
    for (int32_t j = 0; j < count; ++j)
        record.points[j] = MicSweepPoint{100.0f + 50.0f * float(j), -20.0f, 10.0f};
    return record;
}

// The result of the lookup is dropped, so pass only a channel that has a table; the caller indexes
// the pointer without a check.
const double* magnitudeLimits(int32_t channel)
{
    const double* magnitude = nullptr;
    const double* phase = nullptr;
    micsweep_LimitTables(channel, &magnitude, &phase);
    return magnitude;
}

class MicSweepScoreTest : public GovernorFixture {
protected:
    // Returns the verdict, 1 for a pass and 0 for a fail, and hands out the number of failing
    // points on request. The final false keeps phase in the judgement.
    int score(const MicSweepRecord& a, const MicSweepRecord& b, float* failing = nullptr)
    {
        // No count can be -1, so a caller that reads it back knows the score function never filled
        // it in.
        float points = -1.0f;
        int result = 0;
        // Each call replaces printed_, so after a loop it holds the output of the last case alone.
        printed_ = printedBy([&] { result = micsweep_ScoreData(&a, &b, &points, false); });
        if (failing)
            *failing = points;
        return result;
    }
    std::string printed_;
};

TEST_F(MicSweepScoreTest, TheLimitTablesHoldTheirValuesAndLeaveOtherPointsUnjudged)
{
    const double* magnitude = nullptr;
    const double* phase = nullptr;
    ASSERT_TRUE(micsweep_LimitTables(1, &magnitude, &phase));
    EXPECT_EQ(magnitude[10], 8.903732);
    EXPECT_EQ(magnitude[47], 4.985383);
    // A limit of 0.0 marks a point as not judged. Channel 1 is judged from point 10 to point 47,
    // and its neighbours 9 and 48 hold zero.
    EXPECT_EQ(magnitude[9], 0.0);
    EXPECT_EQ(magnitude[48], 0.0);
    EXPECT_EQ(phase[10], 58.555983);
    ASSERT_TRUE(micsweep_LimitTables(2, &magnitude, &phase));
    EXPECT_EQ(magnitude[10], 8.903732);
    ASSERT_TRUE(micsweep_LimitTables(6, &magnitude, &phase));
    EXPECT_EQ(magnitude[28], 4.0);
    EXPECT_EQ(magnitude[87], 11.5);
    EXPECT_EQ(phase[87], 360.0);
    EXPECT_EQ(magnitude[27], 0.0);
    ASSERT_TRUE(micsweep_LimitTables(14, &magnitude, &phase));
    EXPECT_EQ(phase[80], 360.0);
    EXPECT_EQ(phase[52], 90.0);
    EXPECT_EQ(magnitude[115], 12.977414);
    EXPECT_EQ(magnitude[116], 0.0);
    EXPECT_EQ(magnitude[122], 0.0);
    // Channels count from 1, so 0 and 15 lie just outside the valid range of 1 to 14.
    EXPECT_FALSE(micsweep_LimitTables(0, &magnitude, &phase));
    EXPECT_FALSE(micsweep_LimitTables(15, &magnitude, &phase));
}

TEST_F(MicSweepScoreTest, TenFailingPointsPassAndElevenFail)
{
    const MicSweepRecord reference = sweep(1);
    for (int failing : {0, 10, 11}) {
        MicSweepRecord measured = reference;
        // Each of these points lands half a dB over its own limit. With failing = 11 they are
        // points 10 to 20, all inside the judged range of channel 1 and clear of point 40, which
        // is used below.
        for (int j = 10; j < 10 + failing; ++j)
            measured.points[j].fMagnitude += float(magnitudeLimits(1)[j] + 0.5);
        // Just inside the limit counts as no failure.
        measured.points[40].fMagnitude += float(magnitudeLimits(1)[40] - 0.01);
        float points = -1.0f;
        // Ten failing points are still tolerated, so the cases 0 and 10 pass and 11 fails; the
        // count itself is reported either way.
        EXPECT_EQ(score(measured, reference, &points), failing <= 10 ? 1 : 0) << failing;
        EXPECT_EQ(points, float(failing));
    }
    // This is the output of the last case, the one with 11 failing points.
    EXPECT_TRUE(contains(printed_, "micsweep_ScoreData: Fail Mag/Phase,  11 > 10\n")) << printed_;

    // Eleven points are off in phase alone, with magnitudes untouched. The record fails when phase
    // counts and passes when the last argument tells the score to ignore it.
    MicSweepRecord phaseOff = reference;
    for (int j = 10; j < 21; ++j)
        phaseOff.points[j].fPhase += 200.0f;
    EXPECT_EQ(score(phaseOff, reference), 0);
    float ignoring = -1.0f;
    EXPECT_EQ(micsweep_ScoreData(&phaseOff, &reference, &ignoring, true), 1);
}

TEST_F(MicSweepScoreTest, TooFewJudgedPointsAboveTheNoiseFailTheSweep)
{
    // Twenty judged points within 50 Hz to 10 kHz; the others of the table
    // lie above it and are not counted.
    MicSweepRecord reference = sweep(1);
    // The table of channel 1 judges points 10 to 47. Moving point 30 and those after it above 10
    // kHz leaves points 10 to 29, which makes the twenty that count.
    for (int j = 30; j < MICSWEEP_LIMIT_POINTS; ++j)
        reference.points[j].fFrequency = 12000.0f + float(j);
    // -80 dB is below the noise threshold of -70 dB, so a point counts as loud only where a case
    // raises it to -69 dB.
    for (int j = 10; j < 30; ++j)
        reference.points[j].fMagnitude = -80.0f;
    struct Case {
        int loud;
        int result;
    };
    // Eight of twenty is 40 percent and fails; nine of twenty is exactly 45 percent and passes, so
    // the threshold itself is enough.
    for (const Case& c : {Case{8, 0}, Case{9, 1}}) {
        MicSweepRecord measured = reference;
        for (int j = 10; j < 10 + c.loud; ++j)
            measured.points[j].fMagnitude = -69.0f;
        // The record is scored against its own copy, so no point deviates and the noise test alone
        // decides.
        MicSweepRecord compared = measured;
        EXPECT_EQ(score(measured, compared), c.result) << c.loud;
    }
    EXPECT_TRUE(contains(printed_, "micsweep_ScoreData:  9/20  (45.000000) over noise thresh of -70.000000\n"))
        << printed_;
    MicSweepRecord quiet = reference;
    MicSweepRecord same = quiet;
    score(quiet, same);
    EXPECT_TRUE(contains(printed_, "micsweep_ScoreData: Fail noised test,  0.000000 < 45.000000\n")) << printed_;
    // At 20 Hz every point lies below the 50 Hz edge, so there are no points to take a percentage
    // of. That must come out as a fail.
    for (int j = 0; j < MICSWEEP_LIMIT_POINTS; ++j)
        quiet.points[j].fFrequency = 20.0f;
    // The copy has to be renewed, or the differing frequencies would fail the pair before the
    // noise test is reached.
    same = quiet;
    EXPECT_EQ(score(quiet, same), 0);
}

TEST_F(MicSweepScoreTest, RecordsThatDoNotMatchFailAtOnce)
{
    const MicSweepRecord reference = sweep(3);
    MicSweepRecord frequency = reference;
    // One differing frequency among otherwise equal points is enough to refuse the pair.
    frequency.points[120].fFrequency += 1.0f;
    EXPECT_EQ(score(frequency, reference), 0);
    EXPECT_EQ(score(sweep(4), reference), 0);
    EXPECT_EQ(score(sweep(3, 100), reference), 0);
    // These two pairs agree with each other, so the refusal comes from the record itself: the
    // first has no points and the second names a channel without a limit table.
    EXPECT_EQ(score(sweep(3, 0), sweep(3, 0)), 0);
    EXPECT_EQ(score(sweep(15), sweep(15)), 0);
    float points;
    EXPECT_EQ(micsweep_ScoreData(nullptr, &reference, &points, false), 0);
}

TEST_F(MicSweepScoreTest, PointsBeyondTheTablesAreNotJudgedAndCountsAboveARecordFail)
{
    MicSweepRecord reference = sweep(7, 300);
    MicSweepRecord measured = reference;
    // 50 dB would fail any judged point, but these lie past the end of the limit tables and do not
    // count.
    for (int j = MICSWEEP_LIMIT_POINTS; j < 300; ++j)
        measured.points[j].fMagnitude += 50.0f;
    EXPECT_EQ(score(measured, reference), 1);
    // Frequencies are compared over the full count of the record, also where no limit applies.
    measured.points[MICSWEEP_LIMIT_POINTS + 5].fFrequency += 1.0f;
    EXPECT_EQ(score(measured, reference), 0);

    MicSweepRecord tooMany = sweep(7);
    // The count is set afterwards because sweep(7, 600) would write past the points array. The two
    // records agree, so only the count can fail them.
    tooMany.nCount = 600;
    MicSweepRecord alsoTooMany = tooMany;
    EXPECT_EQ(score(tooMany, alsoTooMany), 0);
}

TEST_F(MicSweepScoreTest, TheReferenceAveragesTheMagnitudesOfThreeAgreeingPasses)
{
    MicSweepRecord passes[MICSWEEP_PASSES_MAX] = {sweep(3), sweep(3), sweep(3)};
    for (int j = 0; j < MICSWEEP_LIMIT_POINTS; ++j) {
        // The passes hold -20, -21 and -23 dB, which sum to -64, so the average is about -21.33
        // dB. The differences are small enough for the passes to agree.
        passes[1].points[j].fMagnitude = -21.0f;
        passes[2].points[j].fMagnitude = -23.0f;
        passes[2].points[j].fPhase = 12.0f;
    }
    MicSweepRecord summary{};
    printedBy([&] { EXPECT_EQ(micsweep_CreateReferenceData(passes, &summary), 1); });
    EXPECT_EQ(summary.nChannel, 3);
    EXPECT_EQ(summary.nCount, MICSWEEP_LIMIT_POINTS);
    EXPECT_EQ(summary.nBurstLength, 2000);
    EXPECT_FLOAT_EQ(summary.points[50].fMagnitude, -64.0f / 3.0f);
    // Only magnitudes are averaged. The phase stays at the 10 degrees of the first pass, where a
    // mean with the third pass's 12 would give about 10.67.
    EXPECT_EQ(summary.points[50].fPhase, 10.0f);
    EXPECT_EQ(summary.points[50].fFrequency, passes[0].points[50].fFrequency);

    MicSweepRecord apart[MICSWEEP_PASSES_MAX] = {sweep(3), sweep(3), sweep(3)};
    // Passes with different burst lengths do not belong to one run and give no reference.
    apart[2].nBurstLength = 1000;
    printedBy([&] { EXPECT_EQ(micsweep_CreateReferenceData(apart, &summary), 0); });
    // One real pass beside two zeroed records is not enough for a reference.
    MicSweepRecord lonely[MICSWEEP_PASSES_MAX] = {sweep(3), MicSweepRecord{}, MicSweepRecord{}};
    printedBy([&] { EXPECT_EQ(micsweep_CreateReferenceData(lonely, &summary), 0); });
    MicSweepRecord differing[MICSWEEP_PASSES_MAX] = {sweep(3), sweep(3), sweep(3)};
    // Thirty points raised by 30 dB are well over the ten failing points that a comparison
    // tolerates.
    for (int j = 30; j < 60; ++j)
        differing[2].points[j].fMagnitude += 30.0f;
    printedBy([&] { EXPECT_EQ(micsweep_CreateReferenceData(differing, &summary), 0); });
}

class MicSweepStatusTest : public GovernorFixture {
protected:
    void SetUp() override
    {
        printedBy([] { MICSWEEP_Init(); });
    }
    // Channels are numbered from 1 and the table from 0.
    static void set(int32_t channel, int32_t status, int32_t percent)
    {
        micsweep_channelStatus[channel - 1].nStatus = status;
        micsweep_channelStatus[channel - 1].nPercent = percent;
    }
};

TEST_F(MicSweepStatusTest, TheCodeAndPercentComeFromTheChannelsOfTheRun)
{
    int32_t percent = -1;
    EXPECT_EQ(MICSWEEP_GovCalibrateStatus(&percent), 0);
    EXPECT_EQ(percent, 0);

    // The sum is 3 * 100 + 20 + 10 * 1 = 330 over 14 channels, or 23.57, reported as 24. Code 2
    // means that the run is still going.
    for (int32_t channel = 1; channel <= MICSWEEP_CHANNELS; ++channel)
        set(channel, MICSWEEP_CHANNEL_RUNNING, channel <= 3 ? 100 : channel == 4 ? 20 : 1);
    EXPECT_EQ(MICSWEEP_GovCalibrateStatus(&percent), 2);
    EXPECT_EQ(percent, 24);
    EXPECT_EQ(MICSWEEP_GovSingleStatus(&percent), 2);
    EXPECT_EQ(percent, 24);

    for (int32_t channel = 1; channel <= MICSWEEP_CHANNELS; ++channel)
        set(channel, MICSWEEP_CHANNEL_PASSED, 100);
    // Code 1 needs every channel to have passed. One failed channel turns it to 0, although the
    // percentage stays at 100.
    EXPECT_EQ(MICSWEEP_GovCalibrateStatus(&percent), 1);
    EXPECT_EQ(percent, 100);
    set(9, MICSWEEP_CHANNEL_FAILED, 100);
    EXPECT_EQ(MICSWEEP_GovCalibrateStatus(&percent), 0);
    EXPECT_EQ(percent, 100);

    // Rounded up to 100 while one is still short of it.
    set(9, MICSWEEP_CHANNEL_RUNNING, 99);
    // The mean is 1399 / 14 = 99.93, which would round to 100; it is held at 99 so that 100
    // appears only when all channels are done.
    EXPECT_EQ(MICSWEEP_GovCalibrateStatus(&percent), 2);
    EXPECT_EQ(percent, 99);
}

TEST_F(MicSweepStatusTest, AChannelAboveFourteenStartsNothingAndLeavesTheTable)
{
    set(2, MICSWEEP_CHANNEL_PASSED, 100);
    // Starting from 1 proves that the 0 comes from the call.
    int started = 1;
    printedBy([&] { started = MICSWEEP_GovSingleStart(15, -6.0f, 2000, 0, 10); });
    EXPECT_EQ(started, 0);
    EXPECT_FALSE(MICSWEEP_Running());
    // A start that is refused must not clear the results of the run before it.
    EXPECT_EQ(micsweep_channelStatus[1].nStatus, MICSWEEP_CHANNEL_PASSED);
    EXPECT_EQ(micsweep_channelStatus[0].nStatus, MICSWEEP_CHANNEL_IDLE);
    printedBy([&] { started = MICSWEEP_GovCalibrateStart(15, -6.0f, 2000, 0, 10); });
    EXPECT_EQ(started, 0);
    EXPECT_EQ(micsweep_channelStatus[1].nStatus, MICSWEEP_CHANNEL_PASSED);
}

// The result files under a fresh root, written at a known time.
class MicSweepFilesTest : public GovernorFixture {
protected:
    // The folder has to exist before anything is saved, and the clock is switched to manual before
    // its time is set.
    void SetUp() override
    {
        root_.makeFolder(folder);
        PLAT_ClockSetManual(1);
        setManualClockUtc(2026, 3, 14, 9, 26, 53);
        printedBy([] { MICSWEEP_Init(); });
    }
    // The manual clock would otherwise stay on for the tests that follow in the same process.
    void TearDown() override { PLAT_ClockSetManual(0); }
    // Builds the header followed by filler for the points; extra adds stray bytes at the end. The
    // filler's values do not matter, since these tests look only at marks, count and length.
    static std::string datFile(const MicSweepFileHeader& header, size_t points, size_t extra = 0)
    {
        std::string bytes(reinterpret_cast<const char*>(&header), sizeof header);
        bytes += std::string(points * MICSWEEP_FILE_POINT_BYTES + extra, '\x01');
        return bytes;
    }
    // A header that is accepted as it stands, so that each test can spoil one field of it. The
    // marks are four bytes without a terminating zero.
    static MicSweepFileHeader header(int32_t count)
    {
        MicSweepFileHeader head{};
        std::memcpy(head.mark, "MICS", 4);
        std::memcpy(head.product, "LOSK", 4);
        head.nChannel = 5;
        head.nCount = count;
        return head;
    }
    // Writes the bytes under the name of channel 5, pass 1, and reads them back through the
    // module, giving its result.
    int read(const std::string& bytes)
    {
        root_.write(std::string(folder) + "MicSweepPlot05_01.dat", bytes);
        MicSweepRecord record{};
        int result = 0;
        printed_ = printedBy([&] { result = MICSWEEP_ReadResultsFromBinFile(5, 1, &record); });
        return result;
    }
    std::string printed_;
};

TEST_F(MicSweepFilesTest, ADatFileIsReadOnlyWhenItsMarksAndLengthAgree)
{
    EXPECT_EQ(read(datFile(header(4), 4)), 1);
    // A header with no points is a valid file, as long as nothing follows it.
    EXPECT_EQ(read(datFile(header(0), 0)), 1);
    // The length must match the count exactly: one byte too many or one point too few is refused.
    EXPECT_EQ(read(datFile(header(4), 4, 1)), 0);
    EXPECT_EQ(read(datFile(header(4), 3)), 0);
    // The header takes 32 bytes, so 31 cut it short.
    EXPECT_EQ(read(datFile(header(4), 4).substr(0, 31)), 0);
    EXPECT_EQ(read(""), 0);
    // The largest count that fits a record is read; one more is refused even though its file
    // length agrees.
    EXPECT_EQ(read(datFile(header(MICSWEEP_POINTS_MAX), MICSWEEP_POINTS_MAX)), 1);
    EXPECT_EQ(read(datFile(header(MICSWEEP_POINTS_MAX + 1), MICSWEEP_POINTS_MAX + 1)), 0);
    EXPECT_EQ(read(datFile(header(-1), 0)), 0);
    MicSweepFileHeader mark = header(4);
    mark.mark[3] = 'X';
    EXPECT_EQ(read(datFile(mark, 4)), 0);
    MicSweepFileHeader product = header(4);
    std::memcpy(product.product, "DRUP", 4);
    EXPECT_EQ(read(datFile(product, 4)), 0);

    MicSweepRecord record{};
    int result = 1;
    // No file was written for channel 6. Pass 0 stands for the reference, hence the name ending in
    // _Ref.
    printed_ = printedBy([&] { result = MICSWEEP_ReadResultsFromBinFile(6, 0, &record); });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(contains(printed_, "MICSWEEP_ReadResultsFromBinFile: nChannel=6, nPass=0\n")) << printed_;
    EXPECT_TRUE(contains(printed_, "MICSWEEP_ReadResultsFromBinFile: Coud not open file ")) << printed_;
    EXPECT_TRUE(contains(printed_, "MicSweepPlot06_Ref.dat\n")) << printed_;
    EXPECT_EQ(MICSWEEP_ReadResultsFromBinFile(5, 1, nullptr), 0);
}

TEST_F(MicSweepFilesTest, SavedResultsCarryTheirHeaderAndReadBackWhole)
{
    for (int pass = 0; pass < MICSWEEP_PASSES_MAX; ++pass) {
        micsweep_msDataPass[pass] = sweep(12, 40);
        // Point 3 reads -30, -31 and -32 dB in the three passes and stays at -20 dB in the
        // reference, so each file can be told apart when read back.
        micsweep_msDataPass[pass].points[3].fMagnitude = -30.0f - float(pass);
    }
    // Differs from the first pass on purpose: the file of this second pass must still carry 2000.
    micsweep_msDataPass[1].nBurstLength = 999;
    micsweep_msDataRef = sweep(12, 40);
    printedBy([] { MICSWEEP_SaveAllResults(); });

    const std::string bytes = root_.read(std::string(folder) + "MicSweepPlot12_02.dat");
    ASSERT_EQ(bytes.size(), 32u + 12u * 40u);
    MicSweepFileHeader head;
    std::memcpy(&head, bytes.data(), sizeof head);
    EXPECT_EQ(std::string(head.mark, 4), "MICS");
    EXPECT_EQ(std::string(head.product, 4), "LOSK");
    EXPECT_EQ(head.reserved, 0u);
    struct tm written = {};
    written.tm_year = 2026 - 1900;
    written.tm_mon = 2;
    written.tm_mday = 14;
    written.tm_hour = 9;
    written.tm_min = 26;
    written.tm_sec = 53;
    // The header stores local time, so the expected value goes from UTC through localtime_r and
    // the test holds in any time zone.
    time_t now = timegm(&written);
    struct tm local;
    localtime_r(&now, &local);
    // One byte each from the lowest: hour, day, month counted from 0, and years since 2000. In UTC
    // this gives 9, 14, 2 and 26; minutes and seconds are not kept.
    EXPECT_EQ(head.date, uint32_t(local.tm_hour) | uint32_t(local.tm_mday) << 8 | uint32_t(local.tm_mon) << 16
                             | uint32_t(local.tm_year - 100) << 24);
    EXPECT_EQ(head.nChannel, 12);
    EXPECT_EQ(head.nCount, 40);
    // Every file of a run carries the first pass's burst length and level.
    EXPECT_EQ(head.nBurstLength, 2000);
    EXPECT_EQ(head.fLevel, -6.0f);

    MicSweepRecord back{};
    printedBy([&] { EXPECT_EQ(MICSWEEP_ReadResultsFromBinFile(12, 3, &back), 1); });
    EXPECT_EQ(back.points[3].fMagnitude, -32.0f);
    printedBy([&] { EXPECT_EQ(MICSWEEP_ReadResultsFromBinFile(12, 0, &back), 1); });
    EXPECT_EQ(back.points[3].fMagnitude, -20.0f);

    const std::string text = root_.read(std::string(folder) + "MicSweepPlot12.txt");
    EXPECT_TRUE(contains(text, "\n\nChannel, Points, Burst, Level\n12,40,2000,-6.00\n")) << text;
    EXPECT_TRUE(contains(text, "num,\tfreq1,mag1,phase1,\tfreq2,mag2,phase2,\tfreq3,mag3,phase3,\tfreqRef,magRef,"
                               "phaseRef\n"))
        << text;
    // Rows are numbered from 1, so row 4 is points[3], at 100 + 3 * 50 = 250 Hz. Its magnitudes
    // run through the passes and end with the reference.
    EXPECT_TRUE(contains(text, "\n4,\t250.000000,-30.000000,10.000000,\t250.000000,-31.000000,10.000000,\t"
                               "250.000000,-32.000000,10.000000,\t250.000000,-20.000000,10.000000\n"))
        << text;
    EXPECT_TRUE(contains(text, "\n40,\t")) << text;
    EXPECT_FALSE(contains(text, "\n41,\t")) << text;
}

TEST_F(MicSweepFilesTest, OnlyPassesOfTheFirstPassesChannelAreSaved)
{
    micsweep_msDataPass[0] = sweep(2, 10);
    // The first pass sets the channel of the run. The second pass and the reference belong to
    // channel 4, so they get neither a file nor columns in the text.
    micsweep_msDataPass[1] = sweep(4, 10);
    micsweep_msDataRef = sweep(4, 10);
    printedBy([] { MICSWEEP_SaveAllResults(); });
    EXPECT_EQ(root_.read(std::string(folder) + "MicSweepPlot02_01.dat").size(), 32u + 120u);
    // An empty string is what root_.read gives for a file that does not exist.
    EXPECT_EQ(root_.read(std::string(folder) + "MicSweepPlot02_02.dat"), "");
    EXPECT_EQ(root_.read(std::string(folder) + "MicSweepPlot02_Ref.dat"), "");
    const std::string text = root_.read(std::string(folder) + "MicSweepPlot02.txt");
    EXPECT_TRUE(contains(text, "num,\tfreq1,mag1,phase1\n")) << text;

    // With the headers cleared the first pass has no channel, and saving must not produce files
    // for a channel 0.
    micsweep_ClearPassHeaders();
    printedBy([] { MICSWEEP_SaveAllResults(); });
    EXPECT_EQ(root_.read(std::string(folder) + "MicSweepPlot00.txt"), "");
}

} // namespace
