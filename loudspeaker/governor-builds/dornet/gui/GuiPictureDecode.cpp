/*
 * Turns stored picture elements into 16-bit colours and streams them to the display.
 * gui_DecoderStart ties a source to a format and palette; gui_DecodeInto then opens a window and
 * pulls one colour per pixel, undoing runs and looking up the palette on the way. The source's
 * fetch function hides whether the bytes come from memory or a file. Plain monochrome data in
 * memory takes a shorter route with the same result.
 */
#include "governor-builds/dornet/gui/GuiPictureDecode.h"

#include "governor-builds/dornet/gui/GuiObject.h"

namespace {

const unsigned gui_bitsPerByte = 8;

// An index past the palette gives black, so bad picture data cannot read beyond the table.
GuiColor gui_PaletteColor(const GuiDecoder* decoder, uint32_t index)
{
    if (index >= decoder->paletteEntries)
        return GUI_BLACK;
    return decoder->palette[index];
}

// The element of the next pixel: a fresh one, the next of a run, or the
// same byte again for the other bits of a monochrome byte.
bool gui_NextElement(GuiDecoder* decoder)
{
    // A run is an element, the same element again, then a count of further repeats: A A 3 stands
    // for five elements. When the run is used up the previous element is forgotten, so an A that
    // follows starts afresh instead of being taken as a second one.
    if (decoder->run > 0) {
        if (--decoder->run == 0)
            decoder->havePrevious = false;
        return true;
    }
    uint32_t element = 0;
    if (!decoder->source->fetch(decoder->source, &element))
        return false;
    decoder->element = element;
    if (decoder->runLength && decoder->havePrevious && element == decoder->previous) {
        uint32_t count = 0;
        if (!decoder->source->fetch(decoder->source, &count))
            return false;
        decoder->run = count;
        // A count of zero ends the run here, as the branch above is then not entered.
        decoder->havePrevious = count != 0;
        return true;
    }
    decoder->previous = element;
    decoder->havePrevious = true;
    return true;
}

bool gui_NextColor(GuiDecoder* decoder, GuiColor* colour)
{
    const bool mono = decoder->encoding == GUI_FORMAT_MONO;
    // A monochrome element serves eight pixels, so a new one is fetched only when the bit position
    // has come round to 0.
    if ((!mono || decoder->bit == 0) && !gui_NextElement(decoder))
        return false;
    GuiColor result = GUI_BLACK;
    if (mono) {
        // The highest bit is the leftmost pixel: 0x80 sets the first of the eight.
        const uint32_t set = (decoder->element >> (gui_bitsPerByte - 1 - decoder->bit)) & 1;
        decoder->bit = (decoder->bit + 1) % gui_bitsPerByte;
        if (decoder->palette)
            result = gui_PaletteColor(decoder, set);
    } else if (decoder->encoding == GUI_FORMAT_RGB24) {
        result = gui_Rgb24(decoder->element);
    } else if (decoder->palette) {
        result = gui_PaletteColor(decoder, decoder->element & 0xFF);
    } else {
        result = gui_Rgb332(uint8_t(decoder->element));
    }
    *colour = decoder->greyed ? Gui_GreyColor(result) : result;
    return true;
}

GuiColor gui_MonoColor(const GuiDecoder* decoder, uint32_t set)
{
    const GuiColor colour = decoder->palette ? gui_PaletteColor(decoder, set) : GUI_BLACK;
    return decoder->greyed ? Gui_GreyColor(colour) : colour;
}

// Monochrome pixels without runs straight from memory, as the element
// decoder gives them but with its two colours worked out once: eight
// pixels a byte, the bits running on across rows. The pixels sent, fewer
// than asked when the data ends early.
uint32_t gui_SendMonoFromMemory(GuiDecoder* decoder, uint32_t pixels, void (*send)(GuiColor))
{
    GuiElementSource* source = decoder->source;
    const GuiColor colours[2] = {gui_MonoColor(decoder, 0), gui_MonoColor(decoder, 1)};
    const size_t available = source->at <= source->length ? source->length - source->at : 0;
    const uint8_t* data = source->data + source->at;
    uint32_t pixel = 0;
    for (size_t byte = 0; byte < available && pixel < pixels; ++byte) {
        const uint32_t element = data[byte];
        // The last byte may be used in part: 10 pixels take 8 bits of the first byte and 2 of the
        // second.
        const uint32_t count = pixels - pixel < gui_bitsPerByte ? pixels - pixel : gui_bitsPerByte;
        for (uint32_t bit = 0; bit < count; ++bit)
            send(colours[(element >> (gui_bitsPerByte - 1 - bit)) & 1]);
        pixel += count;
        // Keeps the source in step, so that after a short end the general loop in gui_DecodeInto
        // finds nothing more and goes on to the black fill.
        ++source->at;
    }
    return pixel;
}

} // namespace

// One buffer for all users: whatever it holds is lost when another user fills it, so copy out what
// must last.
uint8_t* gui_SharedBuffer(void)
{
    static uint8_t buffer[GUI_FILE_CHUNK];
    return buffer;
}

GuiColor gui_Rgb332(uint8_t value)
{
    const uint32_t r = value >> 5, g = (value >> 2) & 7, b = value & 3;
    // Spreads 3, 3 and 2 bits over 5, 6 and 5 so that full intensity stays full: blue 3 gives 255
    // >> 3 = 31, and 0xFF becomes 0xFFFF.
    return ((r * 9216) & 0xF800) + g * 288 + ((b * 85) >> 3);
}

GuiColor gui_Rgb24(uint32_t value)
{
    const uint32_t rr = (value >> 16) & 0xFF, gg = (value >> 8) & 0xFF, bb = value & 0xFF;
    // Keeps the top 5, 6 and 5 bits: 0xFF8040 becomes 0xFC08. Bits above the 24 are ignored.
    return ((rr >> 3) << 11) | ((gg >> 2) << 5) | (bb >> 3);
}

bool gui_EncodingSupported(uint32_t format)
{
    const uint32_t encoding = format & GUI_FORMAT_ENCODING_MASK;
    return encoding == GUI_FORMAT_MONO || encoding == GUI_FORMAT_INDEXED || encoding == GUI_FORMAT_INDEXED_ALT ||
           encoding == GUI_FORMAT_RGB24;
}

unsigned gui_ElementBytes(uint32_t format)
{
    return (format & GUI_FORMAT_ENCODING_MASK) == GUI_FORMAT_RGB24 ? 4 : 1;
}

bool gui_FetchFromMemory(GuiElementSource* source, uint32_t* element)
{
    // The first test keeps the subtraction from wrapping. A partial element at the end counts as
    // no element.
    if (source->at > source->length || source->length - source->at < source->elementBytes)
        return false;
    uint32_t value = 0;
    // Lowest byte first, whatever the processor's own order: 40 80 FF 00 gives 0x00FF8040.
    for (unsigned byte = 0; byte < source->elementBytes; ++byte)
        value |= uint32_t(source->data[source->at + byte]) << (8 * byte);
    source->at += source->elementBytes;
    *element = value;
    return true;
}

void gui_DecoderStart(GuiDecoder* decoder, GuiElementSource* source, uint32_t format, const uint16_t* palette,
                      size_t paletteEntries, bool greyed)
{
    *decoder = GuiDecoder();
    decoder->source = source;
    decoder->encoding = format & GUI_FORMAT_ENCODING_MASK;
    // Both indexed encodings decode alike, so one value is enough for the later tests.
    if (decoder->encoding == GUI_FORMAT_INDEXED_ALT)
        decoder->encoding = GUI_FORMAT_INDEXED;
    decoder->runLength = format & GUI_FORMAT_RUN_LENGTH;
    decoder->greyed = greyed;
    decoder->palette = palette;
    decoder->paletteEntries = palette ? paletteEntries : 0;
}

void gui_DecodeInto(GuiDecoder* decoder, uint16_t x, uint16_t y, uint16_t width, uint16_t height)
{
    if (width == 0 || height == 0)
        return;
    const GuiDisplayDriver* driver = Gui_DisplayDriver();
    // The corners are inclusive, hence the early return for an empty size. The window then expects
    // exactly width * height pixels, sent row by row.
    driver->setWindow(x, y, uint16_t(x + width - 1), uint16_t(y + height - 1), GUI_WINDOW_WRITE);
    void (*send)(GuiColor) = driver->sendPixel;
    const uint32_t pixels = uint32_t(width) * height;
    GuiColor colour = GUI_BLACK;
    uint32_t pixel = 0;
    // The fetch function tells a memory source from a file, whose data pointer covers just the
    // current chunk.
    if (decoder->encoding == GUI_FORMAT_MONO && !decoder->runLength && decoder->source->fetch == gui_FetchFromMemory)
        pixel = gui_SendMonoFromMemory(decoder, pixels, send);
    for (; pixel < pixels && gui_NextColor(decoder, &colour); ++pixel)
        send(colour);
    // Data that ends early still fills the window it opened.
    for (; pixel < pixels; ++pixel)
        send(GUI_BLACK);
}

// Uses the active screen's normal colours, since no object is known here.
void gui_DrawPlaceholder(uint16_t x, uint16_t y, uint16_t width, uint16_t height, bool diagonals)
{
    if (width == 0 || height == 0)
        return;
    const GuiColor* colours = GuiScreen_GetColorScheme(Gui_GetActiveScreen())->colours;
    const GuiColor ink = colours[GUI_SCHEME_FORE_NORMAL];
    const uint16_t right = uint16_t(x + width - 1), bottom = uint16_t(y + height - 1);
    Gui_FilledBox(x, y, right, bottom, 0, ink, colours[GUI_SCHEME_BACK_NORMAL]);
    if (!diagonals)
        return;
    Gui_Line(x, y, right, bottom, 0, ink);
    Gui_Line(x, bottom, right, y, 0, ink);
}
