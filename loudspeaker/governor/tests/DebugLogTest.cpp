/*
 * Checks the per-port debug logs: which messages reach the file and the printed output, and what
 * the files then hold. A message carries a level, and its port family has one threshold for the
 * file and one for the echo. The fixture makes the log folder and starts the log anew for each
 * test, so each begins with fresh headers.
 */
#include "governor/DebugLog.h"
#include "governor/PortDesc.h"
#include "governor/tests/GovernorFixture.h"
#include "mandolin/MandolinIds.h"

namespace {

class DebugLogTest : public GovernorFixture {
protected:
    void SetUp() override
    {
        root_.makeFolder("/DebugLogs");
        // The levels outlive a test, so they are reset before DEBUGLOG_Init, which consults them
        // for the header, and again in TearDown for whatever test runs next.
        for (uint32_t type : {MANDOLIN_PORT_BROOKLYN, MANDOLIN_PORT_SHARC, MANDOLIN_PORT_SOCKET})
            DEBUGLOG_SetLevels(type, DEBUGLOG_DEFAULT_LEVEL, DEBUGLOG_DEFAULT_LEVEL);
        printedBy([] { DEBUGLOG_Init(); });
    }
    void TearDown() override
    {
        for (uint32_t type : {MANDOLIN_PORT_BROOKLYN, MANDOLIN_PORT_SHARC, MANDOLIN_PORT_SOCKET})
            DEBUGLOG_SetLevels(type, DEBUGLOG_DEFAULT_LEVEL, DEBUGLOG_DEFAULT_LEVEL);
    }
};

TEST_F(DebugLogTest, StartCreatesEveryPortsFileWithTheTimeHeader)
{
    const char* files[] = {"/DebugLogs/DebugLogBrooklyn.txt", "/DebugLogs/DebugLogSharc1.txt",
                           "/DebugLogs/DebugLogSocket0.txt", "/DebugLogs/DebugLogSocket1.txt"};
    for (const char* file : files) {
        std::string header = root_.read(file);
        // 24 characters of time and the three of "\n\r\n" make 27.
        ASSERT_EQ(header.size(), 27u) << file;
        EXPECT_EQ(header.substr(24), "\n\r\n") << file;
    }
    EXPECT_EQ(PORTDESC_FindPort(MANDOLIN_PORT_SOCKET, 1), &g_PortSocket1);
    EXPECT_EQ(g_PortSocket1.active, 0u);
    EXPECT_EQ(g_PortSharc1.active, 1u);
    EXPECT_EQ(g_PortSharc1.sequence, 1);
    EXPECT_EQ(g_PortBrooklyn.stateUpload.state, -1);
    EXPECT_EQ(PORTDESC_FindPort(7, 0), nullptr);
}

TEST_F(DebugLogTest, DefaultLevelsDropErrorsAndKeepTransferFailures)
{
    std::string before = root_.read("/DebugLogs/DebugLogSharc1.txt");
    std::string printed = printedBy([] {
        // Level 2 is dropped and level 3 kept, in the file as well as in the echo.
        DEBUGLOG_PortPrint(&g_PortSharc1, "***Timeout TX\r\n", 2, true);
        DEBUGLOG_PortPrint(&g_PortSharc1, "transfer failed\r\n", 3, true);
    });
    EXPECT_EQ(printed, "Sharc 1 transfer failed\r\n");
    EXPECT_EQ(root_.read("/DebugLogs/DebugLogSharc1.txt"), before + "Sharc 1 transfer failed\r\n");
}

TEST_F(DebugLogTest, LevelsArePerPortFamily)
{
    // The file threshold 0 lets the level 0 message in, while the echo threshold 5 keeps it from
    // being printed. The socket family stays at its default and drops the same level.
    DEBUGLOG_SetLevels(MANDOLIN_PORT_BROOKLYN, 0, 5);
    std::string printed = printedBy([] {
        DEBUGLOG_PortPrint(&g_PortBrooklyn, "RX: 12 bytes\r\n", 0, true);
        DEBUGLOG_PortPrint(&g_PortSocket1, "RX\r\n", 0, true);
    });
    EXPECT_EQ(printed, "");
    EXPECT_TRUE(contains(root_.read("/DebugLogs/DebugLogBrooklyn.txt"), "Brooklyn RX: 12 bytes\r\n"));
    EXPECT_FALSE(contains(root_.read("/DebugLogs/DebugLogSocket1.txt"), "RX"));
}

TEST_F(DebugLogTest, FileOverTheLimitRestartsWithTheResetLine)
{
    root_.write("/DebugLogs/DebugLogBrooklyn.txt", std::string(512001, 'x'));
    printedBy([] { DEBUGLOG_PortPrint(&g_PortBrooklyn, "next\r\n", 3, true); });
    std::string text = root_.read("/DebugLogs/DebugLogBrooklyn.txt");
    ASSERT_EQ(text.size(), 25u + 19 + 15);
    EXPECT_EQ(text.substr(24), "\n - Reset position\r\nBrooklyn next\r\n");

    root_.write("/DebugLogs/DebugLogBrooklyn.txt", std::string(512000, 'x'));
    printedBy([] { DEBUGLOG_PortPrint(&g_PortBrooklyn, "kept\r\n", 3, true); });
    EXPECT_EQ(root_.read("/DebugLogs/DebugLogBrooklyn.txt").size(), 512000u + 15);
}

TEST_F(DebugLogTest, OverwriteReplacesTheFile)
{
    printedBy([] { DEBUGLOG_WriteText(&g_PortSharc1, "only\r\n", 3, false); });
    EXPECT_EQ(root_.read("/DebugLogs/DebugLogSharc1.txt"), "only\r\n");
}

TEST_F(DebugLogTest, HexDumpBreaksLinesEverySixteenBytes)
{
    std::vector<uint8_t> bytes(20);
    for (uint8_t i = 0; i < 20; ++i)
        bytes[i] = uint8_t(0xA0 + i);
    std::string printed = printedBy([&] { DEBUGLOG_WriteHex(&g_PortSharc1, bytes.data(), 20, 3, true); });
    EXPECT_EQ(printed,
              "A0 A1 A2 A3 A4 A5 A6 A7 A8 A9 AA AB AC AD AE AF \r\n"
              "B0 B1 B2 B3 \r\n");
    std::vector<uint8_t> many(200, 0x5A);
    printed = printedBy([&] { DEBUGLOG_WriteHex(&g_PortSharc1, many.data(), 200, 3, true); });
    // Each byte prints as three characters. 200 bytes fill 12 lines of 16 and leave 8 for a
    // thirteenth, and each line ends in two characters.
    EXPECT_EQ(printed.size(), 200u * 3 + 13 * 2);
}

TEST_F(DebugLogTest, SettingAboveTenThousandKeepsEvenTheHeaderOut)
{
    root_.write("/DebugLogs/DebugLogSharc1.txt", "previous run\r\n");
    // Set before the log is started again, as the header is written then. Brooklyn keeps its
    // default and still gets one.
    DEBUGLOG_SetLevels(MANDOLIN_PORT_SHARC, 20000, 20000);
    std::string printed = printedBy([] { DEBUGLOG_Init(); });
    EXPECT_EQ(root_.read("/DebugLogs/DebugLogSharc1.txt"), "previous run\r\n");
    EXPECT_NE(root_.read("/DebugLogs/DebugLogBrooklyn.txt"), "");
}

TEST_F(DebugLogTest, MissingFolderSkipsTheFileButStillEchoes)
{
    std::filesystem::remove_all(root_.at("/DebugLogs"));
    std::string printed = printedBy([] { DEBUGLOG_PortPrint(&g_PortSharc1, "lost\r\n", 3, true); });
    EXPECT_EQ(printed, "Sharc 1 lost\r\n");
    EXPECT_FALSE(root_.exists("/DebugLogs"));
}

} // namespace
