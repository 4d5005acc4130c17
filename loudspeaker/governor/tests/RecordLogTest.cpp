#include "governor/RecordLog.h"
#include "governor/tests/GovernorFixture.h"

#include <ctime>
#include <vector>

namespace {

class RecordLogTest : public GovernorFixture {
protected:
    void SetUp() override { root_.makeFolder("/home/user/LoskGovernorApp/Log"); }
};

TEST_F(RecordLogTest, HeaderOfAStartRecord)
{
    struct tm utc = {};
    utc.tm_year = 2024 - 1900;
    utc.tm_mon = 2;
    utc.tm_mday = 5;
    utc.tm_hour = 7;
    utc.tm_min = 8;
    utc.tm_sec = 9;
    RecordLogHeader header = {1, 0, 0};
    uint8_t bytes[RECLOG_HEADER_BYTES];
    reclog_HeaderBytes(&header, timegm(&utc), bytes);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 16),
              (std::vector<uint8_t>{0xA5, 0xC3, 0x00, 0x00, 0x01, 0x00, 0x07, 0xE8, 0x03, 0x05, 0x00, 0x07, 0x08,
                                    0x09, 0xFD, 0x87}));
}

TEST_F(RecordLogTest, AppendWritesHeaderAndDataInTheLogFolder)
{
    RecordLogHeader start = {1, 0, 0};
    uint32_t size = 0;
    EXPECT_EQ(RECLOG_Append("ErrorLog.dat", &start, nullptr, &size), 16u);
    std::vector<uint8_t> data(24, 0x33);
    RecordLogHeader temperatures = {2, 0, 24};
    EXPECT_EQ(RECLOG_Append("ErrorLog.dat", &temperatures, data.data(), &size), 40u);
    EXPECT_EQ(size, 56u);
    std::string text = root_.read("/home/user/LoskGovernorApp/Log/ErrorLog.dat");
    ASSERT_EQ(text.size(), 56u);
    EXPECT_EQ(uint8_t(text[16]), 0xA5);
    EXPECT_EQ(uint8_t(text[19]), 24);
    EXPECT_EQ(uint8_t(text[55]), 0x33);
    EXPECT_EQ(RECLOG_Append("ErrorLog.dat", &temperatures, nullptr, &size), 0u);
    EXPECT_EQ(root_.read("/home/user/LoskGovernorApp/Log/ErrorLog.dat").size(), 56u);
}

TEST_F(RecordLogTest, LogPastTheLimitIsEmptied)
{
    root_.write("/home/user/LoskGovernorApp/Log/TemperatureLog.dat", std::string(511990, 'x'));
    std::vector<uint8_t> data(24, 1);
    RecordLogHeader record = {2, 0, 24};
    EXPECT_EQ(RECLOG_AppendLimited("TemperatureLog.dat", &record, data.data()), 40u);
    EXPECT_EQ(root_.read("/home/user/LoskGovernorApp/Log/TemperatureLog.dat"), "");
    uint32_t size = 1;
    EXPECT_EQ(RECLOG_Truncate("Missing.dat", 10, &size), 0);
}

} // namespace
