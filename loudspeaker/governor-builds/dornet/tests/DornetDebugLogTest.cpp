#include "governor-builds/dornet/tests/DornetHarness.h"

#include <algorithm>
#include <thread>

// The display build's debug logs: hex dumps in chunks, the size limit, the
// start's date lines and the levels.

namespace {

class DornetDebugLog : public DornetHarness {
protected:
    std::string log(const std::string& name) { return root_.read("/DebugLogs/" + name); }

    const std::vector<std::string> logs = {"DebugLogBrooklyn.txt", "DebugLogSharc1.txt", "DebugLogSharc2.txt",
                                           "DebugLogSharc3.txt",   "DebugLogSocket0.txt", "DebugLogSocket1.txt"};
};

// The hex text of bytes numbered from a first value, sixteen to a line.
std::string hexLines(int first, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        char byte[4];
        std::snprintf(byte, sizeof byte, "%2.2X ", (first + i) & 0xFF);
        text += byte;
        if ((i + 1) % 16 == 0 || i + 1 == count)
            text += "\r\n";
    }
    return text;
}

TEST_F(DornetDebugLog, AHundredByteDumpIsAChunkOfSeventyNineThenOneOfTwentyOne)
{
    Bytes bytes(100);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i);
    const std::string printed =
        printedBy([&] { DEBUGLOG_WriteHex(&g_PortSharc1, bytes.data(), uint32_t(bytes.size()), 3, true); });
    const std::string first = hexLines(0, 64) + hexLines(64, 15);
    const std::string second = hexLines(79, 16) + hexLines(95, 5);
    EXPECT_EQ(printed, first + second);
    // Each chunk is written on its own, so a chunk's end is also a line's.
    EXPECT_EQ(std::count(first.begin(), first.end(), '\n'), 5);
    EXPECT_EQ(log("DebugLogSharc1.txt").substr(log("DebugLogSharc1.txt").size() - printed.size()), printed);
    EXPECT_EQ(printedBy([&] { DEBUGLOG_WriteHex(&g_PortSharc1, bytes.data(), 0, 3, true); }), "");
}

TEST_F(DornetDebugLog, AppendingToAnOversizedLogStartsItAgainWithTheResetLine)
{
    root_.write("/DebugLogs/DebugLogSharc3.txt", std::string(600000, 'x'));
    printedBy([] { DEBUGLOG_PortPrint(&g_PortSharc3, "line\r\n", 3, true); });
    const std::string text = log("DebugLogSharc3.txt");
    const std::string tail = " - Reset position\r\nSharc 3 line\r\n";
    ASSERT_GT(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    // asctime's text, one line with its own line feed before the reset mark.
    EXPECT_EQ(text.find('\n'), text.size() - tail.size() - 1) << text;
    EXPECT_LT(text.size(), 100u);
}

TEST_F(DornetDebugLog, TheStartDatesEveryLogUpToLevelTenThousand)
{
    for (const std::string& name : logs)
        root_.write("/DebugLogs/" + name, "old\n");
    setLevels(10000, 10000);
    std::string printed = initPorts();
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\r'), 6) << printed;
    for (const std::string& name : logs) {
        const std::string text = log(name);
        EXPECT_EQ(text.find("old"), std::string::npos) << name;
        ASSERT_GE(text.size(), 26u) << name;
        EXPECT_EQ(text.substr(text.size() - 3), "\n\r\n") << name;
    }
    for (const std::string& name : logs)
        root_.write("/DebugLogs/" + name, "old\n");
    setLevels(10001, 10001);
    printed = initPorts();
    EXPECT_EQ(printed.find('\r'), std::string::npos) << printed;
    for (const std::string& name : logs)
        EXPECT_EQ(log(name), "old\n") << name;
}

TEST_F(DornetDebugLog, AtTheDefaultsAnErrorLineIsNeitherPrintedNorWritten)
{
    const std::string before = log("DebugLogSharc2.txt");
    EXPECT_EQ(printedBy([] { DEBUGLOG_PortPrint(&g_PortSharc2, "error\r\n", 2, true); }), "");
    EXPECT_EQ(log("DebugLogSharc2.txt"), before);
    DEBUGLOG_SetLevels(MANDOLIN_PORT_SHARC, 0, 0);
    EXPECT_EQ(printedBy([] { DEBUGLOG_PortPrint(&g_PortSharc2, "error\r\n", 2, true); }), "Sharc 2 error\r\n");
    EXPECT_EQ(log("DebugLogSharc2.txt"), before + "Sharc 2 error\r\n");
    EXPECT_EQ(log("DebugLogSharc1.txt"), before);
}

TEST_F(DornetDebugLog, AWriteWithoutTextOnlyEmptiesOrTouchesTheLog)
{
    DEBUGLOG_SetLevels(MANDOLIN_PORT_SHARC, 0, 0);
    printedBy([] { DEBUGLOG_PortPrint(&g_PortSharc1, "kept\r\n", 3, true); });
    const std::string before = log("DebugLogSharc1.txt");
    EXPECT_EQ(printedBy([] { DEBUGLOG_WriteText(&g_PortSharc1, nullptr, 3, true); }), "");
    EXPECT_EQ(log("DebugLogSharc1.txt"), before);
    EXPECT_EQ(printedBy([] { DEBUGLOG_WriteText(&g_PortSharc1, nullptr, 3, false); }), "");
    EXPECT_EQ(log("DebugLogSharc1.txt"), "");
}

// Run under the thread sanitizer too: each call formats in its own buffers.
TEST_F(DornetDebugLog, TwoThreadsDumpingAtOnceKeepTheirChunksWhole)
{
    DEBUGLOG_SetLevels(MANDOLIN_PORT_SHARC, 0, 10001);
    DEBUGLOG_SetLevels(MANDOLIN_PORT_BROOKLYN, 0, 10001);
    const int rounds = 200;
    auto dump = [rounds](PortDesc* port, uint8_t value) {
        Bytes bytes(79, value);
        for (int i = 0; i < rounds; ++i) {
            DEBUGLOG_WriteHex(port, bytes.data(), uint32_t(bytes.size()), 3, true);
            DEBUGLOG_PortPrint(port, "line\r\n", 3, true);
        }
    };
    std::thread first(dump, &g_PortSharc1, 0x11);
    std::thread second(dump, &g_PortBrooklyn, 0x22);
    first.join();
    second.join();
    for (const auto& [name, value] : {std::pair<std::string, int>{"DebugLogSharc1.txt", 0x11},
                                      std::pair<std::string, int>{"DebugLogBrooklyn.txt", 0x22}}) {
        std::string expected;
        std::string one;
        for (int i = 0; i < 79; ++i) {
            one += value == 0x11 ? "11 " : "22 ";
            if ((i + 1) % 16 == 0 || i == 78)
                one += "\r\n";
        }
        for (int i = 0; i < rounds; ++i)
            expected += one + (value == 0x11 ? "Sharc 1 line\r\n" : "Brooklyn line\r\n");
        const std::string text = log(name);
        ASSERT_GE(text.size(), expected.size()) << name;
        EXPECT_EQ(text.substr(text.size() - expected.size()), expected) << name;
    }
}

} // namespace
