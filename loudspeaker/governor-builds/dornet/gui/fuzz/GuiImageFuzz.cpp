// Any bytes as an in-memory image in the plain layout, decoded from a buffer
// of exactly their length with a palette whose size the first byte picks.

#include "governor-builds/dornet/gui/GuiBitmap.h"
#include "governor-builds/dornet/gui/tests/GuiPanelHarness.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static sim::SimLcdPanel panel;
    guiBusAttach(panel);
    // A palette of exactly the chosen entries, none when 0.
    const size_t entries = data[0];
    std::vector<uint16_t> palette(entries);
    for (size_t entry = 0; entry < entries; ++entry)
        palette[entry] = uint16_t(entry * 0x0841);
    // The image is copied so that a read past its end is one past the copy.
    const std::vector<uint8_t> image(data + 1, data + size);
    Gui_DrawImageBytes(2, 2, image.data(), image.size(), entries ? palette.data() : nullptr, entries,
                       data[0] % 2 == 1);
    guiBusDetach();
    if (guiBus().badStreams != 0 || panel.faults().total() != 0)
        std::abort();
    return 0;
}
