#include "governor/MainOptions.h"
#include "governor/tests/GovernorFixture.h"

#include <vector>

namespace {

struct Parsed {
    int ok;
    MainOptions options;
    std::string printed;
};

Parsed parse(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), "LoskGovernorApp");
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    Parsed parsed{};
    parsed.printed = printedBy([&] { parsed.ok = MAIN_OptionsRead(int(arguments.size()), argv.data(), &parsed.options); });
    return parsed;
}

TEST(MainOptions, DefaultsAndLimits)
{
    struct Case {
        std::vector<std::string> arguments;
        int pollPeriodUs;
        int minRx;
    } cases[] = {
        {{}, 20000, 504},
        {{"-r", "100"}, 500, 504},
        {{"-r", "800"}, 800, 504},
        {{"-d", "800"}, 800, 504},
        {{"--brookechodelay", "499"}, 500, 504},
        {{"--cypressrate=1000"}, 1000, 504},
        {{"-b", "5"}, 20000, 10},
        {{"-b", "9"}, 20000, 10},
        {{"-b", "10"}, 20000, 10},
        {{"-b", "5000"}, 20000, 1500},
        {{"--brookminrx", "1500"}, 20000, 1500},
    };
    for (const Case& c : cases) {
        Parsed parsed = parse(c.arguments);
        ASSERT_EQ(parsed.ok, 1);
        EXPECT_EQ(parsed.options.pollPeriodUs, c.pollPeriodUs) << testing::PrintToString(c.arguments);
        EXPECT_EQ(parsed.options.minRx, c.minRx) << testing::PrintToString(c.arguments);
    }
}

TEST(MainOptions, DebugLevelsPerPortFamily)
{
    Parsed parsed = parse({"-C", "0", "-S", "1", "-K", "2", "-c", "4", "--sharcdebuglogecho", "5", "-k", "6"});
    ASSERT_EQ(parsed.ok, 1);
    EXPECT_EQ(parsed.options.brooklynLogLevel, 0);
    EXPECT_EQ(parsed.options.sharcLogLevel, 1);
    EXPECT_EQ(parsed.options.socketLogLevel, 2);
    EXPECT_EQ(parsed.options.brooklynEchoLevel, 4);
    EXPECT_EQ(parsed.options.sharcEchoLevel, 5);
    EXPECT_EQ(parsed.options.socketEchoLevel, 6);
    std::string printed = printedBy([&] { MAIN_OptionsPrint(&parsed.options); });
    EXPECT_EQ(printed,
              "Brooklyn Rate = 20000 uSec\n"
              "Brooklyn MinRX = 504 uSec\n"
              "Sharc   Debug Log Level = 1\n"
              "Brooklyn Debug Log Level = 0\n"
              "Socket  Debug Log Level = 2\n"
              "Sharc   Debug Log Screen Echo = 5\n"
              "Brooklyn Debug Log Screen Echo = 4\n"
              "Socket  Debug Log Screen Echo = 6\n");
}

TEST(MainOptions, DisableCommsUnknownOptionsAndHelpNamesPrintTheUsage)
{
    for (std::vector<std::string> arguments : {std::vector<std::string>{"-p", "1"}, std::vector<std::string>{"-x"},
                                               std::vector<std::string>{"--brooklynrate", "100"}}) {
        Parsed parsed = parse(arguments);
        EXPECT_EQ(parsed.ok, 0) << arguments[0];
        EXPECT_TRUE(contains(parsed.printed, "Usage: LoskGovernorApp [-cCSK]\n")) << arguments[0];
        EXPECT_TRUE(contains(parsed.printed, "  -b --brookminrx             when dataavaible, min read\n"));
    }
}

TEST(MainOptions, TestGeneratorIsArmedByAHookTheUsageLeavesOut)
{
    Parsed none = parse({});
    EXPECT_EQ(none.options.testgenPort, MAIN_TESTGEN_NONE);
    Parsed armed = parse({"--testgen=0,10,2,0xFFFE,3,1"});
    ASSERT_EQ(armed.ok, 1);
    EXPECT_EQ(armed.options.testgenPort, 0);
    EXPECT_EQ(armed.options.testgenIntervalMs, 10);
    EXPECT_EQ(armed.options.testgenWords, 2);
    EXPECT_EQ(armed.options.testgenCounter, 0xFFFE);
    EXPECT_EQ(armed.options.testgenLimit, 3);
    EXPECT_EQ(armed.options.testgenNoAnswer, 1);
    for (const char* bad : {"--testgen=4,10,2,0,3,1", "--testgen=0,10,2,0,3", "--testgen=0,10,2,0,3,1x"}) {
        Parsed refused = parse({bad});
        EXPECT_EQ(refused.ok, 0) << bad;
        EXPECT_TRUE(contains(refused.printed, "Usage: LoskGovernorApp [-cCSK]\n")) << bad;
    }
    EXPECT_FALSE(contains(parse({"-x"}).printed, "testgen"));
}

} // namespace
