/*
 * Reads the command line into DornetOptions, starting from the shared defaults and overriding them
 * option by option. Long options map to the short letters, so a single switch handles both forms.
 * Numbers for polling and minimum reads are clamped, while the debug levels go through
 * MAIN_LevelOptionField. An option that is not recognised prints the usage and returns 0.
 */
#include "governor-builds/dornet/DornetBuild.h"

#include <cstdio>
#include <cstdlib>
#include <getopt.h>

namespace {

const int dornet_pollFloorUs = 500;
const int dornet_minRxFloor = 10;
const int dornet_minRxCeiling = 1500;

const char* const dornet_usageLines[] = {
    "  -w --dedarevu               Run GovernorApp as DedarEvu for upgrading main OS (only to be used from DedarEvu OS "
    "partition)\n",
    "  -r --brooklynrate           Rate of the ioctl to the cypress in uSec\n",
    "  -C --brooklyndebugloglevel  Brooklyn Debug Log Level (0=all,1=shortform, 2=errors, >2=off)\n",
    "  -S --sharcdebugloglevel\t    Sharc   Debug Log Level (0=all,1=shortform, 2=errors, >2=off)\n",
    "  -K --socketdebugloglevel    Socket  Debug Log Level (0=all,1=shortform, 2=errors, >2=off)\n",
    "  -c --cypressdebugecho       Brooklyn Debug Log Screen Echo (0=all,1=shortform, 2=errors, >2=off)\n",
    "  -s --sharcdebugecho\t        Sharc   Debug Log Screen Echo (0=all,1=shortform, 2=errors, >2=off)\n",
    "  -k --socketdebugecho        Socket  Debug Log Screen Echo (0=all,1=shortform, 2=errors, >2=off)\n",
    "  -d --brookechodelay         Rate of delay before sending back echo in uSec\n",
    "  -b --brookminrx             when dataavaible, min read\n",
};

const struct option dornet_longOptions[] = {
    {"cypressrate", required_argument, nullptr, 'r'},
    {"brookechodelay", required_argument, nullptr, 'd'},
    {"brookminrx", required_argument, nullptr, 'b'},
    {"cypressdebugloglevel", required_argument, nullptr, 'C'},
    {"sharcdebugloglevel", required_argument, nullptr, 'S'},
    {"socketdebugloglevel", required_argument, nullptr, 'K'},
    {"cypressdebuglogecho", required_argument, nullptr, 'c'},
    {"sharcdebuglogecho", required_argument, nullptr, 's'},
    {"socketdebuglogecho", required_argument, nullptr, 'k'},
    {"dedarevu", no_argument, nullptr, 'w'},
    {nullptr, 0, nullptr, 0},
};

void dornet_Usage(const char* program)
{
    std::printf("Usage: %s [-cCSK]\n", program);
    // Each line ends in its own line feed, and puts adds one.
    for (const char* line : dornet_usageLines)
        std::puts(line);
}

// Text that is not a number reads as 0 and so yields the floor. For the minimum read, "abc" gives
// 10, 200 stays 200 and 2000 gives 1500.
int dornet_Clamped(const char* text, int floor, int ceiling)
{
    int value = std::atoi(text);
    if (value < floor)
        return floor;
    return value > ceiling ? ceiling : value;
}

} // namespace

int DORNET_OptionsRead(int argc, char** argv, DornetOptions* options)
{
    MainOptions& settings = options->settings;
    MAIN_OptionsDefault(&settings);
    options->dedarEvu = false;
    // getopt keeps its position in this global; setting it to 1 makes a repeated call scan from
    // the first argument again.
    optind = 1;
    int option;
    while ((option = getopt_long(argc, argv, "r:C:S:K:c:s:k:b:d:w", dornet_longOptions, nullptr)) != -1) {
        switch (option) {
        case 'r':
        case 'd':
            // Both letters set the same poll period, so the last one on the command line wins.
            settings.pollPeriodUs = dornet_Clamped(optarg, dornet_pollFloorUs, INT32_MAX);
            continue;
        case 'b':
            settings.minRx = dornet_Clamped(optarg, dornet_minRxFloor, dornet_minRxCeiling);
            continue;
        case 'w':
            options->dedarEvu = true;
            continue;
        default:
            break;
        }
        // Reached only by letters the switch leaves over. The lookup gives the member to set, or
        // null for one that is no level, such as the '?' of getopt for an unknown option or a
        // missing argument.
        int MainOptions::*level = MAIN_LevelOptionField(option);
        if (!level) {
            // Options read before the bad one have already been stored, so the structure is partly
            // filled when 0 is returned.
            dornet_Usage(argc > 0 ? argv[0] : GOVERNOR_VARIANT_DORNET.programName);
            return 0;
        }
        // Levels are stored as given, with no clamping.
        settings.*level = std::atoi(optarg);
    }
    return 1;
}
