/*
 * Runs the debug log under the platform variant and reads back the files it writes under the
 * test's root folder. SetUp sets the log levels after the harness is ready; each test then prints
 * through a port descriptor and compares the whole text of that port's file.
 */
#include "governor-builds/tests/BuildHarness.h"

// The platform build's second DSP port logs to a file of its own.

namespace {

class YubDebugLog : public YubHarness {
protected:
    void SetUp() override
    {
        YubHarness::SetUp();
        DEBUGLOG_SetLevels(MANDOLIN_PORT_SHARC, 0, DEBUGLOG_DEFAULT_LEVEL);
    }
};

TEST_F(YubDebugLog, StartsItsOwnFileAndItsLinesLandThereAlone)
{
    printedBy([] { DEBUGLOG_Init(); });
    const std::string header = root_.read("/DebugLogs/DebugLogSharc2.txt");
    ASSERT_FALSE(header.empty());
    EXPECT_EQ(root_.read("/DebugLogs/DebugLogSharc1.txt"), header);

    DEBUGLOG_PortPrint(&g_PortSharc2, "TX: port(1:1) PING \r\n", 1, true);
    DEBUGLOG_PortPrint(&g_PortSharc1, "TX: port(1:0) PING \r\n", 1, true);
    EXPECT_EQ(root_.read("/DebugLogs/DebugLogSharc2.txt"), header + "Sharc 2 TX: port(1:1) PING \r\n");
    EXPECT_EQ(root_.read("/DebugLogs/DebugLogSharc1.txt"), header + "Sharc 1 TX: port(1:0) PING \r\n");
}

TEST_F(YubDebugLog, AFileBeyondItsLimitStartsAgainWithOneResetLine)
{
    // One byte over the limit is the smallest size that must bring the restart.
    root_.write("/DebugLogs/DebugLogSharc2.txt", std::string(DEBUGLOG_MAX_FILE_BYTES + 1, 'x'));
    DEBUGLOG_PortPrint(&g_PortSharc2, "line\r\n", 2, true);
    // The time comes in the C library's asctime form, its line end with it.
    const std::string log = root_.read("/DebugLogs/DebugLogSharc2.txt");
    const std::string tail = "\n - Reset position\r\nSharc 2 line\r\n";
    ASSERT_GT(log.size(), tail.size());
    EXPECT_EQ(log.substr(log.size() - tail.size()), tail);
    // The file's first line feed is the one that opens the tail, so no complete line stands before
    // the reset line.
    EXPECT_EQ(log.find('\n'), log.size() - tail.size()) << log.substr(0, 80);
}

} // namespace
