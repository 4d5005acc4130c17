#include "governor-builds/BuildMicSweep.h"
#include "governor-builds/tests/BuildHarness.h"

#include <cstring>
#include <string>
#include <vector>

// The product builds' plot files, scoring and status in the test process,
// under each build's record.

namespace {

const GovernorVariant* const drup = &GOVERNOR_VARIANT_DRUP;
const GovernorVariant* const yub = &GOVERNOR_VARIANT_YUB;
const int32_t points = 123;

std::string folderOf(const GovernorVariant* variant)
{
    return std::string(variant->homeFolder) + "/MicSweep/";
}

// A record of loud points from 100 Hz up in steps of the given Hz.
MicSweepRecord loudRecord(int32_t channel, float step = 50.0f, int32_t count = points)
{
    MicSweepRecord record{};
    record.nChannel = channel;
    record.nCount = count;
    record.nBurstLength = 1600;
    record.fLevel = -6.0f;
    for (int32_t j = 0; j < count; ++j)
        record.points[j] = MicSweepPoint{100.0f + step * float(j), -20.0f, float(j % 7)};
    return record;
}

class BuildMicSweep : public BuildHarness {
protected:
    explicit BuildMicSweep(const GovernorVariant* variant = drup) : BuildHarness(variant) {}
    void SetUp() override
    {
        BuildHarness::SetUp();
        setManualClockUtc(2025, 3, 7, 14, 5, 0);
        for (const GovernorVariant* variant : {drup, yub, &GOVERNOR_VARIANT_LOSK})
            root_.makeFolder(folderOf(variant));
        printedBy([] { MICSWEEP_Init(); });
        micsweep_nProduct = MICSWEEP_PRODUCT_DRUP;
    }
    void TearDown() override
    {
        micsweep_nProduct = MICSWEEP_PRODUCT_DRUP;
        for (MicSweepRecord& record : micsweep_msDataPass)
            record = MicSweepRecord{};
        micsweep_msDataRef = MicSweepRecord{};
        BuildHarness::TearDown();
    }

    // 1 pass, 0 fail; what the scoring printed is kept.
    int score(const MicSweepRecord& test, const MicSweepRecord& reference, bool skipPhase = false)
    {
        int result = 0;
        float points = -1.0f;
        printed_ = printedBy([&] { result = micsweep_ScoreData(&test, &reference, &points, skipPhase); });
        score_ = points;
        return result;
    }
    std::string printed_;
    float score_ = 0.0f;
};

std::string plotFile(const char* product, int32_t count, size_t extra = 0)
{
    MicSweepFileHeader header{};
    std::memcpy(header.mark, "MICS", 4);
    std::memcpy(header.product, product, 4);
    header.nChannel = 3;
    header.nCount = count;
    std::string bytes(reinterpret_cast<const char*>(&header), sizeof header);
    return bytes + std::string(size_t(count) * MICSWEEP_FILE_POINT_BYTES + extra, '\x02');
}

// Each build reads only the plot files of its own product word, whole.
TEST_F(BuildMicSweep, APlotFileIsReadOnlyUnderItsBuildsWordAndWhole)
{
    struct Case {
        const GovernorVariant* variant;
        std::string bytes;
        int read;
    };
    const Case cases[] = {
        {drup, plotFile("DRUP", points), 1},
        {drup, plotFile("MIRT", points), 0},
        {drup, plotFile("LOSK", points), 0},
        {yub, plotFile("MIRT", points), 1},
        {yub, plotFile("DRUP", points), 0},
        {yub, plotFile("LOSK", points), 0},
        {&GOVERNOR_VARIANT_LOSK, plotFile("DRUP", points), 0},
        {drup, plotFile("DRUP", points, 1), 0},
        {drup, plotFile("DRUP", points).substr(0, 1507), 0},
        {yub, plotFile("MIRT", MICSWEEP_POINTS_MAX), 1},
        {yub, plotFile("MIRT", MICSWEEP_POINTS_MAX + 1), 0},
    };
    EXPECT_EQ(plotFile("DRUP", points).size(), 1508u);
    for (const Case& c : cases) {
        GOVERNOR_VariantSet(c.variant);
        root_.write(folderOf(c.variant) + "MicSweepPlot03_Ref.dat", c.bytes);
        MicSweepRecord record{};
        int read = -1;
        printedBy([&] { read = MICSWEEP_ReadResultsFromBinFile(3, -1, &record); });
        EXPECT_EQ(read, c.read) << c.variant->programName << " " << c.bytes.substr(4, 4) << " " << c.bytes.size();
        EXPECT_EQ(record.nChannel, c.read ? 3 : 0);
    }
    // The product builds pass a missing file over without a line.
    for (const GovernorVariant* variant : {drup, yub}) {
        GOVERNOR_VariantSet(variant);
        MicSweepRecord record{};
        EXPECT_EQ(printedBy([&] { MICSWEEP_ReadResultsFromBinFile(9, 1, &record); }),
                  "MICSWEEP_ReadResultsFromBinFile: nChannel=9, nPass=1\n");
    }
}

TEST_F(BuildMicSweep, PlotFilesCarryTheWordAndDateAndTheTextHasAGroupPerPassOfTheChannel)
{
    micsweep_msDataPass[0] = loudRecord(2);
    micsweep_msDataPass[2] = loudRecord(2);
    micsweep_msDataPass[2].points[0].fMagnitude = -33.5f;
    micsweep_msDataRef = loudRecord(2);
    printedBy([] { MICSWEEP_SaveResultsToFile(true, true, true); });
    const std::string folder = folderOf(drup);
    const std::string first = root_.read(folder + "MicSweepPlot02_01.dat");
    ASSERT_EQ(first.size(), 1508u);
    EXPECT_EQ(first.substr(0, 8), "MICSDRUP");
    EXPECT_EQ(first.substr(8, 8), std::string("\0\0\0\0\x0E\x07\x02\x19", 8));
    EXPECT_EQ(root_.read(folder + "MicSweepPlot02_02.dat"), "");
    EXPECT_EQ(root_.read(folder + "MicSweepPlot02_03.dat").size(), 1508u);
    EXPECT_EQ(root_.read(folder + "MicSweepPlot02_Ref.dat").size(), 1508u);

    const std::string text = root_.read(folder + "MicSweepPlot02.txt");
    EXPECT_EQ(text.substr(0, 27), "Fri Mar  7 14:05:00 2025\n\nC") << text.substr(0, 40);
    const std::string head = "Channel, Points, Burst, Level\n2,123,1600,-6.00\n"
                             "num,\tfreq1,mag1,phase1,\tfreq2,mag2,phase2,\tfreqRef,magRef,phaseRef\n"
                             "1,\t100.000000,-20.000000,0.000000,\t100.000000,-33.500000,0.000000,"
                             "\t100.000000,-20.000000,0.000000\n";
    EXPECT_EQ(text.substr(26, head.size()), head);

    // With pass 1 empty nothing at all is written.
    micsweep_msDataPass[0] = MicSweepRecord{};
    micsweep_msDataPass[1] = loudRecord(1);
    micsweep_msDataRef = loudRecord(1);
    printedBy([] { MICSWEEP_SaveResultsToFile(true, true, true); });
    for (const char* name : {"MicSweepPlot01.txt", "MicSweepPlot00.txt", "MicSweepPlot01_02.dat", "MicSweepPlot01_Ref.dat"})
        EXPECT_FALSE(root_.exists(folder + name)) << name;
}

// Two records of a channel whose magnitudes differ at the given points by
// the given dB.
struct Differing {
    MicSweepRecord test;
    MicSweepRecord reference;
};

Differing differing(int32_t channel, int from, int count, float dB, float step = 50.0f)
{
    Differing records{loudRecord(channel, step), loudRecord(channel, step)};
    for (int j = from; j < from + count; ++j)
        records.reference.points[j].fMagnitude -= dB;
    return records;
}

TEST_F(BuildMicSweep, EachProfileAllowsItsNumberOfFailingPoints)
{
    struct Case {
        int product;
        int32_t channel;
        int from;
        int count;
        float failing;
        int result;
    };
    // Drup scores channels 1 and 2 at points 0 to 69, Mirt at 19 to 47.
    const Case cases[] = {
        {MICSWEEP_PRODUCT_DRUP, 1, 0, 14, 14, 1}, {MICSWEEP_PRODUCT_DRUP, 2, 50, 15, 15, 0},
        {MICSWEEP_PRODUCT_DRUP, 1, 70, 50, 0, 1}, {MICSWEEP_PRODUCT_MIRT, 1, 19, 5, 5, 1},
        {MICSWEEP_PRODUCT_MIRT, 2, 42, 6, 6, 0},  {MICSWEEP_PRODUCT_MIRT, 1, 0, 19, 0, 1},
        {MICSWEEP_PRODUCT_MIRT, 8, 76, 5, 5, 1},  {MICSWEEP_PRODUCT_MIRT, 3, 47, 6, 6, 0},
    };
    for (const Case& c : cases) {
        micsweep_nProduct = c.product;
        // Low steps keep the subwoofer line's noise band in reach.
        Differing records = differing(c.channel, c.from, c.count, 6.0f, 10.0f);
        EXPECT_EQ(score(records.test, records.reference), c.result)
            << c.product << " channel " << c.channel << " " << c.from << "+" << c.count << "\n" << printed_;
        EXPECT_EQ(score_, c.failing) << c.product << " channel " << c.channel << " " << c.from;
    }
    micsweep_nProduct = MICSWEEP_PRODUCT_DRUP;
    Differing fifteen = differing(1, 0, 15, 6.0f, 10.0f);
    score(fifteen.test, fifteen.reference);
    EXPECT_TRUE(contains(printed_, "micsweep_ScoreData: Product Drup\n")) << printed_;
    EXPECT_TRUE(contains(printed_, "micsweep_ScoreData: Fail Mag/Phase,  15 > 14\n")) << printed_;
    EXPECT_TRUE(contains(printed_, "micsweep_ScoreData: Sweep failed: Freq=100.00,  Mag= 6.00 Th= 4.00 ( 2.00),  "
                                   "Phase= 0.00 Th=23.00 (-23.00)\n"))
        << printed_;
}

TEST_F(BuildMicSweep, ADifferenceEqualToItsThresholdPassesThePoint)
{
    // Fifteen points at exactly 4 dB would fail if they counted.
    Differing drupRecords = differing(1, 0, 15, 4.0f, 10.0f);
    EXPECT_EQ(score(drupRecords.test, drupRecords.reference), 1) << printed_;
    EXPECT_EQ(score_, 0.0f);
    micsweep_nProduct = MICSWEEP_PRODUCT_MIRT;
    Differing plateau = differing(1, 27, 14, 3.0f);
    EXPECT_EQ(score(plateau.test, plateau.reference), 1) << printed_;
}

TEST_F(BuildMicSweep, TheNoiseTestCountsTheProfilesPointsAboveItsThreshold)
{
    struct Case {
        int product;
        int loud;
        float quiet;
        int result;
    };
    // Ten points in the test: Drup's at 100 Hz to 460 Hz among further
    // points above 500 Hz that do not count; Mirt counts every point.
    const Case cases[] = {
        {MICSWEEP_PRODUCT_DRUP, 3, -80.0f, 1}, {MICSWEEP_PRODUCT_DRUP, 2, -80.0f, 0},
        {MICSWEEP_PRODUCT_DRUP, 2, -70.0f, 0}, {MICSWEEP_PRODUCT_MIRT, 5, -60.0f, 1},
        {MICSWEEP_PRODUCT_MIRT, 4, -50.0f, 0}, {MICSWEEP_PRODUCT_MIRT, 4, -60.0f, 0},
    };
    for (const Case& c : cases) {
        micsweep_nProduct = c.product;
        MicSweepRecord record = loudRecord(1, 40.0f, c.product == MICSWEEP_PRODUCT_DRUP ? 20 : 10);
        for (int j = 0; j < 10; ++j)
            record.points[j].fMagnitude = j < c.loud ? -20.0f : c.quiet;
        EXPECT_EQ(score(record, record), c.result) << c.product << " " << c.loud << " " << c.quiet << "\n" << printed_;
    }
    micsweep_nProduct = MICSWEEP_PRODUCT_MIRT;
    MicSweepRecord half = loudRecord(1, 40.0f, 10);
    for (int j = 5; j < 10; ++j)
        half.points[j].fMagnitude = -50.5f;
    score(half, half);
    EXPECT_TRUE(contains(printed_, "micsweep_ScoreData:  5/10  (50.000000) over noise thresh of -50.000000\n"))
        << printed_;

    // No point in Drup's band: a silent failure.
    micsweep_nProduct = MICSWEEP_PRODUCT_DRUP;
    MicSweepRecord high = loudRecord(1);
    for (int32_t j = 0; j < points; ++j)
        high.points[j].fFrequency = 600.0f + float(j);
    EXPECT_EQ(score(high, high), 0);
    EXPECT_EQ(printed_, "micsweep_ScoreData: Product Drup\n");
    MicSweepRecord empty = loudRecord(1, 50.0f, 0);
    EXPECT_EQ(score(empty, loudRecord(1)), 0);
}

TEST_F(BuildMicSweep, TheChannelPicksItsTableAndRecordsMustMatch)
{
    // Channel 9 scores points 75 to 115 only.
    Differing outside = differing(9, 0, 70, 10.0f);
    EXPECT_EQ(score(outside.test, outside.reference), 1) << printed_;
    Differing inside = differing(9, 75, 15, 10.0f);
    EXPECT_EQ(score(inside.test, inside.reference), 0) << printed_;
    MicSweepRecord above = loudRecord(23);
    EXPECT_EQ(score(above, above), 0);

    // A frequency that differs fails, even at a point that is not scored.
    MicSweepRecord moved = loudRecord(9);
    moved.points[0].fFrequency += 0.5f;
    EXPECT_EQ(score(moved, loudRecord(9)), 0);
    EXPECT_EQ(score(loudRecord(3), loudRecord(4)), 0);
    EXPECT_EQ(score(loudRecord(3), loudRecord(3, 50.0f, 100)), 0);

    // Phases half a turn apart pass only with the phase left out.
    MicSweepRecord turned = loudRecord(1, 10.0f);
    for (int32_t j = 0; j < points; ++j)
        turned.points[j].fPhase += 180.0f;
    EXPECT_EQ(score(loudRecord(1, 10.0f), turned, true), 1);
    EXPECT_EQ(score(loudRecord(1, 10.0f), turned, false), 0);
}

TEST_F(BuildMicSweep, TheProductValuePicksTheProfileAndThePlatformSaysNothing)
{
    micsweep_nProduct = 7;
    EXPECT_EQ(score(loudRecord(1, 10.0f), loudRecord(1, 10.0f)), 0);
    EXPECT_EQ(printed_, "micsweep_ScoreData: ERROR - Product Unknown\n");
    micsweep_nProduct = MICSWEEP_PRODUCT_MIRT;
    score(loudRecord(1, 10.0f), loudRecord(1, 10.0f));
    EXPECT_TRUE(contains(printed_, "micsweep_ScoreData: Product Mirt\n")) << printed_;

    // The platform scores as Mirt, whatever the value, and prints nothing.
    GOVERNOR_VariantSet(yub);
    micsweep_nProduct = 7;
    Differing six = differing(1, 19, 6, 6.0f);
    EXPECT_EQ(score(six.test, six.reference), 0);
    EXPECT_EQ(printed_, "");
    Differing five = differing(1, 19, 5, 6.0f);
    EXPECT_EQ(score(five.test, five.reference), 1);
    EXPECT_EQ(printed_, "");
}

TEST_F(BuildMicSweep, TheReferenceIsTheSinglePrecisionMeanOfThreeAgreeingPasses)
{
    MicSweepRecord passes[MICSWEEP_PASSES_MAX] = {loudRecord(2, 10.0f), loudRecord(2, 10.0f), loudRecord(2, 10.0f)};
    passes[1].points[3].fMagnitude = -20.7f;
    passes[2].points[3].fMagnitude = -19.1f;
    // Phases are not scored between passes.
    passes[2].points[5].fPhase = 170.0f;
    passes[1].points[6].fFrequency = 160.1f;
    MicSweepRecord summary{};
    int result = 0;
    std::string printed = printedBy([&] { result = micsweep_CreateReferenceData(passes, &summary); });
    EXPECT_EQ(result, 0) << printed;
    EXPECT_TRUE(contains(printed, "micsweep_CreateReferenceData\n"));
    passes[1].points[6].fFrequency = passes[0].points[6].fFrequency;
    printed = printedBy([&] { result = micsweep_CreateReferenceData(passes, &summary); });
    EXPECT_EQ(result, 1) << printed;
    EXPECT_EQ(summary.nChannel, 2);
    EXPECT_EQ(summary.nCount, points);
    EXPECT_EQ(summary.nBurstLength, 1600);
    EXPECT_EQ(summary.fLevel, -6.0f);
    EXPECT_EQ(summary.points[3].fMagnitude, (-20.0f + -20.7f + -19.1f) / 3.0f);
    EXPECT_EQ(summary.points[5].fPhase, (5.0f + 5.0f + 170.0f) / 3.0f);

    passes[2] = MicSweepRecord{};
    printedBy([&] { result = micsweep_CreateReferenceData(passes, &summary); });
    EXPECT_EQ(result, 0);
    passes[1] = MicSweepRecord{};
    EXPECT_EQ(printedBy([&] { result = micsweep_CreateReferenceData(passes, &summary); }), "");
    EXPECT_EQ(result, 0);
}

TEST_F(BuildMicSweep, TheStatusComesFromTheEntriesInTheRun)
{
    struct Entry {
        int32_t status;
        int32_t percent;
    };
    struct Case {
        Entry first;
        Entry second;
        int code;
        int32_t percent;
    };
    const Case cases[] = {
        {{-1, 0}, {2, 40}, 2, 40},
        {{1, 100}, {0, 100}, 0, 100},
        {{1, 100}, {2, 99}, 2, 99},
        {{-1, 0}, {-1, 0}, 0, 0},
        {{1, 100}, {1, 100}, 1, 100},
    };
    for (const GovernorVariant* variant : {drup, yub}) {
        GOVERNOR_VariantSet(variant);
        printedBy([] { MICSWEEP_Init(); });
        for (const Case& c : cases) {
            micsweep_channelStatus[0].nStatus = c.first.status;
            micsweep_channelStatus[0].nPercent = c.first.percent;
            micsweep_channelStatus[1].nStatus = c.second.status;
            micsweep_channelStatus[1].nPercent = c.second.percent;
            int32_t percent = -1;
            EXPECT_EQ(MICSWEEP_GovCalibrateStatus(&percent), c.code) << variant->programName;
            EXPECT_EQ(percent, c.percent) << variant->programName;
            EXPECT_EQ(MICSWEEP_GovSingleStatus(&percent), c.code);
        }
    }
}

} // namespace
