// lcdpng <frame file or BMP> <PNG>: what the simulated front panel shows, or
// a screenshot the display build saved, as a picture a person can open.

#include "sim/loudspeaker/SimLcdPanel.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: lcdpng <frame file or BMP> <PNG>\n");
        return 2;
    }
    std::string error;
    if (!sim::SimPictureToPng(argv[1], argv[2], &error)) {
        std::fprintf(stderr, "lcdpng: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
