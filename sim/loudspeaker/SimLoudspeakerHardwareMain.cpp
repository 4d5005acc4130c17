#include "sim/loudspeaker/SimDisplayLoudspeaker.h"
#include "sim/loudspeaker/SimLoudspeaker.h"
#include "sim/loudspeaker/SimSpiPipeLink.h"

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <pthread.h>

// The hardware of one loudspeaker (device nodes, pins, the I2C bus, the DSP
// model and the Dante module) under the governor's root, with the SPI pipe
// the bridge daemon opens, served until SIGTERM or SIGINT. Test fixtures
// start the daemons around it as processes of their own and wait for the
// ready line. Each "--ir-window=POSITION:OWN:PEER" puts the infra-red window
// at that position (0 to 3; 0 to 7 on the subwoofer line's board; 0 top and
// 1 bottom on the display line) in front
// of another loudspeaker's window, whose process
// listens at the peer path; each "--ir-reflect=POSITION" puts a mirror in
// front of the window there. "--dsp-diagnostic-blocks=W,W,..." gives the DSP
// model the channel blocks (four words each) of its diagnostic answers.
// "--board=losk|drup|yub" picks the board of the governor build it stands
// around (the reference build's when not given); "--line=display" stands the
// hardware of the display line around its build instead. "--sweep-measures"
// has every DSP answer a sweep with a flat response of the started channel;
// "--dsp-files=FOLDER" has DSP 1 serve the sweep's files found there, and
// "--dsp-version=N" gives DSP 1 that software version.

namespace {

std::string simOption(int argc, char** argv, const char* name)
{
    const size_t length = std::strlen(name);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], name, length) == 0 && argv[i][length] == '=')
            return argv[i] + length + 1;
    }
    return std::string();
}

// A loudspeaker's infra-red window at a position; no UART when it has none.
typedef std::function<sim::SimInfraRedEnd(int position)> SimWindows;

// The infra-red windows the command line faces towards other processes.
bool simInfraRedWindows(int argc, char** argv, const SimWindows& windowAt,
                        std::vector<std::unique_ptr<sim::SimInfraRedSocket>>* sockets)
{
    const char option[] = "--ir-window=";
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], option, sizeof option - 1) != 0)
            continue;
        std::string value = argv[i] + sizeof option - 1;
        size_t first = value.find(':');
        size_t second = first == std::string::npos ? first : value.find(':', first + 1);
        if (second == std::string::npos)
            return false;
        sim::SimInfraRedEnd end = windowAt(std::atoi(value.substr(0, first).c_str()));
        if (!end.uart)
            return false;
        sockets->push_back(std::make_unique<sim::SimInfraRedSocket>(end, value.substr(first + 1, second - first - 1),
                                                                    value.substr(second + 1)));
        if (!sockets->back()->ready())
            return false;
    }
    return true;
}

// The windows the command line puts mirrors in front of.
bool simInfraRedMirrors(int argc, char** argv, const SimWindows& windowAt)
{
    const char option[] = "--ir-reflect=";
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], option, sizeof option - 1) != 0)
            continue;
        const char* value = argv[i] + sizeof option - 1;
        char* rest = nullptr;
        const long position = std::strtol(value, &rest, 10);
        sim::SimInfraRedEnd end = windowAt(int(position));
        if (rest == value || *rest != '\0' || !end.uart)
            return false;
        sim::SimInfraRedReflect(end);
    }
    return true;
}

// Decimal or 0x-prefixed words, comma separated; false on anything else.
bool simWords(const std::string& text, std::vector<uint32_t>* words)
{
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string item = text.substr(start, end - start);
        char* rest = nullptr;
        const unsigned long value = std::strtoul(item.c_str(), &rest, 0);
        if (item.empty() || *rest != '\0' || value > 0xFFFFFFFFul)
            return false;
        words->push_back(uint32_t(value));
        start = end + 1;
    }
    return true;
}

bool simFlag(int argc, char** argv, const char* name)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0)
            return true;
    }
    return false;
}

// The board the option names; false for a name that is none.
bool simBoard(const std::string& name, sim::SimLoudspeaker::Board* board)
{
    const struct {
        const char* name;
        sim::SimLoudspeaker::Board board;
    } boards[] = {{"", sim::SimLoudspeaker::Board::LOSK},
                  {"losk", sim::SimLoudspeaker::Board::LOSK},
                  {"drup", sim::SimLoudspeaker::Board::DRUP},
                  {"yub", sim::SimLoudspeaker::Board::YUB}};
    for (const auto& known : boards) {
        if (name == known.name) {
            *board = known.board;
            return true;
        }
    }
    return false;
}

void simBlockSignals(sigset_t* handledSignals)
{
    sigemptyset(handledSignals);
    sigaddset(handledSignals, SIGTERM);
    sigaddset(handledSignals, SIGINT);
    sigaddset(handledSignals, SIGUSR1);
    sigaddset(handledSignals, SIGUSR2);
    pthread_sigmask(SIG_BLOCK, handledSignals, nullptr);
}

void simReady(const std::string& governorRoot, const std::string& pipePath)
{
    std::printf("loudspeaker hardware ready: governor root %s, SPI pipe %s\n", governorRoot.c_str(),
                pipePath.c_str());
}

// The display line's hardware, served until a stop signal.
int simDisplayLine(int argc, char** argv, const std::string& governorRoot, const std::string& pipePath,
                   sigset_t* handledSignals)
{
    sim::SimDisplayLoudspeaker loudspeaker(governorRoot);
    sim::SimSpiPipeLink link(pipePath, loudspeaker.module());
    std::vector<std::unique_ptr<sim::SimInfraRedSocket>> windows;
    const SimWindows windowAt = [&loudspeaker](int position) { return loudspeaker.window(position); };
    if (!loudspeaker.ready() || !link.ready() || !simInfraRedWindows(argc, argv, windowAt, &windows)
        || !simInfraRedMirrors(argc, argv, windowAt)) {
        std::printf("the simulated hardware did not come up under %s\n", governorRoot.c_str());
        return 1;
    }
    simReady(governorRoot, pipePath);
    int received = 0;
    do
        sigwait(handledSignals, &received);
    while (received == SIGUSR1 || received == SIGUSR2);
    std::printf("loudspeaker hardware stopping on signal %d\n", received);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const std::string governorRoot = simOption(argc, argv, "--governor-root");
    const std::string pipePath = simOption(argc, argv, "--pipe");
    sim::SimLoudspeaker::Board board = sim::SimLoudspeaker::Board::LOSK;
    const std::string line = simOption(argc, argv, "--line");
    if (governorRoot.empty() || pipePath.empty() || !simBoard(simOption(argc, argv, "--board"), &board)
        || !(line.empty() || line == "display")) {
        std::fprintf(stderr, "usage: %s --governor-root=FOLDER --pipe=PATH [--board=losk|drup|yub] [--line=display]\n",
                     argv[0]);
        return 2;
    }
    // Blocked before the serving threads start, so that they inherit the
    // mask and the signal is taken here alone.
    sigset_t handledSignals;
    simBlockSignals(&handledSignals);
    if (line == "display")
        return simDisplayLine(argc, argv, governorRoot, pipePath, &handledSignals);

    sim::SimLoudspeaker loudspeaker(governorRoot, board);
    sim::SimSpiPipeLink link(pipePath, loudspeaker.module());
    std::vector<std::unique_ptr<sim::SimInfraRedSocket>> windows;
    const SimWindows windowAt = [&loudspeaker](int position) { return loudspeaker.window(position); };
    if (!loudspeaker.ready() || !link.ready() || !simInfraRedWindows(argc, argv, windowAt, &windows)
        || !simInfraRedMirrors(argc, argv, windowAt)) {
        std::printf("the simulated hardware did not come up under %s\n", governorRoot.c_str());
        return 1;
    }
    std::vector<uint32_t> diagnostic;
    if (!simWords(simOption(argc, argv, "--dsp-diagnostic-blocks"), &diagnostic) || diagnostic.size() % 4 != 0) {
        std::fprintf(stderr, "--dsp-diagnostic-blocks takes whole blocks of four words\n");
        return 2;
    }
    loudspeaker.dsp().setDiagnosticBlocks(diagnostic);
    loudspeaker.dsp().sweep().setFileFolder(simOption(argc, argv, "--dsp-files"));
    const std::string version = simOption(argc, argv, "--dsp-version");
    if (!version.empty()) {
        std::vector<uint32_t> words;
        if (!simWords(version, &words) || words.size() != 1) {
            std::fprintf(stderr, "--dsp-version takes one number\n");
            return 2;
        }
        loudspeaker.dsp().softwareVersion = words[0];
    }
    if (simFlag(argc, argv, "--sweep-measures")) {
        for (int dsp = 1; dsp <= 2; ++dsp)
            loudspeaker.dsp(dsp).sweep().setMeasuring(true);
    }
    simReady(governorRoot, pipePath);
    int received = 0;
    for (;;) {
        sigwait(&handledSignals, &received);
        if (received != SIGUSR1 && received != SIGUSR2)
            break;
        loudspeaker.dsp().setSilent(received == SIGUSR1);
        std::printf("loudspeaker hardware: the DSP model %s\n", received == SIGUSR1 ? "falls silent" : "answers");
    }
    std::printf("loudspeaker hardware stopping on signal %d\n", received);
    return 0;
}
