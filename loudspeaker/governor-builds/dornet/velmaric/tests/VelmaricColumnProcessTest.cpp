#include "governor-builds/dornet/velmaric/tests/VelmaricColumnFixture.h"

#include <gtest/gtest.h>

#include <cstdio>

// The longer runs of a column: a synchronisation whose answer never comes
// back, and a cabinet whose settings stay its own until the top's minute
// check finds them out.

namespace {

// Four cabinets: two periods of (4 - 1) x 4000 ms.
const int velmaricColumnProcess_timeoutMs = 24000;
// The top checks the array's settings once a minute.
const int velmaricColumnProcess_checkMs = 60000;

class VelmaricColumnProcess : public VelmaricColumnFixture {
protected:
    // The settings records a cabinet sent up to the one above it.
    std::vector<VelmaricColumnRecord> sentUp(size_t k, int kind)
    {
        std::vector<VelmaricColumnRecord> found;
        for (const VelmaricColumnRecord& record : up_[k - 1].records())
            if (record.kind == kind)
                found.push_back(record);
        return found;
    }
    // The top's checks as they left it.
    std::vector<VelmaricColumnRecord> checks()
    {
        std::vector<VelmaricColumnRecord> found;
        for (const VelmaricColumnRecord& record : down_[0].records())
            if (record.kind == VELMARIC_COLUMN_CHECK)
                found.push_back(record);
        return found;
    }
};

double velmaricColumnProcess_Ms(VelmaricColumnClock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

// How often a cabinet computed its steering: it prints the whole table
// each time.
int velmaricColumnProcess_Computed(const std::string& printed)
{
    int count = 0;
    for (size_t at = printed.find("\nDelay 0: "); at != std::string::npos; at = printed.find("\nDelay 0: ", at + 1))
        ++count;
    return count;
}

// The bottom cabinet of four waits for the one above only; with that path
// held its three settings records never arrive, and the third, two periods
// after the first, ends the synchronisation.
TEST_F(VelmaricColumnProcess, AnOriginWhoseUpperPathIsHeldTimesOutTwoPeriodsAfterTheSettings)
{
    const int cabinets = 4;
    const size_t origin = 3;
    foundColumn(cabinets);
    ASSERT_FALSE(HasFatalFailure());
    // The status screen stays until the time-out is read.
    ASSERT_TRUE(setGlobal(origin, velmaricColumn_homeTimeout, velmaricColumn_longSeconds)) << governors_[origin]->printed();
    setPasses(int(origin) - 1, VelmaricColumnLink::Passes::NOTHING);
    enterCoverage(origin);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(showsStatus(origin, "Velmaric Sync...", velmaricColumn_green));
    const VelmaricColumnClock::time_point taken = VelmaricColumnClock::now();
    EXPECT_TRUE(showsStatus(origin, "Applied: timeout", velmaricColumn_red, 2 * velmaricColumnProcess_timeoutMs))
        << governors_[origin]->printed();
    const VelmaricColumnClock::time_point shown = VelmaricColumnClock::now();

    // The daemon's millisecond tick drops the fraction of a millisecond at
    // every service, so its periods can only run long. The time-out's own
    // record still leaves, carrying phase 4.
    // It leaves after the upward delay, which is longest towards a neighbour
    // not heard for a while.
    while (sentUp(origin, VELMARIC_COLUMN_SYNC).size() < 3 && VelmaricColumnClock::now() - shown < std::chrono::seconds(10))
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const std::vector<VelmaricColumnRecord> sent = sentUp(origin, VELMARIC_COLUMN_SYNC);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].phase, 5);
    EXPECT_EQ(sent[1].phase, 5);
    EXPECT_EQ(sent[2].phase, 4);
    const double after = velmaricColumnProcess_Ms(shown - taken);
    std::printf("time-out shown %.0f ms after the settings\n", after);
    EXPECT_GE(after, velmaricColumnProcess_timeoutMs - 500);
    EXPECT_LE(after, velmaricColumnProcess_timeoutMs + 8000);
    EXPECT_TRUE(showsPosition(origin, "4 of 4"));
    for (size_t k = 0; k < origin; ++k)
        EXPECT_EQ(governors_[k]->printed().find("IRDAMGR_SetVelmaricSettingsInternal: VELMARIC SETTINGS"),
                  std::string::npos)
            << "cabinet " << k;
}

// Coverage spread from the second cabinet; then the bottom one is given
// another voicing while its paths lose its settings records. The top's
// next check, arriving while the bottom one still waits, ends its
// synchronisation there; on its way back up every cabinet learns that not
// all agreed.
TEST_F(VelmaricColumnProcess, ACabinetWithAnotherVoicingMakesAllFiveShowTheMismatchAfterTheNextCheck)
{
    const int cabinets = velmaricColumn_mostCabinets;
    const size_t bottom = cabinets - 1;
    foundColumn(cabinets);
    ASSERT_FALSE(HasFatalFailure());
    enterCoverage(1);
    ASSERT_FALSE(HasFatalFailure());
    // The status screens stay until the mismatch is read, but the bottom's
    // panel goes home first, where its own entry starts.
    for (size_t k = 0; k < size_t(cabinets); ++k) {
        ASSERT_TRUE(showsStatus(k, "Applied", velmaricColumn_green));
        if (k != bottom) {
            ASSERT_TRUE(setGlobal(k, velmaricColumn_homeTimeout, velmaricColumn_longSeconds)) << governors_[k]->printed();
        }
    }

    // A check with the settings applied, then the entry, so that the next
    // check comes a few seconds into the bottom's synchronisation (two
    // periods of 16 s), while no record of its own waits in its delayed
    // slot: a record that finds that slot busy is dropped.
    const size_t before = checks().size();
    const auto from = VelmaricColumnClock::now();
    while (checks().size() == before
           && VelmaricColumnClock::now() - from < std::chrono::milliseconds(2 * velmaricColumnProcess_checkMs))
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_GT(checks().size(), before);
    const VelmaricColumnClock::time_point checked = checks().back().at;
    std::this_thread::sleep_until(checked + std::chrono::milliseconds(velmaricColumnProcess_checkMs - 9000));
    setPasses(int(bottom) - 1, VelmaricColumnLink::Passes::ALL_BUT_SETTINGS);
    const size_t sentBefore = sentUp(bottom, VELMARIC_COLUMN_SYNC).size();
    enterCoverage(bottom, 1);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(setGlobal(bottom, velmaricColumn_homeTimeout, velmaricColumn_longSeconds)) << governors_[bottom]->printed();
    EXPECT_TRUE(showsStatus(bottom, "Velmaric Sync...", velmaricColumn_green));

    // Should a record of the check still be dropped on the way, the check
    // after makes up for it.
    for (size_t k = 0; k < size_t(cabinets); ++k) {
        EXPECT_TRUE(showsStatus(k, "Applied, mismatch", velmaricColumn_orange, 2 * velmaricColumnProcess_checkMs + 15000));
        std::printf("cabinet %zu shows the mismatch %.0f ms after the bottom's entry\n", k,
                    velmaricColumnProcess_Ms(VelmaricColumnClock::now() - sentUp(bottom, VELMARIC_COLUMN_SYNC).at(sentBefore).at));
    }
    if (HasFailure()) {
        for (const VelmaricColumnRecord& record : up_[0].records())
            if (record.kind == VELMARIC_COLUMN_CHECK)
                std::printf("check back at the top: agreement %d, count %d, %.0f ms after the bottom's entry\n",
                            record.agreement, record.count,
                            velmaricColumnProcess_Ms(record.at - sentUp(bottom, VELMARIC_COLUMN_SYNC).at(sentBefore).at));
    }
    const std::vector<VelmaricColumnRecord> all = checks();
    ASSERT_GT(all.size(), before + 1);
    // The bottom's records were lost on the way: it computed its steering
    // twice, the others once, and the checks carry the first voicing.
    const std::vector<VelmaricColumnRecord> bottoms = sentUp(bottom, VELMARIC_COLUMN_SYNC);
    ASSERT_GT(bottoms.size(), sentBefore);
    std::printf("the next check left %.0f ms after the bottom's own first settings record\n",
                velmaricColumnProcess_Ms(all[before + 1].at - bottoms[sentBefore].at));
    EXPECT_EQ(bottoms.back().voicing, 1);
    for (size_t k = 0; k < size_t(cabinets); ++k)
        EXPECT_EQ(velmaricColumnProcess_Computed(governors_[k]->printed()), k == bottom ? 2 : 1) << "cabinet " << k;
    for (const VelmaricColumnRecord& record : all)
        EXPECT_EQ(record.voicing, 0);
}

} // namespace
