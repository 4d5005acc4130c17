// Texts from the network in any font and rectangle: measured and placed into
// the panel's controller model behind an in-memory driver, which must see
// every window get exactly its pixels and no byte the controller refuses.

#include "governor-builds/dornet/gui/GuiFont.h"
#include "governor-builds/dornet/gui/tests/GuiPanelHarness.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

uint16_t fuzzWord(const uint8_t* data)
{
    return uint16_t(data[0] | data[1] << 8);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Font choice, alignment, properties, print length and offset, then
    // x, y, width and height (16-bit), then the text.
    const size_t header = 13;
    if (size < header)
        return 0;
    static sim::SimLcdPanel panel;
    guiBusAttach(panel);

    const GuiFontEntry* entry = Gui_PanelFonts + data[0] % 60;
    GuiTextProps props = {data[2], data[1]};
    // No zero is added: the text ends at its buffer when it has none.
    std::vector<char> buffer(data + header, data + size);
    GuiText text = {buffer.data(), uint32_t(buffer.size()), entry->id, &props, data[3], uint32_t(data[4] % 8)};
    // Rectangles reach past the panel and wrap, but stay small enough to draw quickly.
    const uint16_t x = fuzzWord(data + 5);
    const uint16_t y = fuzzWord(data + 7);
    const uint16_t width = uint16_t(fuzzWord(data + 9) % 512);
    const uint16_t height = uint16_t(fuzzWord(data + 11) % 256);

    const uint16_t measured = Gui_TextWidth(&text);
    size_t at = 0;
    while (at < text.printOffset && at < buffer.size() && buffer[at] != 0)
        ++at;
    uint32_t sum = 0;
    for (uint32_t counted = 0; counted < text.printLength && at < buffer.size() && buffer[at] != 0; ++counted, ++at)
        sum += Gui_CharWidth(entry->id, uint8_t(buffer[at]));
    if (measured != uint16_t(sum))
        std::abort();
    Gui_DrawTextRect(x, y, width, height, &text, 0xFFFF, 0x001F);
    Gui_DrawString(x, y, &text, 0xF800, 0x0000);
    guiBusDetach();

    const sim::SimLcdPanel::Faults faults = panel.faults();
    if (guiBus().badStreams != 0 || faults.total() != 0)
        std::abort();
    return 0;
}
