#include "dantekit/DanteHubWire.h"
#include "sim/dante/SimDanteController.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pthread.h>
#include <sstream>
#include <string>

// One Dante module on the simulated network as a program of its own, for a
// simulated device whose firmware has no Dante stack of its own (an amplifier
// that only reports its module's MAC address):
//   SimDanteModule --hub=127.0.0.1:N --name=NAME [--rx=COUNT] [--tx=COUNT]
// It registers with the hub under the name, gives the module that many receive
// and transmit channels, named "01", "02", ..., at 48 kHz, and prints one line
// once the hub holds all of it: "SimDanteModule NAME registered on
// 127.0.0.1:N mac AA:BB:CC:DD:EE:FF", the MAC address the hub gave it. It
// leaves the network when ended by SIGTERM or SIGINT.

namespace {

const char* const simModuleHubHost = "127.0.0.1:";
const char* const simModuleSampleRate = "48000";
constexpr unsigned long simModuleMostRx = DANTE_HUB_RX_CHANNELS_MAX;
constexpr unsigned long simModuleMostTx = DANTE_HUB_TX_CHANNELS_MAX;
constexpr unsigned long simModuleMostPort = 65535;

struct SimModuleOptions {
    unsigned long port = 0;
    std::string name;
    unsigned long rx = 0;
    unsigned long tx = 0;
};

bool simModuleNumber(const char* text, unsigned long most, unsigned long& number)
{
    char* end = nullptr;
    if (*text < '0' || *text > '9')
        return false;
    number = std::strtoul(text, &end, 10);
    return *end == '\0' && number <= most;
}

bool simModuleParse(int argc, char** argv, SimModuleOptions& options)
{
    bool hub = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const size_t equals = argument.find('=');
        if (equals == std::string::npos)
            return false;
        const std::string key = argument.substr(0, equals);
        const std::string value = argument.substr(equals + 1);
        if (key == "--hub") {
            // The simulated network lives on loopback only.
            if (value.rfind(simModuleHubHost, 0) != 0 ||
                !simModuleNumber(value.c_str() + std::strlen(simModuleHubHost), simModuleMostPort, options.port) ||
                options.port == 0)
                return false;
            hub = true;
        } else if (key == "--name") {
            if (value.empty() || value.find_first_of(" \t\r\n") != std::string::npos)
                return false;
            options.name = value;
        } else if (key == "--rx") {
            if (!simModuleNumber(value.c_str(), simModuleMostRx, options.rx))
                return false;
        } else if (key == "--tx") {
            if (!simModuleNumber(value.c_str(), simModuleMostTx, options.tx))
                return false;
        } else {
            return false;
        }
    }
    return hub && !options.name.empty();
}

// "01", "02", ... as the hub's channel list.
std::string simModuleChannels(unsigned long count)
{
    std::string names;
    for (unsigned long channel = 1; channel <= count; ++channel) {
        char name[8];
        std::snprintf(name, sizeof name, " %02lu", channel);
        names += name;
    }
    return names;
}

bool simModuleHubSays(sim::SimDanteController& module, const std::string& command)
{
    const std::string answer = module.command(command);
    if (answer.rfind("ok", 0) == 0)
        return true;
    std::fprintf(stderr, "SimDanteModule: the hub refused \"%s\": %s\n", command.c_str(),
                 answer.empty() ? "no answer" : answer.c_str());
    return false;
}

// The MAC address the hub lists for the device: "NAME MAC ..." lines.
std::string simModuleMac(sim::SimDanteController& module, const std::string& name)
{
    std::istringstream lines(module.command("devices"));
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string listed, mac;
        if (words >> listed >> mac && listed == name)
            return mac;
    }
    return std::string();
}

} // namespace

int main(int argc, char** argv)
{
    SimModuleOptions options;
    if (!simModuleParse(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: %s --hub=127.0.0.1:PORT --name=NAME [--rx=0..%lu] "
                     "[--tx=0..%lu]\n",
                     argv[0], simModuleMostRx, simModuleMostTx);
        return 2;
    }
    // Blocked before the controller's thread starts, so that only the wait
    // below takes them.
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGTERM);
    sigaddset(&ending, SIGINT);
    pthread_sigmask(SIG_BLOCK, &ending, nullptr);

    sim::SimDanteController module(static_cast<uint16_t>(options.port), options.name);
    if (!module.connected()) {
        std::fprintf(stderr, "SimDanteModule: no hub took %s on 127.0.0.1:%lu\n", options.name.c_str(), options.port);
        return 1;
    }
    const std::string device = " " + options.name + " ";
    if (!simModuleHubSays(module,
                          "routing" + device + "rx-channels " + simModuleSampleRate + simModuleChannels(options.rx)) ||
        !simModuleHubSays(module,
                          "module" + device + "tx-channels " + simModuleSampleRate + simModuleChannels(options.tx)))
        return 1;
    const std::string mac = simModuleMac(module, options.name);
    if (mac.empty()) {
        std::fprintf(stderr, "SimDanteModule: the hub does not list %s\n", options.name.c_str());
        return 1;
    }
    std::printf("SimDanteModule %s registered on 127.0.0.1:%lu mac %s\n", options.name.c_str(), options.port,
                mac.c_str());
    std::fflush(stdout);

    int signal = 0;
    sigwait(&ending, &signal);
    return 0;
}
