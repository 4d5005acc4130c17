// Any bytes as a BMP file: headers, palettes, rows and run-length codes that
// may lie about their sizes and offsets.

#include "governor-builds/dornet/gui/fuzz/GuiMemoryFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    guiFuzzFile(data, size, "fuzz.bmp");
    return 0;
}
