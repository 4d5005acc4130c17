#include "governor/MainOptions.h"

#include "governor/DebugLog.h"

#include <cstdio>
#include <cstdlib>
#include <getopt.h>

namespace {

int main_PollPeriod(const char* text)
{
    int value = std::atoi(text);
    return value < 500 ? 500 : value;
}

int main_MinRx(const char* text)
{
    int value = std::atoi(text);
    if (value <= 9)
        return 10;
    return value > 1500 ? 1500 : value;
}

void main_Usage(const char* program)
{
    std::printf("Usage: %s [-cCSK]\n", program);
    std::printf("  -r --brooklynrate            Rate of the ioctl to the cypress in uSec\n");
    std::printf("  -C --brooklyndebugloglevel   Brooklyn Debug Log Level (0=all,1=shortform, 2=errors, >2=off)\n");
    std::printf("  -S --sharcdebugloglevel\t    Sharc   Debug Log Level (0=all,1=shortform, 2=errors, >2=off)\n");
    std::printf("  -K --socketdebugloglevel    Socket  Debug Log Level (0=all,1=shortform, 2=errors, >2=off)\n");
    std::printf("  -c --cypressdebugecho       Brooklyn Debug Log Screen Echo (0=all,1=shortform, 2=errors, >2=off)\n");
    std::printf("  -s --sharcdebugecho\t        Sharc   Debug Log Screen Echo (0=all,1=shortform, 2=errors, >2=off)\n");
    std::printf("  -k --socketdebugecho        Socket  Debug Log Screen Echo (0=all,1=shortform, 2=errors, >2=off)\n");
    std::printf("  -d --brookechodelay         Rate of delay before sending back echo in uSec\n");
    std::printf("  -b --brookminrx             when dataavaible, min read\n");
}

enum {
    MAIN_OPTION_TESTGEN = 0x100
};

const struct option main_longOptions[] = {
    {"cypressrate", required_argument, nullptr, 'r'},
    {"brookechodelay", required_argument, nullptr, 'd'},
    {"brookminrx", required_argument, nullptr, 'b'},
    {"cypressdebugloglevel", required_argument, nullptr, 'C'},
    {"sharcdebugloglevel", required_argument, nullptr, 'S'},
    {"socketdebugloglevel", required_argument, nullptr, 'K'},
    {"cypressdebuglogecho", required_argument, nullptr, 'c'},
    {"sharcdebuglogecho", required_argument, nullptr, 's'},
    {"socketdebuglogecho", required_argument, nullptr, 'k'},
    {"cypressdisablecomms", required_argument, nullptr, 'p'},
    {"testgen", required_argument, nullptr, MAIN_OPTION_TESTGEN},
    {nullptr, 0, nullptr, 0},
};

// The debug-log settings, each taken as it is given.
struct MainLevelOption {
    int option;
    int MainOptions::*field;
};

const MainLevelOption main_levelOptions[] = {
    {'C', &MainOptions::brooklynLogLevel}, {'S', &MainOptions::sharcLogLevel},
    {'K', &MainOptions::socketLogLevel},   {'c', &MainOptions::brooklynEchoLevel},
    {'s', &MainOptions::sharcEchoLevel},   {'k', &MainOptions::socketEchoLevel},
};

} // namespace

int MainOptions::*MAIN_LevelOptionField(int option)
{
    for (const MainLevelOption& level : main_levelOptions) {
        if (level.option == option)
            return level.field;
    }
    return nullptr;
}

namespace {

// "PORT,INTERVAL,WORDS,COUNTER,LIMIT,NOANSWER", all of it numbers.
bool main_TestGenRead(const char* text, MainOptions* options)
{
    int used = -1;
    int port;
    int interval;
    int words;
    int counter;
    int limit;
    int noAnswer;
    if (std::sscanf(text, "%d,%d,%d,%i,%d,%d%n", &port, &interval, &words, &counter, &limit, &noAnswer, &used) != 6
        || used < 0 || text[used] != '\0' || port < 0 || port >= MAIN_TESTGEN_PORTS)
        return false;
    options->testgenPort = port;
    options->testgenIntervalMs = interval;
    options->testgenWords = words;
    options->testgenCounter = counter;
    options->testgenLimit = limit;
    options->testgenNoAnswer = noAnswer;
    return true;
}

} // namespace

void MAIN_OptionsDefault(MainOptions* options)
{
    *options = MainOptions{20000, 504, DEBUGLOG_DEFAULT_LEVEL, DEBUGLOG_DEFAULT_LEVEL, DEBUGLOG_DEFAULT_LEVEL,
                           DEBUGLOG_DEFAULT_LEVEL, DEBUGLOG_DEFAULT_LEVEL, DEBUGLOG_DEFAULT_LEVEL,
                           MAIN_TESTGEN_NONE,      0,                      0,
                           0,                      0,                      0};
}

int MAIN_OptionsRead(int argc, char** argv, MainOptions* options)
{
    MAIN_OptionsDefault(options);
    optind = 1;
    int option;
    while ((option = getopt_long(argc, argv, "r:d:b:C:S:K:c:s:k:p:", main_longOptions, nullptr)) != -1) {
        switch (option) {
        case 'r':
        case 'd':
            options->pollPeriodUs = main_PollPeriod(optarg);
            break;
        case 'b':
            options->minRx = main_MinRx(optarg);
            break;
        case MAIN_OPTION_TESTGEN:
            if (!main_TestGenRead(optarg, options)) {
                std::printf("--testgen takes PORT,INTERVAL,WORDS,COUNTER,LIMIT,NOANSWER: %s\n", optarg);
                main_Usage(argv[0]);
                return 0;
            }
            break;
        default: {
            int MainOptions::*level = MAIN_LevelOptionField(option);
            if (!level) {
                main_Usage(argv[0]);
                return 0;
            }
            options->*level = std::atoi(optarg);
            break;
        }
        }
    }
    return 1;
}

void MAIN_OptionsPrint(const MainOptions* options)
{
    std::printf("Brooklyn Rate = %d uSec\n", options->pollPeriodUs);
    std::printf("Brooklyn MinRX = %d uSec\n", options->minRx);
    std::printf("Sharc   Debug Log Level = %d\n", options->sharcLogLevel);
    std::printf("Brooklyn Debug Log Level = %d\n", options->brooklynLogLevel);
    std::printf("Socket  Debug Log Level = %d\n", options->socketLogLevel);
    std::printf("Sharc   Debug Log Screen Echo = %d\n", options->sharcEchoLevel);
    std::printf("Brooklyn Debug Log Screen Echo = %d\n", options->brooklynEchoLevel);
    std::printf("Socket  Debug Log Screen Echo = %d\n", options->socketEchoLevel);
}
