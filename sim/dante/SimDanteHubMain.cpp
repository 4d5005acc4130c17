#include "sim/dante/SimDanteHub.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// The hub of the simulated Dante network as a program of its own:
// "SimDanteHub --port=N" (0, the default, picks a free port). Its first line
// tells where it listens, so that whoever starts it can read the port back.
int main(int argc, char** argv)
{
    unsigned long port = 0;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        const char* value = nullptr;
        if (std::strncmp(argument, "--port=", 7) == 0)
            value = argument + 7;
        else if (std::strcmp(argument, "--port") == 0 && i + 1 < argc)
            value = argv[++i];
        char* end = nullptr;
        if (value)
            port = std::strtoul(value, &end, 10);
        if (!value || end == value || *end != '\0' || port > 65535) {
            std::fprintf(stderr, "usage: %s [--port=N]\n", argv[0]);
            return 2;
        }
    }
    sim::SimDanteHub hub(static_cast<uint16_t>(port));
    if (!hub.listening()) {
        std::fprintf(stderr, "SimDanteHub: cannot listen on 127.0.0.1:%lu\n", port);
        return 1;
    }
    std::printf("SimDanteHub listening on 127.0.0.1:%u\n", hub.port());
    std::fflush(stdout);
    hub.run();
    return 0;
}
