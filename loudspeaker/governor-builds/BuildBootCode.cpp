/*
 * Gets the boot code out of the memory tool's line and prints it; any reading other than
 * MAIN_BOOT_CODE_LINE goes back to the caller unparsed.
 */
#include "governor-builds/BuildBoard.h"

#include "governor/Main.h"

#include <cstdio>

int MAIN_BootCodeFromLine(const char* line)
{
    int code = 0;
    if (std::sscanf(line, "%d", &code) != 1)
        return 0;
    return code;
}

int MAIN_RebootCodeGet(void)
{
    char line[100] = "";
    int reading = MAIN_BootCodeLineRead(line, sizeof line);
    if (reading != MAIN_BOOT_CODE_LINE)
        return reading;
    int code = MAIN_BootCodeFromLine(line);
    std::printf("BootCode=%d\n", code);
    return code;
}
