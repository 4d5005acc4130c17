/*
 * Calls the main module's functions directly and checks what they return, store or print. Files
 * written under the harness's root stand in for the address file and the converter's readings, so
 * a test changes an input by rewriting or removing a file. The read functions store a result that
 * a separate getter returns, so a read has to come before its getter. Option parsing is checked
 * through argument vectors built by hand.
 */
#include "governor-builds/dornet/tests/DornetHarness.h"

#include "governor/MainTemperature.h"

// The display build's main-module services: the unit identifier, the
// temperatures, the file-transfer owner and the options.

namespace {

class DornetServices : public DornetHarness {};

TEST_F(DornetServices, TheMacAddressFileGivesTheIdentifierOfItsOwn)
{
    // The code lands in the second byte of word 0. With code 7 and an address starting 00 1a, word
    // 0 is 0x2007001A and the other four address bytes fill word 1. Colons and a trailing newline
    // read the same as dots. Without a file the address part stays zero and only the code shows.
    const struct {
        const char* file;
        uint32_t code;
        uint32_t word0;
        uint32_t word1;
    } table[] = {
        {"00.1a.2b.3c.4d.5e", 7, 0x2007001A, 0x2B3C4D5E},
        {"00:1A:2B:3C:4D:5E\n", 7, 0x2007001A, 0x2B3C4D5E},
        {nullptr, 6, 0x20060000, 0},
    };
    for (const auto& row : table) {
        if (row.file)
            root_.write("/home/user/DornetGovernorApp/MACAddress.txt", row.file);
        else
            std::remove(root_.at("/home/user/DornetGovernorApp/MACAddress.txt").c_str());
        // Clearing the stored address first keeps one row's result out of the next; the last row,
        // which has no file, relies on it.
        const uint32_t none[2] = {0, 0};
        MAIN_MACWordsSet(none);
        MAIN_MACAddressRead();
        uint32_t mac[2];
        MAIN_MACWordsGet(mac);
        MAIN_HardwareIdentityFromMAC(row.code);
        uint32_t identity[2];
        MAIN_HardwareIdentityGet(identity);
        EXPECT_EQ(identity[0], row.word0) << (row.file ? row.file : "none");
        EXPECT_EQ(identity[1], row.word1) << (row.file ? row.file : "none");
    }
}

// Each reading is taken once with its files present and once with one removed. A missing file has
// to replace the earlier value with MAIN_TEMPERATURE_UNKNOWN, not leave it standing.
TEST_F(DornetServices, TheConvertersReadingsGiveTheTemperatures)
{
    const char folder[] = "/sys/bus/platform/drivers/mxs-lradc/80050000.lradc/iio:device0/";
    root_.write(std::string(folder) + "in_voltage0_raw", "221\n");
    MAIN_BoardTemperatureRead();
    EXPECT_EQ(MAIN_BoardTemperature(), -39);
    // The processor temperature needs both files: 100 and 1278 together give 25, and losing
    // in_temp9_raw alone makes it unknown.
    root_.write(std::string(folder) + "in_temp8_raw", "100\n");
    root_.write(std::string(folder) + "in_temp9_raw", "1278\n");
    main_ProcessorTemperatureRead();
    EXPECT_EQ(MAIN_ProcessorTemperature(), 25);
    std::remove(root_.at(std::string(folder) + "in_temp9_raw").c_str());
    main_ProcessorTemperatureRead();
    EXPECT_EQ(MAIN_ProcessorTemperature(), MAIN_TEMPERATURE_UNKNOWN);
    std::remove(root_.at(std::string(folder) + "in_voltage0_raw").c_str());
    MAIN_BoardTemperatureRead();
    EXPECT_EQ(MAIN_BoardTemperature(), MAIN_TEMPERATURE_UNKNOWN);
}

// Owner 0 means the slot is free. While 7 holds it, 9 is refused with 0 and 7 stays; setting 0
// releases the slot and returns 1.
TEST_F(DornetServices, OneOwnerHoldsTheFileTransferSlot)
{
    EXPECT_EQ(MAIN_FileTransferOwnerGet(), 0u);
    EXPECT_EQ(MAIN_FileTransferOwnerSet(7), 1);
    EXPECT_EQ(MAIN_FileTransferOwnerSet(9), 0);
    EXPECT_EQ(MAIN_FileTransferOwnerGet(), 7u);
    EXPECT_EQ(MAIN_FileTransferOwnerSet(0), 1);
    EXPECT_EQ(MAIN_FileTransferOwnerGet(), 0u);
}

TEST_F(DornetServices, OptionsAreReadAsTheTableSays)
{
    // A row names just the options it passes, and its other columns show the defaults: 20000, 504,
    // 3 and false. Values out of range are pulled to a limit, so a period of 100 becomes 500, and
    // a minimum of 5 becomes 10 while 2000 becomes 1500. Text that is no number, such as zero,
    // reads as 0.
    const struct {
        std::vector<std::string> arguments;
        int pollPeriodUs;
        int minRx;
        int sharcLogLevel;
        bool dedarEvu;
    } table[] = {
        {{"-r", "100"}, 500, 504, 3, false},
        {{"-d", "700"}, 700, 504, 3, false},
        {{"--cypressrate=20000"}, 20000, 504, 3, false},
        {{"-b", "5"}, 20000, 10, 3, false},
        {{"--brookminrx", "2000"}, 20000, 1500, 3, false},
        {{"-S", "zero"}, 20000, 504, 0, false},
        {{"--sharcdebugloglevel=1", "-w"}, 20000, 504, 1, true},
        {{"--dedarevu"}, 20000, 504, 3, true},
    };
    for (const auto& row : table) {
        std::vector<std::string> words = {"DornetGovernorApp"};
        words.insert(words.end(), row.arguments.begin(), row.arguments.end());
        // argv points into the strings of words, so it is filled after the last insertion; growing
        // the vector later could move them. The loop below takes references for the same reason,
        // as pointers into copies would dangle.
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        DornetOptions options;
        ASSERT_EQ(DORNET_OptionsRead(int(argv.size()), argv.data(), &options), 1) << words[1];
        EXPECT_EQ(options.settings.pollPeriodUs, row.pollPeriodUs) << words[1];
        EXPECT_EQ(options.settings.minRx, row.minRx) << words[1];
        EXPECT_EQ(options.settings.sharcLogLevel, row.sharcLogLevel) << words[1];
        EXPECT_EQ(options.settings.brooklynEchoLevel, 3) << words[1];
        EXPECT_EQ(options.dedarEvu, row.dedarEvu) << words[1];
    }
}

TEST_F(DornetServices, ALongNameOutsideTheTableIsAnUnknownOption)
{
    for (std::string word : {"--brooklynrate=500", "-x", "--cypressdisablecomms=1"}) {
        std::string program = "DornetGovernorApp";
        char* argv[] = {program.data(), word.data()};
        DornetOptions options;
        std::string printed;
        // Whatever the parser writes to stderr is captured and discarded; the usage text is
        // checked on the other output alone.
        testing::internal::CaptureStderr();
        printed = printedBy([&] { EXPECT_EQ(DORNET_OptionsRead(2, argv, &options), 0) << word; });
        testing::internal::GetCapturedStderr();
        // Position 0 means the usage text has to come first in the output, not merely appear in
        // it.
        EXPECT_EQ(printed.find("Usage: DornetGovernorApp [-cCSK]\n  -w --dedarevu"), 0u) << printed;
    }
}

TEST_F(DornetServices, PabortOnlyReports)
{
    // Reaching the lines after this one shows that pabort returns to its caller.
    EXPECT_EQ(printedBy([] { pabort("can't set spi mode"); }), "pabort can't set spi mode\n");
    const unsigned long long before = PLAT_ClockPausedUs();
    sleepNanoseconds(100000);
    // The 100000 nanoseconds asked for are counted as exactly 100 microseconds of pause.
    EXPECT_EQ(PLAT_ClockPausedUs() - before, 100u);
}

} // namespace
