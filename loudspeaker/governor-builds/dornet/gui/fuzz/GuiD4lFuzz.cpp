// Any bytes as a D4L picture file: header, palette and pixel data that may
// lie about their sizes and offsets.

#include "governor-builds/dornet/gui/fuzz/GuiMemoryFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    guiFuzzFile(data, size, "fuzz.d4l");
    return 0;
}
