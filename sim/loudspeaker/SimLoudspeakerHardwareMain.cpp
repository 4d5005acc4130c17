#include "sim/loudspeaker/SimLoudspeaker.h"
#include "sim/loudspeaker/SimSpiPipeLink.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include <pthread.h>

// The hardware of one loudspeaker (device nodes, pins, the I2C bus, the DSP
// model and the Dante module) under the governor's root, with the SPI pipe
// the bridge daemon opens, served until SIGTERM or SIGINT. Test fixtures
// start the daemons around it as processes of their own and wait for the
// ready line.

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

} // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const std::string governorRoot = simOption(argc, argv, "--governor-root");
    const std::string pipePath = simOption(argc, argv, "--pipe");
    if (governorRoot.empty() || pipePath.empty()) {
        std::fprintf(stderr, "usage: %s --governor-root=FOLDER --pipe=PATH\n", argv[0]);
        return 2;
    }
    // Blocked before the serving threads start, so that they inherit the
    // mask and the signal is taken here alone.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    sim::SimLoudspeaker loudspeaker(governorRoot);
    sim::SimSpiPipeLink link(pipePath, loudspeaker.module());
    if (!loudspeaker.ready() || !link.ready()) {
        std::printf("the simulated hardware did not come up under %s\n", governorRoot.c_str());
        return 1;
    }
    std::printf("loudspeaker hardware ready: governor root %s, SPI pipe %s\n", governorRoot.c_str(),
                pipePath.c_str());
    int received = 0;
    sigwait(&stopSignals, &received);
    std::printf("loudspeaker hardware stopping on signal %d\n", received);
    return 0;
}
