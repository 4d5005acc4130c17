#include "sim/dante/tests/RawHubSocket.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

// One command on the control channel of a road's hub, whose port its start
// recorded under the base folder:
//     road_hub_command BASE TEXT
// Prints the answer and fails unless the hub answered "ok ...".
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s BASE TEXT\n", argv[0]);
        return 2;
    }
    std::ifstream ready(std::string(argv[1]) + "/hub/ready");
    unsigned long port = 0;
    if (!(ready >> port) || port == 0 || port > 65535) {
        std::fprintf(stderr, "no hub port recorded under %s\n", argv[1]);
        return 1;
    }
    const std::string answer = simtest::hubCommand(static_cast<uint16_t>(port), argv[2]);
    std::printf("%s\n", answer.empty() ? "no answer from the hub" : answer.c_str());
    return answer.compare(0, 3, "ok ") == 0 ? 0 : 1;
}
