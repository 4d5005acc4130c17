#include "governor/Main.h"

#include <cstdio>
#include <cstdlib>

// The memory tool prints the register in hexadecimal with a "0x" prefix.
int MAIN_RebootCodeGet(void)
{
    char line[100] = "";
    int reading = MAIN_BootCodeLineRead(line, sizeof line);
    if (reading != MAIN_BOOT_CODE_LINE)
        return reading;
    int code = int(std::strtoul(line, nullptr, 16));
    std::printf("BootCode=%d\n", code);
    return code;
}
