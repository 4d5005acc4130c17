/*
 * Drives the record log calls against real files beneath a temporary root and checks the bytes on
 * disk, the returned byte counts and the size handed back. The fixture creates the log folder and
 * puts the clock in manual mode, so that a test can fix the time before it appends. Further cases
 * make the open or the write fail, or bring a log up to its size limit.
 */
#include "governor/RecordLog.h"
#include "governor/tests/GovernorFixture.h"
#include "platform/PlatClock.h"

#include <csignal>
#include <ctime>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

// Ends in a slash because the tests append the bare file name to it.
const std::string logDirectory = "/home/user/LoskGovernorApp/Log/";

typedef std::vector<uint8_t> Bytes;

Bytes bytesOf(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

class RecordLogTest : public GovernorFixture {
protected:
    void SetUp() override
    {
        root_.makeFolder(logDirectory);
        PLAT_ClockSetManual(1);
    }
    void TearDown() override { PLAT_ClockSetManual(0); }
};

TEST_F(RecordLogTest, StartRecordIsStampedWithTheUtcTime)
{
    setManualClockUtc(2024, 3, 5, 7, 8, 9);
    const RecordLogHeader start = {1, 0, 0};
    uint32_t size = 0;
    EXPECT_EQ(RECLOG_Append("ErrorLog.dat", &start, nullptr, &size), 16u);
    EXPECT_EQ(size, 16u);
    // Multi-byte values are high byte first: 0x07E8 is 2024. The last two bytes are the complement
    // of the sum of the 14 before them: 0x0278 becomes 0xFD87.
    EXPECT_EQ(bytesOf(root_.read(logDirectory + "ErrorLog.dat")),
              (Bytes{0xA5, 0xC3, 0x00, 0x00, 0x01, 0x00, 0x07, 0xE8, 0x03, 0x05, 0x00, 0x07, 0x08, 0x09, 0xFD, 0x87}));
}

TEST_F(RecordLogTest, RecordsFollowEachOtherWithTheirData)
{
    setManualClockUtc(2025, 12, 31, 23, 59, 58);
    const RecordLogHeader start = {1, 0, 0};
    uint32_t size = 0;
    EXPECT_EQ(RECLOG_Append("TestLog.dat", &start, nullptr, &size), 16u);
    const uint8_t result[8] = {0, 0, 0, 7, 0, 0, 0, 1};
    const RecordLogHeader test = {5, 0, 8};
    EXPECT_EQ(RECLOG_Append("TestLog.dat", &test, result, &size), 24u);
    EXPECT_EQ(size, 40u);
    Bytes file = bytesOf(root_.read(logDirectory + "TestLog.dat"));
    ASSERT_EQ(file.size(), 40u);
    Bytes second(file.begin() + 16, file.end());
    // The checksum covers only the first 14 header bytes; the 8 data bytes after the header are
    // left out.
    uint16_t sum = 0;
    for (int i = 0; i < 14; ++i)
        sum = uint16_t(sum + second[i]);
    sum = uint16_t(~sum);
    EXPECT_EQ(second, (Bytes{0xA5, 0xC3, 0x00, 0x08, 0x05, 0x00, 0x07, 0xE9, 12, 31, 0, 23, 59, 58, uint8_t(sum >> 8),
                             uint8_t(sum), 0, 0, 0, 7, 0, 0, 0, 1}));

    // A length without data writes nothing.
    EXPECT_EQ(RECLOG_Append("TestLog.dat", &test, nullptr, &size), 0u);
    EXPECT_EQ(root_.read(logDirectory + "TestLog.dat").size(), 40u);
}

TEST_F(RecordLogTest, LogThatCannotBeOpenedIsSkipped)
{
    std::filesystem::remove_all(root_.at(logDirectory));
    const RecordLogHeader start = {1, 0, 0};
    // Starts at a nonzero value so that a size left alone can be told from one reset to 0.
    uint32_t size = 5;
    EXPECT_EQ(RECLOG_Append("ErrorLog.dat", &start, nullptr, &size), 0u);
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(RECLOG_Truncate("ErrorLog.dat", 10, &size), 0);
}

// A full disk takes nothing: not even the header counts.
TEST_F(RecordLogTest, RecordRefusedByAFullDiskCountsNothing)
{
    // The link opens normally, but Linux fails each write to /dev/full with ENOSPC, so the failure
    // comes at the write and not at the open.
    std::filesystem::create_symlink("/dev/full", root_.at(logDirectory + "ErrorLog.dat"));
    const RecordLogHeader start = {1, 0, 0};
    uint32_t size = 0;
    EXPECT_EQ(RECLOG_Append("ErrorLog.dat", &start, nullptr, &size), 0u);
}

// The file may grow by the header and a third of the data only.
TEST_F(RecordLogTest, DataThatIsNotWrittenInFullCountsOnlyTheHeader)
{
    const std::vector<uint8_t> data(24, 7);
    const RecordLogHeader record = {2, 0, 24};
    uint32_t size = 0;
    struct rlimit previous;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    struct rlimit small = previous;
    // Room for 16 + 8 = 24 bytes, while the whole record needs 40.
    small.rlim_cur = RECLOG_HEADER_BYTES + 8;
    // By default SIGXFSZ ends the process; ignored, it lets the write past the limit come up short
    // or fail instead.
    void (*handler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    uint32_t written = RECLOG_Append("TemperatureLog.dat", &record, data.data(), &size);
    // The limit holds for the whole process, so it is lifted before the checks, which may
    // themselves print to a file.
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, handler);
    // The two results differ here: the return leaves out the partial data, while the size includes
    // its 8 bytes.
    EXPECT_EQ(written, uint32_t(RECLOG_HEADER_BYTES));
    EXPECT_EQ(size, uint32_t(RECLOG_HEADER_BYTES + 8));
}

TEST_F(RecordLogTest, RecordThatCarriesALogPastTheLimitEmptiesIt)
{
    struct Case {
        const char* log;
        size_t before;
        size_t after;
    };
    const Case cases[] = {
        // 511990 + 40 passes 512000: the log starts again, empty.
        {"TemperatureLog.dat", 511990, 0},
        {"ErrorLog.dat", 511990, 0},
        {"ImpedanceLog.dat", 511990, 0},
        // Reaching the limit exactly is not passing it.
        {"TemperatureLog.dat", 511960, 512000},
    };
    const std::vector<uint8_t> data(24, 1);
    const RecordLogHeader record = {2, 0, 24};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.log << " " << c.before);
        root_.write(logDirectory + c.log, std::string(c.before, 'x'));
        // Returns 16 + 24 = 40 even when the log ends up empty, so the result does not tell
        // whether the log was cleared.
        EXPECT_EQ(RECLOG_AppendLimited(c.log, &record, data.data()), 40u);
        EXPECT_EQ(root_.read(logDirectory + c.log).size(), c.after);
    }
}

TEST_F(RecordLogTest, TruncateEmptiesOnlyALogLargerThanTheLimit)
{
    root_.write(logDirectory + "ErrorLog.dat", std::string(100, 'x'));
    uint32_t size = 0;
    // Returns 1 whether or not the log is emptied; the size tells which: 100 is not above 100, but
    // it is above 99.
    EXPECT_EQ(RECLOG_Truncate("ErrorLog.dat", 100, &size), 1);
    EXPECT_EQ(size, 100u);
    EXPECT_EQ(RECLOG_Truncate("ErrorLog.dat", 99, &size), 1);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(root_.read(logDirectory + "ErrorLog.dat"), "");
}

} // namespace
